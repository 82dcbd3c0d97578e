/*
 * Shows the frame's menu commands by category and lets the user change how the tool bars look. The
 * dialog works on the caller's menu and options by reference: opening it copies the options into
 * the check boxes, and OK writes them back and applies them to the frame. Selecting a category row
 * refills the command list, so the row numbers tie Categories and CommandsOf together. Loading and
 * saving the options is left to the caller.
 */
#include "CCustomizeDlg.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QSettings>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <map>
#include <set>

namespace {

constexpr int kLargeIconSize = 32;

// The part of the menu text that SplitText puts first, without the & marks of the access keys.
QString Caption(const QString& text)
{
    return CommandBars::SplitText(text).first.remove(QLatin1Char('&'));
}

// Every command of the entries in menu order, each once.
void Collect(const std::vector<MenuEntry>& entries, QStringList& captions, std::set<int>& seen)
{
    for (const MenuEntry& entry : entries) {
        // An entry with items of its own is a submenu: its commands are listed, its own caption is
        // not.
        if (!entry.items.empty()) {
            Collect(entry.items, captions, seen);
            continue;
        }
        // Entries with id 0 are left out. A command met again under the same id is skipped, so its
        // first caption in menu order is the one listed.
        if (entry.id == 0 || !seen.insert(entry.id).second)
            continue;
        captions << Caption(entry.text);
    }
}

// Swallows the tips of a tool bar's buttons while ScreenTips are off.
class TipFilter : public QObject
{
public:
    using QObject::QObject;
    // Returning true stops the event before the watched widget sees it, so no tip appears; all
    // other events pass.
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::ToolTip; }
};

} // namespace

// The keys are built from the given name: "Bars" reads "Bars/Options/LargeIcons". Save must use
// the same keys, and the defaults here match those of the struct.
void CommandBarOptions::Load(QSettings& settings, const QString& name)
{
    bLargeIcons = settings.value(name + QStringLiteral("/Options/LargeIcons"), false).toBool();
    bShowScreenTips
        = settings.value(name + QStringLiteral("/Options/ShowScreenTips"), true).toBool();
}

void CommandBarOptions::Save(QSettings& settings, const QString& name) const
{
    settings.setValue(name + QStringLiteral("/Options/LargeIcons"), bLargeIcons);
    settings.setValue(name + QStringLiteral("/Options/ShowScreenTips"), bShowScreenTips);
}

// Can be called again at any time: the icon size is worked out afresh from the bar's style, and
// each bar keeps at most one filter, found again by its object name.
void CommandBarOptions::Apply(QMainWindow& frame) const
{
    for (QToolBar* bar : frame.findChildren<QToolBar*>()) {
        const int normal = bar->style()->pixelMetric(QStyle::PM_ToolBarIconSize, nullptr, bar);
        const int size = bLargeIcons ? kLargeIconSize : normal;
        bar->setIconSize(QSize(size, size));
        auto* filter
            = bar->findChild<TipFilter*>(QStringLiteral("TipFilter"), Qt::FindDirectChildrenOnly);
        if (!bShowScreenTips && !filter) {
            filter = new TipFilter(bar);
            filter->setObjectName(QStringLiteral("TipFilter"));
        }
        const auto buttons = bar->findChildren<QWidget*>();
        for (QWidget* button : buttons) {
            // Taking the filter off first means that a second Apply leaves it installed once,
            // while buttons added since the last call get it too.
            if (filter)
                button->removeEventFilter(filter);
            if (!bShowScreenTips)
                button->installEventFilter(filter);
        }
        // Deleted only after every button has let go of it; with no filter on the bar this deletes
        // null, which does nothing.
        if (bShowScreenTips)
            delete filter;
    }
}

