/*
 * Routes requests to open URLs and start programs to the installed Shell, or to the Qt desktop one
 * when none is installed. ScopedShell swaps the installed pointer for its lifetime.
 */
#include "Shell.h"

#include <QDesktopServices>
#include <QProcess>

namespace qv::os {

namespace {

class DesktopShell final : public Shell
{
public:
    bool OpenUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
    bool StartProgram(const QString& program, const QStringList& arguments,
                      const QString& workingFolder) override
    {
        return QProcess::startDetached(program, arguments, workingFolder);
    }
};

Shell*& Installed()
{
    static Shell* shell = nullptr;
    return shell;
}

} // namespace

Shell& CurrentShell()
{
    static DesktopShell desktop;
    Shell* installed = Installed();
    return installed ? *installed : desktop;
}

ScopedShell::ScopedShell(Shell& shell) : m_previous(Installed())
{
    // The shell is not owned and must outlive this scope.
    Installed() = &shell;
}

ScopedShell::~ScopedShell()
{
    // Nested scopes must end in reverse order, or an older pointer comes back.
    Installed() = m_previous;
}

} // namespace qv::os
