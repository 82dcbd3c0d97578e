/*
 * Builds the supervisor's main window and starts its maintenance and editing jobs. A click in the
 * task panel and a menu choice end in the same place: the panel's task id is mapped to a command
 * id, and that command's action is triggered, so both obey the same enabled state. Most handlers
 * only check their conditions and then hand over to RunSupervisorDialog, which does the actual
 * work. OnCreate has to run before the window is used, since it makes the command bars first and
 * the panel they refer to afterwards. Window position and bar layout are kept in the user's own
 * settings store and written on close.
 */
#include "SupervisorMainFrame.h"

#include "BeginningBalances.h"
#include "CBSync.h"
#include "CSettingsFile.h"
#include "CSupervisorApp.h"
#include "ChangeLogExtract.h"
#include "Cp1252.h"
#include "DeskPaths.h"
#include "MaintenanceRun.h"
#include "MessageBox.h"
#include "RegistryFile.h"
#include "SettingsEdit.h"
#include "SmallControls.h"
#include "StructureReport.h"
#include "SupervisorDialogs.h"
#include "SupervisorProfile.h"
#include "SupervisorHelpers.h"
#include "SupervisorSwitches.h"
#include "SystemSettings.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QVariant>

#include <cstdio>
#include <map>

namespace qv::overseer {

namespace {

// Shared by CheckNobodyOnline, OnArchive and OnPurge; OnResync has its own wording.
constexpr char kOnlineRefusal[] = "Technicians are on-line. Please have everyone log out!";

// The supervisor's own part of the user's settings store.
std::unique_ptr<QSettings> OpenSupervisorStore()
{
    return qv::data::OpenScopeStore(QSettings::UserScope, QStringLiteral("qvoverseer"));
}

// One line of the task panel: a group row becomes a heading, any other row a clickable link. The
// description is shown as the tooltip.
struct TaskRow
{
    int id;
    bool group;
    const char* caption;
    const char* description;
};

// The rows appear in the panel in this order. The ids are task ids, not command ids, so a new link
// also needs an entry in CommandOfTask or a click on it does nothing. Row 32928 uses the same
// number for both.
const TaskRow kTasks[] = {
    {3800, true, "Supervisor Edit Tasks", "These tasks change the way Quorvane operates"},
    {3801, false, "Options", "Allows editing of the Quorvane options"},
    {3802, false, "Technicians", "Maintain technician data"},
    {3803, false, "Field Names",
     "Change the names of the fields Quorvane displays on the screens and dialogs"},
    {3804, false, "Solution Tree",
     "Edit and fine tune the knowledge base of solutions Quorvane builds as you use it"},
    {3805, true, "Access Tasks", "These tasks control technician access to Quorvane"},
    {3806, false, "Lock/Unlock Files",
     "Temporarily block all access to the Quorvane files so special tasks can be run. This is "
     "a toggle to both Lock and Unlock."},
    {3807, false, "Reset Tech Login Flag",
     "When a technician has a power failure, he may be kept from returning to Quorvane. This "
     "function resets that."},
    {3808, true, "File Maintenance", "These tasks make the data base function efficiently"},
    {3809, false, "Resynchronize",
     "Bring the files back into synchronization after a disaster shutdown"},
    {3810, false, "Rebuild All Database Files", "Rebuild the Databases for better efficiency"},
    {3811, false, "Archive Ticket Database",
     "Move old closed tickets to the Archive to improve speed"},
    {3812, false, "Report Database File Structures", "Print an analysis of the Database files"},
    {3814, true, "Utilities", "These tasks offer functionality not frequently used"},
    {3815, false, "Print Import Field Lists",
     "Print a catalog of importable fields and rules for import of the field"},
    {3816, false, "Import Data",
     "Bring data from another source into Quorvane. The import files must be flat ASCII "
     "files."},
    {3817, false, "Export Data", "Produce a flat ASCII file for use by other utilities."},
    {3818, false, "Extract and View Log File",
     "Decode the technician log file and produce a text file which can be edited and printed, "
     "then the file is launched."},
    {3819, false, "Extract Log File",
     "Decode the technician log file and produce a text file which can be edited and printed."},
    {3820, false, "Clear Log File", "Clear the technician log file and start fresh"},
    {32928, false, "Edit NewsBoard File", ""},
    {3821, false, "Print Tables", "Print the lists maintained by supervisors."},
    {3822, false, "Calculate Billing Beginning Balances", ""},
};

// Status-bar prompts.
const std::map<int, const char*> kPrompts = {
    {3053, "Edit Options"},
    {3054, "Edit Technician Profiles"},
    {32774, "Edit Solution Tree"},
    {32796, "Import external data into Quorvane"},
    {32797, "Export data from Quorvane to external file"},
    {32798, "Print various memory tables"},
    {32799, "Print list of field requirements for import"},
    {32811, "Examine and repair tech defaults"},
    {32926, "Purge User and Location Databases"},
    {32928, "Edit NewsBoard File"},
};

// The id serves three purposes: it is the menu command, the theme value the panel remembers, and
// the key by which OnPanelTheme finds the margins.
struct PanelThemeRow
{
    int id;
    QMargins margins;
};
// Margins are in Qt's order of left, top, right, bottom, so 32762 leaves no space at the right
// edge.
const PanelThemeRow kPanelThemes[] = {
    {32761, {12, 12, 12, 12}}, {32762, {8, 8, 0, 8}},     {32763, {12, 12, 12, 12}},
    {32764, {12, 12, 12, 12}}, {32765, {12, 12, 12, 12}}, {32766, {12, 12, 12, 12}},
    {32767, {12, 12, 12, 12}},
};

// A group's caption drawn on a band from the description gradient's colours.
class GroupCaption : public QLabel
{
public:
    GroupCaption(const QString& text, QWidget* parent) : QLabel(text, parent)
    {
        QFont bold = font();
        bold.setBold(true);
        setFont(bold);
        setContentsMargins(8, 4, 8, 4);
        QPalette p = palette();
        p.setColor(QPalette::WindowText, Qt::white);
        setPalette(p);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        {
            // The painter lives in a block of its own so that it is finished before
            // QLabel::paintEvent opens another one on the same widget; Qt allows only one active
            // painter per widget. The band has to come first, or it would cover the text.
            QPainter painter(this);
            GradientFillRect(painter, rect(), g_PanelColours.descriptionSecond,
                             g_PanelColours.descriptionFirst, true);
        }
        QLabel::paintEvent(event);
    }
};

} // namespace

// The number is registered on the first call and kept in a static, so the sender and
// CMainFrame::event compare the same value. It can differ from one run to the next and must not be
// stored.
QEvent::Type OpenUdfPageEvent()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// ---- the view

CQvoverseerView::CQvoverseerView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("QvoverseerView"));
    // Tells Qt not to erase the background first, which obliges paintEvent to cover the whole
    // rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CQvoverseerView::paintEvent(QPaintEvent*)
{
    // Qt paints into a back buffer already, so resizing does not flicker.
    QPainter painter(this);
    // The active colour group is named explicitly, so the view keeps its colour when the window
    // loses the focus.
    painter.fillRect(rect(), palette().color(QPalette::Active, QPalette::Highlight));
}

