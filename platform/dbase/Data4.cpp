#include "Data4.h"
#include "Bytes4.h"
#include "Paths.h"
#include "Undo4.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>

using dbase::DropCache;
using dbase::File4;
using dbase::Get32;
using dbase::MirrorGuard;
using dbase::PositionAtEof;
using dbase::Put32;
using dbase::TodayYmd;

namespace {

constexpr size_t kReadAheadBytes = 256 * 1024;
constexpr size_t kFirstReadAheadBytes = 16 * 1024;
constexpr unsigned char kEndOfFile = 0x1A;

// A damaged file, unlike one that cannot be opened at all, is reported even while the caller has
// switched the open messages off: only the user can have it repaired.
bool IsDamage(int code)
{
    return code == e4data || code == e4index || code == e4memoCorrupt;
}

int OpenError(CODE4* c4, int code, const std::string& detail)
{
    if (c4->errOpen || IsDamage(code))
        return error4(c4, code, detail);
    c4->errorCode = code;
    c4->errorText = detail;
    return code;
}

std::string StripDbfExtension(std::string name)
{
    if (name.size() > 4) {
        std::string ext = name.substr(name.size() - 4);
        for (char& c : ext)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext == ".dbf")
            name.resize(name.size() - 4);
    }
    return name;
}

