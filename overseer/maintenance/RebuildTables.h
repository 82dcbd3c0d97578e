// The rebuild of all record tables: a backup into a slot, each table made anew in the slot with
// the records that are not marked deleted, the counter table resynchronised, and the new tables
// put in place of the old ones all together.
#pragma once

#include "BackupSlots.h"
#include "MaintenanceRun.h"

#include <filesystem>

// The whole rebuild, as the Rebuild command runs it: refused while anyone is on line; holds the
// supervisor lock (unless it was held already) until the end.
MaintenanceOutcome RunRebuild(const MaintenanceProgress& progress = {});

// The rebuild itself, for callers that hold the lock already (the purge). Result 1 with
// "Rebuild Successful"; 0 with the reason, the data directory then as it was before; 1 with
// "Rebuild Failed Resync" as an error when the new tables are in place but the counter table
// could not be resynchronised from them.
MaintenanceOutcome RebuildAllTables(const MaintenanceProgress& progress = {});

// Makes one new table at newTable with the records of oldTable that are not marked deleted, in
// their order; paths without extension. 1, or 0 with the reason in `error`.
int RebuildTable(const MaintainedTable& table, const std::filesystem::path& oldTable,
                 const std::filesystem::path& newTable, std::string& error);
