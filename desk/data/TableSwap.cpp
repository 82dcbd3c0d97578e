#include "TableSwap.h"

#include "FileIo.h"
#include "KillPoint.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kJournalName = "QVSWAP.JNL";
constexpr const char* kJournalDraft = "QVSWAP.JNL.new~";

RenameHook& Hook()
{
    static RenameHook hook;
    return hook;
}

bool Exists(const fs::path& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// The size of a file, -1 when there is none.
long long SizeOf(const fs::path& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

bool PlainRename(const fs::path& from, const fs::path& to)
{
    std::error_code ec;
    fs::rename(from, to, ec);
    return !ec;
}

class Fd
{
public:
    explicit Fd(int fd = -1) : m_fd(fd) { }
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// One line of the journal, its paths made whole.
struct Entry
{
    long long size = 0; // the new file's size
    bool hadOld = false; // the target existed when the swap began
    fs::path fresh, target, aside, keep;
};

struct Journal
{
    std::string job;
    std::vector<Entry> entries;
};

// "job NAME", then per file "file SIZE HADOLD NEW TARGET ASIDE KEEP" (tab-separated, paths
// relative to the data directory), then "end", which says the journal is whole.
std::string JournalText(const std::string& job, const std::vector<Entry>& entries,
                        const std::vector<SwapFile>& files)
{
    std::ostringstream out;
    out << "job\t" << job << '\n';
    for (size_t i = 0; i < files.size(); ++i)
        out << "file\t" << entries[i].size << '\t' << (entries[i].hadOld ? 1 : 0) << '\t'
            << files[i].strNew << '\t' << files[i].strTarget << '\t' << files[i].strTarget
            << ".old~\t" << files[i].strKeep << '\n';
    out << "end\n";
    return out.str();
}

bool ReadJournal(const fs::path& dataDir, int fd, Journal& journal)
{
    std::string text;
    char buffer[4096];
    ::lseek(fd, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> parts;
        for (size_t at = 0;;) {
            const size_t tab = line.find('\t', at);
            parts.push_back(line.substr(at, tab - at));
            if (tab == std::string::npos)
                break;
            at = tab + 1;
        }
        if (parts[0] == "end")
            return true;
        if (parts[0] == "job" && parts.size() == 2) {
            journal.job = parts[1];
        } else if (parts[0] == "file" && parts.size() == 7
                   && parts[1].find_first_not_of("0123456789") == std::string::npos
                   && !parts[1].empty() && parts[1].size() < 19) {
            Entry e;
            e.size = std::stoll(parts[1]);
            e.hadOld = parts[2] == "1";
            e.fresh = dataDir / parts[3];
            e.target = dataDir / parts[4];
            e.aside = dataDir / parts[5];
            if (!parts[6].empty())
                e.keep = dataDir / parts[6];
            journal.entries.push_back(std::move(e));
        } else {
            return false;
        }
    }
    return false;
}

// The folders whose entries a swap changes, so that their renames reach the disk.
std::set<fs::path> Folders(const fs::path& dataDir, const std::vector<Entry>& entries)
{
    std::set<fs::path> folders {dataDir};
    for (const Entry& e : entries) {
        folders.insert(e.fresh.parent_path());
        folders.insert(e.target.parent_path());
        if (!e.keep.empty())
            folders.insert(e.keep.parent_path());
    }
    return folders;
}

void SyncFolders(const std::set<fs::path>& folders)
{
    for (const fs::path& folder : folders)
        qv::data::SyncPath(folder);
}

bool AllNewFilesMoved(const std::vector<Entry>& entries)
{
    for (const Entry& e : entries)
        if (Exists(e.fresh))
            return false;
    return true;
}

// The new file of an entry has taken the target's place: its new file is gone, and the old file
// is set aside (or there was none), unless every new file is in place already and the old files
// are on their way to their keep places.
bool Moved(const Entry& e, bool allMoved)
{
    return !Exists(e.fresh) && Exists(e.target) && (!e.hadOld || Exists(e.aside) || allMoved);
}

// Every old file back in its place, latest first; the new files back where they were made.
bool RollBack(const std::vector<Entry>& entries, std::string& failed)
{
    const bool allMoved = AllNewFilesMoved(entries);
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (Moved(*it, allMoved) && !PlainRename(it->target, it->fresh)) {
            failed = it->target.string();
            return false;
        }
        if (Exists(it->aside) && !Exists(it->target) && !PlainRename(it->aside, it->target)) {
            failed = it->aside.string();
            return false;
        }
    }
    return true;
}

// The replaced files to their keep places (or away); the last part of a swap.
bool KeepOldFiles(const std::vector<Entry>& entries, std::string& failed)
{
    for (const Entry& e : entries) {
        if (!Exists(e.aside))
            continue;
        qv::os::KillPoint();
        // A keep place that cannot be written costs only the old file, which is no longer used.
        std::error_code ec;
        if (e.keep.empty() || (fs::rename(e.aside, e.keep, ec), ec))
            fs::remove(e.aside, ec);
        if (Exists(e.aside)) {
            failed = e.aside.string();
            return false;
        }
    }
    return true;
}

// The rest of an interrupted swap whose new files are all there.
bool Finish(const std::vector<Entry>& entries, std::string& failed)
{
    for (const Entry& e : entries) {
        if (!Exists(e.fresh))
            continue;
        if (Exists(e.target)) {
            if (Exists(e.aside) || !PlainRename(e.target, e.aside)) {
                failed = e.target.string();
                return false;
            }
        }
        if (!PlainRename(e.fresh, e.target)) {
            failed = e.target.string();
            return false;
        }
    }
    return KeepOldFiles(entries, failed);
}

// Whether every new file is in the set, whole: still where it was made or in its target's place.
bool AllNewFilesThere(const std::vector<Entry>& entries)
{
    const bool allMoved = AllNewFilesMoved(entries);
    for (const Entry& e : entries) {
        if (Exists(e.fresh) ? SizeOf(e.fresh) != e.size : !Moved(e, allMoved))
            return false;
    }
    return true;
}

// Whether every old file can still be put back: none has gone to its keep place yet.
bool AllOldFilesThere(const std::vector<Entry>& entries)
{
    const bool allMoved = AllNewFilesMoved(entries);
    for (const Entry& e : entries) {
        if (e.hadOld && !Exists(e.aside) && (!Exists(e.target) || Moved(e, allMoved)))
            return false;
    }
    return true;
}

void RemoveJournal(const fs::path& dataDir)
{
    ::unlink((dataDir / kJournalName).c_str());
    qv::data::SyncPath(dataDir);
}

} // namespace

void SetRenameHook(RenameHook hook)
{
    Hook() = std::move(hook);
}

bool HookedRename(const fs::path& from, const fs::path& to)
{
    if (Hook() && !Hook()(from, to))
        return false;
    return PlainRename(from, to);
}

bool SwapTableFiles(const fs::path& dataDir, const std::string& job,
                    const std::vector<SwapFile>& files, std::string& failed)
{
    failed.clear();
    const fs::path journalPath = dataDir / kJournalName;
    const fs::path draftPath = dataDir / kJournalDraft;
    if (Exists(journalPath)) {
        failed = journalPath.string();
        return false;
    }
    std::vector<Entry> entries;
    for (const SwapFile& file : files) {
        Entry e;
        e.fresh = dataDir / file.strNew;
        e.target = dataDir / file.strTarget;
        e.aside = dataDir / (file.strTarget + ".old~");
        if (!file.strKeep.empty())
            e.keep = dataDir / file.strKeep;
        e.size = SizeOf(e.fresh);
        e.hadOld = Exists(e.target);
        // The new files must be on the disk before the journal says they may be used.
        if (e.size < 0 || !qv::data::SyncPath(e.fresh)) {
            failed = e.fresh.string();
            return false;
        }
        std::error_code ec;
        fs::remove(e.aside, ec);
        entries.push_back(std::move(e));
    }

    // The journal is written whole under another name and renamed into place already locked, so
    // that an opener never sees a part of one or takes one whose swap is still running.
    ::unlink(draftPath.c_str());
    const Fd fd(::open(draftPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    const std::string text = JournalText(job, entries, files);
    if (fd.get() < 0 || !qv::data::LockWholeFile(fd.get())
        || ::write(fd.get(), text.data(), text.size()) != static_cast<ssize_t>(text.size())
        || ::fsync(fd.get()) != 0 || !PlainRename(draftPath, journalPath)
        || !qv::data::SyncPath(dataDir)) {
        ::unlink(draftPath.c_str());
        failed = journalPath.string();
        return false;
    }
    qv::os::KillPoint();

    bool moved = true;
    for (const Entry& e : entries) {
        if (e.hadOld) {
            qv::os::KillPoint();
            if (!HookedRename(e.target, e.aside)) {
                failed = e.target.string();
                moved = false;
                break;
            }
        }
        qv::os::KillPoint();
        if (!HookedRename(e.fresh, e.target)) {
            failed = e.target.string();
            moved = false;
            break;
        }
    }
    const std::set<fs::path> folders = Folders(dataDir, entries);
    if (!moved) {
        std::string stuck;
        // A rollback that cannot finish leaves the journal for the next opener.
        if (RollBack(entries, stuck)) {
            SyncFolders(folders);
            RemoveJournal(dataDir);
        }
        return false;
    }
    // Every new file is in place: from here on a crash finishes the swap.
    SyncFolders(folders);
    std::string stuck;
    if (!KeepOldFiles(entries, stuck))
        return true; // the next opener puts the rest away
    SyncFolders(folders);
    RemoveJournal(dataDir);
    return true;
}

SwapRecoveryResult RecoverTableSwap(const fs::path& dataDir)
{
    SwapRecoveryResult result;
    // A draft is a journal that was never used: nothing was renamed yet.
    const fs::path draftPath = dataDir / kJournalDraft;
    if (Exists(draftPath)) {
        const Fd draft(::open(draftPath.c_str(), O_RDWR | O_CLOEXEC));
        if (draft.get() >= 0 && qv::data::LockWholeFile(draft.get())
            && qv::data::IsStillNamed(draft.get(), draftPath))
            ::unlink(draftPath.c_str());
    }

    const fs::path journalPath = dataDir / kJournalName;
    const Fd fd(::open(journalPath.c_str(), O_RDWR | O_CLOEXEC));
    if (fd.get() < 0)
        return result;
    if (!qv::data::LockWholeFile(fd.get())) {
        result.state = SwapRecovery::Busy;
        return result;
    }
    // Another program may have dealt with it between the open and the lock.
    if (!qv::data::IsStillNamed(fd.get(), journalPath))
        return result;
    Journal journal;
    if (!ReadJournal(dataDir, fd.get(), journal)) {
        result.state = SwapRecovery::Failed;
        result.strFailed = journalPath.string();
        return result;
    }
    result.strJob = journal.job;
    const bool forward = AllNewFilesThere(journal.entries);
    if (!forward && !AllOldFilesThere(journal.entries)) {
        // Neither generation is whole; the files stay as they are for someone to look at.
        result.state = SwapRecovery::Failed;
        result.strFailed = journalPath.string();
        return result;
    }
    const bool done = forward ? Finish(journal.entries, result.strFailed)
                              : RollBack(journal.entries, result.strFailed);
    SyncFolders(Folders(dataDir, journal.entries));
    if (!done) {
        result.state = SwapRecovery::Failed;
        return result;
    }
    RemoveJournal(dataDir);
    result.state = forward ? SwapRecovery::Finished : SwapRecovery::RolledBack;
    return result;
}
