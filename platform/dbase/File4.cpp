/*
 * Wraps one file descriptor with reads and writes at explicit offsets, so that no file position is
 * shared, and with byte-range locks. Open must succeed before the other operations are used. Locks
 * belong to the open file description, so two File4 objects in one process conflict just as two
 * processes would. Lock and MirrorLock both poll until a deadline; the second works on offsets
 * shifted by kMirrorBase.
 */
#include "File4.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace dbase {

File4::~File4()
{
    Close();
}

int File4::Open(const std::string& path, bool create)
{
    Close();
    int flags = O_RDWR | O_CLOEXEC;
    if (create)
        flags |= O_CREAT | O_EXCL;
    int fd = ::open(path.c_str(), flags, 0666);
    // An existing file that may not be written is opened for reading instead; Write on it then
    // fails.
    if (fd < 0 && !create && (errno == EACCES || errno == EROFS))
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return EISDIR;
    }
    m_fd = fd;
    m_path = path;
    return 0;
}

void File4::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // Keeps a second Close from closing a descriptor number that has since been given to another
    // file.
    m_fd = -1;
}

bool File4::Read(int64_t offset, void* buf, size_t len) const
{
    return ReadSome(offset, buf, len) == static_cast<long>(len);
}

// pread may deliver less than asked, hence the loop. The result is short at the end of the file
// and -1 on an error, even if some bytes had arrived.
long File4::ReadSome(int64_t offset, void* buf, size_t len) const
{
    size_t done = 0;
    while (done < len) {
        ssize_t n = ::pread(m_fd, static_cast<char*>(buf) + done, len - done, offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    return static_cast<long>(done);
}

bool File4::Write(int64_t offset, const void* buf, size_t len)
{
    size_t done = 0;
    while (done < len) {
        ssize_t n = ::pwrite(m_fd, static_cast<const char*>(buf) + done, len - done, offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

int64_t File4::Size() const
{
    struct stat st;
    if (fstat(m_fd, &st) != 0)
        return -1;
    return st.st_size;
}

bool File4::Truncate(int64_t len)
{
    return ::ftruncate(m_fd, len) == 0;
}

static int SetLock(int fd, int cmd, short type, int64_t offset, int64_t len)
{
    struct flock fl = {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = len;
    fl.l_pid = 0; // required for open-file-description locks
    int rc;
    // Only the waiting command repeats after a signal; the others return, and the lock loops check
    // their deadline before trying again.
    while ((rc = fcntl(fd, cmd, &fl)) != 0 && errno == EINTR && cmd == F_OFD_SETLKW) { }
    return rc;
}

bool File4::Lock(int64_t offset, int64_t len, int waitMs, bool shared)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    auto pause = std::chrono::microseconds(200);
    for (;;) {
        if (SetLock(m_fd, F_OFD_SETLK, shared ? F_RDLCK : F_WRLCK, offset, len) == 0)
            return true;
        if (errno != EAGAIN && errno != EACCES && errno != EINTR)
            return false;
        // Tested after the attempt, so a wait of 0 still tries once.
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(pause);
        // The pauses run 200, 400, 800 microseconds and so on, up to 20 milliseconds.
        pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(20));
    }
}

void File4::Unlock(int64_t offset, int64_t len)
{
    SetLock(m_fd, F_OFD_SETLK, F_UNLCK, offset, len);
}

bool File4::CopyFrom(const File4& from)
{
    const int64_t size = from.Size();
    std::vector<char> buf(1 << 20);
    for (int64_t off = 0; off < size; off += static_cast<int64_t>(buf.size())) {
        const size_t len
            = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(buf.size()), size - off));
        if (!from.Read(off, buf.data(), len) || !Write(off, buf.data(), len))
            return false;
    }
    // A failed Size gives -1, which skips the loop and fails here. Truncate removes the old tail
    // of a target longer than the source.
    return size >= 0 && Truncate(size);
}

namespace {
// Shared by all File4 objects; a change applies to waits that begin after it.
std::atomic<int> g_mirrorWaitMs {10000};
}

void File4::SetMirrorWaitMs(int ms)
{
    g_mirrorWaitMs = ms;
}

bool File4::MirrorLock(int64_t offset, int64_t len, bool exclusive) const
{
    // A lock length of 0 would reach to the end of the file and beyond, so an empty range counts
    // as locked without a call.
    if (len <= 0)
        return true;
    const short type = exclusive ? F_WRLCK : F_RDLCK;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(g_mirrorWaitMs.load());
    // Attempts 0 to 49 yield; attempt 50 sleeps 50 microseconds, 51 sleeps 100, and from 89 on it
    // is 2000.
    for (int attempt = 0;; ++attempt) {
        if (SetLock(m_fd, F_OFD_SETLK, type, kMirrorBase + offset, len) == 0)
            return true;
        if (errno != EAGAIN && errno != EACCES && errno != EINTR)
            return false;
        if (Clock::now() >= deadline)
            return false;
        // The holder needs microseconds: yield first, then sleep a little longer each time.
        if (attempt < 50)
            std::this_thread::yield();
        else
            std::this_thread::sleep_for(
                std::chrono::microseconds(std::min(50 * (attempt - 49), 2000)));
    }
}

void File4::MirrorUnlock(int64_t offset, int64_t len) const
{
    if (len > 0)
        SetLock(m_fd, F_OFD_SETLK, F_UNLCK, kMirrorBase + offset, len);
}

} // namespace dbase
