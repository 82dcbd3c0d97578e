/*
 * Takes the desk program from process start to exit. Run either registers a data directory and
 * ends, or drives InitInstance, the Qt event loop and ExitInstance in turn. InitInstance goes
 * through the instance lock, the login, the date shift, the caches and the main window, and gives
 * up at the first step that refuses. Shutdown undoes this in a fixed order and is guarded by a
 * flag, since both ExitInstance and the destructor call it.
 */
#include "CDeskApp.h"

#include "BringToFront.h"
#include "CBKB.h"
#include "CBPROFIL.h"
#include "CBSync.h"
#include "CBTech.h"
#include "CDateShift.h"
#include "CDeskAboutDlg.h"
#include "CHowDoIList.h"
#include "CLocationCache.h"
#include "CLoginDlg.h"
#include "CMainFrame.h"
#include "CNewsBoardDlg.h"
#include "CPathSettings.h"
#include "CSearchCore.h"
#include "CSettingsFile.h"
#include "CSplashDlg.h"
#include "CUserCache.h"
#include "CViewDefFile.h"
#include "Cp1252.h"
#include "DataMessages.h"
#include "DeskPaths.h"
#include "DeskTables.h"
#include "EngineContext.h"
#include "MailPasswordFile.h"
#include "MessageBus.h"
#include "RegistryFile.h"
#include "SearchCaches.h"
#include "SingleInstance.h"
#include "SpellDictionaries.h"
#include "TechProfile.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <cstring>

namespace {

// Needs the Qt application object, which supplies the path. A path too long for the buffer is cut
// and still ends in a zero.
void SetProgramDir()
{
    std::snprintf(
        g_szProgramDir, sizeof g_szProgramDir, "%s",
        QDir::toNativeSeparators(QCoreApplication::applicationDirPath()).toLocal8Bit().constData());
}

} // namespace

quint32 AreYouMeMessage()
{
    static const quint32 id = qv::os::RegisterWindowMessage(
        QStringLiteral("UWM_ARE_YOU_ME-{5678EE7C-C380-42e4-9518-8F947DCC0451}"));
    return id;
}

quint32 QvComMessage()
{
    static const quint32 id = qv::os::RegisterWindowMessage(
        QStringLiteral("UWM_QV_COM-{{8B5FAC29-CDDD-444b-BDCB-A0478B9BD474}"));
    return id;
}

// Returns the stored function itself, so a caller can replace it before start-up; an empty
// function makes InitInstance skip the shift.
std::function<int()>& CDeskApp::DateShift()
{
    static std::function<int()> shift = [] { return CDateShift().Run(); };
    return shift;
}

CDeskApp::CDeskApp() = default;

CDeskApp::~CDeskApp()
{
    Shutdown(1);
}

bool CDeskApp::InitInstance(int argc, char** argv)
{
    // Arms Shutdown again for this run.
    m_bShutdownDone = 0;
    g_pTechProfile = nullptr;
    QCoreApplication::setOrganizationName(QString::fromLatin1(qv::data::kOrganization));
    QCoreApplication::setApplicationName(QString::fromLatin1(qv::data::kApplication));
    code4initLow(&g_Code4());
    if (!EnsureSingleInstance())
        return false;

    std::snprintf(g_szVersion, sizeof g_szVersion, "%s", "8.01.2573.0008");
    g_strBuildNumber = "2573";
    SetProgramDir();
    if (!Login())
        return false;
    SetTreeFilePath();

    // The mark is written to disk at once and only after a result of 1; any other result lets
    // start-up go on with the mark still 0.
    if (g_SystemSettings.bDatesShifted == 0 && DateShift() && DateShift()() == 1) {
        g_SystemSettings.bDatesShifted = 1;
        g_SettingsFile().Write();
    }

    // The profile store keeps mail passwords on this machine and reads view files through the
    // views' services; both are in place before the main window loads the profile.
    m_pMailPasswords = std::make_unique<qv::data::CMailPasswordFile>();
    SetMailPasswordStore(m_pMailPasswords.get());
    InstallViewFileServices();

    CSplashDlg splash;
    splash.InitDialog();
    splash.show();
    splash.SetStatus(QStringLiteral("Loading..."));
    // Either feature needs the dictionaries. A failed load shows the message, but start-up
    // continues.
    if (g_SystemSettings.bUseSpellChecker == 1 || g_SystemSettings.bUseThesaurus == 1) {
        splash.SetStatus(QStringLiteral("Loading SpellCheck Files..."));
        if (LoadSpellDictionaries() == 0)
            AfxMessageBox(QStringLiteral("Unable to load spellcheck files, spellcheck has been "
                                         "disabled; contact tech support for more information."));
    }
    splash.SetStatus(QStringLiteral("Loading Users..."));
    g_CBUser().EnsureOpen();
    if (!g_pUserCache)
        g_UserCache().Load();
    splash.SetStatus(QStringLiteral("Loading Locations..."));
    g_CBLoc().EnsureOpen();
    if (!g_pLocationCache)
        g_LocationCache().Load();
    splash.SetStatus(QStringLiteral("Loading View..."));
    // Compares seven characters only, so any first argument that begins with "usemapi" counts.
    m_bMapi = argc > 1 && std::strncmp(argv[1], "usemapi", 7) == 0;
    m_pMainFrame = std::make_unique<CMainFrame>();
    m_pMainFrame->SetMessageBus(m_pBus.get());
    // On failure the frame is dropped here, and the remaining clean-up falls to ExitInstance,
    // which Run calls even when start-up returns false.
    if (!m_pMainFrame->OnCreate()) {
        m_pMainFrame.reset();
        return false;
    }
    m_pMainFrame->ActivateFrame();
    splash.SetStatus(QStringLiteral("Displaying Screen..."));
    m_pMainFrame->ShowAtStartup();
    splash.close();
    {
        CNewsBoardDlg news(m_pMainFrame.get());
        if (news.HasNewNews() == 1)
            news.DoModal();
    }
    // Set up only now because the answer needs a window to bring forward.
    qv::os::AnswerInstanceQueries(*m_pBus, AreYouMeMessage(),
                                  [frame = m_pMainFrame.get()] { qv::ui::BringToFront(frame); });

    if (g_pTechProfile) {
        MarkUnusedSearchSettings(*g_pTechProfile);
        // Set on every start, so a start without the argument clears it. bUseEmail is only ever
        // switched on here and otherwise keeps the profile's value.
        g_pTechProfile->bUseDefaultEmail = m_bMapi ? 1 : 0;
        if (m_bMapi)
            g_pTechProfile->bUseEmail = 1;
    }
    return true;
}

