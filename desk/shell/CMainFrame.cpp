/*
 * Builds the desk's main window and keeps its state between runs. OnCreate first makes sure a
 * technician profile is loaded, then creates the status bar, command bars, panes and central view,
 * and restores the saved layout last. Commands are registered through one local helper that
 * records their ids in m_handled, so that DisableUnhandled can afterwards grey every menu or tool
 * bar entry nobody handles. The main view, views pane and profile are reached through globals that
 * may be null, so most entry points test them first. On closing, views, placement and layout are
 * written back while the widgets still exist.
 */
#include "CMainFrame.h"

#include "CBPROFIL.h"
#include "CBSync.h"
#include "CDeskAboutDlg.h"
#include "CDeskApp.h"
#include "CDeskWindowHelpers.h"
#include "CLoadViewDlg.h"
#include "CNewsBoardDlg.h"
#include "CNotesDlg.h"
#include "CQvdeskView.h"
#include "CSolutionTreeDlg.h"
#include "CViewForm.h"
#include "CViewsPane.h"
#include "Cp1252.h"
#include "FrameCommands.h"
#include "FrameRights.h"
#include "MessageBox.h"
#include "RegistryFile.h"
#include "ReportDialogs.h"
#include "SystemSettings.h"
#include "TechProfile.h"

#include <QAction>
#include <QCloseEvent>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cstdio>

CMainFrame* g_pMainFrame = nullptr;

namespace {

// The placement record follows the Win32 WINDOWPLACEMENT numbering: SW_SHOWNORMAL,
// SW_SHOWMAXIMIZED and the WPF_RESTORETOMAXIMIZED flag.
constexpr uint32_t kShowNormal = 1;
constexpr uint32_t kShowMaximized = 3;
constexpr uint32_t kRestoreToMaximized = 2;
constexpr int kCustomize = 35001;

// Sets the loaded flag only after success, so a load that fails in the constructor is tried again
// by OnCreate.
bool LoadProfile()
{
    CBPROFIL profile;
    profile.BuildPaths();
    if (!profile.LoadCurrent())
        return false;
    g_bProfileLoaded = 1;
    return true;
}

// The "Frequent Tasks" panel: groups of links to commands.
QWidget* BuildTaskPanel(CommandBars& bars, QWidget* parent)
{
    struct Group
    {
        const char* caption;
        std::vector<std::pair<int, const char*>> items;
    };
    const Group groups[] = {
        {"New", {{32811, "Ticket Add"}, {32824, "Add User"}, {32826, "Add Location"}}},
        {"Edit", {{32812, "Ticket Edit"}, {32825, "Edit User"}, {32827, "Edit Location"}}},
        {"Search",
         {{32807, "User Call"},
          {32808, "Location Call"},
          {32809, "Equipment Call"},
          {32810, "Component Call"}}},
        {"Reports",
         {{10020, "Print Current View"}, {32778, "Reports"}, {10040, "Graph Current View"}}},
    };
    auto* panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("TaskPanel"));
    auto* layout = new QVBoxLayout(panel);
    for (const Group& group : groups) {
        auto* box = new QGroupBox(QString::fromLatin1(group.caption), panel);
        auto* links = new QVBoxLayout(box);
        for (const auto& [id, text] : group.items) {
            auto* link = new QToolButton(box);
            // The link shares the command's action, so clicking it runs the same handler as the
            // menu and it is greyed together with the menu entry. The bars must therefore exist
            // before this panel is built.
            QAction* action = bars.Action(id);
            link->setDefaultAction(action);
            // Set after setDefaultAction, which copies the action's own text onto the button.
            link->setText(QString::fromLatin1(text));
            link->setAutoRaise(true);
            links->addWidget(link);
        }
        layout->addWidget(box);
    }
    layout->addStretch();
    return panel;
}

} // namespace

// Publishes the frame through both global links before anything is built. A failed profile load is
// not reported here; OnCreate repeats it and returns false.
CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainFrame"));
    setWindowTitle(AppCaption());
    g_pMainFrame = this;
    SetMainWindowLink(this);
    // The skin is loaded only when this constructor loaded the profile itself. The cast reads the
    // low byte as a signed number, so 255 becomes -1, which is no skin index and leaves skinning
    // off.
    if (!g_bProfileLoaded && LoadProfile())
        LoadSkin(static_cast<int8_t>(g_pTechProfile->nSkin));
}

