/*
 * Replaces small files whole and serialises the programs that change them. UpdateFileLocked takes
 * the FileUpdateLock, reads the current bytes, lets the caller edit them and hands them to
 * ReplaceFileAtomically, which writes a temporary file and renames it over the target. The lock is
 * held until the rename is done, so the next writer reads the finished result.
 * ReplaceFileAtomically takes no lock itself: called alone it prevents torn files, not lost
 * changes.
 */
#include "SharedFile.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace qv::os {

namespace {

// The process umask still takes bits away from these when open creates the file.
mode_t CreateMode(FileAccess access)
{
    return access == FileAccess::OwnerOnly ? 0600 : 0666;
}

// A new file beside `target` that no other writer uses: created exclusively, so two programs
// writing at once never share one. Dot-named, so nothing looking for the target meets it.
int CreateTemporary(const fs::path& target, fs::path& temporary, mode_t mode)
{
    // Shared by the threads of the process, so each attempt gets its own number; the process id
    // keeps programs apart.
    static std::atomic<unsigned> counter {0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = target.parent_path()
            / ("." + target.filename().string() + "." + std::to_string(::getpid()) + "."
               + std::to_string(counter++));
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        // Only a name already taken, such as one left by an ended process with the same id, is
        // worth another try. Other errors would recur.
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool WriteAll(int fd, std::string_view bytes)
{
    const char* data = bytes.data();
    size_t size = bytes.size();
    while (size > 0) {
        const ssize_t done = ::write(fd, data, size);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        // write may take only part of the bytes; the loop goes on with the rest.
        data += done;
        size -= static_cast<size_t>(done);
    }
    return true;
}

// The rename is only durable once the folder is.
void SyncFolder(const fs::path& folder)
{
    const int fd
        = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The whole file; `exists` false (and no failure) when there is none.
bool ReadCurrent(const fs::path& path, std::string& bytes, bool& exists)
{
    bytes.clear();
    exists = false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // A missing file is a success with empty bytes. Any other error must fail, or the caller would
    // replace a file it could not read.
    if (fd < 0)
        return errno == ENOENT;
    exists = true;
    char buffer[65536];
    bool ok = true;
    while (true) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            ok = false;
        if (got <= 0)
            break;
        bytes.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return ok;
}

} // namespace

bool ReplaceFileAtomically(const fs::path& target, std::string_view bytes, FileAccess access)
{
    fs::path temporary;
    const int fd = CreateTemporary(target, temporary, CreateMode(access));
    if (fd < 0)
        return false;
    struct stat old;
    // The rename puts a new file in the target's place, so the old rights must be copied or they
    // would be lost. OwnerOnly skips this and stays at 0600 even if the old file was more open.
    if (access == FileAccess::Shared && ::stat(target.c_str(), &old) == 0)
        ::fchmod(fd, old.st_mode & 07777);
    // The bytes must be on disk before the rename, or a crash could leave the target's name on an
    // incomplete file.
    const bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    // Closed in its own statement, so the descriptor is released even when writing failed.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    SyncFolder(target.parent_path());
    return true;
}

fs::path FileUpdateLock::LockPath(const fs::path& target)
{
    fs::path lock = target;
    // Appends to the whole name, extension included: "a.ini" gives "a.ini.lock".
    lock += ".lock";
    return lock;
}

// The lock file is created when needed and left in place. Deleting it while others wait would let
// two writers hold locks on different files of the same name.
FileUpdateLock::FileUpdateLock(const fs::path& target, FileAccess access)
{
    const int fd
        = ::open(LockPath(target).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, CreateMode(access));
    if (fd < 0)
        return;
    // An open-file-description lock: two opens in one process exclude each other too.
    struct flock fl = {};
    // The zeroed start and length cover the whole file, and the zeroed l_pid is required for this
    // kind of lock.
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    int result;
    while ((result = ::fcntl(fd, F_OFD_SETLKW, &fl)) != 0 && errno == EINTR) { }
    if (result != 0) {
        ::close(fd);
        return;
    }
    m_fd = fd;
}

FileUpdateLock::~FileUpdateLock()
{
    // Closing the last descriptor of the open releases the lock.
    if (m_fd >= 0)
        ::close(m_fd);
}

// The change must not update the same target again: the inner call would wait for the lock this
// one holds.
bool UpdateFileLocked(const fs::path& target,
                      const std::function<bool(std::string& bytes, bool exists)>& change,
                      FileAccess access)
{
    const FileUpdateLock lock(target, access);
    if (!lock.IsLocked())
        return false;
    std::string bytes;
    bool exists = false;
    if (!ReadCurrent(target, bytes, exists))
        return false;
    // Nothing to write counts as success, and the file stays untouched.
    if (!change(bytes, exists))
        return true;
    return ReplaceFileAtomically(target, bytes, access);
}

} // namespace qv::os
