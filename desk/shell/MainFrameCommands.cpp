// The main frame's commands that need no dialog of the libraries above the shell: the sibling
// programs, help and the maker's web pages, Refresh View, tab removal and How Do I.
#include "CDeskWindowHelpers.h"
#include "CHowDoIList.h"
#include "CMainFrame.h"
#include "CQvdeskView.h"
#include "Cp1252.h"
#include "FixedText.h"
#include "MessageBox.h"
#include "Shell.h"
#include "TechProfile.h"
#include "UiHost.h"
#include "RegistryFile.h"
#include "UpdateCheck.h"

#include <QCursor>
#include <QMenu>
#include <QUrl>

namespace {

struct WebPage
{
    int id;
    const char* path;
};

// The path is appended to the update server's address, so 10330 gives the host followed by
// "/products.htm". Paths start with a slash, so the host should not end in one. Ids may share a
// page, as 10340 and 10341 do.
constexpr WebPage kWebPages[] = {
    {10340, "/"},
    {10341, "/"},
    {10330, "/products.htm"},
    {10331, "/pricing.htm"},
    {10342, "/support.htm"},
    {10325, "/SupportIssue.htm"},
    {10327, "/SupportIssue.htm"},
    {10335, "/buildinfo.htm"},
};

struct SiblingProgram
{
    int id;
    int kind;
};

// Two ids may start the same program: 32778 and 10025 both launch the reports program from
// different menus.
constexpr SiblingProgram kPrograms[] = {
    {32777, kProgramSupervisor}, {32778, kProgramReports}, {10025, kProgramReports},
    {10139, kProgramBilling},    {32781, kProgramTraining}, {10138, kProgramScheduler},
};

} // namespace

// An empty result means either that no update server is set or that the id has no page.
// InstallShellCommands passes OpenMakerPage only ids from the table, so there it means the server
// is missing.
std::string MakerPageUrl(int id)
{
    const std::string host = UpdateServer();
    if (host.empty())
        return {};
    for (const WebPage& page : kWebPages)
        if (page.id == id)
            return host + page.path;
    return {};
}

void CMainFrame::OpenMakerPage(int id)
{
    const std::string url = MakerPageUrl(id);
    if (url.empty()) {
        // No address is built in: the maker's site is the update server's.
        AfxMessageBox(QStringLiteral("No web site is set.\n\nSet the value \"%1\" of the key %2 "
                                     "in %3 to the address of the maker's web site.")
                          .arg(QString::fromLatin1(kUpdateServerValue),
                               QString::fromLatin1(qv::data::kProductKey),
                               qv::data::OpenUserStore()->fileName()),
                      MB_OK);
        return;
    }
    qv::os::CurrentShell().OpenUrl(QUrl(QString::fromStdString(url)));
}

void CMainFrame::OnRefreshView()
{
    if (!g_pMainView)
        return;
    // The descriptor is copied first, so the load does not work from state it is itself replacing.
    const ViewTreeEntry descriptor = g_pMainView->CurrentDescriptor();
    g_pMainView->LoadView(descriptor, 1, nullptr, 1);
}

void CMainFrame::ReloadViewIfAsked()
{
    // Only the value 1 asks for a refresh; without a main view or a current view nothing happens.
    if (g_pMainView && g_pMainView->CurrentView()
        && g_pMainView->CurrentView()->bAutoRefresh == 1)
        OnRefreshView();
}

std::unique_ptr<QMenu> CMainFrame::BuildHowDoIMenu()
{
    // A frame narrower than 300 or lower than 100 gets no menu: 299 by 500 returns null, 300 by
    // 100 builds one. Callers must handle the null.
    if (width() < 300 || height() < 100)
        return nullptr;
    // The topics are loaded again for each menu, so it shows the list as it stands now.
    m_HowDoI.Load();
    auto menu = std::make_unique<QMenu>(this);
    m_HowDoI.FillMenu(*menu, 200);
    return menu;
}

void CMainFrame::OnHowDoI()
{
    std::unique_ptr<QMenu> menu = BuildHowDoIMenu();
    if (!menu)
        return;
    // exec waits until the menu closes and returns null if nothing was chosen. The chosen action
    // belongs to the menu, which must therefore stay alive until its data is read.
    if (QAction* chosen = menu->exec(QCursor::pos()))
        OnHowDoITopic(chosen->data().toInt());
}

void CMainFrame::OnHowDoITopic(int id)
{
    // The technician's profile can switch the topics off; with no profile loaded they stay on.
    if (g_pTechProfile && g_pTechProfile->bHideHowDoI == 1)
        return;
    OpenMainWindowTopic(this, id, m_pBalloon);
}

// Only binds ids to functions through the callback; nothing runs yet. Values from the loops are
// captured by copy because the handlers run long after the loops have ended.
void CMainFrame::InstallShellCommands(const std::function<void(int, std::function<void()>)>& handle)
{
    for (const SiblingProgram& program : kPrograms)
        handle(program.id, [kind = program.kind] { CDeskWindowHelpers::LaunchProgram(kind, {}); });
    for (const WebPage& page : kWebPages)
        handle(page.id, [this, id = page.id] { OpenMakerPage(id); });
    handle(32822, [this] { OnRefreshView(); });
    handle(32813, [this] { OnPauseTimer(); });
    handle(32814, [this] { OnKillTimer(); });
    handle(32815, [this] { OnAddTimeToTicket(); });
    handle(10357, [] {
        // Tested when the command runs, not when it is bound, since the main view may not exist at
        // either moment.
        if (g_pMainView && g_pMainView->Tabs())
            g_pMainView->Tabs()->DeleteCurrentTab();
    });
    handle(32784, [this] {
        const QString file = qv::ui::AskOpenFileName(
            this, QStringLiteral("File to run"), {},
            QStringLiteral("Executables (*.EXE)|*.EXE|All files (*.*)|*.*||"));
        // An empty name means the file dialog was cancelled.
        if (!file.isEmpty())
            LaunchFile(file.toStdString());
    });
    handle(32837, [] { OpenExternalHelpFile(); });
    handle(32841, [] {
        if (g_pTechProfile)
            LaunchFile(std::string(FixedText(g_pTechProfile->szWebBrowser)));
    });
    handle(10171, [this] { ShowHelpTopic(this, kHelpContents, 0); });
    for (int id : {10143, 10144, 10145})
        handle(id, [this, id] { RunHelpMenuCommand(this, id); });
    handle(ID_HOW_DO_I, [this] { OnHowDoI(); });
    // The range includes its last id, and each id is passed on unchanged as the topic number.
    for (int id = kFirstHowDoICommand; id <= kLastHowDoICommand; ++id)
        handle(id, [this, id] { OnHowDoITopic(id); });
}
