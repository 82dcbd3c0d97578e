/*
 * Keeps the counters, presence flags and ticket counts that several programs share in one CodeBase
 * table, and builds that table when it is absent. Opening goes through a lock file beside the
 * table. An operation then selects an index tag and finds its record there; to change one, it
 * locks and rereads the record, assigns, flushes and unlocks. The tag selected before is put back
 * while the record position stays, which is how a seek hands its record to the caller. Return
 * codes carry the outcome and m_nLastError the detail; callers of g_CBSync share one object, so
 * they also share its current record.
 */
#include "CBSync.h"

#include "EngineContext.h"
#include "Paths.h"
#include "TableDefs.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <initializer_list>
#include <optional>
#include <vector>
#include <unistd.h>

namespace {

// The order is the index order of the five-number arrays: element 0 belongs to PRIO1, element 4 to
// PRIO5.
const char* const kPrioFields[5] = {"PRIO1", "PRIO2", "PRIO3", "PRIO4", "PRIO5"};
const char* const kUnassignedKey = "* Unassigned *";

// The tag leads to the counter's record; the type is then compared with the record's TYPE, so that
// a record of another kind is not taken for the counter.
struct CounterKind
{
    const char* tag;
    int type;
};
// Counter kinds 1 to 8.
const CounterKind kCounterKinds[8] = {
    {"NXTICKNUM", kSyncTypeNextTicket}, {"NXUSERNUM", kSyncTypeNextUser},
    {"NXTRANS", kSyncTypeNextTrans},    {"FRSTTICK", kSyncTypeFirstTicket},
    {"FRSTOPEN", kSyncTypeFirstOpen},   {"NROPEN", kSyncTypeOpenCount},
    {"MAXHLPR", kSyncTypeMaxHelpers},   {"LOCKERID", kSyncTypeLock},
};

// Puts the table's selected tag back when the operation ends, however it ends.
class TagKeeper
{
public:
    // Must be built before the operation selects a tag of its own. A null tag, which stands for
    // record-number order, is kept and restored in the same way.
    explicit TagKeeper(DATA4* d4) : m_d4(d4), m_tag(d4tagSelected(d4)) {}
    ~TagKeeper() { d4tagSelect(m_d4, m_tag); }
    TagKeeper(const TagKeeper&) = delete;
    TagKeeper& operator=(const TagKeeper&) = delete;

private:
    DATA4* m_d4;
    TAG4* m_tag;
};

// Asked before an append starts, so that a table lacking a column is refused before a record is
// begun.
bool HasFields(DATA4* d4, std::initializer_list<const char*> names)
{
    return std::all_of(names.begin(), names.end(),
                       [d4](const char* name) { return d4field(d4, name) != nullptr; });
}

bool HasPrioFields(DATA4* d4)
{
    return std::all_of(std::begin(kPrioFields), std::end(kPrioFields),
                       [d4](const char* name) { return d4field(d4, name) != nullptr; });
}

std::string FieldText(DATA4* d4, const char* name)
{
    FIELD4* f = d4field(d4, name);
    // f4str returns CodeBase's own buffer, which a later call overwrites, so the text is copied at
    // once. It has the full field width with trailing blanks, hence the trimming in the callers. A
    // missing field reads as empty.
    return f ? std::string(f4str(f)) : std::string();
}

// The release of a record lock; d4unlock writes what is still pending first.
bool FlushAndUnlock(DATA4* d4)
{
    // Both calls are made before either result is judged, so a failed flush still goes on to
    // release the lock.
    const bool flushed = d4flush(d4) == 0;
    const bool unlocked = d4unlock(d4) == 0;
    if (flushed && unlocked)
        return true;
    // The failure is the caller's result; the context is left ready for the next operation.
    error4set(&g_Code4Sync(), 0);
    return false;
}

// Locks the current record and reads it again from the file, so that what is read next is what
// the other programs wrote before the lock was granted.
bool LockAndReread(DATA4* d4)
{
    // The number is remembered because the lock and the reread must both concern the record the
    // caller had found.
    const long recNo = d4recNoLow(d4);
    if (d4lockInternal(d4, recNo) != r4success)
        return false;
    // When the reread fails the lock is given back here, since a caller that gets false does not
    // unlock.
    if (d4goLow(d4, recNo, 0) != r4success) {
        d4unlock(d4);
        return false;
    }
    return true;
}

// The creation lock of the counter table: a lock file beside it. Openers hold it shared while
// they open, the creator exclusively while it builds and fills the table, so nobody opens a
// table that is still being filled and no two programs build one each. Without a lock file
// (a folder that cannot be written) the open goes on unguarded.
class CreationLock
{
public:
    // Close-on-exec keeps a program started from this one from inheriting the descriptor, and with
    // it the lock, beyond the life of this object.
    explicit CreationLock(const std::string& storedPath)
        : m_fd(::open(qv::os::ResolvePath(storedPath).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666))
    {
    }
    // The lock belongs to the open file description, so closing the descriptor also releases it;
    // no exit path of the opener has to call Release.
    ~CreationLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    CreationLock(const CreationLock&) = delete;
    CreationLock& operator=(const CreationLock&) = delete;

