/*
 * Edits the pick lists, the status lists and the billing options of the system settings, each on a
 * preferences sub-page. LoadPage brings the shared g_SystemSettings into the page's widgets, and
 * StorePage writes the widgets back into that structure in memory. A loaded flag pairs the two:
 * LoadPage does nothing while it is set, StorePage does nothing while it is clear. A StorePage
 * that returns 0 leaves the flag set, so the page keeps what the user typed. Pick lists find their
 * data through a table of byte offsets, which must agree with the settings layout.
 */
#include "ListPages.h"

#include "CBKB.h"
#include "CEditListCtrl.h"
#include "Cp1252.h"
#include "FixedText.h"
#include "MessageBox.h"
#include "SmallControls.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <algorithm>
#include <cstring>

using qv::data::CopyField;
using qv::os::FromCp1252;
using qv::os::ToCp1252;

namespace qv::overseer {

namespace {

// One row per kind, in kind order: kind 1 is the first row and kind 11 the last, so rows must not
// be moved. Kinds 1 to 4 also stand for the levels of the tree that MergeTreeLevel reads. The
// entry counts and sizes must match the arrays in SystemSettings, because Entry computes addresses
// from them and StorePage clears count times size bytes.
constexpr PickListLayout kPickLists[] = {
    {"Categories:", "Category List", 300, 51, offsetof(SystemSettings, aszCategories), "LISTCAT",
     12002, "lHelp_SUPER_Lists_Cat"},
    {"Products:", "Product List", 300, 51, offsetof(SystemSettings, aszProducts), "LISTPROD",
     12003, "lHelp_SUPER_Lists_Products"},
    {"Symptoms:", "Symptoms List", 300, 51, offsetof(SystemSettings, aszSymptoms), "LISTSYMP",
     12004, "lHelp_SUPER_Lists_Symptoms"},
    {"Resolution Codes:", "Resolution Code List", 300, 51,
     offsetof(SystemSettings, aszResolutionCodes), "LISTRES", 12005, "lHelp_SUPER_Lists_Res"},
    {"Equipment Types:", "Equipment Type List", 300, 31,
     offsetof(SystemSettings, aszEquipmentTypes), "LISTETYPE", 12020,
     "lHelp_SUPER_Lists_Eq_Type"},
    {"Equipment Models:", "Equipment Model List", 300, 31,
     offsetof(SystemSettings, aszEquipmentModels), "LISTEMODEL", 12023,
     "lHelp_SUPER_Lists_Eq_Model"},
    {"Equipment Statuses:", "Equipment Status List", 52, 31,
     offsetof(SystemSettings, aszEquipmentStatuses), "LISTESTATUS", 12021,
     "lHelp_SUPER_Lists_Eq_Status"},
    {"Equipment Components:", "Equipment Component List", 300, 21,
     offsetof(SystemSettings, aszComponentTypes), "LISTECMPNT", 12022, "lHelp_SUPER_Lists_Eq_Comp"},
    {"History Events:", "History Event List", 20, 31, offsetof(SystemSettings, aszHistoryEvents),
     "LISTEVENT", 12018, "lHelp_SUPER_Lists_Eq_Event"},
    {"Vendor Evaluations:", "Vendor Evaluation List", 30, 31,
     offsetof(SystemSettings, aszEvaluations), "LISTEVAL", 12019, "lHelp_SUPER_Lists_Eq_Eval"},
    {"Help Desk Departments:", "Help Desk Department List", 31, 11,
     offsetof(SystemSettings, aszDepartments), "LISTDEPT", 12024,
     "lHelp_SUPER_Lists_TechDepts"},
};

// These stop the build when the settings layout shifts. The numbers fit the table above: 20
// history events of 31 bytes take 620 bytes, so the evaluations begin at 142763 + 620 = 143383.
static_assert(offsetof(SystemSettings, aszHistoryEvents) == 142763);
static_assert(offsetof(SystemSettings, aszEvaluations) == 143383);
static_assert(offsetof(SystemSettings, aszSymptoms) == 100404);
static_assert(offsetof(SystemSettings, aszComponentTypes) == 48204);

// The text of a fixed-width entry: up to its first NUL.
std::string_view EntryText(const char* entry, int bytes)
{
    // An entry that fills its whole width has no NUL. memchr then returns null and the full width
    // is taken, so the read stays inside the entry.
    const auto* end = static_cast<const char*>(std::memchr(entry, 0, static_cast<size_t>(bytes)));
    return {entry, end ? static_cast<size_t>(end - entry) : static_cast<size_t>(bytes)};
}

// Cuts by characters before converting. Windows-1252 has one byte per character, so the limit also
// bounds the bytes that callers copy into a fixed field.
std::string Cut(const QString& text, int chars)
{
    return ToCp1252(text.left(chars));
}

// Enter in a list editor starts a new item instead of ending the dialog.
bool StartsNewItem(CEditListCtrl* list, QObject* watched, QEvent* event)
{
    // The filter watches the inner list widget, where the key press arrives, not the CEditListCtrl
    // around it. Returning true consumes the key, so the dialog's default button does not see it.
    // For other widgets, events and keys the result is false, and the caller passes the event to
    // its base class.
    if (!list || watched != list->List() || event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    list->OnNew();
    return true;
}

void ShowSize(CDialog& page, int id, int items, int chars)
{
    page.SetDlgItemText(id, QStringLiteral("%1 items of %2 characters each").arg(items).arg(chars));
}

} // namespace

// Turns the row's offset into an address inside g_SystemSettings. For the history events, entry 2
// lies at 142763 + 2 * 31 = 142825. The index is not checked, so callers must keep it from 0 to
// maxEntries - 1.
char* PickListLayout::Entry(int i) const
{
    return reinterpret_cast<char*>(&g_SystemSettings) + offset
           + static_cast<size_t>(i) * static_cast<size_t>(entryBytes);
}

const PickListLayout& PickListLayoutOf(int kind)
{
    // A kind out of range is clamped: 0 gives the categories and 12 the help desk departments. The
    // - 1 turns the kind into a table index.
    return kPickLists[std::clamp(kind, 1, 11) - 1];
}

// ---- pick lists

CPickListPage::CPickListPage(int kind, QWidget* parent)
    : CSAPrefsSubDlg(147, parent), m_nKind(kind)
{ }

bool CPickListPage::OnInitDialog()
{
    AddControl<CInstructionText>(IDC_INSTRUCTIONS, 7, 7, 290, 40);
    m_pList = AddControl<CEditListCtrl>(IDC_LIST, 7, 52, 200, 170);
    m_pList->SetAllowDuplicates(false);
    m_pList->List()->installEventFilter(this);
    AddStatic(QString(), 7, 226, 200, 8, IDC_SIZE);
    AddButton(IDC_REBUILD, QStringLiteral("Rebuild From Tree"), 212, 52, 76, 14);
    // Rebuilding needs a level of the tree to read from, which just the first four kinds have.
    // OnRebuildFromTree checks the same range again.
    ShowItem(IDC_REBUILD, m_nKind >= 1 && m_nKind <= 4);
    m_pList->setFocus(Qt::OtherFocusReason);
    return true;
}

int CPickListPage::LoadPage(const QString& /*topic*/)
{
    // Two flags with different lives: m_bLoaded lasts for one visit and is cleared by StorePage,
    // while m_bFilled stays set after the first fill, so the settings are read into the list once.
    if (m_bLoaded)
        return 1;
    m_bLoaded = true;
    // The screen list is the working copy once filled; later visits show what was left there.
    if (m_bFilled)
        return 1;
    m_bFilled = true;
    const PickListLayout& list = PickListLayoutOf(m_nKind);
    m_pList->SetTitle(QString::fromLatin1(list.label));
    setWindowTitle(QString::fromLatin1(list.windowText));
    // Empty slots are skipped and do not end the loop, so a gap in the stored array does not hide
    // the entries behind it.
    for (int i = 0; i < list.maxEntries; ++i) {
        const std::string_view text = EntryText(list.Entry(i), list.entryBytes);
        if (!text.empty())
            m_pList->AddItem(FromCp1252(text));
    }
    Item<CInstructionText>(IDC_INSTRUCTIONS)->AttachAndShow(QString::fromLatin1(list.instructionKey));
    ShowSize(*this, IDC_SIZE, list.maxEntries, list.TextLength());
    m_pList->SetMaxTextLength(list.TextLength());
    return 1;
}

int CPickListPage::StorePage(int /*reason*/)
{
    if (!m_bLoaded)
        return 1;
    m_bLoaded = false;
    const PickListLayout& list = PickListLayoutOf(m_nKind);
    QStringList items = m_pList->Items();
    if (g_ppTreeItems)
        FreeTreeItems();
    if (items.size() > list.maxEntries) {
        MessageBox(this, QStringLiteral("Maximum number of items exceeded; excess dropped"), {},
                   MB_ICONERROR);
        items = items.mid(0, list.maxEntries);
    }
    // The whole array is cleared first, so a shorter text leaves no old bytes behind it and unused
    // slots read as empty. The copy below writes no terminator itself and relies on these zeros.
    std::memset(list.Entry(0), 0,
                static_cast<size_t>(list.maxEntries) * static_cast<size_t>(list.entryBytes));
    // Advances only for items that are written, which closes gaps: "A", an empty item and "B" land
    // in slots 0 and 1.
    int at = 0;
    for (const QString& item : items) {
        const std::string text = Cut(item, list.TextLength());
        if (text.empty())
            continue;
        std::memcpy(list.Entry(at++), text.data(), text.size());
    }
    return 1;
}

void CPickListPage::OnPageHelp()
{
    const PickListLayout& list = PickListLayoutOf(m_nKind);
    ShowHelp(this, list.helpContext, QString::fromLatin1(list.helpTopic));
}

bool CPickListPage::OnCommand(int id)
{
    if (id == IDC_REBUILD) {
        OnRebuildFromTree();
        return true;
    }
    return CSAPrefsSubDlg::OnCommand(id);
}

bool CPickListPage::eventFilter(QObject* watched, QEvent* event)
{
    return StartsNewItem(m_pList, watched, event) || CSAPrefsSubDlg::eventFilter(watched, event);
}

void CPickListPage::OnRebuildFromTree()
{
    if (m_nKind < 1 || m_nKind > 4)
        return;
    if (MessageBox(this, QStringLiteral("Are you sure you want to update this list?"), {},
                   MB_YESNO | MB_ICONQUESTION)
        != IDYES)
        return;
    // Storing first puts the user's unsaved items into the settings, where MergeTreeLevel looks
    // for known names and free slots. StorePage clears m_bLoaded although the page is still open,
    // so it is set again here; otherwise the next StorePage would return at once and lose later
    // edits.
    StorePage(0);
    m_bLoaded = true;
    if (!g_ppTreeItems) {
        CBKB kb;
        kb.LoadTreeFile(0);
    }
    MergeTreeLevel(m_nKind);
}

// Adds the names of one tree level that the stored list lacks. It writes both to the settings and
// to the screen list, because the next StorePage rebuilds the settings from the screen and would
// drop a name that was missing there.
void CPickListPage::MergeTreeLevel(int level)
{
    const PickListLayout& list = PickListLayoutOf(m_nKind);
    // Becomes the index of the first free slot: with entries in slots 0 to 11 it is 12. This
    // relies on the entries lying without gaps, as StorePage has just written them. Without a free
    // slot the start value already equals the limit tested below.
    int count = list.maxEntries - 1;
    for (int i = 0; i < list.maxEntries; ++i)
        if (!*list.Entry(i)) {
            count = i;
            break;
        }
    if (!g_ppTreeItems)
        return;
    for (const auto& item : *g_ppTreeItems) {
        // The merge stops at maxEntries - 1, so in a list of 300 the last slot it fills is index
        // 298.
        if (count >= list.maxEntries - 1) {
            MessageBox(this, QStringLiteral("Maximum reached"), {}, MB_ICONERROR);
            return;
        }
        // Levels count from 1 and names from 0, so the categories, kind 1, use Name(0).
        const std::string_view name = item->Name(level - 1);
        if (name.empty())
            continue;
        bool known = false;
        // Searches the slots filled so far, including those added by this merge, so a name that
        // occurs on many tree items is added once.
        for (int i = 0; i < count && !known; ++i)
            known = EntryText(list.Entry(i), list.entryBytes) == name;
        if (known)
            continue;
        const size_t n = std::min(name.size(), static_cast<size_t>(list.TextLength()));
        std::memset(list.Entry(count), 0, static_cast<size_t>(list.entryBytes));
        std::memcpy(list.Entry(count), name.data(), n);
        // New names go to the top of the screen list but to the end of the stored one. The next
        // StorePage writes the screen order, which then becomes the stored order.
        m_pList->InsertItem(0, FromCp1252(name.substr(0, n)));
        ++count;
    }
}

// ---- status lists

namespace {

struct StatusKind
{
    const char* instructionKey;
    int helpContext;
    const char* helpTopic;
};

// In the order of the kinds, and so in step with CStatusListPage::List: ticket, user, location,
// technician. The constructor clamps the kind to 1 to 4, which keeps the index kind - 1 in range.
constexpr StatusKind kStatusKinds[] = {
    {"LSTATTICK", 12026, "lHelp_SUPER_Lists_TickStatus"},
    {"LSTATUSER", 12025, "lHelp_SUPER_Lists_UserStatus"},
    {"LSTATLOC", 12027, "lHelp_SUPER_Lists_LocStatus"},
    {"LSTATTECH", 12028, "lHelp_SUPER_Lists_TechStatus"},
};

// One status per code letter: 26 letters in two cases make 52.
constexpr int kMaxStatuses = 52;

} // namespace

CStatusListPage::CStatusListPage(int kind, QWidget* parent)
    : CSAPrefsSubDlg(148, parent), m_nKind(std::clamp(kind, 1, 4))
{ }

// Returns the live array in the settings, not a copy, so what StorePage copies there takes effect
// at once. Kind 1 is served by the default case.
StatusListEntry* CStatusListPage::List(int kind)
{
    switch (kind) {
    case 2:
        return g_SystemSettings.aUserStatuses;
    case 3:
        return g_SystemSettings.aLocationStatuses;
    case 4:
        return g_SystemSettings.aTechnicianStatuses;
    default:
        return g_SystemSettings.aTicketStatuses;
    }
}

bool CStatusListPage::OnInitDialog()
{
    AddControl<CInstructionText>(IDC_INSTRUCTIONS, 7, 7, 290, 40);
    m_pListView = AddControl<QTreeWidget>(IDC_LIST, 7, 52, 200, 150);
    m_pListView->setRootIsDecorated(false);
    m_pListView->setAllColumnsShowFocus(true);
    m_pListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pListView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pListView->header()->setSectionsMovable(true);
    m_pCode = AddControl<QComboBox>(IDC_CODE, 7, 204, 40, 100);
    m_pCode->setMaxVisibleItems(20);
    m_pDescription = AddControl<QLineEdit>(IDC_DESCRIPTION, 48, 204, 159, 12);
    m_pDescription->setMaxLength(49);
    AddButton(IDC_ADD, QStringLiteral("Add"), 215, 52, 50, 14);
    AddButton(IDC_REMOVE, QStringLiteral("Remove"), 215, 70, 50, 14);

    // This signal also comes when code changes the current item, so m_bFilling tells such changes
    // from the user's. The combo and the edit box below need no such guard: textActivated and
    // textEdited come from user input alone.
    connect(m_pListView, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!m_bFilling && item)
            SetCurrent(m_pListView->indexOfTopLevelItem(item));
    });
    connect(m_pCode, &QComboBox::textActivated, this,
            [this](const QString& code) { OnCodeChosen(code); });
    connect(m_pDescription, &QLineEdit::textEdited, this, [this](const QString& text) {
        // The list item holds the text being edited; the edit box is just a view of the current
        // one. StorePage reads the items, so each keystroke is carried over here.
        if (QTreeWidgetItem* item = m_pListView->topLevelItem(m_nCurrent))
            item->setText(1, text);
    });
    return true;
}

