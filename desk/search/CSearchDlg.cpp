/*
 * Drives a search dialog over a record cache: it turns the controls' state into members of the
 * search core, asks the core for matching rows and hands them to the list's model. Opening goes in
 * a fixed order, from controls and command bars through stored settings, columns and cache to the
 * first fill, and m_bReady holds back filling and selection handling until the cache is in. Each
 * change of key or option then runs FillList, whose selection change updates the component list
 * and the commands. Menus, tool bar, accelerators and context menu meet in RunCommand. Rows are
 * pointers to cache entries, so they must be dropped before a reload.
 */
#include "CSearchDlg.h"

#include "CommandBars.h"
#include "Cp1252.h"
#include "EngineContext.h"
#include "FieldCaptions.h"
#include "GdiTypes.h"
#include "SearchListModel.h"
#include "SearchOpeners.h"
#include "SystemSettings.h"
#include "TechProfile.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <numeric>

using qv::os::FromCp1252;
using qv::os::ToCp1252;

namespace {

// A caption id's text, its default while none is set.
QString CaptionText(int id)
{
    std::string caption = GetFieldCaption(id, 0);
    if (caption.empty())
        caption = DefaultFieldCaption(id);
    return FromCp1252(caption);
}

QColor FromColorRef(COLORREF c)
{
    // A COLORREF keeps red in its lowest byte, so 0x0000FF is pure red here; handing the number to
    // QColor as it stands would swap red and blue.
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The keys of the accelerator table: the key edit leaves them to the commands.
bool IsAcceleratorKey(const QKeyEvent& key)
{
    // The keypad flag is masked out because it tells where a key sits, not what is held with it.
    // The comparisons below are exact, so Ctrl+Shift+A is not an accelerator key and stays with
    // the edit.
    const auto mods = key.modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::ControlModifier)
        return key.key() == Qt::Key_A || key.key() == Qt::Key_E || key.key() == Qt::Key_D;
    return mods == Qt::NoModifier && (key.key() == Qt::Key_F5 || key.key() == Qt::Key_F1);
}

bool IsListStepKey(int key)
{
    // Home, End, Left and Right are left out, since they move the cursor within the key text.
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp
        || key == Qt::Key_PageDown;
}

// The row's first field, which names the record in the delete question.
std::string FirstField(const SearchRow& row)
{
    // The branch is chosen at compile time for each pointer type the row can hold. A type not
    // named here falls to the last branch and must have a strName, or this stops compiling.
    return std::visit(
        [](auto* e) -> std::string {
            using Entry = std::remove_cv_t<std::remove_pointer_t<decltype(e)>>;
            if constexpr (std::is_same_v<Entry, CUserSummary>)
                return e->strName;
            else if constexpr (std::is_same_v<Entry, CLocationSummary>)
                return e->strLocationID;
            else if constexpr (std::is_same_v<Entry, CTechnicianSummary>)
                return e->strHelpDeskID;
            else if constexpr (std::is_same_v<Entry, CEquipmentSummary>)
                return e->strEquipID;
            else if constexpr (std::is_same_v<Entry, CComponentRecord>)
                return e->strEquipID;
            else
                return e->strName;
        },
        row);
}

// Gives the table that DeleteRow deletes from. Users have no case of their own: they, and a kind
// added without a case, end up at the user table.
CCBase& TableOf(SearchKind kind)
{
    switch (kind) {
    case SearchKind::Locations:
        return g_CBLoc();
    case SearchKind::Technicians:
        return g_CBTech();
    case SearchKind::Equipment:
        return g_CBEQUP();
    case SearchKind::Components:
        return g_CBCMPNT();
    case SearchKind::Vendors:
        return g_CBVend();
    default:
        return g_CBUser();
    }
}

// A stored equipment item as the start of a new one: every field but the id; dates only when
// they hold a date.
CEquipmentRecord EquipmentCopy(const CEquipmentRecord& stored)
{
    // Its only use is to supply the dates of a fresh record, which replace stored dates whose
    // status is not valid.
    const CEquipmentRecord blank;
    CEquipmentRecord copy = stored;
    copy.strEquipID.clear();
    // Pointers to members let one loop treat the seven date fields alike; a new date field has to
    // be added to this list to get the same check.
    for (COleDateTime CEquipmentRecord::*date :
         {&CEquipmentRecord::dtPurchDate, &CEquipmentRecord::dtWrntExpire,
          &CEquipmentRecord::dtLeaseExpir, &CEquipmentRecord::dtRenewDate,
          &CEquipmentRecord::dtLastMaint, &CEquipmentRecord::dtNextMaint,
          &CEquipmentRecord::dtRepairDate})
        if ((copy.*date).GetStatus() != COleDateTime::valid)
            copy.*date = blank.*date;
    for (int i = 0; i < 3; ++i)
        if (copy.udf.UDFD[i].GetStatus() != COleDateTime::valid)
            copy.udf.UDFD[i] = blank.udf.UDFD[i];
    // The flags and the record number of the stored item came along with the whole-record copy.
    // They are set back to those of a new record, so the copy no longer refers to the record it
    // was made from.
    copy.bNew = 1;
    copy.bChanged = 0;
    copy.bDeleted = 0;
    copy.nRecNo = -1;
    return copy;
}

// Works the other way round from EquipmentCopy: it starts with an empty record and takes over five
// named fields, so a field added to the record later is not duplicated until it is listed here.
// The equipment id is kept, which leaves the copy with the same piece of equipment.
CComponentRecord ComponentCopy(const CComponentRecord& stored)
{
    CComponentRecord copy;
    copy.strEquipID = stored.strEquipID;
    copy.strType = stored.strType;
    copy.strCID = stored.strCID;
    copy.strDesc = stored.strDesc;
    copy.strSerNo = stored.strSerNo;
    copy.bNew = 1;
    return copy;
}

// Puts the header's sections into the order given as column numbers by display position.
void ApplyOrder(QHeaderView* header, const std::vector<int>& order)
{
    // Going from left to right, each step fixes position v and later steps move sections only from
    // the right of it. For {2, 1, 0} on three columns, column 2 moves to the front giving 2, 0, 1,
    // then column 1 moves to position 1 giving 2, 1, 0, and the last step changes nothing. The
    // order must name each column once.
    for (int v = 0; v < static_cast<int>(order.size()); ++v)
        header->moveSection(header->visualIndex(order[static_cast<size_t>(v)]), v);
}

} // namespace