std::string BaseName(const std::string& path)
{
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

long MemoBlockOf(const char* bytes, int len)
{
    long block = 0;
    for (int i = 0; i < len; ++i) {
        char c = bytes[i];
        if (c >= '0' && c <= '9')
            block = block * 10 + (c - '0');
        else if (c != ' ' && c != 0)
            return 0;
    }
    return block;
}

// A memo reference as records store it: the block number right-aligned, blanks for none.
void PutMemoBlock(char* field, int len, long block)
{
    std::memset(field, ' ', static_cast<size_t>(len));
    char digits[24];
    const int n = block > 0 ? std::snprintf(digits, sizeof digits, "%ld", block) : 0;
    if (n <= len)
        std::memcpy(field + len - n, digits, static_cast<size_t>(n));
}

// Header bytes 4-7 (count) and 1-3 (date) as one write, so a reader sees both or neither.
bool WriteCountAndDate(DATA4* d4, long count)
{
    unsigned char head[8];
    head[0] = d4->version;
    TodayYmd(head + 1);
    Put32(head + 4, static_cast<uint32_t>(count));
    MirrorGuard guard(d4->dbf, 0, 8, true);
    return guard && d4->dbf.Write(0, head, sizeof head);
}

bool ReadCount(DATA4* d4, long& count)
{
    unsigned char head[8];
    MirrorGuard guard(d4->dbf, 0, 8, false);
    if (!guard || !d4->dbf.Read(0, head, sizeof head))
        return false;
    count = static_cast<long>(Get32(head + 4));
    return true;
}

void ResetMemos(DATA4* d4)
{
    for (FIELD4* f : d4->memoList) {
        f->memo.clear();
        f->memoLoaded = false;
        f->memoChanged = false;
    }
}

// From here on the current record may change: keep it in ownRecord.
char* OwnRecord(DATA4* d4)
{
    if (d4->record != d4->ownRecord.data()) {
        std::memcpy(d4->ownRecord.data(), d4->record, d4->recLen);
        d4->record = d4->ownRecord.data();
    }
    return d4->ownRecord.data();
}

void SetBlankRecord(DATA4* d4)
{
    std::memset(d4->ownRecord.data(), ' ', d4->recLen);
    d4->record = d4->ownRecord.data();
}

// Reads the memo texts of the cached records; called while their record locks are held shared.
void ReadMemosAhead(DATA4* d4)
{
    if (!d4->memoScan)
        d4->memoScan = std::make_unique<dbase::MemoScan>(d4->memo, 64 << 10);
    d4->memoScan->Forget();
    d4->aheadMemos.assign(static_cast<size_t>(d4->cacheCount) * d4->memoFields, {-1, 0});
    d4->aheadMemoText.clear();
    std::string_view text;
    for (long i = 0; i < d4->cacheCount; ++i) {
        const char* rec = d4->cache.data() + static_cast<size_t>(i) * d4->recLen;
        for (const FIELD4* f : d4->memoList) {
            // An entry that cannot be read here is read again, and reported, when asked for.
            if (d4->memoScan->Read(dbase::MemoBlockIn(rec + f->offset, f->len), text) != 0)
                continue;
            d4->aheadMemos[static_cast<size_t>(i) * d4->memoFields + f->memoSlot]
                = {static_cast<int64_t>(d4->aheadMemoText.size()), static_cast<uint32_t>(text.size())};
            d4->aheadMemoText.append(text);
        }
    }
}

// Reads record n (and, when walking forwards, the records after it; backwards, the records
// before it) into the cache. The read-ahead starts short and doubles while the walk keeps
// reading past it, so that a run of a few records in a walk that jumps about does not pay for a
// long read.
bool LoadRecords(DATA4* d4, long n, bool ahead, bool backwards = false)
{
    const bool walkedThrough = d4->aheadRecords > 0 && d4->lastRead >= d4->cacheFirst
        && d4->lastRead < d4->cacheFirst + d4->cacheCount;
    if (!ahead) {
        d4->aheadRecords = 0;
    } else if (walkedThrough || d4->memosAhead) {
        const long most = std::max<long>(1, static_cast<long>(kReadAheadBytes / d4->recLen));
        d4->aheadRecords = d4->memosAhead ? most : std::min(most, d4->aheadRecords * 2);
    } else {
        d4->aheadRecords = std::max<long>(1, static_cast<long>(kFirstReadAheadBytes / d4->recLen));
    }
    long want = std::max<long>(1, d4->aheadRecords);
    want = std::min(want, backwards ? n : d4->count - n + 1);
    if (want < 1)
        return false;
    // Backwards, the records read end with n.
    const long wanted = n;
    if (backwards)
        n = n - want + 1;
    // Texts read ahead that nobody took are not read ahead again until a walk asks for one.
    if (!d4->aheadMemos.empty() && !d4->memosUsed)
        d4->memosWanted = false;
    d4->memosUsed = false;
    DropCache(d4);
    d4->cache.resize(static_cast<size_t>(want) * d4->recLen);
    const int64_t offset = d4->RecordOffset(n);
    // A walk that takes memo texts reads them with the records, holding the records' lock bytes
    // shared: no writer is then half-way through a record and its texts. Locks of its own would
    // be changed by that, so a table with record locks reads each text when asked for.
    const bool memos = d4->HasMemo() && ((ahead && d4->memosWanted) || d4->memosAhead)
        && d4->lockedRecords.empty();
    const int64_t lockAt = dbase::RecordLockOffset(n + want - 1);
    const bool held = memos && d4->dbf.Lock(lockAt, want, std::min(d4->c4->lockWaitMs, 250), true);
    long got;
    {
        MirrorGuard guard(d4->dbf, offset, static_cast<int64_t>(d4->cache.size()), false);
        got = guard ? d4->dbf.ReadSome(offset, d4->cache.data(), d4->cache.size()) : -1;
    }
    if (got >= d4->recLen) {
        d4->cacheFirst = n;
        d4->cacheCount = got / d4->recLen;
        if (held)
            ReadMemosAhead(d4);
    }
    if (held)
        d4->dbf.Unlock(lockAt, want);
    return got >= d4->recLen && wanted < d4->cacheFirst + d4->cacheCount;
}

const char* CachedRecord(DATA4* d4, long n)
{
    if (n >= d4->cacheFirst && n < d4->cacheFirst + d4->cacheCount)
        return d4->cache.data() + static_cast<size_t>(n - d4->cacheFirst) * d4->recLen;
    return nullptr;
}

// Makes record n current. fresh: read it from the file even when it is cached.
int ReadRecordAt(DATA4* d4, long n, bool fresh)
{
    if (n > d4->count) {
        long diskCount;
        if (ReadCount(d4, diskCount))
            d4->count = diskCount;
    }
    if (n < 1 || n > d4->count)
        return r4entry;
    const char* rec = fresh ? nullptr : CachedRecord(d4, n);
    if (!rec) {
        // A little way forward counts as a walk too: tags in near-record order (open tickets by
        // number, say) skip a few records at a time.
        const bool ahead = !fresh && n > d4->lastRead && n - d4->lastRead <= 64;
        // A walk from the last record to the first reads the records before it in one go.
        const bool behind = !fresh && n < d4->lastRead && d4->lastRead - n <= 64;
        if (fresh) {
            DropCache(d4);
            const int64_t offset = d4->RecordOffset(n);
            MirrorGuard guard(d4->dbf, offset, d4->recLen, false);
            if (!guard || !d4->dbf.Read(offset, d4->ownRecord.data(), d4->recLen))
                return error4(d4->c4, guard ? e4read : e4lock, d4->dbfPath);
            rec = d4->ownRecord.data();
        } else if (LoadRecords(d4, n, ahead || behind, behind)) {
            rec = CachedRecord(d4, n);
        } else {
            return error4(d4->c4, e4read, d4->dbfPath);
        }
    }
    d4->record = rec;
    d4->recNo = n;
    d4->lastRead = n;
    d4->eof = d4->bof = false;
    d4->changed = false;
    d4->appending = false;
    ResetMemos(d4);
    return r4success;
}

bool HoldsRecordLock(DATA4* d4, long n)
{
    return d4->lockedRecords.count(n) != 0;
}

int LockRecord(DATA4* d4, long n)
{
    if (HoldsRecordLock(d4, n))
        return r4success;
    if (!d4->dbf.Lock(dbase::RecordLockOffset(n), 1, d4->c4->lockWaitMs))
        return r4locked;
    d4->lockedRecords.insert(n);
    return r4success;
}

// Writes the changed memos of the current record and puts their block numbers into it.
int WriteMemos(DATA4* d4, const char* original)
{
    for (auto& f : d4->fields) {
        if (!f.IsMemo() || !f.memoChanged)
            continue;
        const long oldBlock = original ? MemoBlockOf(original + f.offset, f.len) : 0;
        long block = 0;
        if (!f.memo.empty()) {
            block = d4->memo.Write(f.memo, oldBlock, d4->c4->lockWaitMs);
            if (block < 0)
                return error4(d4->c4, static_cast<int>(block), d4->memo.File().Path());
        }
        PutMemoBlock(OwnRecord(d4) + f.offset, f.len, block);
        f.memoChanged = false;
    }
    return 0;
}

int WriteRecord(DATA4* d4, long n)
{
    const int64_t offset = d4->RecordOffset(n);
    MirrorGuard guard(d4->dbf, offset, d4->recLen, true);
    if (!guard || !d4->dbf.Write(offset, d4->record, d4->recLen))
        return error4(d4->c4, guard ? e4write : e4lock, d4->dbfPath);
    if (char* cached = const_cast<char*>(CachedRecord(d4, n)); cached && cached != d4->record)
        std::memcpy(cached, d4->record, d4->recLen);
    if (!d4->aheadMemos.empty() && n >= d4->cacheFirst && n < d4->cacheFirst + d4->cacheCount)
        std::fill_n(d4->aheadMemos.begin() + (n - d4->cacheFirst) * d4->memoFields, d4->memoFields,
                    std::pair<int64_t, uint32_t> {-1, 0});
    return 0;
}

// Holds the index lock for one write: the write of the keys when it changes keys, else only the
// lock, so that the change counter moves once the table is written.
class IndexWrite
{
public:
    IndexWrite(DATA4* d4, bool keys) : m_d4(d4), m_keys(keys) { }
    ~IndexWrite()
    {
        if (!m_held)
            return;
        if (m_keys)
            dbase::IndexEndWrite(m_d4->index.get());
        else
            dbase::IndexEndTouch(m_d4->index.get());
    }
    IndexWrite(const IndexWrite&) = delete;
    IndexWrite& operator=(const IndexWrite&) = delete;
    int Begin()
    {
        if (!m_d4->index)
            return 0;
        INDEX4* ix = m_d4->index.get();
        if ((m_keys ? dbase::IndexBeginWrite(ix) : dbase::IndexBeginTouch(ix)) != 0)
            return error4(m_d4->c4, e4lock, ix->file.Path());
        m_held = true;
        return 0;
    }

private:
    DATA4* m_d4;
    bool m_keys;
    bool m_held = false;
};

int WriteChangedRecord(DATA4* d4, long n)
{
    // The record as it stands in the file tells which memo entries this record owns.
    d4->originalRecord.resize(d4->recLen);
    {
        MirrorGuard guard(d4->dbf, d4->RecordOffset(n), d4->recLen, false);
        if (!guard || !d4->dbf.Read(d4->RecordOffset(n), d4->originalRecord.data(), d4->recLen))
            return error4(d4->c4, guard ? e4read : e4lock, d4->dbfPath);
    }
    const auto changes = dbase::KeyChanges(d4, d4->originalRecord.data(), d4->record);
    IndexWrite index(d4, !changes.empty());
    if (int rc = index.Begin(); rc != 0)
        return rc;
    if (dbase::RefusedByUniqueTag(changes, n)) {
        d4->changed = false;
        return r4unique;
    }
    if (int rc = WriteMemos(d4, d4->originalRecord.data()); rc < 0)
        return rc;
    if (int rc = WriteRecord(d4, n); rc < 0)
        return rc;
    if (int rc = dbase::ApplyKeyChanges(changes, n); rc < 0)
        return rc;
    d4->changed = false;
    d4->tagOnEntry = false;
    unsigned char date[3];
    TodayYmd(date);
    MirrorGuard guard(d4->dbf, 1, 3, true);
    if (!guard || !d4->dbf.Write(1, date, 3))
        return error4(d4->c4, guard ? e4write : e4lock, d4->dbfPath);
    return 0;
}

bool ParseHeader(DATA4* d4, const std::vector<unsigned char>& h, int64_t fileSize, std::string& why)
{
    d4->version = h[0];
    d4->count = static_cast<long>(Get32(&h[4]));
    d4->headerLen = h[8] | (h[9] << 8);
    d4->recLen = h[10] | (h[11] << 8);
    if ((d4->version & 0x07) != 3 && d4->version != 0x30 && d4->version != 0x31
        && d4->version != 0xF5) {
        why = "unknown version";
        return false;
    }
    if (d4->headerLen < 32 + 32 + 1 || d4->recLen < 2) {
        why = "header or record length out of range";
        return false;
    }
    if (Get32(&h[4]) > 0x7FFFFFFF
        || fileSize < d4->headerLen + static_cast<int64_t>(d4->count) * d4->recLen) {
        why = "the file is shorter than its record count says";
        return false;
    }
    d4->fields.clear();
    int offset = 1;
    for (size_t pos = 32; pos + 32 <= static_cast<size_t>(d4->headerLen) && h[pos] != 0x0D;
         pos += 32) {
        FIELD4 f;
        f.data = d4;
        const char* name = reinterpret_cast<const char*>(&h[pos]);
        f.name.assign(name, strnlen(name, 11));
        f.type = static_cast<char>(std::toupper(h[pos + 11]));
        f.len = h[pos + 16];
        f.dec = h[pos + 17];
        f.offset = offset;
        if (f.len == 0 || f.name.empty() || !std::strchr("CNFDLM", f.type)) {
            why = "invalid field descriptor";
            return false;
        }
        offset += f.len;
        d4->fields.push_back(std::move(f));
    }
    if (d4->fields.empty() || offset != d4->recLen) {
        why = "the fields do not add up to the record length";
        return false;
    }
    for (auto& f : d4->fields)
        f.text.assign(f.len, ' ');
    return true;
}

DATA4* AddTable(CODE4* c4, std::unique_ptr<DATA4> d4)
{
    d4->ownRecord.assign(d4->recLen, ' ');
    d4->record = d4->ownRecord.data();
    for (auto& f : d4->fields) {
        f.data = d4.get();
        if (f.IsMemo()) {
            f.memoSlot = d4->memoFields++;
            d4->memoList.push_back(&f);
        }
    }
    c4->tables.push_back(std::move(d4));
    return c4->tables.back().get();
}

bool ValidFieldName(const char* name)
{
    size_t len = name ? std::strlen(name) : 0;
    return len > 0 && len <= 10;
}

} // namespace

