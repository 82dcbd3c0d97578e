/*
 * Wraps the POSIX calls for reading, writing, flushing and locking files so that callers get a
 * plain success or failure. Whole reads and writes loop over partial transfers, and replacing a
 * file is handed to the atomic routine in qv::os.
 */
#include "FileIo.h"

#include "SharedFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace qv::data {

FileDescriptor::~FileDescriptor()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void FileDescriptor::Reset(int fd)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
}

bool FileDescriptor::Close()
{
    // The member is cleared before the close, so the destructor cannot close the same number
    // again. With nothing held the close fails and the result is false.
    const int fd = m_fd;
    m_fd = -1;
    return ::close(fd) == 0;
}

bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t done = ::write(fd, data, size);
        if (done < 0 && errno == EINTR)
            continue;
        // A write that takes no bytes counts as a failure, otherwise the loop could spin forever.
        if (done <= 0)
            return false;
        data += done;
        size -= static_cast<size_t>(done);
    }
    return true;
}

long ReadAll(int fd, char* data, size_t size)
{
    size_t got = 0;
    while (got < size) {
        const ssize_t done = ::read(fd, data + got, size - got);
        if (done < 0 && errno == EINTR)
            continue;
        if (done < 0)
            return -1;
        if (done == 0)
            break;
        got += static_cast<size_t>(done);
    }
    return static_cast<long>(got);
}

bool ReadWholeFile(const fs::path& path, std::string& bytes)
{
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info;
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0)
        return false;
    bytes.resize(static_cast<size_t>(info.st_size));
    const long got = ReadAll(file.get(), bytes.data(), bytes.size());
    if (got < 0)
        return false;
    // The file may have shrunk since its size was taken; the part not read is cut off.
    bytes.resize(static_cast<size_t>(got));
    return true;
}

bool ReplaceFileContents(const fs::path& target, std::string_view bytes, bool ownerOnly)
{
    return qv::os::ReplaceFileAtomically(
        target, bytes, ownerOnly ? qv::os::FileAccess::OwnerOnly : qv::os::FileAccess::Shared);
}

bool SyncPath(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool LockWholeFile(int fd)
{
    // Zero start and length cover the file to its end, however far it grows. The lock belongs to
    // this open of the file, so a second open conflicts even within the same process.
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

bool IsStillNamed(int fd, const std::filesystem::path& path)
{
    // Inode numbers are unique only within one device, so both are compared.
    struct stat opened, named;
    return ::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0
        && opened.st_ino == named.st_ino && opened.st_dev == named.st_dev;
}

} // namespace qv::data