    void Take(short type)
    {
        if (m_fd < 0)
            return;
        // The old lock is dropped before the new one is requested. Two openers that both kept the
        // shared lock while waiting for the exclusive one would wait for each other forever. The
        // price is a short gap in which another program can create the table, so the opener has to
        // look again afterwards.
        Release();
        // Zeroing matters: this kind of lock requires l_pid to be 0, and a start and length of 0
        // cover the whole file.
        struct flock fl = {};
        fl.l_type = type;
        fl.l_whence = SEEK_SET;
        // A signal can interrupt the wait, which is then taken up again. Another error ends the
        // loop without a lock, and the open goes on unguarded.
        while (::fcntl(m_fd, F_OFD_SETLKW, &fl) != 0 && errno == EINTR) {
        }
    }
    void Release()
    {
        if (m_fd < 0)
            return;
        struct flock fl = {};
        fl.l_type = F_UNLCK;
        fl.l_whence = SEEK_SET;
        ::fcntl(m_fd, F_OFD_SETLK, &fl);
    }

private:
    int m_fd;
};

} // namespace

CBSync& g_CBSync()
{
    static CBSync sync;
    return sync;
}

std::string JoinFolderFile(const std::string& folder, const std::string& fileName)
{
    // The shortest folder accepted has the length of a drive root such as C:\. That one already
    // ends in a separator and gets the name appended directly, while C:\DATA and X.DBF become
    // C:\DATA\X.DBF.
    if (folder.size() < 3 || fileName.empty())
        return {};
    if (folder.back() == '\\' || folder.back() == '/')
        return folder + fileName;
    return folder + "\\" + fileName;
}

CBSync::CBSync() : CDbfTable("CBSYNC.DBF"), m_strStatusText(58, ' ') {}

int CBSync::Open()
{
    if (m_strPath.empty()) {
        m_strErrorText = "Database path is empty or was not set.";
        return 0;
    }
    if (IsOpen())
        return 1;
    // Missing fields and tags are this object's results (last error -14, -12), not messages.
    CODE4& c4 = g_Code4Sync();
    c4.errFieldName = 0;
    c4.errTagName = 0;
    // While OpenOrCreate builds the table it holds the exclusive lock through its own descriptor.
    // An Open made during the fill must bypass OpenOrCreate, because a second descriptor of the
    // same program would wait for that lock without end.
    if (m_bCreating)
        return CDbfTable::Open();
    return OpenOrCreate();
}