long dbase::MemoBlockIn(const char* bytes, int len)
{
    long block = 0;
    for (int i = 0; i < len; ++i) {
        if (bytes[i] >= '0' && bytes[i] <= '9')
            block = block * 10 + (bytes[i] - '0');
    }
    return block;
}

bool dbase::TakeAheadMemo(FIELD4* f4)
{
    DATA4* d4 = f4->data;
    if (d4->aheadMemos.empty() || f4->memoSlot < 0 || d4->recNo < d4->cacheFirst
        || d4->recNo >= d4->cacheFirst + d4->cacheCount)
        return false;
    const size_t slot = static_cast<size_t>(d4->recNo - d4->cacheFirst);
    if (d4->record != d4->cache.data() + slot * d4->recLen)
        return false;
    const auto [at, len] = d4->aheadMemos[slot * d4->memoFields + f4->memoSlot];
    if (at < 0)
        return false;
    f4->memo.assign(d4->aheadMemoText, static_cast<size_t>(at), len);
    f4->memoLoaded = true;
    d4->memosUsed = true;
    return true;
}

int dbase::IndexDamaged(DATA4* d4, const std::string& detail)
{
    return error4(d4->c4, e4index,
                  detail + "\nThe index of " + BaseName(d4->dbfPath)
                      + " cannot be used; run the rebuild to make it again from the table.");
}

void dbase::DropCache(DATA4* d4)
{
    if (d4->record && d4->record != d4->ownRecord.data())
        OwnRecord(d4);
    d4->cacheFirst = 0;
    d4->cacheCount = 0;
    d4->aheadMemos.clear();
    d4->aheadMemoText.clear();
}

void dbase::PositionAtEof(DATA4* d4)
{
    d4->recNo = d4->count + 1;
    d4->eof = true;
    d4->appending = false;
    d4->tagOnEntry = false;
    SetBlankRecord(d4);
    ResetMemos(d4);
}

DATA4* d4open(CODE4* c4, const char* name)
{
    if (!name || !*name) {
        OpenError(c4, e4open, "");
        return nullptr;
    }
    const std::string base = StripDbfExtension(name);
    auto d4 = std::make_unique<DATA4>();
    d4->c4 = c4;
    d4->alias = BaseName(base);
    d4->dbfPath = qv::os::ResolvePath(base + ".dbf").string();
    if (d4->dbf.Open(d4->dbfPath) != 0) {
        OpenError(c4, e4open, d4->dbfPath);
        return nullptr;
    }
    dbase::RecoverInterrupted(d4->dbfPath, d4->dbf);
    std::vector<unsigned char> header(32);
    std::string why;
    {
        // Read whole, never half-way through an append's update of the count.
        MirrorGuard guard(d4->dbf, 0, 8, false);
        if (!guard) {
            OpenError(c4, e4lock, d4->dbfPath);
            return nullptr;
        }
        if (!d4->dbf.Read(0, header.data(), 32)) {
            OpenError(c4, e4data, d4->dbfPath + "\nthe header is incomplete");
            return nullptr;
        }
    }
    const int headerLen = header[8] | (header[9] << 8);
    if (headerLen > 32) {
        // The field descriptors never change; the first 32 bytes, count included, stay as read
        // under the lock.
        const std::vector<unsigned char> first(header);
        header.resize(headerLen);
        if (!d4->dbf.Read(0, header.data(), headerLen)) {
            OpenError(c4, e4data, d4->dbfPath + "\nthe header is incomplete");
            return nullptr;
        }
        std::copy(first.begin(), first.end(), header.begin());
    }
    // The size is taken after the count: appenders write the data before the count.
    if (!ParseHeader(d4.get(), header, d4->dbf.Size(), why)) {
        OpenError(c4, e4data, d4->dbfPath + "\n" + why);
        return nullptr;
    }
    const bool hasMemoFields = std::any_of(d4->fields.begin(), d4->fields.end(),
                                           [](const FIELD4& f) { return f.IsMemo(); });
    if (hasMemoFields) {
        const std::string dbt = qv::os::ResolvePath(base + ".dbt").string();
        if (int rc = d4->memo.Open(dbt); rc != 0) {
            OpenError(c4, rc, dbt);
            return nullptr;
        }
    }
    if (header[28] == 1 && c4->autoOpen) {
        const std::string mdx = qv::os::ResolvePath(base + ".mdx").string();
        if (int rc = dbase::IndexOpen(d4.get(), mdx, d4->index); rc != 0) {
            if (rc == e4open)
                OpenError(c4, e4open, mdx);
            else
                dbase::IndexDamaged(d4.get(), mdx);
            return nullptr;
        }
    }
    return AddTable(c4, std::move(d4));
}