int CStatusListPage::LoadPage(const QString& /*topic*/)
{
    // A page refused on OK is shown again with what the user typed, not the stored list.
    if (m_bLoaded)
        return 1;
    m_bLoaded = true;
    // m_work is a copy for filling the list view. Edits then live in the view's items, and the
    // settings stay as they were until StorePage has passed its checks.
    std::memcpy(m_work, List(m_nKind), sizeof m_work);
    Item<CInstructionText>(IDC_INSTRUCTIONS)
        ->AttachAndShow(QString::fromLatin1(kStatusKinds[m_nKind - 1].instructionKey));
    FillList();
    return 1;
}

void CStatusListPage::FillList()
{
    m_bFilling = true;
    m_pListView->clear();
    m_pListView->setColumnCount(2);
    m_pListView->setHeaderLabels({QStringLiteral("Code"), QStringLiteral("Description")});
    m_pListView->setColumnWidth(0, 50);
    m_pListView->setColumnWidth(1, 236);
    int n = 0;
    // A zero letter ends the stored list, so entries behind it are not shown. A full list has no
    // such end and is stopped by the limit of 52.
    for (; n < kMaxStatuses && m_work[n].cLetter; ++n) {
        auto* item = new QTreeWidgetItem(m_pListView);
        item->setText(0, FromCp1252(std::string_view(&m_work[n].cLetter, 1)));
        item->setData(0, Qt::UserRole, n);
        item->setText(1, FromCp1252(FixedText(m_work[n].szDescription)));
    }
    m_bFilling = false;
    ShowItem(IDC_ADD, n <= kMaxStatuses - 1);
    ShowItem(IDC_REMOVE, n > 0);
    // Reset before the combo is filled, because FillCodeCombo takes the current status's own code
    // from m_nCurrent, which may still point to a row of the old list.
    m_nCurrent = -1;
    FillCodeCombo();
    if (n > 0)
        SetCurrent(n - 1);
}

