// Many appends to one table as one job: the table's whole-file lock and the memo file's lock are
// held from Begin to End, the index is changed in memory, and the records, their memo entries,
// the count and the changed index blocks go out together every few thousand records.
#pragma once

#include "d4all.h"

#include <cstdint>
#include <vector>

namespace dbase {

class AppendBatch
{
public:
    // Records held before they are written; other programs meanwhile wait for the index.
    static constexpr long kRecordsPerFlush = 2048;

    explicit AppendBatch(DATA4* d4) : m_d4(d4) { }
    ~AppendBatch() { End(); }
    AppendBatch(const AppendBatch&) = delete;
    AppendBatch& operator=(const AppendBatch&) = delete;

    // Takes the locks; 0, or the error (reported) when the table is in use.
    int Begin();
    bool Active() const { return m_active; }
    // In place of d4append, after d4appendStart and the assignments: the record joins the batch
    // as the record after the last. r4success, r4unique when a unique tag refuses it, or an
    // error (reported), after which the batch holds nothing and is over.
    int Add();
    // Writes what is held; readers then see it. 0, or an error (reported) that ends the batch.
    int Flush();
    // Flushes and lets go of the locks; 0, or the flush's error.
    int End();
    // Records written so far.
    long Written() const { return m_written; }

private:
    int Fail(int code, const std::string& detail);
    void Release();

    DATA4* m_d4;
    bool m_active = false;
    bool m_indexOpen = false;
    long m_base = 0; // records in the table before the held ones
    long m_held = 0;
    long m_written = 0;
    std::vector<char> m_records;
    std::vector<unsigned char> m_entries;
    int64_t m_entriesAt = 0; // where the held memo entries go
};

// Many records of one table rewritten in place as one job, for a job that already keeps other
// writers away (a supervisor's lock): the whole-file lock is held from Begin to End, each record
// goes to the file as it is rewritten, the index is changed in memory, and the changed index
// blocks, the table's date and the change counter go out together every few thousand records.
// Memo texts are not part of it. Meanwhile the open takes no record locks of its own (d4flush,
// d4unlock): releasing one would leave a gap in the whole-file lock.
class RewriteBatch
{
public:
    static constexpr long kRecordsPerFlush = 4096;

    explicit RewriteBatch(DATA4* d4) : m_d4(d4) { }
    ~RewriteBatch() { End(); }
    RewriteBatch(const RewriteBatch&) = delete;
    RewriteBatch& operator=(const RewriteBatch&) = delete;

    // Takes the whole-file lock without waiting: 0, or r4locked (not reported) when another
    // program holds a lock in the table, for the caller to go one record at a time instead.
    int Begin();
    bool Active() const { return m_active; }
    // In place of d4flush for the current record after assignments to it. r4success, r4unique
    // (nothing written) when a unique tag refuses its new key, or an error (reported), after
    // which the batch is over and the index is left for its next user to rebuild.
    int Rewrite();
    // Writes the index blocks and the header; readers then see the rewrites. 0, or an error
    // (reported) that ends the batch.
    int Flush();
    // Flushes and lets go of the lock; 0, or the flush's error.
    int End();
    // Records rewritten so far.
    long Rewritten() const { return m_rewritten; }

private:
    int Fail(int code, const std::string& detail);
    void Release();

    DATA4* m_d4;
    bool m_active = false;
    bool m_indexOpen = false;
    long m_held = 0; // rewrites whose index changes and date are not written yet
    long m_rewritten = 0;
    std::vector<char> m_original;
};

} // namespace dbase