CSearchDlg::CSearchDlg(int mode, int browse, int multiSelect, QWidget* parent)
    : CDialog(parent, 470, 300), CSearchCore(mode), m_bBrowse(browse)
{
    setObjectName(QStringLiteral("SearchDlg"));
    m_bMultiSelect = multiSelect;
    // The controls are made here and not in OnInitDialog, so the list and key pointers are valid
    // as soon as the dialog exists. The command bars, titles and rows follow in OnInitDialog.
    CreateControls();
}

CSearchDlg::~CSearchDlg()
{
    // The bars, views and models reach into the search core and the caches; they go first.
    m_bReady = false;
    delete m_pBarHost;
    // With m_bReady cleared, a selection change sent while the views go down returns at once from
    // OnMainSelectionChange. Each view is deleted ahead of its model, so it never looks at a model
    // that is gone.
    delete m_pComponentList;
    delete m_pList;
    delete m_pComponentModel;
    delete m_pModel;
}

QWidget* CSearchDlg::BarHost() const
{
    return m_pBarHost;
}

void CSearchDlg::CreateControls()
{
    auto* keyGroup = AddControl<QGroupBox>(IDC_KEY_GROUP, 7, 3, 262, 68);
    keyGroup->setTitle(QStringLiteral("Enter a Search Key"));
    m_pKey = AddControl<QLineEdit>(IDC_SEARCH_KEY, 14, 15, 248, 12);
    auto* starting = AddControl<QRadioButton>(IDC_STARTING, 14, 31, 140, 10);
    starting->setText(QStringLiteral("Items STARTING with Search Key"));
    auto* containing = AddControl<QRadioButton>(IDC_CONTAINING, 14, 43, 140, 10);
    containing->setText(QStringLiteral("Items CONTAINING Search Key"));
    auto* blanks = AddControl<QCheckBox>(IDC_INCLUDE_BLANKS, 165, 31, 97, 10);
    blanks->setText(QStringLiteral("Include Blanks"));
    auto* ignoreCase = AddControl<QCheckBox>(IDC_IGNORE_CASE, 165, 43, 97, 10);
    ignoreCase->setText(QStringLiteral("Ignore Case"));
    auto* phonetic = AddControl<QCheckBox>(IDC_PHONETIC, 165, 55, 97, 10);
    phonetic->setText(QStringLiteral("Phonetic Search"));

    auto* byGroup = AddControl<QGroupBox>(IDC_SEARCH_BY_GROUP, 276, 3, 125, 32);
    byGroup->setTitle(QStringLiteral("Key to Search"));
    m_pSearchBy = AddControl<QComboBox>(IDC_SEARCH_BY, 283, 15, 111, 120);
    // Made hidden; OnInitDialog shows it when another search of the same type is open.
    m_pWarning = AddStatic(
        QStringLiteral(
            "* More than one search of this type is running.  Some actions are disabled."),
        276, 39, 125, 30, IDC_SEVERAL_SEARCHES);
    m_pWarning->setWordWrap(true);
    m_pWarning->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pWarning->hide();

    AddButton(IDOK, QStringLiteral("OK"), 410, 7, 53, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 410, 25, 53, 14);
    QPushButton* help = AddButton(IDC_HELP, QStringLiteral("Help"), 410, 43, 53, 14);
    connect(help, &QPushButton::clicked, this, [this] { OnHelp(); });

    m_pList = AddControl<QTableView>(IDC_LIST, 7, 76, 456, 217);
    m_pModel = new CSearchListModel(*this, this);
    m_pList->setModel(m_pModel);
    m_pList->setItemDelegate(new CSearchRowDelegate(*this, m_pList, true));
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setShowGrid(false);
    m_pList->setWordWrap(false);
    m_pList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pList->verticalHeader()->hide();
    // The row height follows the font with 4 pixels to spare. The component list below uses the
    // same figure, so the rows of both lists match.
    m_pList->verticalHeader()->setDefaultSectionSize(m_pList->fontMetrics().height() + 4);
    m_pList->setContextMenuPolicy(Qt::CustomContextMenu);
    QHeaderView* header = m_pList->horizontalHeader();
    // Columns can be dragged, so the place of a column on screen and its number in the model
    // differ; code that works with positions has to go through visualIndex and logicalIndex.
    header->setSectionsMovable(true);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    // Section -1 means no arrow; ShowSortArrow sets one once the rows have been sorted.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // Takes the same rectangle as the main list and stays hidden. Only the mode that shows
    // equipment with components calls SetUpComponentList, which divides the area between the two.
    m_pComponentList = AddControl<QTableView>(IDC_COMPONENT_LIST, 7, 76, 456, 217);
    m_pComponentModel = new CComponentListModel(this);
    m_pComponentList->setModel(m_pComponentModel);
    m_pComponentList->setItemDelegate(new CSearchRowDelegate(*this, m_pComponentList, false));
    m_pComponentList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pComponentList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pComponentList->setShowGrid(false);
    m_pComponentList->setWordWrap(false);
    m_pComponentList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pComponentList->verticalHeader()->hide();
    m_pComponentList->verticalHeader()->setDefaultSectionSize(m_pList->fontMetrics().height() + 4);
    // The component list has no sorting, so its headers do not react to clicks.
    m_pComponentList->horizontalHeader()->setSectionsClickable(false);
    m_pComponentList->horizontalHeader()->setHighlightSections(false);
    m_pComponentList->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_pComponentList->hide();

    connect(m_pKey, &QLineEdit::textChanged, this, [this] { OnKeyChange(); });
    // The clicked signal comes from the user and not from setChecked, so a box set from code does
    // not start a search. The handler reads the boxes afresh, which lets these four share it.
    for (int id : {IDC_INCLUDE_BLANKS, IDC_IGNORE_CASE, IDC_STARTING, IDC_CONTAINING})
        connect(Item<QAbstractButton>(id), &QAbstractButton::clicked, this,
                [this] { OnOptionChange(); });
    connect(phonetic, &QAbstractButton::clicked, this, [this] { OnPhoneticClicked(); });
    // The activated signal is sent when the user picks an entry, not on setCurrentIndex, so
    // InitSearch can preset the box without moving columns or sorting.
    connect(m_pSearchBy, &QComboBox::activated, this,
            [this](int index) { OnSearchByChange(index); });
    connect(header, &QHeaderView::sectionClicked, this,
            [this](int column) { OnHeaderClick(column); });
    // The selection model is created by setModel, so this has to come after it. Another setModel
    // call would install a new selection model and this connection would no longer serve the list.
    connect(m_pList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { OnMainSelectionChange(); });
    connect(m_pList, &QTableView::doubleClicked, this, [this] { OnOK(); });
    connect(m_pComponentList, &QTableView::doubleClicked, this, [this] { OnOK(); });
    connect(m_pList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { ShowContextMenu(pos); });
    m_pKey->installEventFilter(this);
    m_pList->installEventFilter(this);
}