// ---- the task panel

CTaskPanel::CTaskPanel(QWidget* parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("TaskPanel"));
    setAutoFillBackground(true);
    m_layout->setContentsMargins(m_margins);
    m_layout->setSpacing(2);
    // This stretch stays the last item and pushes the rows to the top. AddGroup and AddLinkItem
    // therefore insert at count() - 1, just before it.
    m_layout->addStretch(1);
}

void CTaskPanel::AddGroup(int id, const QString& caption, const QString& description)
{
    // With only the stretch in the layout the count is 1, so the first group gets no gap above it;
    // each later group does.
    if (m_layout->count() > 1)
        m_layout->insertSpacing(m_layout->count() - 1, m_nGroupSpacing);
    auto* title = new GroupCaption(caption, this);
    title->setObjectName(QStringLiteral("Task%1").arg(id));
    title->setToolTip(description);
    m_layout->insertWidget(m_layout->count() - 1, title);
}

void CTaskPanel::AddLinkItem(int id, const QString& caption, const QString& description)
{
    auto* link = new CHyperlinkStatic(this);
    // Item finds a row again by this name, for example "Task3801", so the ids must be unique among
    // groups and links alike.
    link->setObjectName(QStringLiteral("Task%1").arg(id));
    link->setText(caption);
    link->setToolTip(description);
    link->setContentsMargins(12, 1, 4, 1);
    link->SetLink(false, {}); // a click runs a command, not a target
    QPalette p = link->palette();
    p.setColor(QPalette::WindowText, QColor(0, 0, 255));
    link->setPalette(p);
    link->installEventFilter(this);
    m_layout->insertWidget(m_layout->count() - 1, link);
    // The event filter reads the id back from this property, which lets one filter serve all the
    // links.
    link->setProperty("taskId", id);
}