// Creates the table only when its file is absent, and decides that under the exclusive creation
// lock: a table that exists but cannot be opened is never replaced.
int CBSync::OpenOrCreate()
{
    // Cutting the file name off the path leaves the folder with its separator, so
    // D:\DATA\CBSYNC.DBF gives D:\DATA\CBSYNC.LCK.
    CreationLock lock(m_strPath.substr(0, m_strPath.size() - m_strFileName.size()) + "CBSYNC.LCK");
    // The usual case ends under this shared lock, so programs opening an existing table do not
    // hold each other up.
    lock.Take(F_RDLCK);
    if (CDbfTable::Open())
        return 1;
    if (qv::os::FindExisting(qv::os::HostPath(m_strPath)))
        return 0;
    lock.Take(F_WRLCK);
    // Another program may have built the table between the two locks. Opening it now avoids
    // creating it a second time, and the file check is repeated for the same reason.
    if (CDbfTable::Open())
        return 1;
    if (qv::os::FindExisting(qv::os::HostPath(m_strPath)))
        return 0;
    m_bCreating = true;
    const int created = CreateTable();
    m_bCreating = false;
    if (!created)
        return 0;
    // CreateTable leaves the table closed. This open still runs under the exclusive lock, which
    // goes only when the function returns.
    return CDbfTable::Open();
}

int CBSync::CreateTable()
{
    if (m_strPath.empty() || IsOpen())
        return 0;
    CODE4& c4 = g_Code4Sync();
    // CodeBase calls refuse to work while an error code is pending, so an error left by the failed
    // open has to be cleared before d4create.
    error4set(&c4, 0);
    DATA4* table = d4create(&c4, m_strPath.c_str(), kCBSyncFields, kCBSyncTags);
    if (!table) {
        error4set(&c4, 0);
        return 0;
    }
    // The creating handle is given up so that the fill can open the table through this object.
    d4close(table);
    // A table without its counter records would refuse every number; when the fill fails, the
    // table goes again so that the next open tries afresh.
    const bool creating = m_bCreating;
    // The flag is also set here because CreateTable can be called directly. The former value is
    // put back afterwards, so a call from OpenOrCreate does not lose the flag that function set.
    m_bCreating = true;
    const int filled = Resync();
    m_bCreating = creating;
    if (filled != 1) {
        // The files are removed only after this object has closed them.
        Close();
        for (const char* ext : {".MDX", ".DBF"}) {
            // The last four characters, .DBF, are exchanged for the extension, so the index and
            // the data file are removed in turn.
            std::string name = m_strPath.substr(0, m_strPath.size() - 4) + ext;
            if (auto found = qv::os::FindExisting(qv::os::HostPath(name)))
                ::unlink(found->c_str());
        }
        return 0;
    }
    Close();
    return 1;
}

// Gives 1 with the table standing on the record found, 0 when there is none and -1 when the KEY
// field or the tag is missing. Callers lock and change the current record straight afterwards, so
// nothing may move the table in between.
int CBSync::SeekAssignRecord(int type, const std::string& key)
{
    if (!Open())
        return 0;
    DATA4* d4 = m_pTable;
    // Drops buffered data so that the search sees what other programs have written.
    d4refresh(d4);
    std::string wanted = key;
    TrimToWidth(wanted, 10);
    if (!d4field(d4, "KEY")) {
        m_nLastError = kSyncNoField;
        return -1;
    }
    TagKeeper keep(d4);
    const char* tagName = type == kSyncTypeTech         ? "TECHASSN"
                          : type == kSyncTypeDept       ? "DEPTASSN"
                          : type == kSyncTypeUnassigned ? "UNASSIGN"
                                                        : nullptr;
    if (!tagName)
        return 0;
    TAG4* tag = d4tag(d4, tagName);
    if (!tag)
        return -1;
    d4tagSelect(d4, tag);
    if (d4top(d4) != r4success) {
        m_nLastError = kSyncTopFailed;
        return 0;
    }
    // For the unassigned tickets the first record of the tag is the answer, and the key passed in
    // is not looked at.
    if (type == kSyncTypeUnassigned)
        return 1;
    // A seek finds keys that begin with the text; only the exact key counts.
    int rc = d4seek(d4, wanted.c_str());
    // A search for JON may meet JONES; it differs after trimming, so the next match is tried. The
    // loop ends with not found as soon as CodeBase reports something other than an exact hit, such
    // as a later key or the end of the table.
    while (rc == r4success) {
        std::string found = FieldText(d4, "KEY");
        TrimToWidth(found, 15);
        if (found == wanted)
            return 1;
        rc = d4seekNext(d4, wanted.c_str());
    }
    return 0;
}

