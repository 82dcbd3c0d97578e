#include "ChangeLogExtract.h"

#include "ChangeLog.h"
#include "DataMessages.h"
#include "DeskPaths.h"
#include "FileIo.h"
#include "Paths.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using qv::data::FileDescriptor;

namespace {

std::string LogTextPath()
{
    std::string name = "LOG.TXT";
    PrefixDataFolder(name);
    return qv::os::ResolvePath(name).string();
}

void CannotOpenLog(const std::string& path)
{
    DataMessageBox("Can not open " + path + ". Please check isfile statement in QUORVANE.INI.",
                   qv::data::kBoxOk);
}

// The readable text of the log's records.
std::string ExtractText(const std::string& log)
{
    std::string text;
    for (size_t at = 0; at + 2 <= log.size();) {
        const size_t n = static_cast<unsigned char>(log[at])
            | static_cast<size_t>(static_cast<unsigned char>(log[at + 1])) << 8;
        at += 2;
        // A record cut short at the end of the file gives what is there.
        std::string record = log.substr(at, n);
        at += n;
        if (record.empty() || record[0] == '\0')
            break;
        // Steps go by position in the whole record, so a cut record is turned back at its full
        // length and then cut again.
        std::string whole = record;
        whole.resize(n, '\0');
        qv::data::UnscrambleChangeLogText(whole);
        whole.resize(record.size());
        whole[0] = ' ';
        if (whole.back() == '\r' || whole.back() == '\n')
            whole.back() = ' ';
        text.append(whole.c_str());
        text += "\r\n";
    }
    return text;
}

} // namespace

int ExtractChangeLog(int report, int clear)
{
    const std::string logPath = qv::data::ChangeLogPath();
    // The whole extract holds the log, so a line is never half written while it is read.
    FileDescriptor log(qv::data::OpenChangeLogLocked(logPath, clear == 1));
    std::string bytes;
    struct stat info;
    if (log.get() < 0 || ::fstat(log.get(), &info) != 0) {
        CannotOpenLog(logPath);
        return 0;
    }
    bytes.resize(static_cast<size_t>(info.st_size));
    const long got = qv::data::ReadAll(log.get(), bytes.data(), bytes.size());
    bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);

    const std::string textPath = LogTextPath();
    FileDescriptor text(::open(textPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (got < 0 || text.get() < 0 || !qv::data::WriteAll(text.get(), ExtractText(bytes))
        || !text.Close()) {
        DataMessageBox("Can not create " + textPath
                           + ". Please check isfile statement in QUORVANE.INI.",
                       qv::data::kBoxOk);
        return 0;
    }
    if (clear == 1 && ::ftruncate(log.get(), 0) != 0) {
        CannotOpenLog(logPath);
        return 0;
    }
    if (report == 1)
        DataMessageBox("Log extracted to " + textPath + ".", qv::data::kBoxInformation);
    return 1;
}

void ClearChangeLog()
{
    if (DataMessageBox("Are you sure you want to clear the change log?",
                       qv::data::kBoxYesNo | qv::data::kBoxQuestion)
        != qv::data::kAnswerYes)
        return;
    const std::string logPath = qv::data::ChangeLogPath();
    // Emptied in place under the writers' lock: a program appending at that moment waits, and
    // its line lands in the empty log.
    FileDescriptor log(qv::data::OpenChangeLogLocked(logPath, true));
    if (log.get() < 0 || ::ftruncate(log.get(), 0) != 0)
        CannotOpenLog(logPath);
}