// Turns the release of the left button over a link into ItemClicked. The release is swallowed, so
// the link's own handling never sees it; all other events take the normal way.
bool CTaskPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        const QVariant id = watched->property("taskId");
        if (id.isValid())
            Q_EMIT ItemClicked(id.toInt());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QWidget* CTaskPanel::Item(int id) const
{
    return findChild<QWidget*>(QStringLiteral("Task%1").arg(id));
}

// The theme number is only remembered, for the menu's check mark; what changes the panel here is
// the margins.
void CTaskPanel::SetTheme(int theme, const QMargins& margins)
{
    m_nTheme = theme;
    m_margins = margins;
    m_layout->setContentsMargins(margins);
    update();
}

// ---- placement

bool ReadWindowPlacement(WindowPlacement& p, const QString& section)
{
    const auto store = OpenSupervisorStore();
    const QByteArray text
        = store->value(section + QStringLiteral("/WindowPos")).toString().toLatin1();
    // The extra character catches text after the tenth number. "0,1,0,0,0,0,10,20,810,620"
    // converts 10 items and is accepted; with a further ",5" the comma fills tail, the count is 11
    // and the text is refused. A missing value gives 0 or less than 10 items. After a refusal some
    // fields of p may already be overwritten, so the caller must not use them.
    char tail = 0;
    return std::sscanf(text.constData(), "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d%c", &p.flags, &p.showCmd,
                       &p.minX, &p.minY, &p.maxX, &p.maxY, &p.left, &p.top, &p.right, &p.bottom,
                       &tail)
        == 10;
}

void WriteWindowPlacement(const WindowPlacement& p, const QString& section)
{
    char text[160];
    // The order of the fields must match the sscanf in ReadWindowPlacement, since the text carries
    // no names. With 32-bit values the longest text is 117 characters, so 160 is enough.
    std::snprintf(text, sizeof text, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", p.flags, p.showCmd, p.minX,
                  p.minY, p.maxX, p.maxY, p.left, p.top, p.right, p.bottom);
    const auto store = OpenSupervisorStore();
    store->setValue(section + QStringLiteral("/WindowPos"), QString::fromLatin1(text));
    qv::data::SyncStoreWrites(*store);
}

// ---- the menu