// Leaves the message bus first, since the bus outlives the frame. The two global links are cleared
// only if they still point here, so a frame created later keeps its own.
CMainFrame::~CMainFrame()
{
    SetMessageBus(nullptr);
    if (g_pMainFrame == this)
        g_pMainFrame = nullptr;
    if (MainWindowLink() == this)
        SetMainWindowLink(nullptr);
}

// Does nothing without a main view. The return target is stored before the load, and the temporary
// tab is added and marked only after it; a view without a tab control still loads.
void CMainFrame::ShowCallView(const ViewTreeEntry& entry, int returnKind, long recNo)
{
    if (!g_pMainView)
        return;
    g_pMainView->SetCallReturn(returnKind, recNo);
    g_pMainView->LoadView(entry, 1, nullptr, 1);
    if (CViewTabCtrl* tabs = g_pMainView->Tabs()) {
        tabs->InsertTemporaryTab(QString::fromLatin1(entry.szName));
        tabs->MarkTemporaryCurrent();
    }
}

long CMainFrame::MoveToAdjacentTicket(int direction)
{
    CTicketGrid* grid = g_pMainView ? g_pMainView->Grid() : nullptr;
    return grid ? grid->MoveToAdjacentTicket(direction) : -1;
}

CViewDef* CMainFrame::CurrentView()
{
    return g_pMainView ? g_pMainView->CurrentView() : nullptr;
}

// Null also when the main view exists but has no current view, so a caller that gets rows can rely
// on CurrentView() being set too.
CViewRows* CMainFrame::CurrentRows()
{
    return g_pMainView && g_pMainView->CurrentView() ? &g_pMainView->Rows() : nullptr;
}

// The order matters: the task panel takes its actions from the command bars, WatchViewTabs follows
// the creation of the central view, and the layout is restored only once the bars and docks it
// arranges exist. On false nothing has been built.
bool CMainFrame::OnCreate()
{
    if (!g_bProfileLoaded && !LoadProfile())
        return false;
    CreateStatusBar();
    CreateCommandBars();
    CreatePanes();
    auto* view = new CQvdeskView(this);
    setCentralWidget(view);
    view->OnCreate();
    WatchViewTabs();
    ApplyProfileTheme();
    LoadLayout();
    return true;
}

void CMainFrame::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    // Sample texts that set each pane's minimum width, plus 8 pixels, so ordinary counts do not
    // make the panes change size.
    const char* const sizing[] = {"Open: 99999", "WWWW Low 9999, High 9999",
                                  "WWWW Low 9999, High 9999", "Unassigned Low 9999, High 9999"};
    for (int i = 0; i < 4; ++i) {
        auto* pane = new QLabel(bar);
        // Gives Pane61204 to Pane61207. The docks use the same prefix, but Pane() searches for
        // QDockWidget only and cannot pick up these labels.
        pane->setObjectName(QStringLiteral("Pane%1").arg(61204 + i));
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(QString::fromLatin1(sizing[i]))
                              + 8);
        bar->addPermanentWidget(pane);
        // The status bar owns the labels; the array only borrows them for UpdateStatusPanes.
        m_apCountPanes[i] = pane;
    }
}

