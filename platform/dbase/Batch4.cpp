#include "Batch4.h"

#include "Bytes4.h"
#include "Data4.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace dbase {

namespace {

constexpr unsigned char kEndOfFile = 0x1A;
// Index blocks kept in memory between flushes; past this they are read again as needed.
constexpr size_t kMaxCachedIndexBytes = 64u << 20;

void PutBlockNumber(char* field, int len, long block)
{
    std::memset(field, ' ', static_cast<size_t>(len));
    char digits[24];
    const int n = block > 0 ? std::snprintf(digits, sizeof digits, "%ld", block) : 0;
    if (n > 0 && n <= len)
        std::memcpy(field + len - n, digits, static_cast<size_t>(n));
}

bool ReadRecordCount(DATA4* d4, long& count)
{
    unsigned char head[8];
    MirrorGuard guard(d4->dbf, 0, 8, false);
    if (!guard || !d4->dbf.Read(0, head, sizeof head))
        return false;
    count = static_cast<long>(Get32(head + 4));
    return true;
}

// The count and the date in one write, so that a reader sees both or neither.
bool WriteRecordCount(DATA4* d4, long count)
{
    unsigned char head[8];
    head[0] = d4->version;
    TodayYmd(head + 1);
    Put32(head + 4, static_cast<uint32_t>(count));
    MirrorGuard guard(d4->dbf, 0, 8, true);
    return guard && d4->dbf.Write(0, head, sizeof head);
}

// Writes the index blocks a batch changed, then drops them from memory past the cache's bound.
// With `touch`, a flush that moved no key still moves the change counter, so that other programs
// read the rewritten records again. 0, or the error the write reported.
int FinishIndexWrite(DATA4* d4, bool touch)
{
    INDEX4* ix = d4->index.get();
    const bool keysMoved = !ix->dirty.empty();
    const int before = error4code(d4->c4);
    IndexEndWrite(ix);
    if (touch && !keysMoved && error4code(d4->c4) >= 0)
        IndexTouch(ix);
    if (error4code(d4->c4) < 0 && before >= 0)
        return error4code(d4->c4);
    if (ix->blocks.size() * static_cast<size_t>(ix->blockSize) > kMaxCachedIndexBytes)
        IndexForget(ix);
    return 0;
}

// Index changes made in memory are dropped, and the index stays marked dirty, so that its next
// user builds it again from the records the file holds.
void AbandonIndexWrite(INDEX4* ix)
{
    ix->dirty.clear();
    IndexForget(ix);
    ix->writing = false;
    ix->file.MirrorUnlock(0, kIndexMirrorLen);
    ix->file.Unlock(Memo4::kLockOffset, 1);
}

} // namespace

int AppendBatch::Begin()
{
    if (m_active)
        return 0;
    CODE4* c4 = m_d4->c4;
    if (int rc = d4flush(m_d4); rc != 0)
        return rc;
    if (!m_d4->dbf.Lock(kLockWholeFirst, kLockWholeLen, c4->lockWaitMs))
        return error4(c4, e4lock, m_d4->dbfPath + "\nthe table is in use");
    if (m_d4->HasMemo() && !m_d4->memo.File().Lock(Memo4::kLockOffset, 2, c4->lockWaitMs)) {
        m_d4->dbf.Unlock(kLockWholeFirst, kLockWholeLen);
        return error4(c4, e4lock, m_d4->memo.File().Path() + "\nthe memo file is in use");
    }
    m_active = true;
    if (!ReadRecordCount(m_d4, m_base))
        return Fail(e4read, m_d4->dbfPath);
    m_d4->count = m_base;
    if (m_d4->HasMemo()) {
        // New entries go behind everything in the file, whatever its header says.
        uint32_t nextFree = 0;
        if (!m_d4->memo.ReadHeader(nextFree))
            return Fail(e4read, m_d4->memo.File().Path());
        const int64_t block = m_d4->memo.BlockSize();
        const int64_t endBlock = (m_d4->memo.File().Size() + block - 1) / block;
        m_entriesAt = std::max<int64_t>({nextFree, endBlock, 1}) * block;
    }
    return 0;
}