DATA4* d4create(CODE4* c4, const char* name, const FIELD4INFO* fieldInfo, const TAG4INFO* tags)
{
    if (!name || !*name || !fieldInfo || !fieldInfo[0].name) {
        error4(c4, e4create, name ? name : "");
        return nullptr;
    }
    // The folder as it is on disk, the name as given.
    const std::string base = qv::os::ResolvePath(StripDbfExtension(name)).string();
    const std::string path = dbase::WithExtension(base, ".dbf");
    // Refuse to replace a table, whatever the case of its file name.
    if (qv::os::FindExisting(base + ".dbf")) {
        error4(c4, e4create, path + "\nthe table exists already");
        return nullptr;
    }

    auto d4 = std::make_unique<DATA4>();
    d4->c4 = c4;
    d4->alias = BaseName(base);
    d4->dbfPath = path;
    int offset = 1;
    bool hasMemo = false;
    for (const FIELD4INFO* fi = fieldInfo; fi->name; ++fi) {
        FIELD4 f;
        f.name = fi->name;
        for (char& ch : f.name)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        f.type = static_cast<char>(std::toupper(static_cast<unsigned char>(fi->type)));
        f.len = fi->len;
        f.dec = fi->dec;
        if (f.type == 'D')
            f.len = 8;
        else if (f.type == 'M')
            f.len = 10;
        else if (f.type == 'L')
            f.len = 1;
        const bool badWidth = f.len < 1 || f.len > 254
            || (f.IsNumeric() && (f.len > 20 || f.dec > 18 || (f.dec > 0 && f.dec > f.len - 2)));
        if (!ValidFieldName(fi->name) || !std::strchr("CNFDLM", f.type) || badWidth) {
            error4(c4, e4fieldType, path + "\nfield " + f.name);
            return nullptr;
        }
        f.offset = offset;
        offset += f.len;
        hasMemo |= f.IsMemo();
        f.text.assign(f.len, ' ');
        d4->fields.push_back(std::move(f));
    }
    if (d4->fields.size() > 255 || offset > 4000) {
        error4(c4, e4create, path + "\ntoo many fields or too wide a record");
        return nullptr;
    }
    if (std::string why; tags && tags[0].name && dbase::IndexCheckTags(d4.get(), tags, why) != 0) {
        error4(c4, e4expr, path + "\n" + why);
        return nullptr;
    }
    d4->version = hasMemo ? 0x8B : 0x03;
    d4->headerLen = 32 + 32 * static_cast<int>(d4->fields.size()) + 1;
    d4->recLen = offset;

    std::vector<unsigned char> header(d4->headerLen + 1, 0);
    header[0] = d4->version;
    TodayYmd(&header[1]);
    header[8] = d4->headerLen & 0xFF;
    header[9] = (d4->headerLen >> 8) & 0xFF;
    header[10] = d4->recLen & 0xFF;
    header[11] = (d4->recLen >> 8) & 0xFF;
    header[28] = (tags && tags[0].name) ? 1 : 0;
    for (size_t i = 0; i < d4->fields.size(); ++i) {
        unsigned char* fd = &header[32 + 32 * i];
        const FIELD4& f = d4->fields[i];
        std::memcpy(fd, f.name.data(), f.name.size());
        fd[11] = static_cast<unsigned char>(f.type);
        fd[16] = static_cast<unsigned char>(f.len);
        fd[17] = static_cast<unsigned char>(f.dec);
    }
    header[d4->headerLen - 1] = 0x0D;
    header[d4->headerLen] = kEndOfFile;

    if (d4->dbf.Open(path, true) != 0 || !d4->dbf.Write(0, header.data(), header.size())) {
        error4(c4, e4create, path);
        return nullptr;
    }
    if (hasMemo) {
        const std::string dbt = dbase::WithExtension(base, ".dbt");
        if (!d4->memo.Create(dbt, BaseName(base), c4->memSizeMemo)) {
            error4(c4, e4create, dbt);
            d4->dbf.Close();
            ::unlink(path.c_str());
            return nullptr;
        }
    }
    if (tags && tags[0].name) {
        if (dbase::IndexCreate(d4.get(), dbase::WithExtension(base, ".mdx"), tags, d4->index)
            != 0) {
            d4->dbf.Close();
            d4->memo.Close();
            ::unlink(path.c_str());
            if (hasMemo)
                ::unlink(dbase::WithExtension(base, ".dbt").c_str());
            return nullptr;
        }
    }
    return AddTable(c4, std::move(d4));
}

int d4close(DATA4* d4)
{
    if (!d4)
        return 0;
    CODE4* c4 = d4->c4;
    int rc = d4flush(d4);
    d4unlock(d4);
    d4->memo.Close();
    d4->dbf.Close();
    auto& tables = c4->tables;
    tables.erase(
        std::remove_if(tables.begin(), tables.end(), [d4](const auto& t) { return t.get() == d4; }),
        tables.end());
    return rc < 0 ? rc : 0;
}

const char* d4alias(DATA4* d4)
{
    return d4->alias.c_str();
}
int d4numFields(DATA4* d4)
{
    return static_cast<int>(d4->fields.size());
}
int d4recWidthLow(DATA4* d4)
{
    return d4->recLen;
}
long d4recNoLow(DATA4* d4)
{
    return d4->recNo;
}
int d4eof(DATA4* d4)
{
    return d4->eof ? 1 : 0;
}
int d4bof(DATA4* d4)
{
    return d4->bof ? 1 : 0;
}
int d4deleted(DATA4* d4)
{
    return d4->record[0] == '*' ? 1 : 0;
}
const char* d4record(DATA4* d4)
{
    return d4->record;
}

FIELD4* d4fieldJ(DATA4* d4, int j)
{
    if (j < 1 || j > static_cast<int>(d4->fields.size())) {
        error4(d4->c4, e4parm, d4->alias + ": field number " + std::to_string(j));
        return nullptr;
    }
    return &d4->fields[j - 1];
}

FIELD4* d4field(DATA4* d4, const char* name)
{
    for (auto& f : d4->fields) {
        if (strcasecmp(f.name.c_str(), name) == 0)
            return &f;
    }
    if (d4->c4->errFieldName)
        error4(d4->c4, e4fieldName, d4->alias + ": " + name);
    return nullptr;
}

long d4recCountDo2(DATA4* d4)
{
    long count;
    if (ReadCount(d4, count))
        d4->count = count;
    return d4->count;
}

int d4top(DATA4* d4)
{
    if (int rc = d4flush(d4); rc != 0)
        return rc;
    if (d4->selectedTag)
        return dbase::TagTop(d4, false);
    d4->bof = false;
    d4recCountDo2(d4);
    if (d4->count < 1) {
        PositionAtEof(d4);
        d4->bof = true;
        return r4eof;
    }
    d4->lastRead = 0;
    return ReadRecordAt(d4, 1, false);
}

int d4bottom(DATA4* d4)
{
    if (int rc = d4flush(d4); rc != 0)
        return rc;
    if (d4->selectedTag)
        return dbase::TagTop(d4, true);
    d4recCountDo2(d4);
    if (d4->count < 1) {
        PositionAtEof(d4);
        d4->bof = true;
        return r4eof;
    }
    return ReadRecordAt(d4, d4->count, false);
}

int d4skip(DATA4* d4, long n)
{
    if (int rc = d4flush(d4); rc != 0)
        return rc;
    if (d4->selectedTag)
        return dbase::TagSkip(d4, n);
    long target = d4->recNo + n;
    if (target < 1) {
        // Stays on the first record.
        if (d4->recNo < 1 && d4->count >= 1)
            ReadRecordAt(d4, 1, false);
        d4->bof = true;
        return r4bof;
    }
    const int rc = ReadRecordAt(d4, target, false);
    if (rc == r4entry) {
        PositionAtEof(d4);
        return r4eof;
    }
    return rc;
}

int d4goLow(DATA4* d4, long recNo, int goForWrite)
{
    if (int rc = d4flush(d4); rc != 0)
        return rc;
    d4->tagOnEntry = false;
    if (goForWrite) {
        if (recNo < 1 || recNo > d4recCountDo2(d4))
            return r4entry;
        if (LockRecord(d4, recNo) != r4success)
            return r4locked;
    }
    // A record this program has locked is read from the file, never from the cache.
    return ReadRecordAt(d4, recNo, goForWrite || HoldsRecordLock(d4, recNo));
}

int d4go(DATA4* d4, long recNo)
{
    return d4goLow(d4, recNo, 0);
}

int d4lockInternal(DATA4* d4, long recNo)
{
    return LockRecord(d4, recNo);
}

int d4lock(DATA4* d4, long recNo)
{
    return LockRecord(d4, recNo);
}