// Offers the free codes plus the current status's own one, in the order A, a, B, b and so on. With
// A and b in use and b current, the combo reads a, B, b, C and onwards, and index 2 is selected. A
// new status has no code yet, so nothing is selected.
void CStatusListPage::FillCodeCombo()
{
    m_bFilling = true;
    m_pCode->clear();
    QString own;
    if (QTreeWidgetItem* current = m_pListView->topLevelItem(m_nCurrent))
        own = current->text(0);
    int selected = -1;
    for (char upper = 'A'; upper <= 'Z'; ++upper)
        for (const char c : {upper, static_cast<char>(upper - 'A' + 'a')}) {
            const QString code(QChar::fromLatin1(c));
            bool used = false;
            for (int i = 0; i < m_pListView->topLevelItemCount() && !used; ++i)
                used = m_pListView->topLevelItem(i)->text(0) == code;
            if (used && code != own)
                continue;
            if (code == own)
                selected = m_pCode->count();
            m_pCode->addItem(code);
        }
    m_pCode->setCurrentIndex(selected);
    const bool any = m_pListView->topLevelItemCount() > 0;
    ShowItem(IDC_CODE, any);
    ShowItem(IDC_DESCRIPTION, any);
    m_bFilling = false;
}

QStringList CStatusListPage::ComboCodes() const
{
    QStringList out;
    for (int i = 0; i < m_pCode->count(); ++i)
        out << m_pCode->itemText(i);
    return out;
}

