/*
 * Appends each request to its list before answering, so refused ones are recorded too; a fail flag
 * holds until it is set back.
 */
#include "ShellRecorder.h"

namespace qvtest {

ShellRecorder::ShellRecorder() : m_scope(*this) { }

bool ShellRecorder::OpenUrl(const QUrl& url)
{
    opened.push_back(url);
    return !m_failOpens;
}

bool ShellRecorder::StartProgram(const QString& program, const QStringList& arguments,
                                 const QString& workingFolder)
{
    started.push_back({program, arguments, workingFolder});
    return !m_failStarts;
}

} // namespace qvtest