void CSearchDlg::CreateCommandBars()
{
    const SearchKind kind = Kind();
    // The same command has a different id for each kind of search. Menu, tool bar, handlers and
    // updates below must all build their ids through this helper, or an entry would have no
    // handler.
    const auto id = [kind](SearchCommand command) { return SearchCommandId(kind, command); };
    // A main window only hosts the bars; it always starts as a window of its own.
    m_pBarHost = new QMainWindow(this);
    m_pBarHost->setWindowFlags(Qt::Widget);
    m_pBarHost->setObjectName(QStringLiteral("SearchBars"));
    // The bars update when their menus open and when the dialog's state changes.
    m_pBars = new CommandBars(m_pBarHost, 250);
    using M = MenuEntry;
    m_pBars->SetMenu({
        M("&File",
          {M(id(kSearchAdd), "Add\tCtrl+A"), M(id(kSearchDuplicate), "Duplicate..."),
           M(id(kSearchEdit), "Edit\tCtrl+E"), MenuSeparator(),
           M(id(kSearchDelete), "Delete\tCtrl+D")}),
        M("&View",
          {M(id(kSearchResetColumnList), "Reset Column List"),
           M(id(kSearchResetColumnWidths), "Reset Column Widths"), MenuSeparator(),
           M(id(kSearchRefresh), "Refresh\tF5")}),
        M("&Help",
          {M(kSearchHelpContents, "Contents"), M(kSearchHelpIndex, "Index"),
           M(kSearchHelpSearch, "Search"), MenuSeparator(),
           M(kSearchHelpCommand, "About this screen\tF1")}),
    });
    QStyle* s = style();
    QToolBar* tools = m_pBars->AddToolBar(
        QStringLiteral("Search Tools"),
        {ToolEntry(id(kSearchAdd), QStringLiteral("Add"), s->standardIcon(QStyle::SP_FileIcon)),
         ToolEntry(id(kSearchEdit), QStringLiteral("Edit"),
                   s->standardIcon(QStyle::SP_FileDialogDetailedView)),
         ToolEntry(id(kSearchDelete), QStringLiteral("Delete"),
                   s->standardIcon(QStyle::SP_TrashIcon)),
         ToolEntry(id(kSearchRefresh), QStringLiteral("Refresh"),
                   s->standardIcon(QStyle::SP_BrowserReload)),
         ToolEntry(kSearchHelpCommand, QStringLiteral("About this screen"),
                   s->standardIcon(QStyle::SP_DialogHelpButton))});
    tools->setMovable(false);
    tools->setFloatable(false);
    tools->setIconSize(QSize(16, 16));
    for (QToolButton* button : tools->findChildren<QToolButton*>())
        button->setFixedSize(25, 25);

    // Ties each command number from 0 up to kSearchCommands to RunCommand, so a new command needs
    // a case there but no extra line here. Help has one id for every kind and is tied separately
    // below.
    for (int c = 0; c < kSearchCommands; ++c) {
        const auto command = static_cast<SearchCommand>(c);
        m_pBars->OnCommand(id(command), [this, command] { RunCommand(command); });
    }
    m_pBars->OnCommand(kSearchHelpCommand, [this] { OnHelp(); });
    // The state is worked out anew at each update instead of being kept, so the entries follow
    // another search of this type being opened or closed. The lambda holds nothing but this
    // pointer and can be copied into each handler.
    const auto state
        = [this] { return SearchBarState(Kind(), IsSoleSearch() != 0, HasSearchOpener(Kind())); };
    m_pBars->OnUpdate(id(kSearchAdd), [state](CCmdUI& ui) { ui.Enable(state().add); });
    m_pBars->OnUpdate(id(kSearchDuplicate), [state](CCmdUI& ui) { ui.Enable(state().duplicate); });
    m_pBars->OnUpdate(id(kSearchEdit), [state](CCmdUI& ui) { ui.Enable(state().edit); });
    m_pBars->OnUpdate(id(kSearchDelete), [state](CCmdUI& ui) { ui.Enable(state().remove); });
    m_pBars->OnUpdate(id(kSearchRefresh), [state](CCmdUI& ui) { ui.Enable(state().refresh); });
    // The help menu's first entries have no action here.
    for (int help : {kSearchHelpContents, kSearchHelpIndex, kSearchHelpSearch})
        m_pBars->OnUpdate(help, [](CCmdUI& ui) { ui.Enable(false); });

    // The bars go above the controls; the dialog grows by their height.
    const int height = m_pBarHost->menuBar()->sizeHint().height() + tools->sizeHint().height();
    // Only direct children are moved, because deeper widgets travel with their parents and would
    // otherwise be shifted twice. With a menu bar of 22 pixels and a tool bar of 28, a control at
    // y 10 goes to y 60. The host is left out since it fills the space gained.
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child != m_pBarHost)
            child->move(child->x(), child->y() + height);
    // The local height hides the widget's method of that name, hence the explicit this.
    resize(width(), this->height() + height);
    m_pBarHost->setGeometry(0, 0, width(), height);
    m_pBarHost->show();
}