// Makes one status current in the list, the combo and the edit box. m_nCurrent is set first
// because FillCodeCombo reads it. An index without an item, such as -1, empties the description.
void CStatusListPage::SetCurrent(int index)
{
    m_nCurrent = index;
    QTreeWidgetItem* item = m_pListView->topLevelItem(index);
    FillCodeCombo();
    m_pDescription->setText(item ? item->text(1).left(49) : QString());
    if (item && m_pListView->currentItem() != item) {
        // Without the guard, setCurrentItem would signal back into this method. When the call came
        // from that signal, the item is already current and this step is skipped.
        m_bFilling = true;
        m_pListView->setCurrentItem(item);
        m_bFilling = false;
    }
}

void CStatusListPage::OnCodeChosen(const QString& code)
{
    QTreeWidgetItem* item = m_pListView->topLevelItem(m_nCurrent);
    if (!item || code.isEmpty())
        return;
    item->setText(0, code.left(1));
    // The choice changes which codes are free: after a change from A to C, the combo must offer A
    // to other statuses and C no longer.
    FillCodeCombo();
    m_pDescription->setFocus(Qt::OtherFocusReason);
}

void CStatusListPage::OnAdd()
{
    ShowItem(IDC_CODE);
    ShowItem(IDC_DESCRIPTION);
    const int n = m_pListView->topLevelItemCount();
    // A last status that still lacks a description is shown again instead of adding another, so
    // repeated clicks do not pile up blank rows.
    if (n > 0 && m_pListView->topLevelItem(n - 1)->text(1).isEmpty()) {
        SetCurrent(n - 1);
        m_pDescription->setFocus(Qt::OtherFocusReason);
    } else if (n < kMaxStatuses) {
        m_bFilling = true;
        auto* item = new QTreeWidgetItem(m_pListView);
        item->setData(0, Qt::UserRole, n);
        m_bFilling = false;
        SetCurrent(n);
        m_pListView->scrollToItem(item);
        // A new row starts without a code, so the code list is opened for the user straight away.
        // This is left out while the page is hidden.
        if (isVisible())
            m_pCode->showPopup();
    }
    const int count = m_pListView->topLevelItemCount();
    ShowItem(IDC_ADD, count <= kMaxStatuses - 1);
    ShowItem(IDC_REMOVE, count > 0);
}