// The menu and the options are kept as references, so both must outlive the dialog. The frame may
// be null; OK then only stores the options.
CCustomizeDlg::CCustomizeDlg(const std::vector<MenuEntry>& menu, CommandBarOptions& options,
                             QMainWindow* frame)
    : CDialog(frame, 300, 200), m_menu(menu), m_options(options), m_pFrame(frame)
{
    setWindowTitle(QStringLiteral("Customize"));
    setObjectName(QStringLiteral("CustomizeDlg"));
    m_pPages = AddControl<QTabWidget>(IDC_PAGES, 4, 4, 292, 172);

    auto* commands = new QWidget(m_pPages);
    commands->setObjectName(QStringLiteral("CommandsPage"));
    auto* layout = new QHBoxLayout(commands);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Categories:"), commands));
    m_pCategories = new QListWidget(commands);
    left->addWidget(m_pCategories);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Commands:"), commands));
    m_pCommands = new QListWidget(commands);
    right->addWidget(m_pCommands);
    layout->addLayout(left);
    layout->addLayout(right, 1);
    RegisterItem(IDC_CATEGORIES, m_pCategories);
    RegisterItem(IDC_COMMANDS, m_pCommands);
    m_pPages->addTab(commands, QStringLiteral("Commands"));

    auto* optionsPage = new QWidget(m_pPages);
    optionsPage->setObjectName(QStringLiteral("OptionsPage"));
    auto* optionsLayout = new QVBoxLayout(optionsPage);
    m_pLargeIcons = new QCheckBox(QStringLiteral("Large icons"), optionsPage);
    m_pScreenTips = new QCheckBox(QStringLiteral("Show ScreenTips on toolbars"), optionsPage);
    optionsLayout->addWidget(m_pLargeIcons);
    optionsLayout->addWidget(m_pScreenTips);
    optionsLayout->addStretch();
    RegisterItem(IDC_LARGE_ICONS, m_pLargeIcons);
    RegisterItem(IDC_SCREEN_TIPS, m_pScreenTips);
    m_pPages->addTab(optionsPage, QStringLiteral("Options"));

    AddButton(IDOK, QStringLiteral("OK"), 190, 182, 50, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 246, 182, 50, 14);
    // Connected before OnInitDialog runs, so that selecting the first row there also fills the
    // command list.
    connect(m_pCategories, &QListWidget::currentRowChanged, this,
            [this](int row) { ShowCategory(row); });
}

// The order here is the numbering CommandsOf expects. With five menus, rows 0 to 4 are the menus,
// 5 is "All Commands", 6 "Built-in Menus" and 7 "New Menu".
QStringList CCustomizeDlg::Categories() const
{
    QStringList categories;
    for (const MenuEntry& top : m_menu)
        categories << Caption(top.text);
    categories << QStringLiteral("All Commands") << QStringLiteral("Built-in Menus")
               << QStringLiteral("New Menu");
    return categories;
}

// A row outside the categories, such as the -1 a list reports when nothing is selected, gives an
// empty list.
QStringList CCustomizeDlg::CommandsOf(int category) const
{
    QStringList captions;
    std::set<int> seen;
    const int menus = static_cast<int>(m_menu.size());
    if (category >= 0 && category < menus) {
        Collect(m_menu[static_cast<size_t>(category)].items, captions, seen);
    } else if (category == menus) {
        Collect(m_menu, captions, seen);
        // Collect drops repeated ids only; two commands with different ids but the same caption
        // would still show twice. A single menu's list skips this step and keeps menu order.
        captions.removeDuplicates();
        captions.sort(Qt::CaseInsensitive);
    } else if (category == menus + 1) {
        for (const MenuEntry& top : m_menu)
            captions << Caption(top.text);
    } else if (category == menus + 2) {
        captions << QStringLiteral("New Menu");
    }
    return captions;
}

bool CCustomizeDlg::OnInitDialog()
{
    m_pCategories->addItems(Categories());
    m_pCategories->setCurrentRow(0);
    m_pLargeIcons->setChecked(m_options.bLargeIcons);
    m_pScreenTips->setChecked(m_options.bShowScreenTips);
    return true;
}

void CCustomizeDlg::ShowCategory(int category)
{
    m_pCommands->clear();
    m_pCommands->addItems(CommandsOf(category));
}

// The only place the dialog changes the caller's options, so leaving by Cancel keeps them as they
// were.
void CCustomizeDlg::OnOK()
{
    m_options.bLargeIcons = m_pLargeIcons->isChecked();
    m_options.bShowScreenTips = m_pScreenTips->isChecked();
    if (m_pFrame)
        m_options.Apply(*m_pFrame);
    CDialog::OnOK();
}
