#include "LaunchFile.h"

#include "Launcher.h"
#include "MessageBox.h"

namespace qv::ui {

int LaunchFile(const QString& file, const QString& parameters, const QString& workingFolder)
{
    int code = qv::os::ShellOpen(file, parameters, workingFolder);
    if (code > 32)
        return 1;
    AfxMessageBox(qv::os::LaunchFailureText(file, code), MB_OK);
    return 0;
}

} // namespace qv::ui
