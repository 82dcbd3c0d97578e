// The Equipment page of a record dialog: the equipment items assigned to the record (their USER
// field), loaded on request; deletes reach the equipment table at once, Add and Edit open the
// equipment dialog. The User and Location dialogs each derive their page from their own page base.
#pragma once

#include "AnsiUpper.h"
#include "CBEQUP.h"
#include "CDeskWindowHelpers.h"
#include "CRecordPage.h"
#include "Cp1252.h"
#include "EquipmentDialogOpener.h"
#include "MessageBox.h"
#include "SearchCommands.h"
#include "SystemSettings.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

// Builds its controls in the constructor, sets their first states in InitPage and reads nothing
// until OnLoad. OnLoad fills m_Records and the list together, and OnDelete takes records out
// again. The derived page supplies the owner to match, the saved state, the preset of a new item
// and the reaction to a header click.
template<class PageBase> class TEquipmentListPage : public PageBase
{
public:
    enum {
        IDC_LIST = 9061,
        IDC_ADD = 3141,
        IDC_EDIT = 3142,
        IDC_DELETE = 3143,
        IDC_LOAD = 3146,
    };
    // Where the page puts its list and its row of buttons, in dialog units.
    struct Layout
    {
        int listWidth;
        int listHeight;
        int buttonsY;
        int addX;
        int editX;
        int deleteX;
    };

    void InitPage() override;
    // The page works on the equipment table itself, not on the dialog's record.
    void LoadFields() override { }
    void StoreFields() override { }

    void OnLoad();
    void OnAdd();
    void OnEdit();
    void OnDelete();
    virtual void OnColumnClick(int column) = 0;

    QTreeWidget* List() const { return this->template Item<QTreeWidget>(IDC_LIST); }
    // These stay in table order; SortList rearranges the rows of the list, not this vector. Match
    // a row to its record by record number, not by position.
    const std::vector<CEquipmentRecord>& Records() const { return m_Records; }

protected:
    TEquipmentListPage(int templateId, QWidget* parent, const Layout& layout);

    // OnAdd refuses to open the equipment dialog while this is false.
    virtual bool IsSaved() const = 0;
    // The USER value of the record's items, matched whole and without case; nothing for a record
    // never saved.
    virtual std::optional<std::string> ItemsOwner() = 0;
    // Called by OnAdd once bAddNew is set and just before the dialog opens, so that the derived
    // page can tie the new item to its record.
    virtual void AssignNewItem(EquipmentDialogRequest& request) const = 0;
    // Called with the rows just read, in table order.
    virtual void ListFilled() { }

    // Byte by byte, capitals before small letters; a column outside the list leaves it as it is.
    void SortList(int column, bool ascending);

private:
    void FillList();
    void EnableButtons();

    std::vector<CEquipmentRecord> m_Records;
    // Set by the first FillList; later loads then leave the header and its column widths alone.
    bool m_bColumnsBuilt = false;
    // Set at the end of the first OnLoad, after which the Load button already reads Refresh and
    // the list is enabled.
    bool m_bLoaded = false;
};

template<class PageBase>
TEquipmentListPage<PageBase>::TEquipmentListPage(int templateId, QWidget* parent,
                                                 const Layout& layout)
    : PageBase(templateId, parent)
{
    auto* list = this->template AddControl<QTreeWidget>(IDC_LIST, 4, 4, layout.listWidth,
                                                        layout.listHeight);
    list->setRootIsDecorated(false);
    // No columns exist until the first load sets the header labels, and SortList rejects any
    // column number until then.
    list->setColumnCount(0);
    // Load has a fixed place at x 4, which is why Layout has no entry for it. The order here must
    // match the captions below, since both arrays are read with the same index.
    const std::pair<int, int> buttons[] = {{IDC_LOAD, 4},
                                           {IDC_ADD, layout.addX},
                                           {IDC_EDIT, layout.editX},
                                           {IDC_DELETE, layout.deleteX}};
    const char* const captions[] = {"Load", "Add", "Edit", "Delete"};
    for (int i = 0; i < 4; ++i)
        this->AddButton(buttons[i].first, QString::fromLatin1(captions[i]), buttons[i].second,
                        layout.buttonsY, 50, 14);
    // Passing the page as context object ends the connection when the page is destroyed, so the
    // lambda cannot run on a dead page.
    QObject::connect(this->template Item<QPushButton>(IDC_LOAD), &QPushButton::clicked, this,
                     [this] { OnLoad(); });
    QObject::connect(this->template Item<QPushButton>(IDC_ADD), &QPushButton::clicked, this,
                     [this] { OnAdd(); });
    QObject::connect(this->template Item<QPushButton>(IDC_EDIT), &QPushButton::clicked, this,
                     [this] { OnEdit(); });
    QObject::connect(this->template Item<QPushButton>(IDC_DELETE), &QPushButton::clicked, this,
                     [this] { OnDelete(); });
    QObject::connect(list, &QTreeWidget::itemDoubleClicked, this, [this] { OnEdit(); });
    QObject::connect(list->header(), &QHeaderView::sectionClicked, this,
                     [this](int column) { OnColumnClick(column); });
}