void CMainFrame::CreateCommandBars()
{
    m_pBars = std::make_unique<CommandBars>(this);
    // Only the value 1 selects the old menu; anything else gives menu 106. The reference is used
    // again below, so that only entries of the menu in use are checked for handlers.
    const auto& menu = g_pTechProfile->bOldStyleMenu == 1 ? MainMenu105() : MainMenu106();
    m_pBars->SetMenu(menu);
    m_pBars->AddToolBar(QStringLiteral("Standard Toolbar"), StandardToolbar());
    m_pBars->AddToolBar(QStringLiteral("External Programs"), ExternalProgramsToolbar());

    // Every command the frame runs must be registered through this helper. An id missing from
    // m_handled is disabled by DisableUnhandled below, even if it has been given a handler
    // directly on the bars.
    const auto handle = [this](int id, std::function<void()> handler) {
        m_handled.insert(id);
        // Rights are checked again here: the grid menu and the bars call some handlers directly.
        m_pBars->OnCommand(id, [id, handler = std::move(handler)] {
            if (CommandAvailable(id) && CheckCommandRight(id))
                handler();
        });
        if (HasFrameUpdate(id))
            m_pBars->OnUpdate(id, UpdateFrameCommand);
    };
    handle(57665, [this] { close(); });
    handle(10175, [this] {
        CDeskAboutDlg dialog(this);
        dialog.DoModal();
    });
    handle(10337, [this] {
        CContactUsDlg dialog(this);
        dialog.DoModal();
    });
    handle(32776, [this] {
        CNewsBoardDlg news(this);
        news.DoModal();
    });
    handle(10174, [this] { OnCheckForUpdates(); });
    // The position in the array is the theme number: 32904 at position 2 calls SetTheme(2), and
    // 10373 at position 5 calls SetTheme(5).
    const int themeCommands[] = {32902, 32903, 32904, 32906, 10352, 10373};
    for (int theme = 0; theme < 6; ++theme)
        handle(themeCommands[theme], [this, theme] { SetTheme(theme); });
    handle(59392, [this] {
        for (QToolBar* bar : findChildren<QToolBar*>())
            bar->setVisible(!bar->isVisible());
    });
    handle(59393, [this] { statusBar()->setVisible(!statusBar()->isVisible()); });
    handle(32806, [this] { OnQuickFind(); });
    handle(32812, [this] { OnTicketEdit(); });
    handle(32838, [this] {
        // Browsing only: nothing is handed back.
        CSolutionTreeDlg tree(this);
        tree.DoModal();
    });
    handle(32823, [this] { OnReturn(); });
    handle(32836, [this] {
        CNotesDlg notes(this);
        notes.DoModal();
    });
    // Reads the flag at each update, so SetReturnEnabled only stores a value and the button
    // follows at the next update.
    m_pBars->OnUpdate(32823, [this](CCmdUI& ui) { ui.Enable(m_bReturnEnabled != 0); });
    // The coded reports.
    SetReportHelpOpener(
        [](QWidget* window, int context) { ShowHelpTopic(window, kHelpContext, context); });
    handle(10021, [this] { RunManagementReports(this); });
    handle(10022, [this] { RunActionDueReports(this); });
    handle(10023, [this] { RunCategoryReports(this); });
    handle(10024, [this] { RunTicketReports(this); });
    handle(10359, [this] { OnLoadView(false); });
    handle(10355, [this] { OnLoadView(true); });
    // Modify Current View and Create New View run the views pane's sequences.
    handle(32816, [] {
        if (g_pViewForm && g_pViewsPane)
            g_pViewsPane->EditCurrentView();
    });
    handle(32817, [] {
        if (g_pViewsPane)
            g_pViewsPane->AddView();
    });
    handle(kCustomize, [this] { OnCustomize(); });
    // createPopupMenu puts this same action into the bars' context menu, so the text shows there
    // as well.
    m_pBars->Action(kCustomize)->setText(QStringLiteral("Customize..."));
    handle(10076, [this] { ShowPanels(true); });
    handle(10077, [this] { ShowPanels(false); });
    m_pBars->OnUpdate(59393, [this](CCmdUI& ui) { ui.SetCheck(statusBar()->isVisible()); });
    InstallShellCommands(handle);
    // The command is copied into the handler by an init capture, because a structured binding
    // cannot be captured by its plain name before C++20.
    for (const auto& [id, command] : FrameCommands())
        handle(id, [this, command = command] { command(this); });
    // Must come after the last handle call: an id registered later would already have been given
    // the disabling update.
    DisableUnhandled(menu);
    for (const auto* bar : {&StandardToolbar(), &ExternalProgramsToolbar()})
        for (const ToolEntry& button : *bar) {
            // Wraps the button in a one-entry menu list so the same recursive check serves tool
            // bars; the entries of its split menu are checked separately.
            DisableUnhandled({MenuEntry(button.id, button.text)});
            DisableUnhandled(button.split);
        }
    m_pBars->UpdateCommands();
}

// Without a central view or its tab control there is nothing to load into, so the dialog is not
// even shown. Cancelling changes nothing.
void CMainFrame::OnLoadView(bool newTab)
{
    auto* view = qobject_cast<CQvdeskView*>(centralWidget());
    if (!view || !view->Tabs())
        return;
    CLoadViewDlg dlg(this);
    if (newTab)
        dlg.SetTitle(QStringLiteral("Select a view for the new tab."));
    if (dlg.DoModal() != IDOK)
        return;
    if (newTab) {
        // Selecting the new tab loads its view.
        view->Tabs()->AddTab(dlg.m_strViewName, dlg.m_strFileName, 1);
        return;
    }
    view->Tabs()->SetCurrentTab(dlg.m_strViewName, dlg.m_strFileName);
    // Zeroed first, so the fields not set here are empty. The dialog gives the file name without
    // its extension: "OPEN" becomes "OPEN.VEW". snprintf cuts a name that is too long for the
    // field and still terminates it.
    ViewTreeEntry descriptor {};
    descriptor.cKind = 'V';
    std::snprintf(descriptor.szFileName, sizeof descriptor.szFileName, "%s.VEW",
                  dlg.m_strFileName.c_str());
    view->LoadView(descriptor, 1, nullptr, 1);
}

