#include "CProcessWindowFinder.h"

#include "MessageBus.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QString>

#include <csignal>

namespace {

// The upper-case file name without a trailing ".EXE", so that a stored "X.exe" means program X.
QString ProgramName(QString path)
{
    if (path.startsWith(QLatin1String("\\??\\")))
        path.remove(0, 4);
    path = path.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1).toUpper();
    if (path.endsWith(QLatin1String(".EXE")))
        path.chop(4);
    return path;
}

} // namespace

CProcessWindowFinder::CProcessWindowFinder(const qv::os::MessageBus& bus)
    : m_bus(bus), m_nOwnProcessId(QCoreApplication::applicationPid())
{ }

qint64 CProcessWindowFinder::FindWindowByExe(const char* exeName)
{
    m_aEntries.clear();
    for (qint64 pid : m_bus.Peers())
        m_aEntries.push_back({pid, pid, 1});
    const QString wanted = ProgramName(QString::fromLocal8Bit(exeName));
    if (wanted.isEmpty())
        return 0;
    for (const Entry& entry : m_aEntries) {
        // A program that ended since the list was taken is passed over.
        if (::kill(static_cast<pid_t>(entry.nProcessId), 0) != 0)
            continue;
        const QString exe
            = QFileInfo(QStringLiteral("/proc/%1/exe").arg(entry.nProcessId)).symLinkTarget();
        if (!exe.isEmpty() && ProgramName(exe) == wanted)
            return entry.hWnd;
    }
    return 0;
}