void CSearchDlg::SetUpComponentList()
{
    // The component list takes the lowest 120 pixels of the list area; the main list gives up
    // 125.
    const QRect area = m_pList->geometry();
    // With an area 400 pixels high, the main list keeps 275 and the component list starts 280
    // below the top and is 120 high, which leaves a gap of 5 pixels.
    m_pList->setGeometry(area.x(), area.y(), area.width(), area.height() - 125);
    m_pComponentList->setGeometry(area.x(), area.y() + area.height() - 120, area.width(), 120);
    QStringList captions;
    // These five captions set the number of columns; the width loop, the order vectors and the
    // identity order below all count on five.
    for (int id : {2300, 2334, 2335, 2336, 2337})
        captions << CaptionText(id);
    m_pComponentModel->SetColumns(captions);
    int order[kSearchColumnSlots];
    int widths[kSearchColumnSlots];
    LoadComponentLayout(order, widths);
    // A stored width of zero or less becomes 10 pixels, so the column can still be seen and
    // dragged wider.
    for (int c = 0; c < 5; ++c)
        m_pComponentList->setColumnWidth(c, widths[c] > 0 ? widths[c] : 10);
    std::vector<int> columns(order, order + 5);
    // The stored order is used only if it is a permutation of 0 to 4. {1, 0, 2, 3, 4} sorts to the
    // identity and is applied, whereas {0, 0, 1, 2, 3} does not, so the columns stay in their
    // natural order.
    std::vector<int> sorted = columns;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> identity(5);
    std::iota(identity.begin(), identity.end(), 0);
    ApplyOrder(m_pComponentList->horizontalHeader(), sorted == identity ? columns : identity);
    m_pComponentList->show();
}

// Needs the technician profile, so OnInitDialog calls it after InitSearch, which has called
// EnsureTechProfile. Without a profile the default colors stay.
void CSearchDlg::ApplyColors()
{
    if (!g_pTechProfile)
        return;
    QPalette data = m_pKey->palette();
    data.setColor(QPalette::Text, FromColorRef(g_pTechProfile->crData));
    m_pKey->setPalette(data);
    const QColor names = FromColorRef(g_pTechProfile->crFieldName);
    // The cast gives the list one element type, without which the loop would not compile. Three
    // palette roles are set because group box titles and combo box text are not drawn with the
    // same one.
    for (QWidget* w : {static_cast<QWidget*>(m_pSearchBy), GetDlgItem(IDC_KEY_GROUP),
                       GetDlgItem(IDC_SEARCH_BY_GROUP)}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Text, names);
        p.setColor(QPalette::WindowText, names);
        p.setColor(QPalette::ButtonText, names);
        w->setPalette(p);
    }
    QPalette warning = m_pWarning->palette();
    warning.setColor(QPalette::WindowText, QColor(255, 0, 0));
    m_pWarning->setPalette(warning);
}

bool CSearchDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (g_nOpenSearches > kMaxOpenSearches) {
        AfxMessageBox(QStringLiteral("Too many searching running"), MB_OK);
        // Nothing has been loaded at this point. The flag keeps SaveSettings from writing the
        // untouched columns over the stored settings if the dialog is closed through a path that
        // saves.
        m_bRefused = true;
        EndDialog(IDCANCEL);
        return false;
    }
    m_pWarning->setVisible(!IsSoleSearch());
    CreateCommandBars();
    if (m_nMode == kSearchEquipmentWithComponents)
        SetUpComponentList();
    // When browsing, the first button opens the selected record and leaves the dialog up, as OnOK
    // shows, and the second one ends the session.
    if (m_bBrowse) {
        SetDlgItemText(IDOK, QStringLiteral("Edit"));
        SetDlgItemText(IDCANCEL, QStringLiteral("Done"));
    }
    // A title set before the dialog opens is kept; the mode supplies one only when there is none.
    if (m_strTitle.isEmpty()) {
        switch (m_nMode) {
        case kSearchUsers:
            m_strTitle = CaptionText(2007) + QStringLiteral(" Search");
            break;
        case kSearchLocations:
            m_strTitle = CaptionText(2008) + QStringLiteral(" Search");
            break;
        case kSearchTechnicians:
            m_strTitle = QStringLiteral("Technician Search");
            break;
        case kSearchEquipment:
            m_strTitle = CaptionText(2429) + QStringLiteral(" Search");
            break;
        case kSearchComponents:
            m_strTitle = CaptionText(2417) + QStringLiteral(" Search");
            break;
        case kSearchVendors:
            m_strTitle = QStringLiteral("Vendor Search");
            break;
        case kSearchEquipmentWithComponents:
            m_strTitle = CaptionText(2429) + QStringLiteral(" and ") + CaptionText(2417)
                + QStringLiteral(" Search");
            break;
        default:
            break;
        }
    }
    setWindowTitle(m_strTitle);
    InitSearch();
    ApplyColors();
    UpdateCommands();
    m_pKey->setFocus(Qt::OtherFocusReason);
    return true;
}

