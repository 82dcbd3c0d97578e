#include "JobLock.h"

#include "FileIo.h"
#include "KillPoint.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kJobLockName = "QVJOB.LCK";

// Opens and locks the job lock file; -1 when it is held by a running job or cannot be opened.
// A file removed by another program between the open and the lock is opened afresh.
int OpenLocked(const fs::path& path, bool create)
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0666);
        if (fd < 0)
            return -1;
        if (!qv::data::LockWholeFile(fd)) {
            ::close(fd);
            return -1;
        }
        if (qv::data::IsStillNamed(fd, path))
            return fd;
        ::close(fd);
    }
    return -1;
}

} // namespace

JobLock::JobLock(const fs::path& dataDir, const std::string& holder)
    : m_path(dataDir / kJobLockName)
{
    const int fd = OpenLocked(m_path, true);
    if (fd < 0)
        return;
    // An ended job's file is taken over; the holder written is this job's.
    if (::ftruncate(fd, 0) != 0
        || ::write(fd, holder.data(), holder.size()) != static_cast<ssize_t>(holder.size())
        || ::fsync(fd) != 0) {
        ::unlink(m_path.c_str());
        ::close(fd);
        return;
    }
    m_fd = fd;
    qv::os::KillPoint();
}

JobLock::~JobLock()
{
    Release();
}

void JobLock::Release()
{
    if (m_fd < 0)
        return;
    ::unlink(m_path.c_str());
    ::close(m_fd);
    m_fd = -1;
}

bool ClearEndedJobLock(const fs::path& dataDir,
                       const std::function<void(const std::string& holder)>& clear)
{
    const fs::path path = dataDir / kJobLockName;
    const int fd = OpenLocked(path, false);
    if (fd < 0)
        return false;
    std::string holder;
    char buffer[64];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        holder.append(buffer, static_cast<size_t>(n));
    clear(holder);
    ::unlink(path.c_str());
    ::close(fd);
    return true;
}