// Positions on the single record a counter tag shows and, when it is of the expected kind, acts
// on it; the selected tag is restored afterwards. The last error tells why nothing was done.
int CBSync::OnSingleRecord(const char* field, int type, const char* tag, const std::function<int(DATA4*)>& act)
{
    m_nLastError = kSyncOk;
    if (!IsOpen() && !Open()) {
        m_nLastError = kSyncNotOpen;
        return 0;
    }
    DATA4* d4 = m_pTable;
    if (!d4field(d4, "TYPE") || !d4field(d4, field)) {
        m_nLastError = kSyncNoField;
        return 0;
    }
    d4refresh(d4);
    TagKeeper keep(d4);
    TAG4* t = d4tag(d4, tag);
    if (!t) {
        m_nLastError = kSyncNoTag;
        return 0;
    }
    d4tagSelect(d4, t);
    if (d4top(d4) != r4success) {
        m_nLastError = kSyncTopFailed;
        return 0;
    }
    // A record of another kind gives 0 while the last error stays kSyncOk, which sets this case
    // apart from the failures above.
    if (f4long(d4field(d4, "TYPE")) != type)
        return 0;
    // The action runs while the counter's tag is still selected and its record is current; its
    // result becomes the result of the whole call.
    return act(d4);
}

int CBSync::ReadText(const char* field, int type, const char* tag, std::string& out)
{
    return OnSingleRecord(field, type, tag, [&](DATA4* d4) {
        out = FieldText(d4, field);
        return 1;
    });
}

int CBSync::WriteText(const char* field, int type, const char* tag, const std::string& text)
{
    return OnSingleRecord(field, type, tag, [&](DATA4* d4) {
        if (!LockAndReread(d4)) {
            m_nLastError = kSyncLockFailed;
            return 0;
        }
        f4assign(d4field(d4, field), text.c_str());
        if (!FlushAndUnlock(d4)) {
            m_nLastError = kSyncUnlockFailed;
            return 0;
        }
        return 1;
    });
}

// Appends without looking for an existing record of the same key; SeekAssignRecord answers that
// question. Gives 1 when added, 0 for a table that does not open, a type that is not an assignment
// kind or an empty key, and -1 when a field is missing or the append fails.
int CBSync::AddAssignRecord(int type, const std::string& key)
{
    if (!Open())
        return 0;
    DATA4* d4 = m_pTable;
    std::string text = key;
    TrimToWidth(text, 10);
    if (!d4field(d4, "KEY")) {
        m_nLastError = kSyncNoField;
        return -1;
    }
    if (type != kSyncTypeTech && type != kSyncTypeDept && type != kSyncTypeUnassigned)
        return 0;
    // The unassigned record may come with an empty key because it is stored under the fixed text
    // kUnassignedKey.
    if (text.empty() && type != kSyncTypeUnassigned)
        return 0;
    if (!HasFields(d4, {"TYPE", "CNTNUM", "ONLINE", "HDR_UP", "KB_UP", "WB_UP"})
        || !HasPrioFields(d4)) {
        m_nLastError = kSyncNoField;
        return -1;
    }
    if (d4appendStart(d4, 0) != 0) {
        m_nLastError = kSyncAppendStartFailed;
        return -1;
    }
    // Starting an append does not empty the record buffer, so without this the new record would
    // carry over values of the record read before.
    d4blank(d4);
    f4assign(d4field(d4, "KEY"), type == kSyncTypeUnassigned ? kUnassignedKey : text.c_str());
    f4assignLong(d4field(d4, "TYPE"), type);
    f4assignLong(d4field(d4, "CNTNUM"), 0);
    for (const char* flag : {"ONLINE", "HDR_UP", "KB_UP", "WB_UP"})
        f4assign(d4field(d4, flag), "0");
    for (const char* prio : kPrioFields)
        f4assignLong(d4field(d4, prio), 0);
    const int rc = d4append(d4);
    // Done before the append's result is judged, so that locks taken for it are released on
    // failure too.
    d4unlock(d4);
    if (rc != 0) {
        error4set(&g_Code4Sync(), 0);
        m_nLastError = kSyncAppendFailed;
        return -1;
    }
    return 1;
}