// The order matters: settings come before the columns, which use the stored widths and order, and
// columns and cache come before the first fill. The fill does nothing until m_bReady is set.
void CSearchDlg::InitSearch()
{
    EnsureTechProfile();
    // A record never stored leaves the option buttons as the template has them.
    const bool stored
        = g_pTechProfile->aSearch[SettingsIndexOf(Kind())].nSearchField != kSearchNeverStored;
    LoadSettings();
    CheckDlgButton(IDC_INCLUDE_BLANKS, m_bIncludeBlanks);
    CheckDlgButton(IDC_PHONETIC, m_bPhonetic);
    CheckDlgButton(IDC_IGNORE_CASE, m_bIgnoreCase);
    EnableItem(IDC_IGNORE_CASE, m_bIgnoreCaseEnabled != 0);
    if (stored)
        CheckDlgButton(m_bContaining ? IDC_CONTAINING : IDC_STARTING, BST_CHECKED);
    // The column number travels as the entry's data, so an entry's place in the box need not equal
    // its column. OnSearchByChange reads the number back from there.
    for (const SearchByEntry& entry : FillSearchByList())
        m_pSearchBy->addItem(FromCp1252(entry.caption), entry.column);
    BuildColumns();
    LoadCache(0);
    // The stored column is looked up by its number. If the box has no such entry, findData gives
    // -1 and the box shows no choice.
    m_pSearchBy->setCurrentIndex(m_pSearchBy->findData(m_nSearchBy));
    m_bReady = true;
    FillList();
}

// Hides the core's method of the same name and calls it for the captions, then carries widths,
// selection mode and order over to the view. The captions have to reach the model first, since
// widths and order apply to sections that exist.
void CSearchDlg::BuildColumns()
{
    QStringList captions;
    for (const std::string& caption : CSearchCore::BuildColumns())
        captions << FromCp1252(caption);
    m_pModel->SetColumns(captions);
    const int count = static_cast<int>(captions.size());
    // Stored widths exist only for the first kSearchColumnSlots columns; any beyond that get the
    // default, which also keeps the index within the array.
    for (int c = 0; c < count; ++c)
        m_pList->setColumnWidth(c,
                                c < kSearchColumnSlots ? m_anColumnWidth[c] : kDefaultColumnWidth);
    m_pList->setSelectionMode(m_bMultiSelect ? QAbstractItemView::ExtendedSelection
                                             : QAbstractItemView::SingleSelection);
    ApplyOrder(m_pList->horizontalHeader(), ColumnOrder(count));
}

