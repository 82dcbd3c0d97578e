/*
 * Takes the supervisor program from its start to its exit. Run creates the Qt application,
 * installs the dialogs and calls InitInstance, which goes through login, access level, main
 * window, table format and tree file in that order. A refusal on the way returns false, and Run
 * then skips the event loop. Both ways out go through ExitInstance.
 */
#include "CSupervisorApp.h"

#include "CBKB.h"
#include "CBSync.h"
#include "CBTick.h"
#include "CFieldNamesDlg.h"
#include "CSolutionTreeEditorDlg.h"
#include "CSupervisorAboutDlg.h"
#include "CTechniciansDlg.h"
#include "Cp1252.h"
#include "DataMessages.h"
#include "DeskPaths.h"
#include "DeskProgram.h"
#include "DeskTables.h"
#include "EngineContext.h"
#include "ExchangeDialogs.h"
#include "MaintenanceDialogs.h"
#include "MaintenanceRun.h"
#include "OptionsDialog.h"
#include "Paths.h"
#include "RegistryFile.h"
#include "SupervisorDialogs.h"
#include "SupervisorLogin.h"
#include "SupervisorMainFrame.h"
#include "SupervisorSwitches.h"
#include "SystemSettings.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

std::string g_strBuild;

namespace qv::overseer {

CSupervisorApp::CSupervisorApp() = default;

// Run has already called ExitInstance by the time this runs, so everything in there must bear a
// second call.
CSupervisorApp::~CSupervisorApp()
{
    ExitInstance();
}

bool CSupervisorApp::InitInstance(const QStringList& arguments)
{
    // The build number is also the third part of the version string, so the two literals have to
    // change together.
    std::snprintf(g_szVersion, sizeof g_szVersion, "%s", "8.01.2615.0002");
    g_strBuild = "2615";
    QCoreApplication::setOrganizationName(QString::fromLatin1(qv::data::kOrganization));
    QCoreApplication::setApplicationName(QString::fromLatin1(qv::data::kApplication));
    ReloadPathSettingsMessage();

    if (!Login())
        return false;
    // A valid login is not enough: a technician without this right is turned away before a window
    // or table format is touched.
    if (!HasRight(0)) {
        AfxMessageBox(QStringLiteral("Insufficient access level"), MB_ICONSTOP);
        return false;
    }
    SetTreeFilePath();

    CCommandLine commandLine;
    commandLine.Parse(arguments);
    FillPanelColours(g_Switches.bAltPalette == 1);

    m_pMainFrame = std::make_unique<CMainFrame>();
    if (!m_pMainFrame->OnCreate()) {
        m_pMainFrame.reset();
        return false;
    }
    m_pMainFrame->ShowWithPlacement(SW_SHOWMAXIMIZED);
    // The event is posted, not sent, so the page opens once an event loop runs. Qt owns the event
    // and drops it if the frame is destroyed first.
    if (AnyUdfPageSwitch())
        QCoreApplication::postEvent(m_pMainFrame.get(), new QEvent(OpenUdfPageEvent()));

    // The answer is kept in a local so that the ticket table can be closed before the conversion
    // starts. A failed conversion removes the frame and ends the start-up.
    const bool current = g_CBTick().IsCurrentFormat() == 1;
    g_CBTick().CloseTable();
    if (!current) {
        AfxMessageBox(
            QStringLiteral("The files will now be converted to Release 8 format. Please wait."));
        if (!m_pMainFrame->ConvertToRelease8()) {
            m_pMainFrame.reset();
            return false;
        }
    }

    // Opening the file only tests that it can be read. The question appears just when that fails,
    // and either answer lets the program start.
    QFile tree(QString::fromLocal8Bit(qv::os::HostPath(g_szTreeFilePath).c_str()));
    if (!tree.open(QIODevice::ReadOnly)
        && AfxMessageBox(
               QStringLiteral("Solution Tree file is not found; Do you want to create a new one?"),
               MB_YESNO | MB_ICONQUESTION)
            != IDNO)
        RunSupervisorDialog(SupervisorDialog::RebuildTree, nullptr);
    return true;
}

bool CSupervisorApp::Login()
{
    std::snprintf(
        g_szProgramDir, sizeof g_szProgramDir, "%s",
        QDir::toNativeSeparators(QCoreApplication::applicationDirPath()).toLocal8Bit().constData());
    CLoginDlg dialog(nullptr, nullptr);
    return dialog.DoModal() == IDOK;
}

// The frame goes first, so its windows are gone before the tables are closed.
int CSupervisorApp::ExitInstance()
{
    m_pMainFrame.reset();
    CloseAllTables();
    CloseDeskTables();
    return 0;
}

void CSupervisorApp::OnAppAbout(QWidget* parent)
{
    CSupervisorAboutDlg dialog(parent);
    dialog.DoModal();
}

// Has to run before InitInstance, which can already open a supervisor dialog during start-up.
void CSupervisorApp::InstallDialogs()
{
    InstallExchangeDialogs();
    InstallMaintenanceDialogs();
    InstallOptionsDialog();
    InstallTechnicianDialogs();
    InstallFieldNamesDialog();
    InstallSolutionTreeEditor();
}

int CSupervisorApp::Run(int argc, char** argv)
{
    // Declared before theApp and therefore destroyed after it, so the Qt application outlives the
    // main window.
    QApplication app(argc, argv);
    ::ShowDataMessages();
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    InstallDialogs();
    CSupervisorApp theApp;
    // A refused start gives the same exit code, 0, as a normal run.
    if (!theApp.InitInstance(arguments))
        return theApp.ExitInstance();
    if (theApp.MainFrame())
        QApplication::exec();
    return theApp.ExitInstance();
}

} // namespace qv::overseer