int d4lockAppend(DATA4* d4)
{
    if (d4->appendLocked)
        return r4success;
    if (!d4->dbf.Lock(dbase::kLockAppend, 1, d4->c4->lockWaitMs))
        return r4locked;
    d4->appendLocked = true;
    return r4success;
}

int d4unlock(DATA4* d4)
{
    int rc = d4flush(d4);
    for (long n : d4->lockedRecords)
        d4->dbf.Unlock(dbase::RecordLockOffset(n), 1);
    d4->lockedRecords.clear();
    if (d4->appendLocked)
        d4->dbf.Unlock(dbase::kLockAppend, 1);
    d4->appendLocked = false;
    return rc < 0 ? rc : 0;
}

void d4changed(DATA4* d4, int flag)
{
    if (flag)
        OwnRecord(d4);
    d4->changed = flag != 0;
}

void d4delete(DATA4* d4)
{
    if (d4->record[0] != '*') {
        OwnRecord(d4)[0] = '*';
        d4->changed = true;
    }
}

void d4recall(DATA4* d4)
{
    if (d4->record[0] == '*') {
        OwnRecord(d4)[0] = ' ';
        d4->changed = true;
    }
}

void d4readSnapshot(DATA4* d4, int on)
{
    // Records read ahead without their texts are read again with them; after the job the next
    // refresh looks at the files again.
    if (on && !d4->memosAhead)
        DropCache(d4);
    if (!on)
        d4->refreshKnown = false;
    d4->memosAhead = on != 0;
}

int d4refresh(DATA4* d4)
{
    if (d4->memosAhead)
        return 0;
    // Every write moves the index's change counter: while it stands still, what this open
    // holds is what the files hold.
    uint32_t counter = 0;
    const bool counted
        = d4->index && !d4->index->writing && dbase::IndexCounter(d4->index.get(), counter);
    if (counted && d4->refreshKnown && counter == d4->refreshEpoch)
        return 0;
    d4->refreshKnown = counted;
    d4->refreshEpoch = counter;
    // The place of the last read stays: a walk refreshed on every step goes on reading ahead.
    DropCache(d4);
    for (auto& f : d4->fields) {
        if (f.IsMemo() && !f.memoChanged) {
            f.memo.clear();
            f.memoLoaded = false;
        }
    }
    d4recCountDo2(d4);
    if (d4->index)
        dbase::IndexRefresh(d4->index.get());
    return 0;
}

int d4flush(DATA4* d4)
{
    if (!d4->changed || d4->appending)
        return 0;
    const long n = d4->recNo;
    if (n < 1 || n > d4->count)
        return error4(d4->c4, e4info, d4->alias + ": no record to write");
    // A lock the caller did not take is held only for this write.
    const bool lockedHere = !HoldsRecordLock(d4, n);
    if (LockRecord(d4, n) != r4success)
        return error4(d4->c4, e4lock, d4->dbfPath + "\nrecord " + std::to_string(n));
    const int rc = WriteChangedRecord(d4, n);
    if (lockedHere) {
        d4->dbf.Unlock(dbase::RecordLockOffset(n), 1);
        d4->lockedRecords.erase(n);
    }
    return rc;
}

int d4appendStart(DATA4* d4, int useMemoEntries)
{
    if (int rc = d4flush(d4); rc != 0)
        return rc;
    for (auto& f : d4->fields) {
        if (!f.IsMemo())
            continue;
        if (useMemoEntries && !d4->eof && d4->recNo > 0) {
            f4memoView(&f); // keep the value: it is written as a fresh entry of the new record
            f.memoChanged = true;
        } else {
            f.memo.clear();
            f.memoLoaded = true;
            f.memoChanged = false;
            std::memset(OwnRecord(d4) + f.offset, ' ', f.len);
        }
    }
    OwnRecord(d4)[0] = ' ';
    d4->appending = true;
    return 0;
}

void d4blank(DATA4* d4)
{
    char* rec = OwnRecord(d4);
    std::memset(rec + 1, ' ', d4->recLen - 1);
    for (auto& f : d4->fields) {
        if (f.IsMemo()) {
            f.memo.clear();
            f.memoLoaded = true;
            f.memoChanged = !d4->appending;
        }
    }
    if (!d4->appending)
        d4->changed = true;
}

int d4append(DATA4* d4)
{
    if (!d4->appending)
        return error4(d4->c4, e4info, d4->alias + ": append without append start");
    if (d4lockAppend(d4) != r4success)
        return r4locked;
    long count;
    if (!ReadCount(d4, count))
        return error4(d4->c4, e4read, d4->dbfPath);
    const long n = count + 1;
    if (LockRecord(d4, n) != r4success)
        return r4locked;
    const auto changes = dbase::KeyChanges(d4, nullptr, d4->record);
    IndexWrite index(d4, !changes.empty());
    if (int rc = index.Begin(); rc != 0)
        return rc;
    if (dbase::RefusedByUniqueTag(changes, n)) {
        d4->appending = false;
        return r4unique;
    }
    if (int rc = WriteMemos(d4, nullptr); rc < 0)
        return rc;
    std::vector<char> bytes(d4->record, d4->record + d4->recLen);
    bytes.push_back(static_cast<char>(kEndOfFile));
    {
        const int64_t offset = d4->RecordOffset(n);
        MirrorGuard guard(d4->dbf, offset, static_cast<int64_t>(bytes.size()), true);
        if (!guard || !d4->dbf.Write(offset, bytes.data(), bytes.size()))
            return error4(d4->c4, guard ? e4write : e4lock, d4->dbfPath);
    }
    // The count goes last, so that no reader sees a count ahead of the data.
    if (!WriteCountAndDate(d4, n))
        return error4(d4->c4, e4write, d4->dbfPath);
    if (int rc = dbase::ApplyKeyChanges(changes, n); rc < 0)
        return rc;
    d4->tagOnEntry = false;
    d4->count = n;
    d4->recNo = n;
    d4->eof = d4->bof = false;
    d4->appending = false;
    d4->changed = false;
    return r4success;
}

