#include "FileIo.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace qv::data {

namespace {

// A new file beside `target` that no other writer uses: created exclusively, so two programs
// writing at once never share one.
int CreateTemporary(const fs::path& target, fs::path& temporary, mode_t mode)
{
    static std::atomic<unsigned> counter {0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = target.parent_path()
            / ("." + target.filename().string() + "." + std::to_string(::getpid()) + "."
               + std::to_string(counter++));
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

void SyncFolder(const fs::path& folder)
{
    const int fd
        = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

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
    bytes.resize(static_cast<size_t>(got));
    return true;
}

bool ReplaceFileContents(const fs::path& target, std::string_view bytes, bool ownerOnly)
{
    fs::path temporary;
    FileDescriptor file(CreateTemporary(target, temporary, ownerOnly ? 0600 : 0666));
    if (file.get() < 0)
        return false;
    struct stat old;
    if (!ownerOnly && ::stat(target.c_str(), &old) == 0)
        ::fchmod(file.get(), old.st_mode & 07777);
    const bool written = WriteAll(file.get(), bytes) && ::fsync(file.get()) == 0;
    if (!file.Close() || !written || ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    SyncFolder(target.parent_path());
    return true;
}

} // namespace qv::data
