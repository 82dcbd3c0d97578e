/*
 * Builds the start of the audit viewer from the audit folder and its INI file, runs it and reports
 * a failure to the user. ViewUserAudit and SearchAudits differ only in the arguments they hand to
 * LaunchViewer. Starter and Browser each hold a replaceable function; while it is empty, the real
 * launch or the desktop's folder dialog is used.
 */
#include "AuditLaunch.h"

#include "Cp1252.h"
#include "DeskPaths.h"
#include "IniFile.h"
#include "Launcher.h"
#include "MessageBox.h"
#include "Paths.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

using qv::os::FromCp1252;

int StartViewer(const AuditViewerStart& start)
{
    const QFileInfo program(start.program);
    if (!program.exists())
        return qv::os::SE_ERR_FNF;
    // A folder can carry the execute right too, so it is ruled out separately.
    if (!program.isExecutable() || program.isDir())
        return qv::os::SE_ERR_ACCESSDENIED;
    QProcess process;
    process.setProgram(start.program);
    process.setArguments(start.arguments);
    if (!start.workingFolder.isEmpty())
        process.setWorkingDirectory(start.workingFolder);
    // Starting from the desk program's own environment keeps its other variables for the viewer.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kAuditFolderVariable), start.auditFolder);
    process.setProcessEnvironment(environment);
    // The viewer runs detached, so it outlives this local QProcess and the desk program does not
    // wait for it.
    return process.startDetached() ? qv::os::LAUNCH_OK : qv::os::SE_ERR_BADFORMAT;
}

AuditViewerStarter& Starter()
{
    static AuditViewerStarter starter; // built on first use
    return starter;
}

FolderBrowser& Browser()
{
    static FolderBrowser browser;
    return browser;
}

int LaunchViewer(const QStringList& arguments)
{
    AuditViewerStart start;
    std::string program = "qvinventory";
    PrefixProgramFolder(program);
    start.program = FromCp1252(qv::os::HostPath(program));
    start.arguments = arguments;
    const std::string folder = AuditFolder();
    start.auditFolder = FromCp1252(folder);
    const std::string returnTo = qv::os::GetPrivateProfileString(
        kAuditSection, "ReturnInfoTo", kAuditNotSet, std::filesystem::path(folder) / kAuditIniName);
    if (returnTo != kAuditNotSet) {
        // A results folder named for the users' PCs may not exist here: the viewer then works
        // in the audit folder.
        const auto found = qv::os::FindExisting(qv::os::HostPath(returnTo));
        start.workingFolder
            = FromCp1252(found && std::filesystem::is_directory(*found) ? found->string() : folder);
    }
    // An empty std::function tests false, which selects StartViewer.
    const AuditViewerStarter starter = Starter();
    const int code = starter ? starter(start) : StartViewer(start);
    // Codes up to 32 are failures, as with the Windows ShellExecute call.
    if (code > 32)
        return 1;
    AfxMessageBox(qv::os::LaunchFailureText(start.program, code), MB_OK);
    return 0;
}

} // namespace

std::string AuditFolder()
{
    return HostDataPath("QVAUDIT");
}

std::string PadAuditUserNumber(std::string_view userNumber)
{
    // Padded by hand: "%06s" pads with blanks in this C library.
    std::string padded(userNumber);
    // "42" becomes "000042"; "1234567" is already longer and stays whole.
    if (padded.size() < 6)
        padded.insert(0, 6 - padded.size(), '0');
    return padded;
}

void SetAuditViewerStarter(AuditViewerStarter starter)
{
    Starter() = std::move(starter);
}

int ViewUserAudit(std::string_view userNumber)
{
    // User number "42" gives the single argument "U000042".
    return LaunchViewer({QStringLiteral("U") + FromCp1252(PadAuditUserNumber(userNumber))});
}

int SearchAudits()
{
    return LaunchViewer({});
}

void SetFolderBrowser(FolderBrowser browser)
{
    Browser() = std::move(browser);
}

QString BrowseForFolder(const QString& title, QWidget* parent)
{
    const QString shown = title.left(199);
    if (const FolderBrowser browser = Browser())
        return browser(parent, shown);
    return QFileDialog::getExistingDirectory(parent, shown, QString());
}