// Walks submenus first, whatever the id of the entry that holds them. Id 0 is no command and is
// skipped. The same id may turn up in the menu and on a tool bar, and then gets the same disabling
// update again.
void CMainFrame::DisableUnhandled(const std::vector<MenuEntry>& entries)
{
    for (const MenuEntry& entry : entries) {
        DisableUnhandled(entry.items);
        if (entry.id != 0 && !m_handled.count(entry.id))
            m_pBars->OnUpdate(entry.id, [](CCmdUI& ui) { ui.Enable(false); });
    }
}

void CMainFrame::CreatePanes()
{
    // Docks some content under an object name made from the id, the key by which Pane() finds it
    // again. The content is reparented, so the dock deletes it.
    const auto pane
        = [this](int id, const QString& caption, QWidget* content, Qt::DockWidgetArea area) {
              auto* dock = new QDockWidget(caption, this);
              dock->setObjectName(QStringLiteral("Pane%1").arg(id));
              content->setParent(dock);
              dock->setWidget(content);
              dock->resize(200, 120);
              addDockWidget(area, dock);
              return dock;
          };
    // The views pane and the view form are filled by the views; the frame gives them room.
    auto* viewsPane = new CViewsPane;
    QDockWidget* viewList
        = pane(kViewListPane, QStringLiteral("View List"), viewsPane, Qt::RightDockWidgetArea);
    QDockWidget* viewActions = pane(kViewActionsPane, QStringLiteral("View Actions"), new CViewForm,
                                    Qt::RightDockWidgetArea);
    // Called once both the list and the view form exist and are docked.
    viewsPane->OnCreate();
    splitDockWidget(viewList, viewActions, Qt::Vertical);
    pane(kTaskPane, QStringLiteral("Frequent Tasks"), BuildTaskPanel(*m_pBars, nullptr),
         Qt::LeftDockWidgetArea);
    // Only the task panel starts out visible; the Show Panels command or a restored layout can
    // bring these two back.
    viewList->hide();
    viewActions->hide();
    // The view list cannot be closed, only hidden by the panel commands.
    viewList->setFeatures(viewList->features() & ~QDockWidget::DockWidgetClosable);
}

// Null for an id without a dock. ShowPanels uses the result unchecked, which relies on CreatePanes
// having made all three panes.
QDockWidget* CMainFrame::Pane(int id) const
{
    return findChild<QDockWidget*>(QStringLiteral("Pane%1").arg(id));
}

void CMainFrame::ShowPanels(bool show)
{
    for (int id : {kViewListPane, kViewActionsPane, kTaskPane})
        Pane(id)->setVisible(show);
}

// With the flag at anything but 1, as before the first save, the store is not read and the
// arrangement just built stays. The bar options are applied between the two loads, so
// NormalLayout, read last, has the final say over the arrangement.
void CMainFrame::LoadLayout()
{
    if (g_pTechProfile->bPlacementSaved == 1) {
        const auto store = qv::data::OpenUserStore();
        m_pBars->LoadLayout(*store, QStringLiteral("CommandBars"));
        m_BarOptions.Load(*store, QStringLiteral("CommandBars"));
        m_BarOptions.Apply(*this);
        // A saved layout that does not load leaves the default one.
        m_pBars->LoadLayout(*store, QStringLiteral("NormalLayout"));
    }
    g_pTechProfile->bPlacementSaved = 1;
}

// Writes the same arrangement under both names that LoadLayout reads. The sync comes after all
// three saves so that it covers them all.
void CMainFrame::SaveLayout()
{
    const auto store = qv::data::OpenUserStore();
    m_pBars->SaveLayout(*store, QStringLiteral("NormalLayout"));
    m_pBars->SaveLayout(*store, QStringLiteral("CommandBars"));
    m_BarOptions.Save(*store, QStringLiteral("CommandBars"));
    qv::data::SyncStoreWrites(*store);
    g_pTechProfile->bPlacementSaved = 1;
}