const std::vector<MenuEntry>& SupervisorMenu128()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // An entry with a text and a list opens a submenu, one with an id and a text is a command;
    // Options is therefore a command directly on the menu bar. A doubled ampersand shows as a
    // single one, while a single one marks the access key.
    static const std::vector<MenuEntry> menu = {
        {QStringLiteral("&File"),
         {
             {32786, QStringLiteral("&Lock/Unlock Files")},
             {32787, QStringLiteral("Res&ynchronize")},
             {32788, QStringLiteral("Rese&t Tech Login flag")},
             {32811, QStringLiteral("Repair Tech Profile")},
             MenuSeparator(),
             {32789, QStringLiteral("&Archive Ticket Database")},
             {32926, QStringLiteral("Purge (Users && Locations)")},
             MenuSeparator(),
             {32925, QStringLiteral("Extract && View Log File")},
             {32790, QStringLiteral("E&xtract Log File")},
             {32791, QStringLiteral("C&lear Log File")},
             MenuSeparator(),
             {32795, QStringLiteral("&Calculate Billing Beginning Balances")},
             {32792, QStringLiteral("Rebuild &All Database Files")},
             {32794, QStringLiteral("&Report Database File Structures")},
             {QStringLiteral("View DB Structures"),
              {
                  {32801, QStringLiteral("Ticket")},
                  {32802, QStringLiteral("User")},
                  {32803, QStringLiteral("Location")},
                  {32804, QStringLiteral("Technician")},
                  {32805, QStringLiteral("Equipment")},
                  {32806, QStringLiteral("Equipment History")},
                  {32807, QStringLiteral("Component")},
                  {32808, QStringLiteral("Vendor")},
                  {32809, QStringLiteral("Knowledge Base")},
                  {32810, QStringLiteral("Archive")},
              }},
             MenuSeparator(),
             {32796, QStringLiteral("Import Data")},
             {32797, QStringLiteral("Export Data")},
             MenuSeparator(),
             {57665, QStringLiteral("E&xit")},
         }},
        {QStringLiteral("&Edit"),
         {
             {3054, QStringLiteral("Technicians")},
             {3057, QStringLiteral("Field Names")},
             {32774, QStringLiteral("Solution Tree")},
             {32928, QStringLiteral("NewsBoard File")},
             MenuSeparator(),
             {32920, QStringLiteral("User Names")},
             {32921, QStringLiteral("Location IDs")},
             {32923, QStringLiteral("Equipment IDs")},
             {32924, QStringLiteral("Vendor Names")},
         }},
        {3053, QStringLiteral("Options")},
        {QStringLiteral("&Print"),
         {
             {32798, QStringLiteral("Print Tables")},
             {32799, QStringLiteral("Print Import Field Lists")},
         }},
        {QStringLiteral("&Help"),
         {
             {QStringLiteral("TaskPanel"),
              {
                  {QStringLiteral("Theme"),
                   {
                       {32761, QStringLiteral("Office 2000")},
                       {32762, QStringLiteral("Office 2003")},
                       {32763, QStringLiteral("Native WinXP")},
                       {32764, QStringLiteral("Office 2000 Plain")},
                       {32765, QStringLiteral("Office XP Plain")},
                       {32766, QStringLiteral("Office 2003 Plain")},
                       {32767, QStringLiteral("Native WinXP Plain")},
                   }},
                  {32768, QStringLiteral("Animation")},
              }},
             MenuSeparator(),
             {57664, QStringLiteral("&About Quorvane Supervisor")},
         }},
    };
    return menu;
}

// ---- the frame

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("SupervisorMainFrame"));
}

CMainFrame::~CMainFrame() = default;

// The steps depend on one another: the saved bar layout can only be loaded once the command bars
// exist. The result tells whether the task panel was made.
bool CMainFrame::OnCreate()
{
    g_CBSync().SetFolder(g_szTableDir);
    // The logged-in technician's settings and fonts apply; made for him when he has none.
    if (!g_bProfileLoaded) {
        // The flag keeps a profile that is already loaded from being loaded again. It stays 0 when
        // loading fails, and the window is still built.
        CBPROFIL profile;
        if (profile.LoadCurrent())
            g_bProfileLoaded = 1;
    }
    CreateStatusBar();
    CreateCommandBars();
    CreateClient();
    const auto store = OpenSupervisorStore();
    m_pBars->LoadLayout(*store, QStringLiteral("CommandBars"));
    return m_pTaskPanel != nullptr;
}

void CMainFrame::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    for (const char* indicator : {"CAP", "NUM", "SCRL"}) {
        auto* pane = new QLabel(QString::fromLatin1(indicator), bar);
        pane->setObjectName(QStringLiteral("Indicator%1").arg(QString::fromLatin1(indicator)));
        // The panes start greyed out, which shows the key as off.
        pane->setEnabled(false);
        bar->addPermanentWidget(pane);
    }
    bar->showMessage(QStringLiteral("Ready"));
}

