/*
 * Lets the user pick a location from a sortable list and keeps the location table on the matching
 * record. OnInitDialog has the table build the shared g_pLocationList, and the tree items refer to
 * its rows by index in their user data. Sorting rearranges only the items, so those indexes stay
 * valid. OnOK and OnCancel both free the shared list, after which PositionOn and SortByColumn do
 * nothing.
 */
#include "CSelectLocationDlg.h"

#include "Cp1252.h"
#include "ExchangeDialogs.h"
#include "PeopleTables.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <cstring>

namespace qv::overseer {

namespace {

// Must follow the column order of LocationListColumns, which supplies the headings. Any number
// outside 0 to 7 gives the extension, so callers keep to the range of kColumns.
const char* ColumnText(const LocationListRow& row, int column)
{
    switch (column) {
    case 0:
        return row.szID;
    case 1:
        return row.szKey;
    case 2:
        return row.szCompany;
    case 3:
        return row.szCity;
    case 4:
        return row.szState;
    case 5:
        return row.szZip;
    case 6:
        return row.szContact;
    case 7:
        return row.szPhone;
    default:
        return row.szExt;
    }
}

constexpr int kColumns = 9;

} // namespace

CSelectLocationDlg::CSelectLocationDlg(QWidget* parent) : CDialog(parent, 380, 200)
{
    setWindowTitle(QStringLiteral("Select location"));
    m_pList = AddControl<QTreeWidget>(IDC_LIST, 7, 7, 366, 165);
    m_pList->setRootIsDecorated(false);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setColumnCount(kColumns);
    m_pList->header()->setSectionsClickable(true);
    AddButton(IDOK, QStringLiteral("OK"), 199, 179, 54, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 259, 179, 54, 14);
    AddButton(IDC_HELP, QStringLiteral("Help"), 319, 179, 54, 14);
    connect(m_pList->header(), &QHeaderView::sectionClicked, this,
            &CSelectLocationDlg::SortByColumn);
    // A click reads the record at once, so the table follows the mouse even before OK.
    connect(m_pList, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { PositionOn(item->data(0, Qt::UserRole).toInt()); });
    connect(m_pList, &QTreeWidget::itemDoubleClicked, this, [this] { OnOK(); });
    connect(Item<QPushButton>(IDC_HELP), &QPushButton::clicked, this,
            [this] { ShowExchangeHelp(this, 12055, "lHelp_SUPER_SelectLoc"); });
}

CSelectLocationDlg::~CSelectLocationDlg() = default;

bool CSelectLocationDlg::OnInitDialog()
{
    int rows = 0;
    g_CBLoc().BuildLocationList(rows);
    QStringList headings;
    const auto& columns = LocationListColumns();
    for (int c = 0; c < kColumns; ++c) {
        headings << QString::fromLatin1(columns[static_cast<size_t>(c)].heading);
        m_pList->setColumnWidth(c, LocationListColumnPixels(columns[static_cast<size_t>(c)]));
    }
    m_pList->setHeaderLabels(headings);
    // The list must have been built by now, since the items are made from its rows.
    FillList();
    if (g_pLocationList && !g_pLocationList->empty())
        PositionOn(0);
    m_pList->setFocus();
    if (m_pList->topLevelItemCount() > 0)
        m_pList->setCurrentItem(m_pList->topLevelItem(0));
    return true;
}

void CSelectLocationDlg::FillList()
{
    m_pList->clear();
    if (!g_pLocationList)
        return;
    for (size_t r = 0; r < g_pLocationList->size(); ++r) {
        const LocationListRow& row = (*g_pLocationList)[r];
        auto* item = new QTreeWidgetItem(m_pList);
        for (int c = 0; c < kColumns; ++c)
            item->setText(c, qv::os::FromCp1252(ColumnText(row, c)));
        item->setData(0, Qt::UserRole, static_cast<int>(r));
    }
}

// Rebuilds the items in the order of one column; a column number out of range is ignored.
void CSelectLocationDlg::SortByColumn(int column)
{
    if (!g_pLocationList || column < 0 || column >= kColumns)
        return;
    // The items are ordered, the list rows keep their places: item data is the list row.
    std::vector<int> order(g_pLocationList->size());
    // Starts from the order now shown, one item per list row. As the sort is stable, equal rows
    // keep that order: sorting by city and then by state leaves the cities ordered within each
    // state.
    for (int i = 0; i < m_pList->topLevelItemCount(); ++i)
        order[static_cast<size_t>(i)] = m_pList->topLevelItem(i)->data(0, Qt::UserRole).toInt();
    const auto& rows = *g_pLocationList;
    // The comparison is by bytes, so capitals come before small letters and "10" comes before "9".
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return std::strcmp(ColumnText(rows[static_cast<size_t>(a)], column),
                           ColumnText(rows[static_cast<size_t>(b)], column))
            < 0;
    });
    // Clearing the tree deletes its items, so the current one is remembered by its list row and
    // made current again when that row is added.
    QTreeWidgetItem* current = m_pList->currentItem();
    const int currentRow = current ? current->data(0, Qt::UserRole).toInt() : -1;
    m_pList->clear();
    for (int r : order) {
        auto* item = new QTreeWidgetItem(m_pList);
        for (int c = 0; c < kColumns; ++c)
            item->setText(c, qv::os::FromCp1252(ColumnText(rows[static_cast<size_t>(r)], c)));
        item->setData(0, Qt::UserRole, r);
        if (r == currentRow)
            m_pList->setCurrentItem(item);
    }
}

// A row outside the list, or a list already freed, leaves the table where it is.
void CSelectLocationDlg::PositionOn(int listRow)
{
    if (!g_pLocationList || listRow < 0 || listRow >= static_cast<int>(g_pLocationList->size()))
        return;
    g_CBLoc().ReadRecord((*g_pLocationList)[static_cast<size_t>(listRow)].nRecNo);
}

// Without a selected item the dialog stays open.
void CSelectLocationDlg::OnOK()
{
    QTreeWidgetItem* item = m_pList->currentItem();
    if (!item || !item->isSelected())
        return;
    // Reads the record again because the arrow keys can change the current item without a click.
    // The id is then taken from the table's record, and the list is freed last since PositionOn
    // needs it.
    PositionOn(item->data(0, Qt::UserRole).toInt());
    m_szLocationId = qv::os::FromCp1252(g_CBLoc().Slot(1).substr(0, 30));
    FreeLocationList();
    EndDialog(IDOK);
}

// The table stays on the record last read; the position it had before the dialog is not restored.
void CSelectLocationDlg::OnCancel()
{
    FreeLocationList();
    EndDialog(IDCANCEL);
}

} // namespace qv::overseer
