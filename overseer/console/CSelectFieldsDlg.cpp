/*
 * Moves fields between an available and a selected list by changing nColumnSlot in the shared
 * import field table. A slot of -1 means not chosen; otherwise it is the field's place in the
 * export order. The list items carry their table row, and after a change the lists are refilled
 * from the table so that both agree with it.
 */
#include "CSelectFieldsDlg.h"

#include "CExportDlg.h"
#include "Cp1252.h"
#include "ExchangeDialogs.h"
#include "ImportFieldTable.h"

#include <QListWidget>
#include <QPushButton>

namespace qv::overseer {

namespace {

// The item's user data is an index into ImportFieldTable, not its position in the list box.
int RowOf(const QListWidgetItem* item)
{
    return item->data(Qt::UserRole).toInt();
}

} // namespace

CSelectFieldsDlg::CSelectFieldsDlg(QWidget* parent) : CDialog(parent, 300, 170)
{
    setWindowTitle(QStringLiteral("Select Fields"));
    AddStatic(QStringLiteral("Available Fields"), 7, 7, 110, 8);
    m_pAvailable = AddControl<QListWidget>(IDC_AVAILABLE, 7, 18, 110, 125);
    AddStatic(QStringLiteral("Selected Fields"), 183, 7, 110, 8);
    m_pSelected = AddControl<QListWidget>(IDC_SELECTED, 183, 18, 110, 125);
    AddButton(IDC_ADD, QStringLiteral("Add >>"), 123, 30, 54, 14);
    AddButton(IDC_ADD_ALL, QStringLiteral("Add All"), 123, 48, 54, 14);
    AddButton(IDC_REMOVE, QStringLiteral("<< Remove"), 123, 80, 54, 14);
    AddButton(IDC_REMOVE_ALL, QStringLiteral("Remove All"), 123, 98, 54, 14);
    AddButton(IDOK, QStringLiteral("OK"), 123, 150, 54, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 183, 150, 54, 14);
    AddButton(IDC_HELP, QStringLiteral("Help"), 239, 150, 54, 14);
    connect(Item<QPushButton>(IDC_ADD), &QPushButton::clicked, this, &CSelectFieldsDlg::OnAdd);
    connect(Item<QPushButton>(IDC_ADD_ALL), &QPushButton::clicked, this,
            &CSelectFieldsDlg::OnAddAll);
    connect(Item<QPushButton>(IDC_REMOVE), &QPushButton::clicked, this,
            &CSelectFieldsDlg::OnRemove);
    connect(Item<QPushButton>(IDC_REMOVE_ALL), &QPushButton::clicked, this,
            &CSelectFieldsDlg::OnRemoveAll);
    connect(Item<QPushButton>(IDC_HELP), &QPushButton::clicked, this,
            [this] { ShowExchangeHelp(this, 14002, "lHelp_UTILS_SelectFields"); });
}

bool CSelectFieldsDlg::OnInitDialog()
{
    FillBoth();
    return true;
}

void CSelectFieldsDlg::FillBoth()
{
    FillAvailableList();
    CExportDlg::FillChosenFieldList(m_pSelected);
}

// Shows the rows of the current exchange set that have no slot, in table order. Row 0 is left out
// and the end marker stops the scan.
void CSelectFieldsDlg::FillAvailableList()
{
    m_pAvailable->clear();
    const auto& table = ImportFieldTable();
    for (size_t i = 1; i < table.size() && table[i].nSet != kSetEnd; ++i) {
        if (table[i].nSet != g_nExchangeSet || table[i].nColumnSlot != -1)
            continue;
        auto* item = new QListWidgetItem(qv::os::FromCp1252(table[i].szCaption), m_pAvailable);
        item->setData(Qt::UserRole, static_cast<int>(i));
    }
    // Preselecting the first field lets Add be pressed repeatedly without a new pick.
    if (m_pAvailable->count() > 0)
        m_pAvailable->setCurrentRow(0);
}

// Appends the picked field to the chosen ones. The refill at the end deletes the picked item, so
// its text and row are taken first.
void CSelectFieldsDlg::OnAdd()
{
    QListWidgetItem* picked = m_pAvailable->currentItem();
    if (!picked)
        return;
    const int row = RowOf(picked);
    auto* item = new QListWidgetItem(picked->text(), m_pSelected);
    item->setData(Qt::UserRole, row);
    // The item is already in the list, so its index is the count less one: a fourth field gets
    // slot 3.
    ImportFieldTable()[static_cast<size_t>(row)].nColumnSlot = m_pSelected->count() - 1;
    FillAvailableList();
}

// Chooses the whole set in table order, dropping any order built up before. Slots of other sets
// are cleared as well.
void CSelectFieldsDlg::OnAddAll()
{
    auto& table = ImportFieldTable();
    for (ImportField& field : table)
        field.nColumnSlot = -1;
    int slot = 0;
    for (size_t i = 1; i < table.size() && table[i].nSet != kSetEnd; ++i)
        if (table[i].nSet == g_nExchangeSet)
            table[i].nColumnSlot = slot++;
    FillBoth();
}

void CSelectFieldsDlg::OnRemove()
{
    QListWidgetItem* picked = m_pSelected->currentItem();
    if (!picked)
        return;
    // The row must be read before the item is deleted. Deleting it also takes it out of the list,
    // so renumbering closes the gap: removing slot 1 of 0, 1, 2 leaves 0 and 1.
    ImportFieldTable()[static_cast<size_t>(RowOf(picked))].nColumnSlot = -1;
    delete picked;
    RenumberChosen();
    FillBoth();
}

void CSelectFieldsDlg::OnRemoveAll()
{
    for (ImportField& field : ImportFieldTable())
        field.nColumnSlot = -1;
    FillBoth();
}

void CSelectFieldsDlg::RenumberChosen()
{
    auto& table = ImportFieldTable();
    for (ImportField& field : table)
        field.nColumnSlot = -1;
    // Clearing every slot first and then numbering by position keeps the slots consecutive from 0
    // without duplicates.
    for (int i = 0; i < m_pSelected->count(); ++i)
        table[static_cast<size_t>(RowOf(m_pSelected->item(i)))].nColumnSlot = i;
}

// Takes the slots from the list as it stands on the screen, which also clears slots held by other
// exchange sets.
void CSelectFieldsDlg::OnOK()
{
    RenumberChosen();
    EndDialog(IDOK);
}

} // namespace qv::overseer
