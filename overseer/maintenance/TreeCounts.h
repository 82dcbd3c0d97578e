// The supervisor's recount of the solution tree's ticket counts, the last step of its resync
// while "Use Solution Tree" is on: every item counts the tickets classified under it or under
// any item below it.
#pragma once

#include "CBKB.h"
#include "CBSync.h"

// Counts the tickets of CBTICK.DBF in the counter table's folder against the items of
// g_ppTreeItems (loaded first when none are) and writes TREEFILE.KBT with the new counts; the
// array is freed at the end. Counts stop at 65,535. 1 when the tree was written or there was
// nothing to count (no tree, an empty ticket table); 0 when the ticket table cannot be opened,
// lacks one of its classification fields (last error -14) or the tree cannot be written.
int ResetKBNumbering(CBSync& sync, const SyncProgress& window, int show, int statusId, int fileId);

// Adds each item's own count to every item above it (the nearest earlier item of each lower
// level with the same names down to its level); sums stop at 65,535.
void RollUpTreeCounts(TreeItemList& items);
