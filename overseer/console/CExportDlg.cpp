/*
 * Runs one export from a window of set, field and format choices. The chosen fields live in the
 * column slots of the shared ImportFieldTable, not in the dialog: CSelectFieldsDlg changes the
 * slots and FillChosenFieldList turns them into the visible list. OnOK copies the controls into
 * members before WriteExportFile reads them, and the window stays open unless a file was written.
 */
#include "CExportDlg.h"

#include "CSelectFieldsDlg.h"
#include "Cp1252.h"
#include "ExchangeDialogs.h"
#include "ExchangeExport.h"
#include "ImportFieldTable.h"
#include "UiHost.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace qv::overseer {

namespace {

struct SetButton
{
    int id;
    const char* text;
    int set;
};

// Table order is screen order: the first button is placed at y 16 and each next one 14 lower, so
// the seventh sits at 100, inside the group box that ends at 116. SelectedSet reads the same rows
// to turn a checked button into its set.
constexpr SetButton kSetButtons[] = {
    {CExportDlg::IDC_TICKET, "Ticket", kSetTickets},
    {CExportDlg::IDC_USER, "User", kSetUsers},
    {CExportDlg::IDC_LOCATION, "Location", kSetLocations},
    {CExportDlg::IDC_TECHNICIAN, "Technician", kSetTechnicians},
    {CExportDlg::IDC_EQUIPMENT, "Equipment", kSetEquipment},
    {CExportDlg::IDC_VENDOR, "Vendor", kSetVendors},
    {CExportDlg::IDC_COMPONENT, "Component", kSetComponents},
};

} // namespace

CExportDlg::CExportDlg(QWidget* parent) : CDialog(parent, 268, 190)
{
    setWindowTitle(QStringLiteral("Export"));
    auto* setBox = new QGroupBox(QStringLiteral("Export from"), this);
    Place(setBox, 7, 4, 88, 112);
    m_pSets = new QButtonGroup(this);
    int y = 16;
    for (const SetButton& button : kSetButtons) {
        auto* radio = AddControl<QRadioButton>(button.id, 14, y, 78, 10);
        radio->setText(QString::fromLatin1(button.text));
        m_pSets->addButton(radio, button.id);
        y += 14;
    }
    AddButton(IDC_SELECT_FIELDS, QStringLiteral("Select Fields"), 102, 7, 70, 14);
    AddStatic(QStringLiteral("Fields to export"), 102, 26, 100, 8);
    m_pChosen = AddControl<QListWidget>(IDC_CHOSEN, 102, 36, 100, 120);
    auto* modeBox = new QGroupBox(QStringLiteral("Format"), this);
    Place(modeBox, 7, 120, 88, 40);
    auto* modes = new QButtonGroup(this);
    auto* comma = AddControl<QRadioButton>(IDC_COMMA, 14, 132, 78, 10);
    comma->setText(QStringLiteral("Comma Separated"));
    auto* fixed = AddControl<QRadioButton>(IDC_FIXED, 14, 145, 78, 10);
    fixed->setText(QStringLiteral("Fixed"));
    modes->addButton(comma, IDC_COMMA);
    modes->addButton(fixed, IDC_FIXED);
    auto* names = AddControl<QCheckBox>(IDC_FIELD_NAMES, 7, 166, 100, 10);
    names->setText(QStringLiteral("Include Field names"));
    AddButton(IDOK, QStringLiteral("Export"), 208, 7, 54, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 208, 25, 54, 14);
    AddButton(IDC_HELP, QStringLiteral("Help"), 208, 43, 54, 14);
    connect(m_pSets, &QButtonGroup::idClicked, this, [this](int) { OnSetChanged(); });
    connect(Item<QPushButton>(IDC_SELECT_FIELDS), &QPushButton::clicked, this,
            &CExportDlg::OnSelectFields);
    connect(Item<QPushButton>(IDC_HELP), &QPushButton::clicked, this,
            [this] { ShowExchangeHelp(this, 14004, "lHelp_UTILS_Export"); });
}

bool CExportDlg::OnInitDialog()
{
    m_nSet = 0;
    CheckDlgButton(IDC_TICKET, BST_CHECKED);
    CheckDlgButton(IDC_COMMA, BST_CHECKED);
    CheckDlgButton(IDC_FIELD_NAMES, BST_CHECKED);
    // The group's idClicked comes from a click, not from checking a button in code, so the slots
    // are reset here as well.
    ResetColumnSlots();
    return true;
}

int CExportDlg::SelectedSet() const
{
    for (const SetButton& button : kSetButtons)
        if (IsDlgButtonChecked(button.id))
            return button.set;
    return 0;
}

void CExportDlg::OnSetChanged()
{
    // Fields picked for one set do not carry over to another, so the choice is dropped. Clicking
    // the button that is already checked drops it too, since idClicked reports that click as well.
    ResetColumnSlots();
    m_pChosen->clear();
}

void CExportDlg::OnSelectFields()
{
    // The dialog's constructor is given no set, so the choice travels in this global and has to be
    // written first.
    g_nExchangeSet = SelectedSet();
    CSelectFieldsDlg dialog(this);
    dialog.DoModal();
    // The dialog's buttons have set the slots, whatever closed it.
    FillChosenFieldList(m_pChosen);
}

void CExportDlg::FillChosenFieldList(QListWidget* list)
{
    list->clear();
    const auto& table = ImportFieldTable();
    // Slots must run from 0 without a gap: with 0, 1 and 3 in use, the search for 2 finds no row
    // and the field at 3 is not listed. Rows sharing a slot are all listed, in table order.
    for (int slot = 0;; ++slot) {
        bool found = false;
        for (size_t i = 0; i < table.size(); ++i) {
            if (table[i].nColumnSlot != slot)
                continue;
            auto* item = new QListWidgetItem(qv::os::FromCp1252(table[i].szCaption), list);
            item->setData(Qt::UserRole, static_cast<int>(i));
            found = true;
        }
        if (!found)
            break;
    }
    if (list->count() > 0)
        list->setCurrentRow(0);
}

void CExportDlg::OnOK()
{
    m_nSet = SelectedSet();
    m_nMode = IsDlgButtonChecked(IDC_FIXED) ? 0 : 1;
    m_bFieldNames = IsDlgButtonChecked(IDC_FIELD_NAMES) ? 1 : 0;
    if (m_pChosen->count() == 0) {
        AfxMessageBox(QStringLiteral("No fields selected"), MB_ICONSTOP);
        return;
    }
    if (WriteExportFile() == 1)
        EndDialog(IDOK);
}

int CExportDlg::WriteExportFile()
{
    const QString path = WithDefaultExtension(qv::ui::AskSaveFileName(
        this, QStringLiteral("Export"), QString(), QString::fromLatin1(kExchangeFileFilter)));
    if (path.isEmpty())
        return 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The leading :: picks the free function; without it the name would find this member.
    const ExchangeOutcome outcome
        = ::WriteExportFile(path.toStdString(), m_nSet, m_nMode, m_bFieldNames);
    // Restored before the message box, so that the result is not shown under the wait cursor.
    QApplication::restoreOverrideCursor();
    AfxMessageBox(qv::os::FromCp1252(outcome.strMessage), outcome.nBoxType);
    return outcome.nResult == 1 ? 1 : 0;
}

} // namespace qv::overseer
