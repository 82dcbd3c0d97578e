// Stands in for the desktop while it lives: records every document, URL and program the code
// asks to open, and answers with scripted results (success unless told otherwise).
#pragma once

#include "Shell.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <vector>

namespace qvtest {

class ShellRecorder final : public qv::os::Shell
{
public:
    struct Start
    {
        QString program;
        QStringList arguments;
        QString workingFolder;
    };

    ShellRecorder();

    bool OpenUrl(const QUrl& url) override;
    bool StartProgram(const QString& program, const QStringList& arguments,
                      const QString& workingFolder) override;

    // The next requests fail (the desktop has no program for a document, a program cannot start).
    void FailOpens(bool fail) { m_failOpens = fail; }
    void FailStarts(bool fail) { m_failStarts = fail; }

    std::vector<QUrl> opened;
    std::vector<Start> started;

private:
    bool m_failOpens = false;
    bool m_failStarts = false;
    qv::os::ScopedShell m_scope;
};

} // namespace qvtest