// ---- Counters ----

// The counter step shared by reading, allocating, setting and lowering. The result is the value
// read (under the record lock when something may be written), or -1. With a limit, an
// allocation leaves a counter above it alone.
int CBSync::CounterStep(const char* field, int type, const char* tag, int mode, int value,
                        int limit)
{
    // mode 0 reads, 1 adds `value`, 2 stores `value`, 3 takes one off without going below 0.
    m_nLastError = kSyncOk;
    // Unlike the public counter calls, this does not open the table; the caller must have done so.
    if (!IsOpen()) {
        m_nLastError = kSyncNotOpen;
        return -1;
    }
    DATA4* d4 = m_pTable;
    if (!d4field(d4, "TYPE") || !d4field(d4, field)) {
        m_nLastError = kSyncNoField;
        return -1;
    }
    TagKeeper keep(d4);
    TAG4* t = d4tag(d4, tag);
    if (!t) {
        m_nLastError = kSyncNoTag;
        return -1;
    }
    d4tagSelect(d4, t);
    if (d4top(d4) != r4success) {
        m_nLastError = kSyncTopFailed;
        return -1;
    }
    if (f4long(d4field(d4, "TYPE")) != type)
        return -1;
    // A plain read takes no lock, so the value can be out of date as soon as it is returned.
    // Drawing a number has to use mode 1 instead.
    if (mode == 0)
        return static_cast<int>(f4long(d4field(d4, field)));
    if (!LockAndReread(d4)) {
        m_nLastError = kSyncLockFailed;
        return -1;
    }
    // The record may have changed kind between the seek and the lock (a resync).
    if (f4long(d4field(d4, "TYPE")) != type) {
        d4unlock(d4);
        return -1;
    }
    const long old = f4long(d4field(d4, field));
    // Stays empty when the limit forbids the step. Nothing is assigned then, but the lock is still
    // released below and the old value returned, from which the caller recognises the refusal.
    std::optional<long> next;
    if (mode == 1 && (limit <= 0 || old <= limit))
        next = old + value;
    else if (mode == 2)
        next = value;
    else if (mode == 3)
        next = std::max(0L, old - 1);
    if (next)
        f4assignLong(d4field(d4, field), *next);
    if (!FlushAndUnlock(d4)) {
        m_nLastError = kSyncUnlockFailed;
        return -1;
    }
    // The counter holds the next number to hand out. With 120 stored and a step of 1, the caller
    // gets 120 and the record then holds 121.
    return static_cast<int>(old);
}

int CBSync::ReadCounter(const char* field, int type, const char* tag, int increment)
{
    // Only an increment of exactly 1 draws a number; other values just read.
    return CounterStep(field, type, tag, increment == 1 ? 1 : 0, 1, 0);
}

int CBSync::WriteCounter(const char* field, int type, const char* tag, int value)
{
    return CounterStep(field, type, tag, 2, value, 0);
}

int CBSync::GetCounter(int kind, int increment)
{
    if (!Open())
        return -1;
    // Without the refresh, a plain read could answer from this program's buffer instead of the
    // shared file.
    if (d4refresh(m_pTable) != 0)
        return -1;
    m_nLastError = kSyncOk;
    if (!d4field(m_pTable, "CNTNUM")) {
        m_nLastError = kSyncNoField;
        return -1;
    }
    if (kind < 1 || kind > 8) {
        m_nLastError = kSyncBadKind;
        return -1;
    }
    // Kinds count from 1 and the array from 0, so kind 8 is the LOCKERID entry. The range check
    // above must come first.
    const CounterKind& k = kCounterKinds[kind - 1];
    return ReadCounter("CNTNUM", k.type, k.tag, increment);
}

int CBSync::SetCounter(int kind, int value)
{
    if (!Open())
        return -1;
    m_nLastError = kSyncOk;
    if (!d4field(m_pTable, "CNTNUM")) {
        m_nLastError = kSyncNoField;
        return -1;
    }
    if (kind < 1 || kind > 8) {
        m_nLastError = kSyncBadKind;
        return -1;
    }
    const CounterKind& k = kCounterKinds[kind - 1];
    // The result is the value the counter held before, not the one stored, and -1 on failure.
    return WriteCounter("CNTNUM", k.type, k.tag, value);
}

