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

} // namespace dbase