// Ties the command ids of the menu to handlers, prompts and check marks. It runs before
// CreateClient, so m_pTaskPanel is still null when UpdateCommands is called at the end; the update
// functions test for that.
void CMainFrame::CreateCommandBars()
{
    m_pBars = std::make_unique<CommandBars>(this, 0);
    m_pBars->SetMenu(SupervisorMenu128());
    for (const auto& [id, prompt] : kPrompts)
        m_pBars->Action(id)->setStatusTip(QString::fromLatin1(prompt));

    // Holds the commands whose handlers take no argument. Those that pass a table, a name kind or
    // a theme id are connected separately below.
    const std::map<int, void (CMainFrame::*)()> plain = {
        {32786, &CMainFrame::OnLockFiles},
        {32787, &CMainFrame::OnResync},
        {32788, &CMainFrame::OnAdmitTech},
        {32789, &CMainFrame::OnArchive},
        {32926, &CMainFrame::OnPurge},
        {32925, &CMainFrame::OnExtractViewLog},
        {32790, &CMainFrame::OnExtractLog},
        {32791, &CMainFrame::OnClearLog},
        {32795, &CMainFrame::OnBeginningBalances},
        {32792, &CMainFrame::OnRebuild},
        {32794, &CMainFrame::OnStructureReport},
        {32796, &CMainFrame::OnImport},
        {32797, &CMainFrame::OnExport},
        {3054, &CMainFrame::OnTechnicians},
        {3057, &CMainFrame::OnFieldNames},
        {32774, &CMainFrame::OnSolutionTree},
        {32928, &CMainFrame::OnNewsBoard},
        {3053, &CMainFrame::OnOptions},
        {32798, &CMainFrame::OnPrintTables},
        {32799, &CMainFrame::OnPrintFieldLists},
        {32768, &CMainFrame::OnAnimation},
    };
    // The init-capture copies the member pointer under its own name, because a structured binding
    // could not be captured directly before C++20. The copy also outlives this local map.
    for (const auto& [id, handler] : plain)
        m_pBars->OnCommand(id, [this, handler = handler] { (this->*handler)(); });
    // The View DB Structures ids are consecutive, so the table number is the id less 32800: 32801
    // opens table 1, Ticket, and 32810 table 10, Archive. Reordering those menu ids would open the
    // wrong table.
    for (int table = 1; table <= 10; ++table)
        m_pBars->OnCommand(32800 + table, [this, table] { OnViewTable(table); });
    // Pairs each rename command with the kind handed to the ChangeName dialog. The kinds are not
    // consecutive: 3 is not used here, so they can't be computed from the id.
    const std::pair<int, int> renames[] = {{32920, 1}, {32921, 2}, {32923, 4}, {32924, 5}};
    for (const auto& [id, kind] : renames)
        m_pBars->OnCommand(id, [this, kind = kind] { OnRenameKeys(kind); });
    for (const PanelThemeRow& row : kPanelThemes) {
        m_pBars->OnCommand(row.id, [this, id = row.id] { OnPanelTheme(id); });
        // Compares with the theme the panel holds now, so at most one entry of the Theme menu is
        // checked, and none while the panel does not exist.
        m_pBars->OnUpdate(row.id, [this, id = row.id](CCmdUI& ui) {
            ui.SetCheck(m_pTaskPanel && m_pTaskPanel->Theme() == id ? 1 : 0);
        });
    }
    m_pBars->OnUpdate(32768, [this](CCmdUI& ui) {
        ui.SetCheck(m_pTaskPanel && m_pTaskPanel->Animation() ? 1 : 0);
    });
    m_pBars->OnUpdate(32811, [](CCmdUI& ui) { ui.Enable(false); });
    m_pBars->OnCommand(57664, [this] { CSupervisorApp::OnAppAbout(this); });
    m_pBars->OnCommand(57665, [this] { close(); });
    m_pBars->UpdateCommands();
}

void CMainFrame::CreateClient()
{
    m_pSplitter = new QSplitter(Qt::Horizontal, this);
    m_pSplitter->setObjectName(QStringLiteral("Splitter"));
    auto* scroller = new QScrollArea(m_pSplitter);
    scroller->setWidgetResizable(true);
    // Made without a parent, because setWidget below hands the panel to the scroll area, which
    // then owns and deletes it.
    m_pTaskPanel = new CTaskPanel;
    QPalette back = m_pTaskPanel->palette();
    back.setColor(QPalette::Window, QColor(214, 223, 247));
    m_pTaskPanel->setPalette(back);
    for (const TaskRow& row : kTasks) {
        const QString caption = QString::fromLatin1(row.caption);
        const QString description = QString::fromLatin1(row.description);
        if (row.group)
            m_pTaskPanel->AddGroup(row.id, caption, description);
        else
            m_pTaskPanel->AddLinkItem(row.id, caption, description);
    }
    scroller->setWidget(m_pTaskPanel);
    // The panel knows only task ids; the translation to commands happens here, which keeps the
    // menu's numbers out of the panel.
    connect(m_pTaskPanel, &CTaskPanel::ItemClicked, this,
            [this](int id) { RunCommand(CommandOfTask(id)); });
    m_pView = new CQvoverseerView(m_pSplitter);
    // The order of these two calls fixes the sides: the panel is index 0 on the left, the view
    // index 1 on the right.
    m_pSplitter->addWidget(scroller);
    m_pSplitter->addWidget(m_pView);
    m_pSplitter->setSizes({300, 300});
    // Index 1 is the view, so extra width goes to it when the window grows, and the panel keeps
    // its size.
    m_pSplitter->setStretchFactor(1, 1);
    setCentralWidget(m_pSplitter);
}