int CBSync::NextTicketValue(int increment)
{
    m_strErrorText.clear();
    if (!Open() || d4refresh(m_pTable) != 0)
        return -1;
    if (!d4field(m_pTable, "CNTNUM")) {
        m_nLastError = kSyncNoField;
        return -1;
    }
    // A number past six digits is refused, and the counter is not moved past it.
    const int n = CounterStep("CNTNUM", kSyncTypeNextTicket, "NXTICKNUM", increment == 1 ? 1 : 0, 1,
                              kMaxTicketNumber);
    // With 999999 stored, that number is still handed out and the counter moves to 1000000. The
    // next call reads 1000000, leaves it there and is refused here.
    if (n > kMaxTicketNumber) {
        m_strErrorText = "The next ticket number " + std::to_string(n)
                         + " does not fit in the six digits of a ticket number.";
        return -1;
    }
    return n;
}

int CBSync::NextTicketBlock(int count)
{
    m_strErrorText.clear();
    if (count < 1 || count > kMaxTicketNumber || !Open() || d4refresh(m_pTable) != 0)
        return -1;
    if (!d4field(m_pTable, "CNTNUM")) {
        m_nLastError = kSyncNoField;
        return -1;
    }
    // The limit is the highest start whose block still fits. For 10 numbers it is 999990: from
    // there the block ends at 999999, while a start of 999991 would end at 1000000 and leaves the
    // counter alone.
    const int n = CounterStep("CNTNUM", kSyncTypeNextTicket, "NXTICKNUM", 1, count,
                              kMaxTicketNumber - count + 1);
    if (n < 0)
        return -1;
    // Repeats the limit test on the value returned, since CounterStep gives the old value whether
    // or not it moved the counter. The sum is formed as long.
    if (static_cast<long>(n) + count - 1 > kMaxTicketNumber) {
        m_strErrorText = "The ticket numbers " + std::to_string(n) + " to "
            + std::to_string(static_cast<long>(n) + count - 1)
            + " do not fit in the six digits of a ticket number.";
        return -1;
    }
    return n;
}

std::string CBSync::NextTicketNumber(int increment)
{
    const int n = NextTicketValue(increment);
    // Zero counts as no number here, as does the -1 of a failure. A drawn 42 becomes 000042.
    if (n <= 0)
        return {};
    char text[16];
    std::snprintf(text, sizeof text, "%06d", n);
    return text;
}

int CBSync::LowerOpenCount()
{
    if (!Open() || !d4field(m_pTable, "CNTNUM"))
        return -1;
    // Mode 3 uses neither the value nor the limit, hence the zeros. A count of 5 is returned as 5
    // and stored as 4; a count of 0 stays 0.
    return CounterStep("CNTNUM", kSyncTypeOpenCount, "NROPEN", 3, 0, 0);
}

// ---- Presence, the supervisor lock, the settings-changed flag ----

// Writes one flag field of a technician's record under its lock: 1 written, 0 no table, field
// or record, or the lock failed (-5), -1 the unlock failed (-4).
int CBSync::WriteAssignField(const std::string& id, const char* field, const char* value)
{
    if (!Open())
        return 0;
    if (!d4field(m_pTable, field)) {
        m_nLastError = kSyncNoField;
        return 0;
    }
    // The seek has restored the selected tag but left the table on the technician's record, which
    // is the one locked next.
    if (SeekTechRecord(id) != 1)
        return 0;
    if (!LockAndReread(m_pTable)) {
        m_nLastError = kSyncLockFailed;
        return 0;
    }
    f4assign(d4field(m_pTable, field), value);
    if (!FlushAndUnlock(m_pTable)) {
        m_nLastError = kSyncUnlockFailed;
        return -1;
    }
    return 1;
}

int CBSync::SetOnline(const std::string& id, int flag)
{
    return WriteAssignField(id, "ONLINE", flag == 1 ? "1" : "0");
}