namespace {

// Moves the live records down over the deleted ones and shortens the file.
int PackRecords(DATA4* d4)
{
    CODE4* c4 = d4->c4;
    long count = 0;
    if (!ReadCount(d4, count))
        return error4(c4, e4read, d4->dbfPath);
    MirrorGuard guard(d4->dbf, 0, d4->RecordOffset(count + 1) + 1, true);
    if (!guard)
        return error4(c4, e4lock, d4->dbfPath);
    const long batch = std::max<long>(1, static_cast<long>(kReadAheadBytes / d4->recLen));
    std::vector<char> buf(static_cast<size_t>(batch) * d4->recLen);
    long kept = 0;
    for (long first = 1; first <= count; first += batch) {
        const long n = std::min(batch, count - first + 1);
        if (!d4->dbf.Read(d4->RecordOffset(first), buf.data(), static_cast<size_t>(n) * d4->recLen))
            return error4(c4, e4read, d4->dbfPath);
        // The batch's live records close up in place and go back in one write; the place they
        // go to never lies beyond what has been read.
        const long keptBefore = kept;
        for (long i = 0; i < n; ++i) {
            const char* rec = buf.data() + static_cast<size_t>(i) * d4->recLen;
            if (rec[0] == '*')
                continue;
            char* to = buf.data() + static_cast<size_t>(kept - keptBefore) * d4->recLen;
            if (to != rec)
                std::memmove(to, rec, static_cast<size_t>(d4->recLen));
            ++kept;
        }
        const bool moved = keptBefore + 1 != first || kept - keptBefore != n;
        if (moved && kept > keptBefore
            && !d4->dbf.Write(d4->RecordOffset(keptBefore + 1), buf.data(),
                              static_cast<size_t>(kept - keptBefore) * d4->recLen))
            return error4(c4, e4write, d4->dbfPath);
    }
    const char eofMark = static_cast<char>(kEndOfFile);
    if (!d4->dbf.Write(d4->RecordOffset(kept + 1), &eofMark, 1)
        || !d4->dbf.Truncate(d4->RecordOffset(kept + 1) + 1))
        return error4(c4, e4len, d4->dbfPath);
    unsigned char head[8];
    head[0] = d4->version;
    TodayYmd(head + 1);
    Put32(head + 4, static_cast<uint32_t>(kept));
    if (!d4->dbf.Write(0, head, sizeof head))
        return error4(c4, e4write, d4->dbfPath);
    d4->count = kept;
    return 0;
}

// Writes the current record and takes the table's whole-file lock, forgetting the records read
// before it. 0, or the error (reported) when the table is in use.
int TakeWholeTable(DATA4* d4)
{
    if (int rc = d4flush(d4); rc != 0)
        return rc;
    if (!d4->dbf.Lock(dbase::kLockWholeFirst, dbase::kLockWholeLen, d4->c4->lockWaitMs))
        return error4(d4->c4, e4lock, d4->dbfPath + "\nthe table is in use");
    DropCache(d4);
    return 0;
}

// After the whole table was rewritten: no record is current, and none is read ahead.
void ForgetPosition(DATA4* d4)
{
    d4->recNo = 0;
    d4->lastRead = 0;
    d4->tagOnEntry = false;
    SetBlankRecord(d4);
    ResetMemos(d4);
}

// Runs an operation that rewrites whole files of the table under the table's whole-file lock,
// with copies of those files kept until it has succeeded: on failure they are put back, and a
// crash leaves them for the next open to put back.
int WholeTableJob(DATA4* d4, const std::vector<File4*>& files, const std::function<int()>& job)
{
    if (int rc = TakeWholeTable(d4); rc != 0)
        return rc;
    CODE4* c4 = d4->c4;
    dbase::UndoJournal undo(d4->dbfPath);
    int rc;
    if (!undo.Begin(files)) {
        rc = error4(c4, e4write, d4->dbfPath + "\na copy of the table cannot be kept");
    } else {
        rc = job();
        if (rc == 0) {
            undo.Commit();
        } else {
            undo.Restore();
            ReadCount(d4, d4->count);
            if (d4->index)
                dbase::IndexForget(d4->index.get());
        }
        // Records moved or took new memo references: readers keeping any read them again.
        if (d4->index)
            dbase::IndexTouch(d4->index.get());
    }
    d4->dbf.Unlock(dbase::kLockWholeFirst, dbase::kLockWholeLen);
    ForgetPosition(d4);
    return rc;
}

} // namespace

int d4pack(DATA4* d4)
{
    std::vector<File4*> files {&d4->dbf};
    if (d4->index)
        files.push_back(&d4->index->file);
    return WholeTableJob(d4, files, [d4] {
        int rc = PackRecords(d4);
        if (rc == 0 && d4->index)
            rc = dbase::IndexRebuild(d4);
        return rc;
    });
}

int d4deleteAll(DATA4* d4)
{
    if (int rc = TakeWholeTable(d4); rc != 0)
        return rc;
    CODE4* c4 = d4->c4;
    const auto job = [d4, c4] {
        long count = 0;
        if (!ReadCount(d4, count))
            return error4(c4, e4read, d4->dbfPath);
        if (count < 1)
            return 0;
        {
            MirrorGuard guard(d4->dbf, d4->RecordOffset(1),
                              d4->RecordOffset(count + 1) - d4->RecordOffset(1), true);
            if (!guard)
                return error4(c4, e4lock, d4->dbfPath);
            const long batch = std::max<long>(1, static_cast<long>(kReadAheadBytes / d4->recLen));
            std::vector<char> buf(static_cast<size_t>(batch) * d4->recLen);
            for (long first = 1; first <= count; first += batch) {
                const long n = std::min(batch, count - first + 1);
                const size_t bytes = static_cast<size_t>(n) * d4->recLen;
                if (!d4->dbf.Read(d4->RecordOffset(first), buf.data(), bytes))
                    return error4(c4, e4read, d4->dbfPath);
                for (long i = 0; i < n; ++i)
                    buf[static_cast<size_t>(i) * d4->recLen] = '*';
                if (!d4->dbf.Write(d4->RecordOffset(first), buf.data(), bytes))
                    return error4(c4, e4write, d4->dbfPath);
            }
        }
        unsigned char date[3];
        TodayYmd(date);
        MirrorGuard guard(d4->dbf, 1, 3, true);
        if (!guard || !d4->dbf.Write(1, date, 3))
            return error4(c4, guard ? e4write : e4lock, d4->dbfPath);
        return 0;
    };
    int rc = job();
    // Tags that look at the deletion mark change with it and are made again from the marked
    // records; the others keep their keys, and readers learn of the change by the counter.
    if (d4->index) {
        bool markInKeys = false;
        for (const TAG4INFO& tag : i4tagInfo(d4->index.get())) {
            for (const char* text : {tag.expression, tag.filter}) {
                std::string upper = text ? text : "";
                for (char& c : upper)
                    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                markInKeys = markInKeys || upper.find("DELETED") != std::string::npos;
            }
        }
        if (markInKeys) {
            const int built = dbase::IndexRebuild(d4);
            rc = rc != 0 ? rc : built;
        } else {
            dbase::IndexTouch(d4->index.get());
        }
    }
    d4->dbf.Unlock(dbase::kLockWholeFirst, dbase::kLockWholeLen);
    ForgetPosition(d4);
    PositionAtEof(d4);
    return rc;
}

int d4empty(DATA4* d4)
{
    if (int rc = TakeWholeTable(d4); rc != 0)
        return rc;
    CODE4* c4 = d4->c4;
    // The tags go first, made again from no records: a crash before the count is written then
    // leaves records that no tag finds, never a key that points at a record number an append
    // reuses. Their rewrite moves the change counter, so other opens read the table again.
    int rc = 0;
    if (d4->index) {
        rc = dbase::IndexRebuildFrom(d4, 0, [](long, long, char*) { return 0L; });
        if (rc != 0)
            rc = error4(c4, rc, d4->index->file.Path());
    }
    if (rc == 0) {
        // From here no reader takes a record past the count, whatever the file's length says.
        rc = WriteCountAndDate(d4, 0) ? 0 : error4(c4, e4write, d4->dbfPath);
        if (rc == 0)
            d4->count = 0;
    }
    if (rc == 0) {
        const char eofMark = static_cast<char>(kEndOfFile);
        if (!d4->dbf.Write(d4->RecordOffset(1), &eofMark, 1)
            || !d4->dbf.Truncate(d4->RecordOffset(1) + 1))
            rc = error4(c4, e4write, d4->dbfPath);
    }
    d4->dbf.Unlock(dbase::kLockWholeFirst, dbase::kLockWholeLen);
    ForgetPosition(d4);
    PositionAtEof(d4);
    return rc;
}