// Removes the current status and moves to the one before it. Removing row 3 selects row 2;
// removing row 0 leaves no status current, even when others remain, and the combo is then filled
// for none.
void CStatusListPage::OnRemove()
{
    const int c = m_nCurrent;
    if (c < 0 || c >= m_pListView->topLevelItemCount())
        return;
    const int before = c - 1;
    m_pDescription->clear();
    // Taking an item out can make the view choose another current item and signal it. The guard
    // holds until the rows are numbered again and the selection is cleared, so SetCurrent starts
    // from a known state.
    m_bFilling = true;
    delete m_pListView->takeTopLevelItem(c);
    for (int i = 0; i < m_pListView->topLevelItemCount(); ++i)
        m_pListView->topLevelItem(i)->setData(0, Qt::UserRole, i);
    m_pListView->setCurrentItem(nullptr);
    m_pListView->clearSelection();
    m_bFilling = false;
    m_nCurrent = -1;
    if (before >= 0)
        SetCurrent(before);
    else
        FillCodeCombo();
    const int count = m_pListView->topLevelItemCount();
    ShowItem(IDC_ADD, count < kMaxStatuses);
    ShowItem(IDC_REMOVE, count > 0);
}

// Checks the descriptions of all rows before the codes, and stops at the first failure. The
// failing row is made current before the message, so the user returns to the place to be filled
// in.
bool CStatusListPage::ValidateEntries()
{
    const auto refuse = [this](int i, const char* text) {
        SetCurrent(i);
        MessageBox(this, QString::fromLatin1(text));
        return false;
    };
    const int n = m_pListView->topLevelItemCount();
    for (int i = 0; i < n; ++i)
        if (m_pListView->topLevelItem(i)->text(1).isEmpty())
            return refuse(i, "You must fill in a description for this status");
    // An empty code would end the list for every reader and hide the statuses behind it.
    for (int i = 0; i < n; ++i)
        if (m_pListView->topLevelItem(i)->text(0).isEmpty())
            return refuse(i, "You must choose a code for this status");
    return true;
}