int AppendBatch::Add()
{
    DATA4* d4 = m_d4;
    if (!m_active)
        return error4(d4->c4, e4info, d4->alias + ": batch append outside a batch");
    if (!d4->appending)
        return error4(d4->c4, e4info, d4->alias + ": append without append start");
    INDEX4* ix = d4->index.get();
    if (ix && !m_indexOpen) {
        if (IndexBeginWrite(ix) != 0)
            return Fail(e4lock, ix->file.Path());
        m_indexOpen = true;
    }
    const long n = m_base + m_held + 1;
    if (d4->record != d4->ownRecord.data()) {
        std::memcpy(d4->ownRecord.data(), d4->record, static_cast<size_t>(d4->recLen));
        d4->record = d4->ownRecord.data();
    }
    char* rec = d4->ownRecord.data();
    const auto changes = KeyChanges(d4, nullptr, rec);
    if (RefusedByUniqueTag(changes, n)) {
        d4->appending = false;
        return r4unique;
    }
    for (FIELD4& f : d4->fields) {
        if (!f.IsMemo())
            continue;
        long block = 0;
        if (f.memoChanged && !f.memo.empty() && d4->HasMemo()) {
            block = static_cast<long>((m_entriesAt + static_cast<int64_t>(m_entries.size()))
                                      / d4->memo.BlockSize());
            d4->memo.AppendEntry(m_entries, f.memo);
        }
        PutBlockNumber(rec + f.offset, f.len, block);
        f.memoChanged = false;
    }
    if (int rc = ApplyKeyChanges(changes, n); rc < 0)
        return Fail(rc, ix ? ix->file.Path() : d4->dbfPath);
    // Room for a whole flush at once: growing by doubling would copy the records and fault in
    // fresh pages at every step.
    if (m_records.capacity() == 0)
        m_records.reserve(static_cast<size_t>(kRecordsPerFlush) * d4->recLen + 1);
    m_records.insert(m_records.end(), rec, rec + d4->recLen);
    ++m_held;
    d4->appending = false;
    d4->changed = false;
    d4->tagOnEntry = false;
    d4->recNo = n;
    d4->eof = d4->bof = false;
    return m_held >= kRecordsPerFlush ? Flush() : r4success;
}

int AppendBatch::Flush()
{
    if (!m_active || m_held == 0)
        return 0;
    DATA4* d4 = m_d4;
    if (d4->HasMemo() && !m_entries.empty()) {
        File4& file = d4->memo.File();
        MirrorGuard guard(file, m_entriesAt, static_cast<int64_t>(m_entries.size()), true);
        if (!guard || !file.Write(m_entriesAt, m_entries.data(), m_entries.size()))
            return Fail(e4write, file.Path());
        m_entriesAt += static_cast<int64_t>(m_entries.size());
        m_entries.clear();
        if (!d4->memo.WriteHeader(static_cast<uint32_t>(m_entriesAt / d4->memo.BlockSize())))
            return Fail(e4write, file.Path());
    }
    m_records.push_back(static_cast<char>(kEndOfFile));
    {
        const int64_t offset = d4->RecordOffset(m_base + 1);
        MirrorGuard guard(d4->dbf, offset, static_cast<int64_t>(m_records.size()), true);
        if (!guard || !d4->dbf.Write(offset, m_records.data(), m_records.size()))
            return Fail(e4write, d4->dbfPath);
    }
    // The count goes after the data and before the index, as a single append does.
    if (!WriteRecordCount(d4, m_base + m_held))
        return Fail(e4write, d4->dbfPath);
    m_base += m_held;
    m_written += m_held;
    m_held = 0;
    m_records.clear();
    d4->count = m_base;
    if (m_indexOpen) {
        m_indexOpen = false;
        if (int rc = FinishIndexWrite(d4, false); rc != 0) {
            Release();
            return rc;
        }
    }
    return 0;
}

int AppendBatch::End()
{
    const int rc = Flush();
    Release();
    return rc;
}

int AppendBatch::Fail(int code, const std::string& detail)
{
    // Held records never reach the file, nor does the index changed for them.
    if (m_indexOpen) {
        AbandonIndexWrite(m_d4->index.get());
        m_indexOpen = false;
    }
    m_held = 0;
    m_records.clear();
    m_entries.clear();
    m_d4->appending = false;
    Release();
    return error4(m_d4->c4, code, detail);
}

void AppendBatch::Release()
{
    if (!m_active)
        return;
    if (m_d4->HasMemo())
        m_d4->memo.File().Unlock(Memo4::kLockOffset, 2);
    m_d4->dbf.Unlock(kLockWholeFirst, kLockWholeLen);
    m_active = false;
}