int CBSync::AnyoneOnline()
{
    if (!Open())
        return 0;
    DATA4* d4 = m_pTable;
    d4refresh(d4);
    TagKeeper keep(d4);
    TAG4* tag = d4tag(d4, "ANYONLINE");
    if (!tag) {
        m_nLastError = kSyncNoTag;
        return -1;
    }
    d4tagSelect(d4, tag);
    // The tag is taken as the list of those on line, so a single record at its top settles the
    // question; r4eof means the list is empty.
    const int rc = d4top(d4);
    if (rc == r4success)
        return 1;
    if (rc == r4eof)
        return 0;
    // Unsure means someone may be working: callers then wait or refuse.
    m_nLastError = kSyncTopFailed;
    return 1;
}

int CBSync::GetOnlineList(std::string& out, const std::string& separator)
{
    if (!Open())
        return -1;
    DATA4* d4 = m_pTable;
    if (!d4field(d4, "KEY")) {
        m_nLastError = kSyncNoField;
        return -1;
    }
    d4refresh(d4);
    TagKeeper keep(d4);
    TAG4* tag = d4tag(d4, "ANYONLINE");
    if (!tag) {
        m_nLastError = kSyncNoTag;
        return -1;
    }
    d4tagSelect(d4, tag);
    // The caller's text is left alone when the result is -1 and is empty when the result is 0.
    out.clear();
    if (d4top(d4) != r4success)
        return 0;
    std::string joined;
    for (int rc = r4success; rc == r4success; rc = d4skip(d4, 1)) {
        std::string id = FieldText(d4, "KEY");
        TrimToWidth(id, 15);
        joined += id + separator;
    }
    // Removes the separator after the last id. At least one id was added, because the top of the
    // tag was found, so the length cannot go below zero.
    joined.resize(joined.size() - separator.size());
    out = joined;
    return 1;
}

int CBSync::CountOnline()
{
    if (!Open())
        return -1;
    DATA4* d4 = m_pTable;
    d4refresh(d4);
    TagKeeper keep(d4);
    TAG4* tag = d4tag(d4, "ANYONLINE");
    if (!tag) {
        m_nLastError = kSyncNoTag;
        return -1;
    }
    d4tagSelect(d4, tag);
    int rc = d4top(d4);
    // An empty tag is a count of 0, while another failure at the top gives -1, so the two can be
    // told apart.
    if (rc == r4eof)
        return 0;
    if (rc != r4success) {
        m_nLastError = kSyncTopFailed;
        return -1;
    }
    int count = 0;
    for (; rc == r4success; rc = d4skip(d4, 1))
        ++count;
    return count;
}

int CBSync::GetLockerID(std::string& out)
{
    if (!Open())
        return 0;
    if (!d4field(m_pTable, "KEY")) {
        m_nLastError = kSyncNoField;
        return -1;
    }
    std::string key;
    // The caller's text changes only when the lock record could be read; the return value is 0 in
    // either case.
    if (ReadText("KEY", kSyncTypeLock, "LOCKERID", key) == 1) {
        TrimToWidth(key, 15);
        out = key;
    }
    return 0;
}

int CBSync::SetLock(int mode, const std::string& supervisorId)
{
    if (!Open())
        return 0;
    if (!d4field(m_pTable, "KEY")) {
        m_nLastError = kSyncNoField;
        return -1;
    }
    // The lock takes two writes, each under its own record lock: the counter that FilesLocked
    // reads becomes 1 or 0, then KEY receives the holder's id or is blanked.
    SetCounter(8, mode == 1 ? 1 : 0);
    WriteText("KEY", kSyncTypeLock, "LOCKERID", mode == 1 ? supervisorId : std::string());
    return 0;
}

int CBSync::IsHeaderUpdated(const std::string& id)
{
    if (!Open())
        return 0;
    if (!d4field(m_pTable, "HDR_UP")) {
        m_nLastError = kSyncNoField;
        return -1;
    }
    if (SeekTechRecord(id) != 1)
        return 0;
    // Only the text 1 counts as set; a blank field reads as not set.
    return FieldText(m_pTable, "HDR_UP") == "1" ? 1 : 0;
}

