/*
 * Looks up another program by executable name through the message bus, which the finder only
 * borrows and must not outlive.
 */
#include "CProcessWindowFinder.h"

#include "MessageBus.h"

#include <QString>

CProcessWindowFinder::CProcessWindowFinder(const qv::os::MessageBus& bus) : m_bus(bus) { }

qint64 CProcessWindowFinder::FindWindowByExe(const char* exeName) const
{
    const std::vector<qint64> running = m_bus.PeersRunning(QString::fromLocal8Bit(exeName));
    return running.empty() ? 0 : running.front();
}