// Gives the menu command of a panel link, for example 3057 for task 3803. Group headings and
// unknown ids give 0, which RunCommand ignores.
int CMainFrame::CommandOfTask(int taskId)
{
    static const std::map<int, int> commands = {
        {3801, 3053},  {3802, 3054},   {3803, 3057},  {3804, 32774}, {3806, 32786},
        {3807, 32788}, {3809, 32787},  {3810, 32792}, {3811, 32789}, {3812, 32794},
        {3815, 32799}, {3816, 32796},  {3817, 32797}, {3818, 32925}, {3819, 32790},
        {3820, 32791}, {32928, 32928}, {3821, 32798}, {3822, 32795},
    };
    const auto found = commands.find(taskId);
    return found == commands.end() ? 0 : found->second;
}

void CMainFrame::RunCommand(int id)
{
    if (id == 0)
        return;
    // The enabled states are refreshed first, because the test below would otherwise use those of
    // the last update. A disabled command is passed over without a message.
    m_pBars->UpdateCommands();
    QAction* action = m_pBars->Action(id);
    if (action->isEnabled())
        action->trigger();
}

void CMainFrame::ShowWithPlacement(unsigned defaultShow)
{
    setWindowTitle(QStringLiteral("Quorvane Supervisor"));
    WindowPlacement p;
    if (!m_strSection.isEmpty() && ReadWindowPlacement(p, m_strSection)) {
        // Set before the window is shown, so that a maximized or minimized window has this
        // rectangle to return to. Right and bottom lie one past the last pixel, as SavePlacement
        // stores them, so the differences are the full width and height.
        setGeometry(p.left, p.top, p.right - p.left, p.bottom - p.top);
        if (p.showCmd == SW_SHOWMAXIMIZED)
            showMaximized();
        else if (p.showCmd == SW_SHOWMINIMIZED)
            showMinimized();
        else
            showNormal();
        return;
    }
    // Without a stored placement only a request for maximized is honoured; every other value,
    // minimized included, shows a normal window.
    if (defaultShow == SW_SHOWMAXIMIZED)
        showMaximized();
    else
        showNormal();
}

void CMainFrame::SavePlacement()
{
    WindowPlacement p;
    // The normal rectangle is saved even while the window is maximized, so the size before
    // maximizing isn't lost. If Qt has none to offer, the current geometry is taken.
    const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    p.left = normal.left();
    p.top = normal.top();
    // QRect::right() is the last pixel inside, so one is added. A window at left 100 and 800 wide
    // has right() 899; 900 is stored, and reading it back gives 900 - 100 = 800. Without the
    // addition the window would shrink by a pixel at every start.
    p.right = normal.right() + 1;
    p.bottom = normal.bottom() + 1;
    p.flags = 0;
    p.showCmd = isMaximized() ? SW_SHOWMAXIMIZED : isMinimized() ? SW_SHOWMINIMIZED : SW_SHOWNORMAL;
    if (isMaximized())
        p.flags |= WPF_RESTORETOMAXIMIZED;
    WriteWindowPlacement(p, m_strSection);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    SavePlacement();
    // The bars exist only after OnCreate, so a window closed before that saves just its placement.
    if (m_pBars) {
        const auto store = OpenSupervisorStore();
        m_pBars->SaveLayout(*store, QStringLiteral("CommandBars"));
        qv::data::SyncStoreWrites(*store);
    }
    QMainWindow::closeEvent(event);
}

