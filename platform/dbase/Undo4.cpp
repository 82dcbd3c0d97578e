/*
 * Guards a job that rewrites several files by copying them first and listing the copies in a
 * journal. Begin must succeed before the files are changed; afterwards Commit drops the copies, or
 * Restore puts them back. If the program dies in between, the journal stays on disk and
 * RecoverInterrupted restores from it under the table's whole-file lock.
 */
#include "Undo4.h"

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace dbase {

namespace {

bool SyncPath(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Each line: the file, a tab, its copy; the last line "end" says the journal is whole.
bool ReadJournal(const std::string& journal,
                 std::vector<std::pair<std::string, std::string>>& entries)
{
    std::ifstream in(journal);
    std::string line;
    while (std::getline(in, line)) {
        if (line == "end")
            return true;
        const size_t tab = line.find('\t');
        if (tab == std::string::npos)
            return false;
        // Entries read before a missing "end" stay in the list, and RecoverInterrupted uses them
        // to delete leftover copies.
        entries.emplace_back(line.substr(0, tab), line.substr(tab + 1));
    }
    return false;
}

} // namespace

bool UndoJournal::Begin(const std::vector<File4*>& files)
{
    std::ostringstream journal;
    for (File4* f : files) {
        const std::string copyPath = f->Path() + ".undo";
        ::unlink(copyPath.c_str());
        File4 copy;
        if (copy.Open(copyPath, true) != 0 || !copy.CopyFrom(*f) || !SyncPath(copyPath)) {
            // Commit removes the earlier copies; the one that just failed is not in m_copies yet
            // and is deleted by name.
            Commit();
            ::unlink(copyPath.c_str());
            return false;
        }
        m_copies.emplace_back(f, copyPath);
        journal << f->Path() << '\t' << copyPath << '\n';
    }
    journal << "end\n";
    std::ofstream out(m_journal, std::ios::trunc);
    out << journal.str();
    out.close();
    // Checked after close, when buffered text has been written out and a late failure shows.
    if (!out || !SyncPath(m_journal)) {
        Commit();
        return false;
    }
    return true;
}

bool UndoJournal::Restore()
{
    bool ok = true;
    for (auto& [file, copyPath] : m_copies) {
        File4 copy;
        ok &= copy.Open(copyPath) == 0 && file->CopyFrom(copy);
    }
    // After a failure the journal and copies are kept, so a restore can be tried again.
    if (ok)
        Commit();
    return ok;
}

// The journal goes first: without it nothing is restored, so an interruption here leaves only
// stray copies.
void UndoJournal::Commit()
{
    ::unlink(m_journal.c_str());
    for (auto& [file, copyPath] : m_copies)
        ::unlink(copyPath.c_str());
    m_copies.clear();
}

void RecoverInterrupted(const std::string& dbfPath, File4& dbf)
{
    const std::string journal = dbfPath + ".journal";
    if (::access(journal.c_str(), F_OK) != 0)
        return;
    if (!dbf.Lock(kLockWholeFirst, kLockWholeLen, 0))
        return; // the operation is still running in another program
    std::vector<std::pair<std::string, std::string>> entries;
    // This stays true for an unfinished journal, which restores nothing and goes straight to the
    // clean-up.
    bool ok = true;
    if (ReadJournal(journal, entries)) {
        for (const auto& [path, copyPath] : entries) {
            File4 target, copy;
            ok &= target.Open(path) == 0 && copy.Open(copyPath) == 0 && target.CopyFrom(copy);
        }
    }
    // An unfinished journal means the files were never touched; leftover copies just go.
    if (ok) {
        for (const auto& [path, copyPath] : entries)
            ::unlink(copyPath.c_str());
        ::unlink(journal.c_str());
    }
    dbf.Unlock(kLockWholeFirst, kLockWholeLen);
}

} // namespace dbase
