#include "ChangeLog.h"

#include "DataMessages.h"
#include "DeskPaths.h"
#include "FileIo.h"
#include "Paths.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace qv::data {

namespace {

// Two short cycles of offsets; with the key's value they give each position its own step.
constexpr unsigned char kCycleA[] = {3, 7, 1, 5, 2};
constexpr unsigned char kCycleB[] = {11, 4, 9, 6, 13, 8, 2};

unsigned char Step(size_t position, unsigned char key)
{
    return static_cast<unsigned char>(kCycleA[position % std::size(kCycleA)]
                                      + kCycleB[position % std::size(kCycleB)] + (key & 0x1F));
}

void ShiftText(std::string& text, int direction)
{
    if (text.size() < 3)
        return;
    const auto key = static_cast<unsigned char>(text[0]);
    for (size_t i = 1; i + 1 < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        text[i] = static_cast<char>(static_cast<unsigned char>(c + direction * Step(i, key)));
    }
}

bool LockWhole(int fd, short type)
{
    struct flock fl
    {
    };
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    // A busy file is tried again with a growing pause, for about five seconds in all.
    auto pause = std::chrono::milliseconds(1);
    for (int attempt = 0; attempt < 60; ++attempt) {
        if (::fcntl(fd, F_OFD_SETLK, &fl) == 0)
            return true;
        if (errno != EAGAIN && errno != EACCES && errno != EINTR)
            return false;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(100));
    }
    return false;
}

} // namespace

std::string ChangeLogPath()
{
    std::string name = "QVCHGLOG.ENC";
    PrefixDataFolder(name);
    return qv::os::ResolvePath(name).string();
}

void ScrambleChangeLogText(std::string& text)
{
    ShiftText(text, 1);
}

void UnscrambleChangeLogText(std::string& text)
{
    ShiftText(text, -1);
}

int OpenChangeLogLocked(const std::string& path, bool exclusive)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    if (!LockWhole(fd, exclusive ? F_WRLCK : F_RDLCK)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace qv::data

int AppendChangeLog(const std::string& line, const std::string& key)
{
    if (line.empty() || key.empty())
        return 0;
    const std::string path = qv::data::ChangeLogPath();
    // The two-byte length carries at most 65,535 bytes: the key character and 65,534 of the
    // line.
    std::string text = key.back() + line.substr(0, 0xFFFE);
    qv::data::ScrambleChangeLogText(text);
    const auto n = static_cast<uint16_t>(text.size());
    std::string record {static_cast<char>(n & 0xFF), static_cast<char>(n >> 8)};
    record += text;

    qv::data::FileDescriptor file(qv::data::OpenChangeLogLocked(path, true));
    // One write at the end, under the lock: records of several programs never interleave.
    const bool written = file.get() >= 0 && ::lseek(file.get(), 0, SEEK_END) >= 0
        && qv::data::WriteAll(file.get(), record);
    if (!written || !file.Close()) {
        DataMessageBox("Can not open or create " + path
                           + ". Please check isfile statement in QUORVANE.INI",
                       qv::data::kBoxOk);
        return 0;
    }
    return 1;
}