bool CMainFrame::event(QEvent* event)
{
    // The event only starts OnOpenUdfPage, which looks at the switches itself; nothing is read
    // from the event.
    if (event->type() == OpenUdfPageEvent()) {
        OnOpenUdfPage();
        return true;
    }
    return QMainWindow::event(event);
}

// ---- guards

bool CMainFrame::CheckNobodyOnline()
{
    // Refuses with a message while someone is on line. Otherwise it also closes the program's
    // tables as a side effect, so a caller must not rely on a table it had open before.
    if (ListOnlineTechnicians(nullptr) != 0) {
        AfxMessageBox(QString::fromLatin1(kOnlineRefusal), MB_ICONSTOP);
        return false;
    }
    CloseAllTables();
    return true;
}

int CMainFrame::LockFiles(int mode)
{
    return LockDataFiles(mode);
}

// ---- commands

void CMainFrame::OnOpenUdfPage()
{
    m_nStartPage = -1;
    // The loop does not stop at the first hit, so the last switch set in this order wins: with
    // both ticket and vendor set, the page is 66 and not 61. With no switch set the page stays -1
    // and the dialog is not opened.
    const std::pair<uint8_t, int> pages[] = {
        {g_Switches.bUdfTicket, 61},    {g_Switches.bUdfUser, 63},
        {g_Switches.bUdfLocation, 62},  {g_Switches.bUdfTechnician, 64},
        {g_Switches.bUdfEquipment, 65}, {g_Switches.bUdfVendor, 66},
    };
    for (const auto& [set, page] : pages)
        if (set)
            m_nStartPage = page;
    if (m_nStartPage != -1)
        OnOptions();
}

void CMainFrame::OnOptions()
{
    // The start page holds for one opening only. It goes back to -1 afterwards, so that a later
    // choice of Options from the menu does not land on the page asked for earlier.
    const int page = m_nStartPage;
    RunSupervisorDialog(SupervisorDialog::Options, this, page);
    m_nStartPage = -1;
}

void CMainFrame::OnLockFiles()
{
    RunSupervisorDialog(SupervisorDialog::LockControl, nullptr);
}

void CMainFrame::OnResync()
{
    // Here the check for technicians comes before the backup question, so nobody is asked about a
    // backup for a job that can't run. Archive and purge ask first and check afterwards.
    if (ListOnlineTechnicians(nullptr) != 0) {
        AfxMessageBox(QStringLiteral("Technicians are on-line. Resync NOT DONE!!!!"), MB_ICONSTOP);
        return;
    }
    if (!ConfirmBackup()) {
        AfxMessageBox(QStringLiteral("Resync canceled"), MB_ICONSTOP);
        return;
    }
    RunSupervisorDialog(SupervisorDialog::Resync, nullptr);
}

void CMainFrame::OnAdmitTech()
{
    RunSupervisorDialog(SupervisorDialog::AdmitTech, nullptr);
}

void CMainFrame::OnArchive()
{
    if (!ConfirmBackup()) {
        AfxMessageBox(QStringLiteral("Archive canceled"), MB_ICONSTOP);
        return;
    }
    // Checked after the question is answered, so a technician who logged in while it was on the
    // screen is noticed too.
    if (ListOnlineTechnicians(nullptr) != 0) {
        AfxMessageBox(QString::fromLatin1(kOnlineRefusal), MB_ICONSTOP);
        return;
    }
    RunSupervisorDialog(SupervisorDialog::Archive, nullptr);
}

void CMainFrame::OnPurge()
{
    if (!ConfirmBackup()) {
        AfxMessageBox(QStringLiteral("Advanced purge canceled"), MB_ICONSTOP);
        return;
    }
    // Unlike the resync and archive commands, this one asks the sync object directly, where the
    // answer 1 means that someone is on line.
    if (g_CBSync().AnyoneOnline() == 1) {
        AfxMessageBox(QString::fromLatin1(kOnlineRefusal), MB_ICONSTOP);
        return;
    }
    RunSupervisorDialog(SupervisorDialog::Purge, nullptr);
}

void CMainFrame::OnExtractViewLog()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int extracted = ExtractChangeLog(0);
    // Qt keeps override cursors on a stack, so each set needs its restore. It is done before the
    // result is tested, so the wait cursor is gone on either path; the text file is opened only
    // when the extraction returned 1.
    QApplication::restoreOverrideCursor();
    if (extracted == 1)
        LaunchFile(HostDataPath("LOG.TXT"));
}