template<class PageBase> void TEquipmentListPage<PageBase>::InitPage()
{
    // The page keeps the standard captions and fonts; only the buttons' first states.
    this->EnableItem(IDC_EDIT, false);
    this->EnableItem(IDC_DELETE, false);
    // The list stays disabled until the first OnLoad enables it.
    this->EnableItem(IDC_LIST, false);
    // Add waits for the equipment dialog.
    this->EnableItem(IDC_ADD, HasEquipmentDialogOpener());
    this->EnableItem(IDC_LOAD, true);
}

template<class PageBase> void TEquipmentListPage<PageBase>::EnableButtons()
{
    // Counts the rows now in the list, so this must run after a fill or a delete, not before it.
    const bool rows = List()->topLevelItemCount() > 0;
    this->EnableItem(IDC_EDIT, rows && HasEquipmentDialogOpener());
    this->EnableItem(IDC_DELETE, rows);
}

template<class PageBase> void TEquipmentListPage<PageBase>::OnLoad()
{
    // Qt stacks override cursors, so this call needs exactly one restoreOverrideCursor; an early
    // return added in between would leave the wait cursor on.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    if (!m_bLoaded) {
        this->SetDlgItemText(IDC_LOAD, QStringLiteral("Refresh"));
        this->EnableItem(IDC_LIST, true);
    }
    FillList();
    m_bLoaded = true;
    EnableButtons();
    QGuiApplication::restoreOverrideCursor();
}

template<class PageBase> void TEquipmentListPage<PageBase>::FillList()
{
    QTreeWidget* list = List();
    // Done once, so that a refresh keeps the column widths and the column order the user has set
    // by dragging.
    if (!m_bColumnsBuilt) {
        m_bColumnsBuilt = true;
        list->setHeaderLabels({QStringLiteral("Asset Number"), QStringLiteral("Type"),
                               QStringLiteral("Model"), QStringLiteral("Serial Number"),
                               QStringLiteral("Maker"), QStringLiteral("Capacity")});
        for (int i = 0; i < list->columnCount(); ++i)
            list->setColumnWidth(i, 110);
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        list->header()->setSectionsMovable(true);
        list->header()->setSectionsClickable(true);
        list->setMouseTracking(true);
    }
    list->clear();
    // Asked again on each load, so a record saved since the last one gets its items with the next
    // Refresh.
    std::optional<std::string> owner = ItemsOwner();
    if (!owner)
        return; // a record never saved has no equipment yet
    m_Records.clear();
    // Both sides are upper-cased before the compare: "jsmith" and "JSmith" both become "JSMITH"
    // and match, while "JSMITH2" does not.
    AnsiUpper(*owner);
    CBEQUP& table = g_CBEQUP();
    std::vector<long> numbers;
    // ReadNext(0) starts the walk and ReadNext(1) goes on; any result but 0 ends it. Only the
    // numbers are gathered here, so LoadRecord does not use the same table object in the middle of
    // the walk.
    for (int rc = table.ReadNext(0); rc == 0; rc = table.ReadNext(1)) {
        std::string user = table.Buffer(CBEQUP::USER);
        AnsiUpper(user);
        if (user == *owner)
            numbers.push_back(table.nRecNo);
    }
    for (long n : numbers) {
        CEquipmentRecord record;
        // A record that cannot be loaded is left out of both m_Records and the list.
        if (table.LoadRecord(n, record))
            m_Records.push_back(record);
    }
    for (const CEquipmentRecord& r : m_Records) {
        auto* row = new QTreeWidgetItem(list);
        const std::string* texts[]
            = {&r.strEquipID, &r.strType, &r.strModel, &r.strSerNr, &r.strMaker, &r.strCapacity};
        for (int c = 0; c < 6; ++c)
            row->setText(c, qv::os::FromCp1252(*texts[c]));
        // The row carries its record number in column 0, so it can still be traced to its record
        // after sorting.
        row->setData(0, Qt::UserRole, static_cast<qlonglong>(r.nRecNo));
    }
    ListFilled();
}