namespace {

// Writes the live memo entries, in record order, into a new memo file, puts its contents over the
// old file (so that every open of it stays valid) and renumbers the records' references.
int CompressMemos(DATA4* d4)
{
    CODE4* c4 = d4->c4;
    dbase::Memo4& memo = d4->memo;
    const std::string memoPath = memo.File().Path();
    if (!memo.File().Lock(dbase::Memo4::kLockOffset, 2, c4->lockWaitMs))
        return error4(c4, e4lock, memoPath + "\nthe memo file is in use");
    struct Unlock
    {
        dbase::Memo4& memo;
        ~Unlock() { memo.File().Unlock(dbase::Memo4::kLockOffset, 2); }
    } unlock {memo};

    long count = 0;
    ReadCount(d4, count);
    const std::string tempPath = memoPath + ".tmp";
    ::unlink(tempPath.c_str());
    File4 temp;
    if (temp.Open(tempPath, true) != 0)
        return error4(c4, e4create, tempPath);
    struct Remove
    {
        const std::string& path;
        ~Remove() { ::unlink(path.c_str()); }
    } remove {tempPath};

    const int block = memo.BlockSize();
    struct Reference
    {
        long record;
        const FIELD4* field;
        long block;
    };
    std::vector<Reference> references;
    const long batch = std::max<long>(1, static_cast<long>(kReadAheadBytes / d4->recLen));
    std::vector<char> buf(static_cast<size_t>(batch) * d4->recLen);
    // New entries collect here and reach the work file a megabyte at a time.
    std::vector<unsigned char> pending;
    int64_t pendingAt = block;
    auto flushPending = [&] {
        const bool ok = pending.empty() || temp.Write(pendingAt, pending.data(), pending.size());
        pendingAt += static_cast<int64_t>(pending.size());
        pending.clear();
        return ok;
    };
    dbase::MemoScan scan(memo);
    std::string_view value;
    long next = 1;
    for (long first = 1; first <= count; first += batch) {
        const long n = std::min(batch, count - first + 1);
        if (!d4->dbf.Read(d4->RecordOffset(first), buf.data(), static_cast<size_t>(n) * d4->recLen))
            return error4(c4, e4read, d4->dbfPath);
        for (long i = 0; i < n; ++i) {
            const char* rec = buf.data() + static_cast<size_t>(i) * d4->recLen;
            for (const FIELD4& f : d4->fields) {
                const long old = f.IsMemo() ? MemoBlockOf(rec + f.offset, f.len) : 0;
                if (old <= 0)
                    continue;
                if (scan.Read(old, value) != 0)
                    return error4(c4, e4memoCorrupt,
                                  memoPath + "\nrecord " + std::to_string(first + i));
                long newBlock = 0;
                if (!value.empty()) {
                    newBlock = next;
                    next += memo.AppendEntry(pending, value);
                    if (pending.size() >= (1u << 20) && !flushPending())
                        return error4(c4, e4write, tempPath);
                }
                references.push_back({first + i, &f, newBlock});
            }
        }
    }
    if (!flushPending())
        return error4(c4, e4write, tempPath);
    std::vector<unsigned char> header(static_cast<size_t>(block), 0);
    memo.File().Read(0, header.data(), std::min<size_t>(header.size(), 512));
    Put32(header.data(), static_cast<uint32_t>(next));
    if (!temp.Write(0, header.data(), header.size()))
        return error4(c4, e4write, tempPath);

    // The work file holds exactly the header block and the entries.
    if (!memo.File().CopyFrom(temp))
        return error4(c4, e4write, memoPath);
    // The new references go in a batch of records at a time, once the memo file holds the
    // entries they name.
    auto ref = references.begin();
    for (long first = 1; first <= count && ref != references.end(); first += batch) {
        const long n = std::min(batch, count - first + 1);
        if (ref->record >= first + n)
            continue;
        if (!d4->dbf.Read(d4->RecordOffset(first), buf.data(), static_cast<size_t>(n) * d4->recLen))
            return error4(c4, e4read, d4->dbfPath);
        for (; ref != references.end() && ref->record < first + n; ++ref)
            PutMemoBlock(buf.data() + static_cast<size_t>(ref->record - first) * d4->recLen
                             + ref->field->offset,
                         ref->field->len, ref->block);
        if (!d4->dbf.Write(d4->RecordOffset(first), buf.data(),
                           static_cast<size_t>(n) * d4->recLen))
            return error4(c4, e4write, d4->dbfPath);
    }
    return 0;
}

} // namespace

int d4memoCompress(DATA4* d4)
{
    if (!d4->HasMemo())
        return d4flush(d4);
    return WholeTableJob(d4, {&d4->dbf, &d4->memo.File()}, [d4] { return CompressMemos(d4); });
}

namespace {

// True when both tables store the same fields at the same places.
bool SameFields(const DATA4* a, const DATA4* b)
{
    if (a->recLen != b->recLen || a->fields.size() != b->fields.size())
        return false;
    for (size_t j = 0; j < a->fields.size(); ++j) {
        const FIELD4& x = a->fields[j];
        const FIELD4& y = b->fields[j];
        if (x.name != y.name || x.type != y.type || x.len != y.len || x.dec != y.dec
            || x.offset != y.offset)
            return false;
    }
    return true;
}

// The live records of `from` as new records of `to` from record `base` + 1 on, their memo texts
// as new entries of to's memo file from block `nextBlock` on. Each batch handed over is written
// to the table too. It may run on a thread of its own, so it reports nothing itself: a failure
// leaves its code and text for the caller.
class LiveRecords
{
public:
    LiveRecords(DATA4* to, DATA4* from, long base, long nextBlock)
        : m_to(to), m_from(from), m_base(base), m_scan(from->memo),
          m_memos(from->HasMemo() && to->HasMemo()),
          m_memoBlock(m_memos ? to->memo.BlockSize() : 0), m_entriesAt(nextBlock * m_memoBlock)
    {
        m_batch = std::max<long>(1, static_cast<long>((1 << 20) / from->recLen));
        m_in.resize(static_cast<size_t>(m_batch) * from->recLen);
        if (!ReadCount(from, m_count))
            Fail(e4read, from->dbfPath);
    }

    // Puts the next live records, at most n, into `into` and writes them to the table as records
    // first, first + 1 …; how many, or -1.
    long Next(long first, long n, char* into)
    {
        const int recLen = m_to->recLen;
        long made = 0;
        while (m_error == 0 && made < n) {
            if (m_inAt == m_inCount && !LoadSource())
                break;
            const char* rec = m_in.data() + static_cast<size_t>(m_inAt++) * recLen;
            if (rec[0] == '*')
                continue;
            char* copy = into + static_cast<size_t>(made++) * recLen;
            std::memcpy(copy, rec, static_cast<size_t>(recLen));
            CopyMemos(rec, copy);
        }
        if (m_error != 0)
            return -1;
        if (made == 0)
            return 0;
        const int64_t offset = m_to->RecordOffset(first);
        const size_t bytes = static_cast<size_t>(made) * recLen;
        MirrorGuard guard(m_to->dbf, offset, static_cast<int64_t>(bytes), true);
        if (!guard || !m_to->dbf.Write(offset, into, bytes))
            return Fail(e4write, m_to->dbfPath);
        m_kept += made;
        return made;
    }

    // Writes every remaining record; a failure is left for Finish to report.
    void Drain()
    {
        std::vector<char> out(m_in.size());
        for (long made = m_batch; made == m_batch;)
            made = Next(m_base + m_kept + 1, m_batch, out.data());
    }

