// The desktop's services the program asks for: opening documents and URLs and starting
// programs. Everything goes through CurrentShell() so that tests can record it instead.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace qv::os {

class Shell
{
public:
    virtual ~Shell() = default;
    // A document, web page, mail address or help page in the program the desktop associates.
    virtual bool OpenUrl(const QUrl& url) = 0;
    // A program started on its own with an argument list; no shell sees the arguments.
    virtual bool StartProgram(const QString& program, const QStringList& arguments,
                              const QString& workingFolder)
        = 0;
};

// The shell in use: the desktop's unless a test installed another.
Shell& CurrentShell();

class ScopedShell
{
public:
    explicit ScopedShell(Shell& shell);
    ~ScopedShell();
    ScopedShell(const ScopedShell&) = delete;
    ScopedShell& operator=(const ScopedShell&) = delete;

private:
    Shell* m_previous;
};

} // namespace qv::os
