/*
 * Opens files through the shell and reports failures in a message box; the text form splits its
 * parameters and passes them to the list form.
 */
#include "LaunchFile.h"

#include "Launcher.h"
#include "MessageBox.h"

namespace qv::ui {

int LaunchFile(const QString& file, const QString& parameters, const QString& workingFolder)
{
    return LaunchFileWithArguments(file, qv::os::SplitParameters(parameters), workingFolder);
}

int LaunchFileWithArguments(const QString& file, const QStringList& arguments,
                            const QString& workingFolder)
{
    const int code = qv::os::ShellOpenArguments(file, arguments, workingFolder);
    // As with ShellExecute, codes up to 32 are errors.
    if (code > 32)
        return 1;
    AfxMessageBox(qv::os::LaunchFailureText(file, code), MB_OK);
    return 0;
}

} // namespace qv::ui
