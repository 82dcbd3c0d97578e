// Finds the window of another running program by the file name of its executable. A program's
// "window" here is its endpoint on the message bus, named by its process id.
#pragma once

#include <QtGlobal>

namespace qv::os {
class MessageBus;
}

class CProcessWindowFinder
{
public:
    explicit CProcessWindowFinder(const qv::os::MessageBus& bus);

    // The first program on the bus whose executable has this file name, in whatever folder and
    // ignoring case ("X.exe" also finds the program X); 0 when none runs.
    qint64 FindWindowByExe(const char* exeName) const;

private:
    const qv::os::MessageBus& m_bus;
};