void CMainFrame::OnExtractLog()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ExtractChangeLog(1);
    QApplication::restoreOverrideCursor();
}

void CMainFrame::OnClearLog()
{
    ClearChangeLog();
}

void CMainFrame::OnBeginningBalances()
{
    ShowOutcome(CalcBeginningBalances());
}

void CMainFrame::OnRebuild()
{
    RunSupervisorDialog(SupervisorDialog::Rebuild, nullptr);
}

void CMainFrame::OnStructureReport()
{
    if (!CheckNobodyOnline())
        return;
    WriteStructureReport(g_SystemSettings.bSimpleBilling);
}

void CMainFrame::OnViewTable(int table)
{
    if (!CheckNobodyOnline())
        return;
    // The table number, 1 to 10, travels as the dialog's last argument; one dialog kind serves all
    // the tables.
    RunSupervisorDialog(SupervisorDialog::DatabaseTable, nullptr, table);
}

void CMainFrame::OnImport()
{
    RunSupervisorDialog(SupervisorDialog::Import, nullptr);
}

void CMainFrame::OnExport()
{
    RunSupervisorDialog(SupervisorDialog::Export, nullptr);
}

void CMainFrame::OnTechnicians()
{
    RunSupervisorDialog(SupervisorDialog::Technicians, nullptr);
}

void CMainFrame::OnFieldNames()
{
    // The editor starts from the file as it is and OK writes only the captions it changed, so
    // that what other programs stored meanwhile stays.
    CSettingsEdit edit;
    // Any result other than IDOK ends in Restore, so closing the dialog in another way also counts
    // as cancelling.
    if (RunSupervisorDialog(SupervisorDialog::FieldNames, nullptr) == IDOK)
        edit.Commit();
    else
        edit.Restore();
}

void CMainFrame::OnSolutionTree()
{
    RunSupervisorDialog(SupervisorDialog::SolutionTree, nullptr);
}

void CMainFrame::OnNewsBoard()
{
    LaunchFile(HostDataPath("NEWS.RTF"));
}

void CMainFrame::OnRenameKeys(int kind)
{
    // The state is noted before the lock is taken, as afterwards the two cases could not be told
    // apart. LockFiles(1) gives 0 when the user cancels, and then no name is changed.
    const bool lockedBefore = g_CBSync().FilesLocked() == 1;
    if (!lockedBefore && LockFiles(1) == 0)
        return;
    RunSupervisorDialog(SupervisorDialog::ChangeName, nullptr, kind);
    // A lock that was there before belongs to the Lock/Unlock dialog and stays.
    if (!lockedBefore)
        LockFiles(0);
}

void CMainFrame::OnPrintTables()
{
    RunSupervisorDialog(SupervisorDialog::PrintTables, nullptr);
}

void CMainFrame::OnPrintFieldLists()
{
    RunSupervisorDialog(SupervisorDialog::PrintFieldLists, nullptr, 1);
}

void CMainFrame::OnPanelTheme(int id)
{
    // An id without a row changes nothing. The commands are updated afterwards so that the check
    // mark moves to the new theme.
    for (const PanelThemeRow& row : kPanelThemes)
        if (row.id == id)
            m_pTaskPanel->SetTheme(id, row.margins);
    m_pBars->UpdateCommands();
    update();
}

void CMainFrame::OnAnimation()
{
    m_pTaskPanel->SetAnimation(!m_pTaskPanel->Animation());
    m_pBars->UpdateCommands();
}

// Runs the rebuild as the conversion step. Every result but IDCANCEL counts as going on; on cancel
// the user is told to back up and start over, the window is closed, and false tells the caller to
// stop. The close passes through closeEvent, so placement and bar layout are saved here too.
bool CMainFrame::ConvertToRelease8()
{
    if (RunSupervisorDialog(SupervisorDialog::Rebuild, nullptr) != IDCANCEL)
        return true;
    AfxMessageBox(QStringLiteral(
        "Back up your entire Quorvane directory and subdirectories and start over."));
    close();
    return false;
}

} // namespace qv::overseer