// Every change to the search ends up here. The core picks the matching entries, the model takes
// them over, and the first row becomes current so that OK and the component list have something to
// work on. An empty cache leaves the list as it is.
void CSearchDlg::FillList()
{
    if (!m_bReady || CacheSize() == 0)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_pList->setUpdatesEnabled(false);
    // The qualified name calls the core's filter; without it the dialog's own method would be
    // meant.
    m_pModel->SetRows(CSearchCore::FillList());
    m_pList->setUpdatesEnabled(true);
    // Selecting the first row runs OnMainSelectionChange through the signal. With no match there
    // is no row to select, so the handler is called directly to empty the component list and
    // update the commands.
    if (m_pModel->rowCount() > 0)
        m_pList->selectionModel()->setCurrentIndex(
            m_pModel->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        OnMainSelectionChange();
    QApplication::restoreOverrideCursor();
}

// Gives the selected rows from top to bottom, because the selection model does not promise an
// order. Callers that handle one record take the front, which is thus the topmost row. The
// pointers in the rows hold until the cache is reloaded.
std::vector<SearchRow> CSearchDlg::SelectedRows() const
{
    QModelIndexList selected = m_pList->selectionModel()->selectedRows();
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    std::vector<SearchRow> rows;
    rows.reserve(static_cast<size_t>(selected.size()));
    for (const QModelIndex& index : selected)
        rows.push_back(m_pModel->RowAt(index.row()));
    return rows;
}

// Null means that no component is chosen, either because this mode has no component list or
// because nothing is selected in it. The result points at a record the component model merely
// lists, so it must not be kept across a refresh.
const CComponentRecord* CSearchDlg::SelectedComponent() const
{
    if (m_nMode != kSearchEquipmentWithComponents)
        return nullptr;
    const QModelIndexList selected = m_pComponentList->selectionModel()->selectedRows();
    if (selected.isEmpty())
        return nullptr;
    return m_pComponentModel->Rows()[static_cast<size_t>(selected.front().row())];
}

void CSearchDlg::UpdateCommands()
{
    // The bars do not exist before OnInitDialog has created them, nor at all when it has refused
    // the dialog.
    if (m_pBars)
        m_pBars->UpdateCommands();
}

void CSearchDlg::OnKeyChange()
{
    // The key is turned into code page 1252 here, the encoding in which the core's strings are
    // held, so it is compared like with like. This runs on each change of the text, so the list
    // narrows while the user types.
    m_strKey = ToCp1252(m_pKey->text());
    FillList();
    m_pKey->setFocus(Qt::OtherFocusReason);
}

void CSearchDlg::OnOptionChange()
{
    m_bIncludeBlanks = IsDlgButtonChecked(IDC_INCLUDE_BLANKS);
    m_bIgnoreCase = IsDlgButtonChecked(IDC_IGNORE_CASE);
    m_bContaining = IsDlgButtonChecked(IDC_CONTAINING);
    FillList();
    m_pKey->setFocus(Qt::OtherFocusReason);
}

void CSearchDlg::OnPhoneticClicked()
{
    // The core decides what phonetic search does to "Ignore Case", both its value and whether it
    // can be changed. The box is therefore set again from the members afterwards, before the list
    // is filled with the new options.
    OnPhonetic(IsDlgButtonChecked(IDC_PHONETIC));
    CheckDlgButton(IDC_IGNORE_CASE, m_bIgnoreCase);
    EnableItem(IDC_IGNORE_CASE, m_bIgnoreCaseEnabled != 0);
    FillList();
    m_pKey->setFocus(Qt::OtherFocusReason);
}

void CSearchDlg::EnableKeyControls(bool enable)
{
    for (int id : {IDC_SEARCH_KEY, IDC_STARTING, IDC_CONTAINING, IDC_INCLUDE_BLANKS, IDC_PHONETIC})
        EnableItem(id, enable);
    // Phonetic search keeps "Ignore Case" disabled.
    EnableItem(IDC_IGNORE_CASE, enable && m_bIgnoreCaseEnabled);
}

// Picking a column to search also moves it to the front and sorts by it. The fill comes before the
// sort, since it replaces the rows and would undo the order.
void CSearchDlg::OnSearchByChange(int index)
{
    if (index < 0)
        return;
    const int column = m_pSearchBy->itemData(index).toInt();
    m_nSearchBy = column;
    // The column moves to the first place; the others keep their order.
    QHeaderView* header = m_pList->horizontalHeader();
    // With columns shown as 0, 1, 2, 3, picking column 2 gives 2, 0, 1, 3. A number beyond the
    // model's columns is searched without moving anything.
    if (column < m_pModel->columnCount())
        header->moveSection(header->visualIndex(column), 0);
    FillList();
    m_pList->viewport()->update();
    m_pModel->Reorder([this, column](std::vector<SearchRow>& rows) {
        CSearchCore::OnSearchByChange(rows, column);
    });
    m_bSorted = true;
    ShowSortArrow();
    // For a column searched without a key, the key edit and its options are disabled; they come
    // back when another column is picked.
    EnableKeyControls(!IsKeylessColumn(column));
    // While the drop-down is still open the focus stays with it, so that stepping through its
    // entries is not cut short.
    if (!m_pSearchBy->view()->isVisible())
        m_pKey->setFocus(Qt::OtherFocusReason);
}

// The number passed in is the model's column, not the place on screen, so sorting stays right
// after columns have been dragged. The core keeps the sort column and state, which ShowSortArrow
// reads afterwards.
void CSearchDlg::OnHeaderClick(int column)
{
    m_pModel->Reorder(
        [this, column](std::vector<SearchRow>& rows) { CSearchCore::OnHeaderClick(rows, column); });
    m_bSorted = true;
    ShowSortArrow();
}

void CSearchDlg::ShowSortArrow()
{
    QHeaderView* header = m_pList->horizontalHeader();
    if (!m_bSorted) {
        header->setSortIndicator(-1, Qt::AscendingOrder);
        return;
    }
    // State 2 stands for descending here; any other value shows the ascending arrow.
    header->setSortIndicator(m_nSortColumn,
                             m_nSortState == 2 ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void CSearchDlg::OnMainSelectionChange()
{
    // Selection changes also arrive while rows are being cleared for a reload or views are torn
    // down. Looking up components then could touch entries that are going away.
    if (!m_bReady)
        return;
    if (m_nMode == kSearchEquipmentWithComponents) {
        const std::vector<SearchRow> selected = SelectedRows();
        std::vector<const CComponentRecord*> components;
        // This mode lists equipment, so the row holds an equipment pointer and std::get does not
        // throw. With several rows selected the topmost one supplies the components; with none the
        // list is emptied.
        if (!selected.empty())
            components = ComponentsOf(std::get<CEquipmentSummary*>(selected.front())->strEquipID);
        m_pComponentModel->SetRows(std::move(components));
    }
    UpdateCommands();
}

void CSearchDlg::RunCommand(SearchCommand command)
{
    switch (command) {
    case kSearchAdd:
        OnAdd();
        break;
    case kSearchEdit:
        OnEdit();
        break;
    case kSearchDelete:
        OnDelete();
        break;
    case kSearchDuplicate:
        OnDuplicate();
        break;
    case kSearchResetColumnList:
        OnResetColumnList();
        break;
    case kSearchResetColumnWidths:
        OnResetColumnWidths();
        break;
    case kSearchRefresh:
        OnRefresh();
        break;
    }
    // A command may have changed the rows or the selection, so the bars are brought up to date
    // after each one.
    UpdateCommands();
}

bool CSearchDlg::OnCommand(int id)
{
    // The accelerators name every kind's ids; each acts on this dialog's own kind.
    SearchKind kind;
    SearchCommand command;
    if (SplitSearchCommandId(id, kind, command)) {
        RunCommand(command);
        return true;
    }
    if (id == kSearchHelpCommand) {
        OnHelp();
        return true;
    }
    // Ids that are neither search commands nor help are left to the base class.
    return CDialog::OnCommand(id);
}

void CSearchDlg::OnAdd()
{
    SearchOpenRequest request;
    request.bNew = 1;
    request.strKey = ToCp1252(m_pKey->text());
    // The right is checked here although the bars can disable the entry, because accelerators
    // arrive through OnCommand, which does not look at the state of the bars.
    if (!CheckAddRight(Kind()))
        return;
    OpenSearchRecord(Kind(), this, request);
}

// Opens a new record filled from the topmost selected row. If there is no selection, or the row
// has no record behind it, the request is the same as the one OnAdd makes.
void CSearchDlg::OnDuplicate()
{
    SearchOpenRequest request;
    request.bNew = 1;
    request.strKey = ToCp1252(m_pKey->text());
    if (!CheckAddRight(Kind()))
        return;
    const std::vector<SearchRow> selected = SelectedRows();
    // Department and unassigned rows have no record to copy.
    if (!selected.empty() && RecordNo(selected.front()) > 0) {
        const long source = RecordNo(selected.front());
        request.bCopy = 1;
        request.nSourceRecNo = source;
        // Equipment and components pass a prepared copy along with the record number. For the
        // other kinds the number alone tells the opener which record to copy.
        if (Kind() == SearchKind::Equipment) {
            CEquipmentRecord stored;
            if (g_CBEQUP().LoadRecord(source, stored))
                request.equipmentCopy = EquipmentCopy(stored);
        } else if (Kind() == SearchKind::Components) {
            CComponentRecord stored;
            if (g_CBCMPNT().LoadRecord(source, stored))
                request.componentCopy = ComponentCopy(stored);
        }
    }
    OpenSearchRecord(Kind(), this, request);
}

void CSearchDlg::OnEdit()
{
    const std::vector<SearchRow> selected = SelectedRows();
    if (selected.empty())
        return;
    // Editing asks for the same right as adding.
    if (!CheckAddRight(Kind()))
        return;
    // The technician list also holds rows that are not technicians, such as departments; they have
    // nothing to edit here.
    if (Kind() == SearchKind::Technicians
        && !std::get<CTechnicianSummary*>(selected.front())->bTechnician) {
        AfxMessageBox(QStringLiteral("Please select a technician."));
        return;
    }
    SearchOpenRequest request;
    // Equipment hands over every selected record, top to bottom. The other kinds open the topmost
    // one, even when several are selected.
    if (Kind() == SearchKind::Equipment) {
        for (const SearchRow& row : selected)
            request.recordNumbers.push_back(RecordNo(row));
    } else {
        request.recordNumbers.push_back(RecordNo(selected.front()));
    }
    OpenSearchRecord(Kind(), this, request);
}

// Returns true when the deletion is refused, after telling the user why. The record numbers of
// departments and the unassigned row are tested first, so the level in the code is decoded only
// for rows that stand for a person.
bool CSearchDlg::RefuseTechnicianDeletion(const CTechnicianSummary& tech)
{
    QString refusal;
    unsigned icon = MB_OK;
    if (tech.nRecNo == kDepartmentRecNo)
        refusal = QStringLiteral("Departments must be deleted from Quorvane Supervisor.");
    else if (tech.nRecNo == kUnassignedRecNo)
        refusal = QStringLiteral("* Unassigned * can not be deleted.");
    else if (tech.strHelpDeskID == g_szCurTechID)
        refusal = QStringLiteral("Can not delete your own technician profile.\n\nPlease logout "
                                 "and have a technician with security rights delete your "
                                 "technician profile.");
    else {
        // The technician dialog's rule: only a technician of the same or a higher level number
        // may be deleted, and one whose code carries no level by nobody.
        const int level = DecodeSecurityLevel(tech.strPW);
        // A current level of 3 may delete levels 3 and 4 but not 2, since 3 > 2. A negative result
        // means that no level could be read, and it refuses whatever the current level is.
        if (level < 0 || g_nCurSecurityLevel > level) {
            refusal = FromCp1252(SearchDeleteRefusal(SearchKind::Technicians));
            icon = MB_ICONERROR;
        }
    }
    if (refusal.isEmpty())
        return false;
    AfxMessageBox(refusal, icon);
    return true;
}

// Returns true only if the record is gone. A refusal, a No and a failed delete all return false,
// which ends the loop in OnDelete. The file is changed first, then the cache entry, then the list,
// so a failure at the first step leaves all three in agreement.
bool CSearchDlg::DeleteRow(int index)
{
    // The row is copied out of the model, because it is still needed for the question, the record
    // number and the cache mark.
    const SearchRow row = m_pModel->RowAt(index);
    if (const auto* tech = std::get_if<CTechnicianSummary*>(&row);
        tech && RefuseTechnicianDeletion(**tech))
        return false;
    const std::string name = FirstField(row);
    if (!ConfirmDelete(name, 0, 0))
        return false;
    if (!TableOf(Kind()).DeleteRecord(RecordNo(row))) {
        // The record stays on file, and so do its row and its cache entry.
        error4set(&g_Code4(), 0);
        AfxMessageBox(QStringLiteral("Unable to delete %1.\n\nThe record could not be changed; "
                                     "it stays as it was.")
                          .arg(FromCp1252(name)),
                      MB_ICONERROR);
        return false;
    }
    MarkDeleted(row);
    m_pModel->RemoveRow(index);
    return true;
}

void CSearchDlg::OnDelete()
{
    if (m_nMode == kSearchEquipmentWithComponents)
        return;
    // Gives the topmost selected row, or -1 if there is none. It is called again after each
    // deletion because removing a row shifts those below: with rows 2 and 5 selected, deleting row
    // 2 turns row 5 into row 4.
    const auto firstSelected = [this] {
        const QModelIndexList rows = m_pList->selectionModel()->selectedRows();
        int first = -1;
        for (const QModelIndex& index : rows)
            if (first < 0 || index.row() < first)
                first = index.row();
        return first;
    };
    int row = firstSelected();
    if (row < 0) {
        AfxMessageBox(QStringLiteral("Please select a record to delete."), MB_ICONINFORMATION);
        return;
    }
    if (!CheckDeleteRight(Kind()))
        return;
    // Kinds other than equipment and components delete one record per command, the topmost
    // selected.
    if (Kind() != SearchKind::Equipment && Kind() != SearchKind::Components) {
        DeleteRow(row);
        return;
    }
    // Every selected item in turn, each asked for, until the first No.
    while (row >= 0 && DeleteRow(row))
        row = firstSelected();
}

void CSearchDlg::OnRefresh()
{
    // A reload frees cache entries that another open search of this type may still be showing, so
    // it is done only when this is the sole one.
    if (!IsSoleSearch())
        return;
    // Keeps the selection handler quiet while the rows are cleared and reloaded; it is set again
    // just before the fill.
    m_bReady = false;
    // The rows point at the entries the reload frees.
    m_pComponentModel->SetRows({});
    m_pModel->SetRows({});
    LoadCache(1);
    m_bReady = true;
    FillList();
}

void CSearchDlg::OnResetColumnList()
{
    // Both sides have to be reset: the core's stored order and the sections on screen, since
    // SaveSettings takes the order from the header when the dialog closes.
    ResetColumnOrder();
    std::vector<int> order(static_cast<size_t>(m_pModel->columnCount()));
    std::iota(order.begin(), order.end(), 0);
    ApplyOrder(m_pList->horizontalHeader(), order);
    FillList();
}

void CSearchDlg::OnResetColumnWidths()
{
    ResetColumnWidths();
    // The widths on screen are what SaveSettings stores, so resetting the core's values alone
    // would be undone on closing.
    for (int c = 0; c < m_pModel->columnCount(); ++c)
        m_pList->setColumnWidth(c, kDefaultColumnWidth);
}

void CSearchDlg::OnHelp()
{
    // Help contexts 110 to 116 by mode.
    ShowHelpTopic(this, kHelpContext, 109 + m_nMode);
}

// Reads the layout from the header, so dragged and resized columns are kept. Refused dialogs and
// modes outside the known range have no settings to write.
void CSearchDlg::SaveSettings()
{
    if (m_bRefused || m_nMode < kSearchUsers || m_nMode > kSearchEquipmentWithComponents)
        return;
    const QHeaderView* header = m_pList->horizontalHeader();
    const int count = m_pModel->columnCount();
    std::vector<int> order;
    std::vector<int> widths;
    // The order lists column numbers by position and the widths list sizes by column number. If
    // column 2 of three was dragged to the front, the order is {2, 0, 1} while its width stays at
    // index 2. ApplyOrder expects the same form.
    for (int v = 0; v < count; ++v)
        order.push_back(header->logicalIndex(v));
    for (int c = 0; c < count; ++c)
        widths.push_back(header->sectionSize(c));
    CSearchCore::SaveSettings(order, widths);
}

QString CSearchDlg::ChosenRowMissingText() const
{
    switch (m_nMode) {
    case kSearchLocations:
        return QStringLiteral("Please select a location.");
    case kSearchTechnicians:
        return QStringLiteral("Please select a technician.");
    case kSearchEquipment:
        return QStringLiteral("Please select one or more pieces of equipment.");
    case kSearchComponents:
        return QStringLiteral("Please select a component.");
    case kSearchVendors:
        return QStringLiteral("Please select a vendor.");
    case kSearchEquipmentWithComponents:
        return QStringLiteral(
            "Please select a piece of equipment or a component for a piece of equipment.");
    default:
        return QStringLiteral("Please select an user.");
    }
}

// Serves the button and a double click in either list. To choose, the results must be filled
// before anything is saved or closed, so a failure there leaves the dialog open. To browse, the
// record is opened and the dialog stays.
void CSearchDlg::OnOK()
{
    const std::vector<SearchRow> selected = SelectedRows();
    if (selected.empty()) {
        AfxMessageBox(ChosenRowMissingText());
        return;
    }
    if (!m_bBrowse && !FillResults(selected, SelectedComponent()))
        return;
    SaveSettings();
    if (m_bBrowse) {
        OnEdit();
        UpdateCommands();
        return;
    }
    EndDialog(IDOK);
}

void CSearchDlg::OnCancel()
{
    // The column layout and options are saved on Cancel too, since they belong to the view and not
    // to the choice made.
    SaveSettings();
    EndDialog(IDCANCEL);
}

// Built anew for each use, so rights, selection and the number of open searches are judged once,
// at that moment. The caller has to delete the menu.
QMenu* CSearchDlg::BuildContextMenu()
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("SearchContextMenu"));
    const bool sole = IsSoleSearch();
    const bool selected = !SelectedRows().empty();
    const bool opener = HasSearchOpener(Kind());
    const auto add = [this, menu](SearchCommand command, const char* text, bool enabled) {
        QAction* action = menu->addAction(QString::fromLatin1(text));
        // The action carries the command id, so an entry can be found by its id as well as by its
        // text.
        action->setData(CommandId(command));
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
    };
    // Unlike the bars, the menu does not ask for equipment screens.
    if (HasRight(SearchAddRight(Kind())) && sole) {
        add(kSearchAdd, "Add", opener);
        if (selected) {
            add(kSearchDuplicate, "Duplicate...", opener);
            add(kSearchEdit, "Edit", opener);
        }
        menu->addSeparator();
    }
    if (HasRight(SearchDeleteRight(Kind())) && selected && sole) {
        add(kSearchDelete, "Delete", true);
        menu->addSeparator();
    }
    add(kSearchResetColumnList, "Reset Column List", true);
    add(kSearchResetColumnWidths, "Reset Column Widths", true);
    menu->addSeparator();
    add(kSearchRefresh, "Refresh", true);
    return menu;
}

void CSearchDlg::ShowContextMenu(const QPoint& pos)
{
    QMenu* menu = BuildContextMenu();
    // The position given is relative to the viewport, below the header, so it is mapped from
    // there. The call returns once the menu has closed, and a picked command has run through its
    // signal by then, so the menu can be deleted next.
    menu->exec(m_pList->viewport()->mapToGlobal(pos));
    delete menu;
}

bool CSearchDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Qt asks the focused widget first whether it wants a key that is also a shortcut. A line edit
    // would claim Ctrl+A for selecting its text; ending the event here unaccepted lets the
    // shortcut go ahead.
    if (watched == m_pKey && event->type() == QEvent::ShortcutOverride
        && IsAcceleratorKey(*static_cast<QKeyEvent*>(event))) {
        // The commands' keys reach the commands, not the edit.
        event->ignore();
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == m_pKey && IsListStepKey(key->key())) {
            // Type a key, then step through the matches without leaving the keyboard.
            m_pList->setFocus(Qt::OtherFocusReason);
            // The focus has moved, but this key press was addressed to the edit, so a copy is sent
            // for the first step to count. Further presses go straight to the list. The copy can
            // live on the stack because sendEvent returns after it has been handled.
            QKeyEvent forwarded(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
            QApplication::sendEvent(m_pList, &forwarded);
            return true;
        }
        // Delete works as a command only in the list; in the key edit it still erases text. The
        // bars are updated first, so the test of the action sees the present state and not that of
        // the last update. The key is consumed even if the command is disabled.
        if (watched == m_pList && key->key() == Qt::Key_Delete
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            UpdateCommands();
            if (m_pBars && m_pBars->Action(CommandId(kSearchDelete))->isEnabled())
                RunCommand(kSearchDelete);
            return true;
        }
    }
    return CDialog::eventFilter(watched, event);
}
