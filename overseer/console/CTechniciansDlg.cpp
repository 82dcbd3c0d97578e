/*
 * Lists the technicians and runs adding, editing and deleting them. RefreshList rebuilds the
 * global g_pTechList from the table and stores in each tree item, under Qt::UserRole, the index of
 * its row there. Sorting moves only the items, so SelectedRow and RowAt still find the right row
 * afterwards. An accepted edit or a delete builds the list anew, which makes earlier row pointers
 * and indexes invalid. Editing and deleting both refuse technicians who rank above the logged-in
 * supervisor.
 */
#include "CTechniciansDlg.h"

#include "CTechnicianEditorDlg.h"
#include "Cp1252.h"
#include "PeopleTables.h"
#include "SupervisorDialogs.h"
#include "SystemSettings.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <cstring>

namespace qv::overseer {

int g_nTechListSortDir = 1;

namespace {

struct Column
{
    const char* heading;
    int width; // in units of 8 pixels
};
// The position in this table is the column number that RowText, ColumnText and CompareRows go by,
// so they must change together. A width of 8 gives 8 * 8 = 64 pixels.
constexpr Column kColumnList[CTechniciansDlg::kColumns] = {
    {"Tech ID", 8}, {"Name", 15},    {"Location", 11}, {"Phone", 11},     {"Ext", 5},
    {"Status", 12}, {"Comment", 15}, {"Dept", 10},     {"Sec Level", 10},
};

// Covers the text columns 0 to 7. ColumnText and CompareRows handle the numeric column 8 before
// they call this.
const char* RowText(const TechListRow& row, int column)
{
    switch (column) {
    case 0:
        return row.szID;
    case 1:
        return row.szName;
    case 2:
        return row.szLocation;
    case 3:
        return row.szPhone;
    case 4:
        return row.szExt;
    case 5:
        return row.szStatus;
    case 6:
        return row.szComment;
    default:
        return row.szDepartment;
    }
}

// Null for a missing list and for an index out of range, including the -1 of SelectedRow, so
// callers need one test. The pointer goes into the vector and must not be kept across RefreshList.
const TechListRow* RowAt(int index)
{
    if (!g_pTechList || index < 0 || index >= static_cast<int>(g_pTechList->size()))
        return nullptr;
    return &(*g_pTechList)[static_cast<size_t>(index)];
}

} // namespace

CTechniciansDlg::CTechniciansDlg(QWidget* parent) : CDialog(parent, 470, 220)
{
    setObjectName(QStringLiteral("CTechniciansDlg"));
    setWindowTitle(QStringLiteral("Technicians"));
    // The direction is global and would outlive an earlier dialog, while the sort column starts at
    // -1 with each new one.
    g_nTechListSortDir = 1;
    m_pList = AddControl<QTreeWidget>(IDC_LIST, 7, 7, 456, 182);
    m_pList->setRootIsDecorated(false);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->header()->setSectionsClickable(true);
    m_pList->header()->setSectionsMovable(true);
    InsertColumns(m_pList);
    AddButton(IDC_ADD_NEW, QStringLiteral("Add New"), 7, 199, 54, 14);
    AddButton(IDC_DELETE, QStringLiteral("Delete"), 67, 199, 54, 14);
    AddButton(IDOK, QStringLiteral("OK"), 289, 199, 54, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 349, 199, 54, 14);
    AddButton(IDC_HELP, QStringLiteral("Help"), 409, 199, 54, 14);
    connect(m_pList->header(), &QHeaderView::sectionClicked, this, &CTechniciansDlg::OnHeaderClick);
    connect(m_pList, &QTreeWidget::itemDoubleClicked, this, [this] { EditSelected(); });
    connect(Item<QPushButton>(IDC_ADD_NEW), &QPushButton::clicked, this, [this] { OnAddNew(); });
    connect(Item<QPushButton>(IDC_DELETE), &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(Item<QPushButton>(IDC_HELP), &QPushButton::clicked, this, [this] { OnHelp(); });
}

CTechniciansDlg::~CTechniciansDlg() = default;

bool CTechniciansDlg::OnInitDialog()
{
    RefreshList();
    return true;
}

void CTechniciansDlg::InsertColumns(QTreeWidget* list)
{
    QStringList headings;
    for (const Column& c : kColumnList)
        headings << QString::fromLatin1(c.heading);
    list->setColumnCount(kColumns);
    list->setHeaderLabels(headings);
    for (int c = 0; c < kColumns; ++c)
        list->setColumnWidth(c, 8 * kColumnList[c].width);
}

QString CTechniciansDlg::ColumnText(const TechListRow& row, int column)
{
    if (column != 8)
        return qv::os::FromCp1252(RowText(row, column));
    // The level is shown as its number in brackets and its name. Names exist for 0 to 9; a level
    // of 12 shows as "(12) " without a name, and the array is not read out of range.
    const int level = row.nSecurityLevel;
    QString name;
    if (level >= 0 && level <= 9)
        name = qv::os::FromCp1252(FixedText(g_SystemSettings.aSecurityLevels[level].szName));
    return QStringLiteral("(%1) %2").arg(level).arg(name);
}

bool CTechniciansDlg::IsAboveOwnLevel(const TechListRow& row)
{
    // A lower number ranks higher. With an own level of 3, levels 0 to 2 count as above, while 3,
    // 4 and a negative level do not.
    return row.nSecurityLevel >= 0 && row.nSecurityLevel < g_nCurSecurityLevel;
}

void CTechniciansDlg::RefreshList()
{
    FreeTechList();
    int rows = 0;
    g_CBTech().BuildTechList(rows);
    m_pList->setUpdatesEnabled(false);
    m_pList->clear();
    if (g_pTechList) {
        for (size_t r = 0; r < g_pTechList->size(); ++r) {
            auto* item = new QTreeWidgetItem(m_pList);
            for (int c = 0; c < kColumns; ++c)
                item->setText(c, ColumnText((*g_pTechList)[r], c));
            item->setData(0, Qt::UserRole, static_cast<int>(r));
        }
    }
    // Sorting comes before the selection below, because SortList takes the items out of the tree.
    // Column and direction are kept, so a refresh does not undo the user's order.
    if (m_nSortColumn >= 0)
        SortList();
    m_pList->setUpdatesEnabled(true);
    m_pList->setFocus();
    if (m_pList->topLevelItemCount() > 0)
        m_pList->setCurrentItem(m_pList->topLevelItem(0));
}

void CTechniciansDlg::OnHeaderClick(int column)
{
    if (column != m_nSortColumn) {
        m_nSortColumn = column;
        g_nTechListSortDir = 1;
    } else {
        g_nTechListSortDir = -g_nTechListSortDir;
    }
    SortList();
}

int CTechniciansDlg::CompareRows(int rowA, int rowB, int column)
{
    const TechListRow* a = RowAt(rowA);
    const TechListRow* b = RowAt(rowB);
    if (!a || !b)
        return 0;
    int result = 0;
    if (column == 8) {
        // Equal levels compare equal, so that the order is a strict weak one.
        result = (a->nSecurityLevel > b->nSecurityLevel) - (a->nSecurityLevel < b->nSecurityLevel);
    } else {
        // strcmp compares bytes, so capitals come before small letters and numbers sort as text:
        // extension "10" comes before "9".
        const int c = std::strcmp(RowText(*a, column), RowText(*b, column));
        result = (c > 0) - (c < 0);
    }
    return result * g_nTechListSortDir;
}

void CTechniciansDlg::SortList()
{
    if (m_nSortColumn < 0 || m_nSortColumn >= kColumns)
        return;
    // While the items are out, the tree does not own them, so nothing may return early before they
    // are put back. The sort is stable: sorting by Name and then by Dept leaves the names in order
    // within each department.
    std::vector<QTreeWidgetItem*> items;
    while (m_pList->topLevelItemCount() > 0)
        items.push_back(m_pList->takeTopLevelItem(0));
    const int column = m_nSortColumn;
    std::stable_sort(items.begin(), items.end(), [column](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return CompareRows(a->data(0, Qt::UserRole).toInt(), b->data(0, Qt::UserRole).toInt(),
                           column)
            < 0;
    });
    for (QTreeWidgetItem* item : items)
        m_pList->addTopLevelItem(item);
}

int CTechniciansDlg::SelectedRow() const
{
    QTreeWidgetItem* item = m_pList->currentItem();
    // An item can be current without being selected. The result is the row index in g_pTechList,
    // not the place in the sorted tree.
    if (!item || !item->isSelected())
        return -1;
    return item->data(0, Qt::UserRole).toInt();
}

bool CTechniciansDlg::RefuseHigherLevel(const TechListRow& row)
{
    if (!IsAboveOwnLevel(row))
        return false;
    AfxMessageBox(QStringLiteral("Technician %1 has a higher security level than yours and "
                                 "cannot be changed.")
                      .arg(qv::os::FromCp1252(row.szID)),
                  MB_ICONINFORMATION);
    return true;
}

void CTechniciansDlg::EditSelected()
{
    const TechListRow* row = RowAt(SelectedRow());
    if (!row)
        return;
    if (RefuseHigherLevel(*row))
        return;
    CTechnicianEditorDlg editor(0, QString(), this);
    editor.m_nRecordNo = row->nRecNo;
    if (editor.DoModal() == IDOK)
        RefreshList();
}

void CTechniciansDlg::OnAddNew()
{
    CTechnicianEditorDlg editor(1, QString(), this);
    if (editor.DoModal() == IDOK)
        RefreshList();
}

void CTechniciansDlg::OnDelete()
{
    const TechListRow* row = RowAt(SelectedRow());
    if (!row)
        return;
    if (RefuseHigherLevel(*row))
        return;
    CBTech& table = g_CBTech();
    // Where the record cannot be reached, the table would mark whatever record it is on.
    if (!table.GoToRecord(row->nRecNo, 0))
        return;
    const QString id = qv::os::FromCp1252(row->szID);
    const QString name = qv::os::FromCp1252(row->szName);
    // No is the default button, so a quick Enter deletes nothing.
    if (AfxMessageBox(QStringLiteral("There may be assigned tickets on file for %1. If so, "
                                     "deletion will cause problems. Are you sure you want to "
                                     "delete %2?")
                          .arg(id, name),
                      MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2)
        != IDYES)
        return;
    // Works on the record GoToRecord reached above, so no code in between may move the table.
    table.DeleteCurrent();
    RefreshList();
}

void CTechniciansDlg::OnHelp()
{
    ShowHelp(this, 12053, QStringLiteral("lHelp_SUPER_TechLists"));
}

void InstallTechnicianDialogs()
{
    SetSupervisorDialog(SupervisorDialog::Technicians, [](QWidget* parent, int) {
        CTechniciansDlg dialog(parent);
        return dialog.DoModal();
    });
}

} // namespace qv::overseer
