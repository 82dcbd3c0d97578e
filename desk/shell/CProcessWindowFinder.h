// Finds the window of another running program by the file name of its executable. A program's
// "window" here is its endpoint on the message bus, named by its process id.
#pragma once

#include <QtGlobal>

#include <vector>

namespace qv::os {
class MessageBus;
}

class CProcessWindowFinder
{
public:
    struct Entry
    {
        qint64 nProcessId = -1;
        qint64 hWnd = 0;
        int bFlag = 1;
    };

    explicit CProcessWindowFinder(const qv::os::MessageBus& bus);

    // The first program on the bus whose executable has this file name, ignoring case and
    // folder ("X.exe" also finds the program X); 0 when none runs.
    qint64 FindWindowByExe(const char* exeName);

    qint64 OwnProcessId() const { return m_nOwnProcessId; }

private:
    const qv::os::MessageBus& m_bus;
    qint64 m_nOwnProcessId;
    std::vector<Entry> m_aEntries;
};
