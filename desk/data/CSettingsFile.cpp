#include "CSettingsFile.h"

#include "DeskPaths.h"
#include "Paths.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Closes the descriptor on every way out.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : m_fd(fd) { }
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_fd; }
    // Closes now; false when the close reports an error (for a written file, lost data).
    bool Close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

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

// A new file beside `target` that no other writer uses: created exclusively, so two programs
// writing at once never share one.
int CreateTemporary(const fs::path& target, fs::path& temporary)
{
    static std::atomic<unsigned> counter {0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = target.parent_path()
            / ("." + target.filename().string() + "." + std::to_string(::getpid()) + "."
               + std::to_string(counter++));
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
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

std::string CSettingsFile::FilePath()
{
    return qv::os::ResolvePath(FolderWithSeparator(g_szDataDir) + "ISHDR.FLE").string();
}

int CSettingsFile::Read()
{
    FileDescriptor file(::open(FilePath().c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        return 0;
    static SystemSettings buffer; // too large for the stack; only the UI thread reads
    char* bytes = reinterpret_cast<char*>(&buffer);
    size_t got = 0;
    while (got < sizeof buffer) {
        const ssize_t done = ::read(file.get(), bytes + got, sizeof buffer - got);
        if (done < 0 && errno == EINTR)
            continue;
        if (done < 0)
            return 0;
        if (done == 0)
            break;
        got += static_cast<size_t>(done);
    }
    std::memcpy(&g_SystemSettings, bytes, got);
    return 1;
}

int CSettingsFile::Write()
{
    const fs::path target = FilePath();
    fs::path temporary;
    FileDescriptor file(CreateTemporary(target, temporary));
    if (file.get() < 0)
        return 0;
    struct stat old;
    if (::stat(target.c_str(), &old) == 0)
        ::fchmod(file.get(), old.st_mode & 07777); // the replacement keeps the old file's access
    const bool written = WriteAll(file.get(), reinterpret_cast<const char*>(&g_SystemSettings),
                                  sizeof g_SystemSettings)
        && ::fsync(file.get()) == 0;
    if (!file.Close() || !written || ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return 0;
    }
    SyncFolder(target.parent_path());
    return 1;
}

CSettingsFile& g_SettingsFile()
{
    static CSettingsFile file;
    return file;
}