int CStatusListPage::StorePage(int /*reason*/)
{
    if (!m_bLoaded)
        return 1;
    // Returning 0 with m_bLoaded still set is what lets LoadPage keep the refused entries on
    // screen.
    if (!ValidateEntries())
        return 0;
    m_bLoaded = false;
    // Clearing the letters first leaves a zero behind the last status written, which ends the list
    // for FillList. Without it, statuses removed by the user would reappear at the end.
    for (auto& entry : m_work) {
        entry.cLetter = 0;
        entry.szDescription[0] = 0;
    }
    const int n = std::min(m_pListView->topLevelItemCount(), kMaxStatuses);
    for (int i = 0; i < n; ++i) {
        const QTreeWidgetItem* item = m_pListView->topLevelItem(i);
        const std::string code = Cut(item->text(0), 1);
        m_work[i].cLetter = code.empty() ? 0 : code[0];
        m_work[i].cNul = 0;
        std::memset(m_work[i].szDescription, 0, sizeof m_work[i].szDescription);
        CopyField(m_work[i].szDescription, Cut(item->text(1), 19));
    }
    std::memcpy(List(m_nKind), m_work, sizeof m_work);
    return 1;
}

void CStatusListPage::OnPageHelp()
{
    const StatusKind& kind = kStatusKinds[m_nKind - 1];
    ShowHelp(this, kind.helpContext, QString::fromLatin1(kind.helpTopic));
}