template<class PageBase> void TEquipmentListPage<PageBase>::SortList(int column, bool ascending)
{
    QTreeWidget* list = List();
    if (column < 0 || column >= list->columnCount())
        return;
    // takeTopLevelItem hands over the rows without deleting them, and taking index 0 each time
    // keeps their present order for the stable sort.
    std::vector<QTreeWidgetItem*> rows;
    while (list->topLevelItemCount() > 0)
        rows.push_back(list->takeTopLevelItem(0));
    // Descending swaps the operands instead of reversing the result, so rows with equal text keep
    // their earlier order both ways. The values compare as text, which puts "10" before "9".
    std::stable_sort(rows.begin(), rows.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        const std::string x = qv::os::ToCp1252(a->text(column));
        const std::string y = qv::os::ToCp1252(b->text(column));
        return ascending ? x < y : y < x;
    });
    for (QTreeWidgetItem* row : rows)
        list->addTopLevelItem(row);
}

template<class PageBase> void TEquipmentListPage<PageBase>::OnAdd()
{
    if (!CheckAddRight(SearchKind::Equipment))
        return;
    // The new item has to name its owner, so the record must be saved first; the user's right is
    // checked before this.
    if (!IsSaved()) {
        AfxMessageBox(QStringLiteral("Record must be saved first."));
        return;
    }
    EquipmentDialogRequest request;
    request.bAddNew = true;
    AssignNewItem(request);
    OpenEquipmentDialog(this, request);
}

template<class PageBase> void TEquipmentListPage<PageBase>::OnEdit()
{
    if (!CheckAddRight(SearchKind::Equipment))
        return;
    EquipmentDialogRequest request;
    // The list allows several rows to be selected, and the dialog gets all their numbers in one
    // request.
    request.recordNumbers = SelectedRecordNumbers(List());
    if (request.recordNumbers.empty()) {
        AfxMessageBox(QStringLiteral("Please select one or more pieces of equipment"));
        return;
    }
    OpenEquipmentDialog(this, request);
}

template<class PageBase> void TEquipmentListPage<PageBase>::OnDelete()
{
    if (!CheckDeleteRight(SearchKind::Equipment))
        return;
    const std::vector<long> numbers = SelectedRecordNumbers(List());
    if (numbers.empty()) {
        AfxMessageBox(QStringLiteral("Please select a record to delete."),
                      MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The list of numbers is not empty here, so exactly one of the two flags is true: one row
    // gives true and false, three rows give false and true.
    if (!CDeskWindowHelpers::ConfirmDelete({}, numbers.size() == 1, numbers.size() > 1))
        return;
    // The callback erases the record with the given number from m_Records, which keeps Records()
    // in step with the table without another read.
    const bool deletedAll = DeleteSelectedRecords(List(), g_CBEQUP(), [this](long n) {
        std::erase_if(m_Records, [n](const CEquipmentRecord& r) { return r.nRecNo == n; });
    });
    if (!deletedAll)
        AfxMessageBox(QStringLiteral("The equipment still selected could not be deleted."),
                      MB_OK | MB_ICONERROR);
    // When the last row is gone, this turns Edit and Delete off.
    EnableButtons();
}