    // Ends the table and the memo file behind the records handed over; false on failure.
    bool Finish()
    {
        if (m_error != 0)
            return false;
        if (m_memos) {
            if (!m_entries.empty() && !WriteEntries())
                return Fail(e4write, m_to->memo.File().Path()) == 0;
            if (!m_to->memo.WriteHeader(static_cast<uint32_t>(m_entriesAt / m_memoBlock)))
                return Fail(e4write, m_to->memo.File().Path()) == 0;
        }
        const char eofMark = static_cast<char>(kEndOfFile);
        const int64_t end = m_to->RecordOffset(m_base + m_kept + 1);
        if (!m_to->dbf.Write(end, &eofMark, 1) || !m_to->dbf.Truncate(end + 1))
            return Fail(e4write, m_to->dbfPath) == 0;
        return true;
    }

    long Count() const { return m_count; }
    long Kept() const { return m_kept; }
    int Error() const { return m_error; }
    const std::string& ErrorText() const { return m_errorText; }

private:
    long Fail(int code, std::string text)
    {
        if (m_error == 0) {
            m_error = code;
            m_errorText = std::move(text);
        }
        return -1;
    }

    bool LoadSource()
    {
        if (m_next > m_count)
            return false;
        const long n = std::min(m_batch, m_count - m_next + 1);
        const int64_t offset = m_from->RecordOffset(m_next);
        const size_t bytes = static_cast<size_t>(n) * m_from->recLen;
        MirrorGuard guard(m_from->dbf, offset, static_cast<int64_t>(bytes), false);
        if (!guard || !m_from->dbf.Read(offset, m_in.data(), bytes)) {
            Fail(guard ? e4read : e4lock, m_from->dbfPath);
            return false;
        }
        m_inFirst = m_next;
        m_inAt = 0;
        m_inCount = n;
        m_next += n;
        return true;
    }

    void CopyMemos(const char* rec, char* copy)
    {
        for (const FIELD4& f : m_to->fields) {
            if (!f.IsMemo())
                continue;
            std::string_view text;
            const long old = m_memos ? MemoBlockOf(rec + f.offset, f.len) : 0;
            if (old > 0 && m_scan.Read(old, text) != 0) {
                Fail(e4memoCorrupt,
                     m_from->memo.File().Path() + "\nrecord "
                         + std::to_string(m_inFirst + m_inAt - 1));
                return;
            }
            long block = 0;
            if (!text.empty()) {
                block = static_cast<long>((m_entriesAt + static_cast<int64_t>(m_entries.size()))
                                          / m_memoBlock);
                m_to->memo.AppendEntry(m_entries, text);
                if (m_entries.size() >= (1u << 20) && !WriteEntries()) {
                    Fail(e4write, m_to->memo.File().Path());
                    return;
                }
            }
            PutMemoBlock(copy + f.offset, f.len, block);
        }
    }

    bool WriteEntries()
    {
        dbase::File4& file = m_to->memo.File();
        MirrorGuard guard(file, m_entriesAt, static_cast<int64_t>(m_entries.size()), true);
        const bool ok = guard && file.Write(m_entriesAt, m_entries.data(), m_entries.size());
        m_entriesAt += static_cast<int64_t>(m_entries.size());
        m_entries.clear();
        return ok;
    }

    DATA4* m_to;
    DATA4* m_from;
    long m_base;
    dbase::MemoScan m_scan;
    bool m_memos;
    int64_t m_memoBlock;
    int64_t m_entriesAt;
    std::vector<unsigned char> m_entries;
    long m_batch = 1, m_count = 0, m_next = 1, m_kept = 0;
    std::vector<char> m_in;
    long m_inFirst = 0, m_inAt = 0, m_inCount = 0;
    int m_error = 0;
    std::string m_errorText;
};

} // namespace

int d4appendLive(DATA4* to, DATA4* from)
{
    CODE4* c4 = to->c4;
    if (!SameFields(to, from))
        return error4(c4, e4data, to->dbfPath + "\nthe tables' fields differ");
    if (int rc = d4flush(from); rc != 0)
        return rc;
    if (int rc = d4flush(to); rc != 0)
        return rc;
    if (!to->dbf.Lock(dbase::kLockWholeFirst, dbase::kLockWholeLen, c4->lockWaitMs))
        return error4(c4, e4lock, to->dbfPath + "\nthe table is in use");
    if (to->HasMemo() && !to->memo.File().Lock(dbase::Memo4::kLockOffset, 2, c4->lockWaitMs)) {
        to->dbf.Unlock(dbase::kLockWholeFirst, dbase::kLockWholeLen);
        return error4(c4, e4lock, to->memo.File().Path() + "\nthe memo file is in use");
    }
    DropCache(to);
    long base = 0;
    uint32_t headerNext = 1, nextFree = 1;
    int64_t memoSize = 0;
    int rc = ReadCount(to, base) ? 0 : error4(c4, e4read, to->dbfPath);
    if (rc == 0 && to->HasMemo()) {
        memoSize = to->memo.File().Size();
        // New entries go behind everything in the file, whatever its header says.
        const int64_t block = to->memo.BlockSize();
        const int64_t endBlock = (memoSize + block - 1) / block;
        if (!to->memo.ReadHeader(headerNext))
            rc = error4(c4, e4read, to->memo.File().Path());
        nextFree = static_cast<uint32_t>(std::max<int64_t>({headerNext, endBlock, 1}));
    }
    // Into an empty table the records go as the index build takes them in, so that they are
    // read once; behind existing records they go first and the index is built after.
    LiveRecords live(to, from, base, static_cast<long>(nextFree));
    const bool alongIndex = rc == 0 && to->index && base == 0;
    bool indexTouched = false;
    if (alongIndex) {
        indexTouched = true;
        const int built
            = dbase::IndexRebuildFrom(to, live.Count(), [&](long first, long n, char* into) {
                  return live.Next(first, n, into);
              });
        if (live.Error() == 0 && built != 0)
            rc = error4(c4, built, to->index->file.Path());
    }
    if (rc == 0 && !alongIndex)
        live.Drain();
    if (rc == 0 && !live.Finish())
        rc = error4(c4, live.Error(), live.ErrorText());
    // The count goes last: until it is written the table holds its old records only.
    const long added = live.Kept();
    bool counted = false;
    if (rc == 0 && !(counted = WriteCountAndDate(to, base + added)))
        rc = error4(c4, e4write, to->dbfPath);
    if (rc == 0) {
        to->count = base + added;
        if (to->index && !alongIndex) {
            indexTouched = true;
            rc = dbase::IndexRebuild(to);
        }
    }
    if (rc != 0) {
        const char eofMark = static_cast<char>(kEndOfFile);
        to->dbf.Write(to->RecordOffset(base + 1), &eofMark, 1);
        to->dbf.Truncate(to->RecordOffset(base + 1) + 1);
        if (to->HasMemo()) {
            to->memo.File().Truncate(memoSize);
            to->memo.WriteHeader(headerNext);
        }
        // An index that took new records is built again over the old ones; should that fail
        // too, it stays marked for repair at its next use.
        if (counted)
            WriteCountAndDate(to, base);
        to->count = base;
        if (indexTouched)
            dbase::IndexRebuild(to);
    }
    if (to->HasMemo())
        to->memo.File().Unlock(dbase::Memo4::kLockOffset, 2);
    to->dbf.Unlock(dbase::kLockWholeFirst, dbase::kLockWholeLen);
    ForgetPosition(to);
    return rc;
}