namespace {

// The record as the file holds it: the read-ahead copy when there is one, else read again.
const char* StoredRecord(DATA4* d4, long n, std::vector<char>& buffer, char*& cached)
{
    cached = nullptr;
    if (n >= d4->cacheFirst && n < d4->cacheFirst + d4->cacheCount) {
        cached = d4->cache.data() + static_cast<size_t>(n - d4->cacheFirst) * d4->recLen;
        if (cached != d4->record)
            return cached;
        cached = nullptr;
    }
    const int64_t offset = d4->RecordOffset(n);
    MirrorGuard guard(d4->dbf, offset, d4->recLen, false);
    if (!guard || !d4->dbf.Read(offset, buffer.data(), static_cast<size_t>(d4->recLen)))
        return nullptr;
    return buffer.data();
}

} // namespace

int RewriteBatch::Begin()
{
    if (m_active)
        return 0;
    DATA4* d4 = m_d4;
    if (int rc = d4flush(d4); rc != 0)
        return rc;
    if (!d4->dbf.Lock(kLockWholeFirst, kLockWholeLen, 0))
        return r4locked;
    m_active = true;
    DropCache(d4);
    m_original.resize(static_cast<size_t>(d4->recLen));
    return 0;
}

int RewriteBatch::Rewrite()
{
    DATA4* d4 = m_d4;
    if (!m_active)
        return error4(d4->c4, e4info, d4->alias + ": batch rewrite outside a batch");
    if (!d4->changed)
        return r4success;
    const long n = d4->recNo;
    if (d4->appending || n < 1 || n > d4->count)
        return Fail(e4info, d4->alias + ": no record to write");
    for (const FIELD4* f : d4->memoList)
        if (f->memoChanged)
            return Fail(e4info, d4->alias + ": a batch rewrite keeps the memo texts as they are");
    char* cached = nullptr;
    const char* original = StoredRecord(d4, n, m_original, cached);
    if (!original)
        return Fail(e4read, d4->dbfPath);
    INDEX4* ix = d4->index.get();
    if (ix && !m_indexOpen) {
        if (IndexBeginWrite(ix) != 0)
            return Fail(e4lock, ix->file.Path());
        m_indexOpen = true;
    }
    const auto changes = KeyChanges(d4, original, d4->record);
    if (RefusedByUniqueTag(changes, n)) {
        d4->changed = false;
        return r4unique;
    }
    {
        const int64_t offset = d4->RecordOffset(n);
        MirrorGuard guard(d4->dbf, offset, d4->recLen, true);
        if (!guard || !d4->dbf.Write(offset, d4->record, static_cast<size_t>(d4->recLen)))
            return Fail(e4write, d4->dbfPath);
    }
    if (int rc = ApplyKeyChanges(changes, n); rc < 0)
        return Fail(rc, ix ? ix->file.Path() : d4->dbfPath);
    if (cached)
        std::memcpy(cached, d4->record, static_cast<size_t>(d4->recLen));
    d4->changed = false;
    d4->tagOnEntry = false;
    ++m_held;
    ++m_rewritten;
    return m_held >= kRecordsPerFlush ? Flush() : r4success;
}

int RewriteBatch::Flush()
{
    if (!m_active || m_held == 0)
        return 0;
    DATA4* d4 = m_d4;
    {
        unsigned char date[3];
        TodayYmd(date);
        MirrorGuard guard(d4->dbf, 1, 3, true);
        if (!guard || !d4->dbf.Write(1, date, sizeof date))
            return Fail(e4write, d4->dbfPath);
    }
    m_held = 0;
    if (m_indexOpen) {
        m_indexOpen = false;
        // Rewrites that moved no key still tell other programs to read the records again.
        if (int rc = FinishIndexWrite(d4, true); rc != 0) {
            Release();
            return rc;
        }
    }
    return 0;
}

int RewriteBatch::End()
{
    const int rc = Flush();
    Release();
    return rc;
}

int RewriteBatch::Fail(int code, const std::string& detail)
{
    // The records written so far stay; the index is built again from them by its next user.
    if (m_indexOpen) {
        AbandonIndexWrite(m_d4->index.get());
        m_indexOpen = false;
    }
    m_held = 0;
    m_d4->changed = false;
    Release();
    return error4(m_d4->c4, code, detail);
}

void RewriteBatch::Release()
{
    if (!m_active)
        return;
    m_d4->dbf.Unlock(kLockWholeFirst, kLockWholeLen);
    m_active = false;
}

} // namespace dbase