bool CStatusListPage::OnCommand(int id)
{
    if (id == IDC_ADD) {
        OnAdd();
        return true;
    }
    if (id == IDC_REMOVE) {
        OnRemove();
        return true;
    }
    return CSAPrefsSubDlg::OnCommand(id);
}

// ---- billing


CBillingOptionsPage::CBillingOptionsPage(QWidget* parent) : CSAPrefsSubDlg(146, parent) { }

bool CBillingOptionsPage::OnInitDialog()
{
    auto* group = new QButtonGroup(this);
    const auto radio = [&](int id, const char* text, int y) {
        auto* button = AddControl<QRadioButton>(id, 14, y, 120, 10);
        button->setText(QString::fromLatin1(text));
        // Sharing one group makes the three modes exclusive, so StorePage can stop at the first
        // checked one.
        group->addButton(button);
        connect(button, &QRadioButton::clicked, this, [this] { OnModeClicked(); });
    };
    radio(IDC_NONE, "No Billing", 10);
    radio(IDC_SIMPLE, "Simple Billing", 24);
    radio(IDC_ADVANCED, "Advanced Billing", 38);
    m_pList = AddControl<CEditListCtrl>(IDC_LIST, 14, 56, 160, 110);
    m_pList->SetAllowDuplicates(false);
    m_pList->SetMaxTextLength(20);
    m_pList->List()->installEventFilter(this);
    AddStatic(QString(), 14, 168, 160, 8, IDC_SIZE);
    auto* box = AddControl<QGroupBox>(IDC_GROUP, 184, 56, 120, 36);
    box->setTitle(QStringLiteral("Calculate Beginning Balance"));
    auto* check = AddControl<QCheckBox>(IDC_ZERO_BALANCE, 190, 70, 110, 10);
    check->setText(QStringLiteral("Set Begin and Current Balance=0"));
    m_pList->setFocus(Qt::OtherFocusReason);
    return true;
}

