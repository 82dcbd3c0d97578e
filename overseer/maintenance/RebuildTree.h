// The rebuild of the solution tree from the tickets' classifications: every distinct category,
// product, symptom and resolution code of the ticket table becomes a knowledge-base record
// without texts and a chain of tree items with count 0, written to TREEFILE.KBT.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#pragma pack(push, 1)
// One record of the extract catfile.dat: the ticket's classification and number, each
// NUL-terminated and NUL-padded.
struct CatFileRecord
{
    char szNames[4][51]; // CATEGORY, PRODUCT, SYMPTOM, RES_CODE
    char szTicketNr[7];
};
#pragma pack(pop)
static_assert(sizeof(CatFileRecord) == 211);

// Where the rebuild shows its progress: the status line, the four names of the record at hand
// and a counter.
inline constexpr int kRebuildStatusLine = 3609;
inline constexpr int kRebuildNameBox = 3610;
inline constexpr int kRebuildCounter = 3608;
using RebuildProgress = std::function<void(int control, const std::string& text)>;

struct RebuildTreeResult
{
    int nResult = 0; // 1 rebuilt, 0 failed
    std::string strFailedStep; // the status text of the step that failed
};

// Rebuilds the tree from CBTICK of the table folder into CBKB and the file at g_szTreeFilePath,
// keeping the extract catfile.dat in the data directory. When the
// extract or its sort fails, nothing else is done: the knowledge base and TREEFILE.KBT stay as
// they were.
// The extract is sorted in memory up to sortBuffer bytes at a time, in runs on disk beyond: the
// default holds the extract of about 300,000 tickets at once.
inline constexpr size_t kTreeSortBuffer = size_t {64} << 20;
RebuildTreeResult RebuildTree(const RebuildProgress& progress = {},
                              size_t sortBuffer = kTreeSortBuffer);