// Needs a loaded profile. A non-zero length marks the record as filled, which is what
// ShowAtStartup tests.
void CMainFrame::SavePlacement()
{
    ProfileWindowPlacement& p = g_pTechProfile->placement;
    // A maximised window keeps its normal rectangle apart.
    const QRect normal = isMaximized() ? normalGeometry() : geometry();
    p = {};
    p.length = sizeof p;
    p.showCmd = isMaximized() ? kShowMaximized : kShowNormal;
    p.flags = isMaximized() ? kRestoreToMaximized : 0;
    p.rcNormalPosition[0] = normal.left();
    p.rcNormalPosition[1] = normal.top();
    // Right and bottom are stored as exclusive edges: left 100 and width 800 give 900.
    // QRect::right() would give 899, so the sum is used instead.
    p.rcNormalPosition[2] = normal.left() + normal.width();
    p.rcNormalPosition[3] = normal.top() + normal.height();
}

void CMainFrame::ActivateFrame()
{
    // Later calls only show the frame again, so polling is not started twice from here. The flag
    // is set before the first show, so a nested call during it also takes this branch.
    if (m_bActivated) {
        show();
        return;
    }
    m_bActivated = 1;
    showMaximized();
    UpdateStatusPanes();
    StartPolling();
}

void CMainFrame::ShowAtStartup()
{
    setWindowTitle(QStringLiteral("Quorvane"));
    const ProfileWindowPlacement& p = g_pTechProfile->placement;
    // A length of 0 means no placement was ever saved, so the window starts maximised.
    if (p.length == 0) {
        showMaximized();
        return;
    }
    // Turns the exclusive edges back into QRect's inclusive corner: 100 and 900 become 100 and
    // 899, again 800 wide. A rectangle of zeros ends at -1, is not valid and leaves the geometry
    // alone.
    const QRect normal(QPoint(p.rcNormalPosition[0], p.rcNormalPosition[1]),
                       QPoint(p.rcNormalPosition[2] - 1, p.rcNormalPosition[3] - 1));
    // Set before showMaximized, so that leaving the maximised state returns to this rectangle.
    if (normal.isValid())
        setGeometry(normal);
    if (p.showCmd == kShowMaximized)
        showMaximized();
    else
        showNormal();
}

// Needs the labels made by CreateStatusBar. One pair of variables receives each query's sums in
// turn, so each text must be set before the next query.
void CMainFrame::UpdateStatusPanes()
{
    CBSync& sync = g_CBSync();
    // Takes high before low, as the queries deliver them, but prints low first: high 3 and low 12
    // for JD read "JD Low 12, High 3".
    const auto sums = [](const QString& who, int high, int low) {
        return QStringLiteral("%1 Low %2, High %3").arg(who).arg(low).arg(high);
    };
    int high = 0, low = 0;
    m_apCountPanes[0]->setText(QStringLiteral("Open %1").arg(sync.GetOpenCount(0)));
    sync.GetTechPrioSums(g_szCurTechID, high, low);
    m_apCountPanes[1]->setText(sums(qv::os::FromCp1252(g_szCurTechID), high, low));
    sync.GetDeptPrioSums(g_szCurDept, high, low);
    m_apCountPanes[2]->setText(sums(qv::os::FromCp1252(g_szCurDept), high, low));
    sync.GetUnassignedPrioSums(high, low);
    m_apCountPanes[3]->setText(sums(QStringLiteral("Unassigned"), high, low));
    // repaint draws at once instead of waiting for the event loop, so the new counts show even if
    // the caller stays busy.
    for (QLabel* pane : m_apCountPanes)
        pane->repaint();
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // Everything saved here starts from the profile, so without one the window just closes. The
    // placement is taken before the base class handles the event, while the window still has its
    // on-screen state. No step here refuses the close.
    if (g_pTechProfile) {
        if (g_pMainView) {
            g_pMainView->SaveNewView();
            if (g_pMainView->Tabs())
                g_pMainView->Tabs()->SaveTabsToProfile();
        }
        if (g_pViewsPane)
            g_pViewsPane->SaveViewTree();
        SavePlacement();
        PostToListener(kListenerClosing);
        SaveLayout();
    }
    QMainWindow::closeEvent(event);
}

void CMainFrame::OnCustomize()
{
    // The categories are menu 106's, whichever menu the technician uses.
    CCustomizeDlg sheet(MainMenu106(), m_BarOptions, this);
    sheet.DoModal();
}

QMenu* CMainFrame::createPopupMenu()
{
    QMenu* menu = QMainWindow::createPopupMenu();
    // Qt returns null when the window has no docks or tool bars to list; Customize... is then
    // offered in a menu of its own.
    if (!menu)
        menu = new QMenu(this);
    menu->addSeparator();
    menu->addAction(m_pBars->Action(kCustomize));
    return menu;
}