bool CDeskApp::EnsureSingleInstance()
{
    m_pInstance = std::make_unique<qv::os::SingleInstance>(QString::fromLatin1(kDeskInstanceName));
    // Created before the lock is tried because both outcomes use it: the first instance listens on
    // it, a second one calls the first through it.
    m_pBus = std::make_unique<qv::os::MessageBus>();
    if (m_pInstance->TryLock()) {
        m_pBus->Listen();
        return true;
    }
    qv::os::RaiseRunningInstance(*m_pBus, AreYouMeMessage());
    return false;
}

bool CDeskApp::Login()
{
    SetProgramDir();
    CLoginDlg dialog(nullptr, m_pBus.get());
    return dialog.DoModal() == IDOK;
}

// Returns 0 even after a failed start-up, so the exit code does not tell the two apart.
int CDeskApp::ExitInstance()
{
    Shutdown(1);
    return 0;
}

int CDeskApp::Shutdown(int clearOnline)
{
    if (m_bShutdownDone == 1)
        return 0;
    // Set before the work starts, so a call that comes in while the window is being destroyed
    // returns at once.
    m_bShutdownDone = 1;
    m_pMainFrame.reset();
    // The profile is saved while g_pTechProfile is still set and the tables are still open; both
    // go further down.
    if (g_bProfileLoaded) {
        g_bProfileLoaded = 0;
        CBPROFIL profile;
        profile.BuildPaths();
        profile.SaveCurrent();
    }
    UnloadSpellDictionaries();
    FreeViewTreeEntries();
    FreeSearchCaches();
    CHowDoIList::FreeAll();
    g_UserCache().Free();
    g_LocationCache().Free();
    if (g_bSaveSettingsAtExit == 1)
        g_SettingsFile().Write();
    g_pTechProfile = nullptr;
    // Must come before the tables close and the engines are reset. With no technician id there is
    // no mark to clear.
    if (clearOnline == 1 && g_szCurTechID[0])
        g_CBSync().SetOnline(g_szCurTechID, 0);
    CloseDeskTables();
    ResetEngine(g_Code4());
    ResetEngine(g_Code4Sync());
    // The registered store is a plain pointer to an object this class owns, so it is withdrawn
    // before that object goes; a store someone else has set since is left in place.
    if (m_pMailPasswords && GetMailPasswordStore() == m_pMailPasswords.get())
        SetMailPasswordStore(nullptr);
    return 0;
}

void CDeskApp::OnAbout()
{
    CDeskAboutDlg dialog(m_pMainFrame.get());
    dialog.DoModal();
}

int CDeskApp::Run(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--register-data") == 0) {
        QCoreApplication app(argc, argv);
        return RegisterDataDirectory(argv[2]) ? 0 : 1;
    }
    QApplication app(argc, argv);
    ShowDataMessages();
    // Declared after the QApplication and so destroyed before it, as Qt requires of the widgets it
    // owns.
    CDeskApp theApp;
    if (theApp.InitInstance(argc, argv))
        QApplication::exec();
    return theApp.ExitInstance();
}

bool RegisterDataDirectory(const std::string& dir)
{
    QCoreApplication::setOrganizationName(QString::fromLatin1(qv::data::kOrganization));
    QCoreApplication::setApplicationName(QString::fromLatin1(qv::data::kApplication));
    CPathSettings settings;
    settings.Load();
    // A user who already has a setting keeps it: dir is ignored and the call still succeeds.
    if (settings.GetCount() > 0)
        return true;
    settings.AddSetting(1, "Default", dir, "", "", "", "", false, false, true, true);
    return settings.Save();
}
