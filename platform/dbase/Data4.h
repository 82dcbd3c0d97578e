// The structures behind the engine's handles.
#pragma once

#include "File4.h"
#include "Index4.h"
#include "Memo4.h"
#include "d4all.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

struct FIELD4 {
    DATA4* data = nullptr;
    std::string name; // upper case, as stored
    char type = 'C';
    int len = 0;
    int dec = 0;
    int offset = 0; // in the record, after the status byte

    std::string text; // f4str's NUL-terminated copy

    // Memo value of the current record: loaded on first use, written at the next flush or append.
    std::string memo;
    bool memoLoaded = false;
    bool memoChanged = false;
    int memoSlot = -1; // place among the table's memo fields

    bool IsMemo() const { return type == 'M'; }
    bool IsNumeric() const { return type == 'N' || type == 'F'; }
};

struct DATA4 {
    CODE4* c4 = nullptr;
    std::string alias;
    std::string dbfPath;
    dbase::File4 dbf;
    dbase::Memo4 memo;

    unsigned char version = 0x03;
    int headerLen = 0;
    int recLen = 0;
    long count = 0; // record count as last read from the header
    std::vector<FIELD4> fields;

    // Current record: points into the read cache or at ownRecord.
    long recNo = 0; // 0 before the first positioning
    bool eof = false;
    bool bof = false;
    const char* record = nullptr;
    std::vector<char> ownRecord;
    std::vector<char> originalRecord; // the record as read, before this program changed it
    bool changed = false;
    bool appending = false;

    // Records read ahead; valid until a refresh finds the table changed.
    std::vector<char> cache;
    long cacheFirst = 0;
    long cacheCount = 0;
    long lastRead = 0;
    long aheadRecords = 0; // how many records the last read-ahead asked for

    // The memo texts of the records read ahead, read in the same hold of their record locks:
    // per cached record and memo field, the place in aheadMemoText and the length; -1 when not
    // read.
    int memoFields = 0;
    std::vector<FIELD4*> memoList; // the memo fields: a step over records need not look at the rest
    std::string aheadMemoText;
    std::vector<std::pair<int64_t, uint32_t>> aheadMemos;
    std::unique_ptr<dbase::MemoScan> memoScan;
    bool memosAhead = false;  // read as a snapshot: texts with their records, no refreshes
    bool memosWanted = false; // a walk read memo texts from the file: read them ahead too
    bool memosUsed = false;   // a memo text read ahead was taken

    // The index's change counter when the table was last refreshed: while it stays, nothing
    // this open holds is out of date.
    uint32_t refreshEpoch = 0;
    bool refreshKnown = false;

    std::set<long> lockedRecords;
    bool appendLocked = false;

    // Production index and the place in the selected tag.
    std::unique_ptr<INDEX4> index;
    TAG4* selectedTag = nullptr;
    dbase::TagPath tagPath;
    dbase::TagEntry tagEntry;
    bool tagOnEntry = false;

    int64_t RecordOffset(long n) const { return headerLen + static_cast<int64_t>(n - 1) * recLen; }
    bool HasMemo() const { return memo.IsOpen(); }
};

namespace dbase {

// The name with the extension, upper-case when the base name has no lower-case letters.
std::string WithExtension(const std::string& base, const char* ext);

// Forgets the records read ahead, keeping the current one in the open's own buffer: from a lock
// on, records read before it may be out of date.
void DropCache(DATA4* d4);
// The place after the last record.
void PositionAtEof(DATA4* d4);

// The memo block a record's memo field names: its digits, whatever else it holds.
long MemoBlockIn(const char* bytes, int len);
// Gives the field the text read ahead with the current record; false when there is none.
bool TakeAheadMemo(FIELD4* f4);

// Reports the table's production index as damaged: `detail` (the index file and where in it),
// the table and what repairs it. The error code.
int IndexDamaged(DATA4* d4, const std::string& detail);

// Movement in the selected tag.
int TagTop(DATA4* d4, bool last);
int TagSkip(DATA4* d4, long n);

// How a write changes the tags: the old and new key of each tag whose entry moves.
struct KeyChange {
    TAG4* tag = nullptr;
    bool oldIn = false, newIn = false;
    std::string oldKey, newKey;
};
std::vector<KeyChange> KeyChanges(DATA4* d4, const char* oldRecord, const char* newRecord);
bool RefusedByUniqueTag(const std::vector<KeyChange>& changes, long recNo);
int ApplyKeyChanges(const std::vector<KeyChange>& changes, long recNo);

} // namespace dbase