int CBSync::SetHeaderUpdated(const std::string& id, int flag)
{
    if (!Open())
        return 1;
    if (!d4field(m_pTable, "HDR_UP")) {
        m_nLastError = kSyncNoField;
        return -1;
    }
    WriteAssignField(id, "HDR_UP", flag == 1 ? "1" : "0");
    return 1;
}

int CBSync::SetHeaderUpdatedForAll()
{
    if (!Open())
        return -1;
    DATA4* d4 = m_pTable;
    if (!d4field(d4, "HDR_UP") || !d4field(d4, "TYPE") || !d4field(d4, "KEY")) {
        m_nLastError = kSyncNoField;
        return -1;
    }
    d4refresh(d4);
    // The ids are gathered before anything is written, because WriteAssignField seeks for its
    // record and would move the table away from the place the loop has reached.
    std::vector<std::string> ids;
    {
        TagKeeper keep(d4);
        // Record-number order visits records whatever the tags contain. It also shows records
        // marked as deleted, so the loop has to skip those itself.
        d4tagSelect(d4, nullptr);
        for (int rc = d4top(d4); rc == r4success; rc = d4skip(d4, 1)) {
            if (d4deleted(d4) || f4long(d4field(d4, "TYPE")) != kSyncTypeTech)
                continue;
            std::string id = FieldText(d4, "KEY");
            TrimToWidth(id, 15);
            ids.push_back(id);
        }
    }
    int flagged = 0;
    // A record that cannot be written is left out of the count, and the remaining ones are still
    // tried.
    for (const std::string& id : ids)
        if (WriteAssignField(id, "HDR_UP", "1") == 1)
            ++flagged;
    return flagged;
}

// ---- Open-ticket counts ----

int CBSync::ChangePrioCounts(int type, const std::string& key, const int numbers[5], bool add)
{
    if (!Open())
        return -1;
    DATA4* d4 = m_pTable;
    if (!HasPrioFields(d4)) {
        m_nLastError = kSyncNoField;
        return 0;
    }
    if (SeekAssignRecord(type, key) != 1)
        return 0;
    if (!LockAndReread(d4)) {
        m_nLastError = kSyncLockFailed;
        return 0;
    }
    for (int i = 0; i < 5; ++i) {
        FIELD4* f = d4field(d4, kPrioFields[i]);
        // When adding, the stored count is the one reread under the lock: a stored 3 and a delta
        // of -1 give 2. When setting, the old count is not used. Neither way stops at zero.
        f4assignLong(f, add ? f4long(f) + numbers[i] : numbers[i]);
    }
    if (!FlushAndUnlock(d4)) {
        m_nLastError = kSyncUnlockFailed;
        return -1;
    }
    return 0;
}

int CBSync::AddPrioCounts(int type, const std::string& key, const int deltas[5])
{
    return ChangePrioCounts(type, key, deltas, true);
}

int CBSync::SetPrioCounts(int type, const std::string& key, const int values[5])
{
    return ChangePrioCounts(type, key, values, false);
}

int CBSync::GetPrioCounts(int type, const std::string& key, int out[5])
{
    if (!Open())
        return -1;
    DATA4* d4 = m_pTable;
    if (!HasPrioFields(d4)) {
        m_nLastError = kSyncNoField;
        return 0;
    }
    if (SeekAssignRecord(type, key) != 1)
        return 0;
    // Read without a lock. The output array is filled only on the way to result 1, so it keeps its
    // contents otherwise.
    for (int i = 0; i < 5; ++i)
        out[i] = static_cast<int>(f4long(d4field(d4, kPrioFields[i])));
    return 1;
}

int CBSync::GetPrioSums(int type, const std::string& key, int& high, int& low)
{
    int counts[5] = {};
    if (GetPrioCounts(type, key, counts) != 1) {
        high = low = 0;
        return 0;
    }
    // Counts of 1, 2, 3, 4 and 5 give a high sum of 3 and a low sum of 12. When the counts cannot
    // be read, both sums are 0.
    high = counts[0] + counts[1];
    low = counts[2] + counts[3] + counts[4];
    return 0;
}