int CBillingOptionsPage::LoadPage(const QString& /*topic*/)
{
    if (m_bLoaded)
        return 1;
    m_bLoaded = true;
    m_pList->SetTitle(QStringLiteral("Billing Reasons:"));
    // The reasons are read from the settings once, so a later visit shows the list as it was left.
    // The mode and the balance box below are set from the settings on each new visit.
    if (!m_bFilled) {
        m_bFilled = true;
        for (const auto& reason : g_SystemSettings.aszBillingReasons)
            if (reason[0])
                m_pList->AddItem(FromCp1252(FixedText(reason)));
    }
    ShowSize(*this, IDC_SIZE, 5, 20);
    for (int id : {IDC_GROUP, IDC_ZERO_BALANCE, IDC_LIST, IDC_SIZE})
        ShowItem(id, false);
    // Advanced billing wins if both flags are set, and neither flag means no billing. The test is
    // for exactly 1, so another non-zero value counts as off.
    if (g_SystemSettings.bAdvancedBilling == 1) {
        CheckDlgButton(IDC_ADVANCED, BST_CHECKED);
    } else if (g_SystemSettings.bSimpleBilling == 1) {
        CheckDlgButton(IDC_SIMPLE, BST_CHECKED);
        ShowItem(IDC_LIST);
        ShowItem(IDC_SIZE);
    } else {
        CheckDlgButton(IDC_NONE, BST_CHECKED);
    }
    CheckDlgButton(IDC_ZERO_BALANCE, g_SystemSettings.cZeroBalances == '1' ? BST_CHECKED : BST_UNCHECKED);
    return 1;
}

// The reasons and the balance box belong to simple billing. They are hidden and disabled for the
// other modes, but their contents stay and StorePage still writes them.
void CBillingOptionsPage::OnModeClicked()
{
    const bool simple = IsDlgButtonChecked(IDC_SIMPLE) == BST_CHECKED;
    for (int id : {IDC_GROUP, IDC_ZERO_BALANCE, IDC_LIST, IDC_SIZE}) {
        ShowItem(id, simple);
        EnableItem(id, simple);
    }
}

int CBillingOptionsPage::StorePage(int /*reason*/)
{
    if (!m_bLoaded)
        return 1;
    m_bLoaded = false;
    QStringList items = m_pList->Items();
    if (items.size() > 5) {
        MessageBox(this, QStringLiteral("Maximum number of items exceeded; excess dropped"), {},
                   MB_ICONERROR);
        items = items.mid(0, 5);
    }
    // A cleared reason keeps its slot: reasons are referred to by position.
    std::memset(g_SystemSettings.aszBillingReasons, 0, sizeof g_SystemSettings.aszBillingReasons);
    // The list was cut to five above, which keeps the index inside the array.
    for (int i = 0; i < items.size(); ++i)
        if (!items[i].isEmpty())
            CopyField(g_SystemSettings.aszBillingReasons[i], Cut(items[i], 20));
    // The two flags are written as a pair, so at most one of them ends up as 1. With no button
    // checked, both keep their earlier values.
    if (IsDlgButtonChecked(IDC_NONE) == BST_CHECKED) {
        g_SystemSettings.bAdvancedBilling = 0;
        g_SystemSettings.bSimpleBilling = 0;
    } else if (IsDlgButtonChecked(IDC_SIMPLE) == BST_CHECKED) {
        g_SystemSettings.bAdvancedBilling = 0;
        g_SystemSettings.bSimpleBilling = 1;
    } else if (IsDlgButtonChecked(IDC_ADVANCED) == BST_CHECKED) {
        g_SystemSettings.bAdvancedBilling = 1;
        g_SystemSettings.bSimpleBilling = 0;
    }
    // Stored as the character '1' or '0', not as a number; LoadPage compares with '1' in the same
    // way.
    g_SystemSettings.cZeroBalances = IsDlgButtonChecked(IDC_ZERO_BALANCE) == BST_CHECKED ? '1' : '0';
    return 1;
}

void CBillingOptionsPage::OnPageHelp()
{
    ShowHelp(this, 12010, QStringLiteral("lHelp_SUPER_DlgOpt_Loc_Bllng"));
}

bool CBillingOptionsPage::eventFilter(QObject* watched, QEvent* event)
{
    return StartsNewItem(m_pList, watched, event) || CSAPrefsSubDlg::eventFilter(watched, event);
}

// Fixes the layout of the billing fields: from 142648 to 142753 are 105 bytes, which fits five
// reasons of 20 characters with a terminator each.
static_assert(offsetof(SystemSettings, aszBillingReasons) == 142648);
static_assert(offsetof(SystemSettings, cZeroBalances) == 142753);
static_assert(offsetof(SystemSettings, bAdvancedBilling) == 142645);

} // namespace qv::overseer
