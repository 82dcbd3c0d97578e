/*
 * Builds the page that shows and edits a ticket's equipment and component strings. One table
 * drives construction, text limits, loading, storing and disabling, so a row added to it takes
 * part in all of those steps. ShowEquipment copies the ticket's strings into the controls and
 * StoreEquipment copies them back. OnSearch writes to the controls and not to the ticket, so a
 * picked item reaches the record with the next StoreEquipment.
 */
#include "CTicketEquipmentDlg.h"

#include "CSearchDlg.h"
#include "Cp1252.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using qv::os::FromCp1252;
using qv::os::ToCp1252;

constexpr int kEquipmentWithComponents = 7;

struct EquipmentField
{
    int id;
    int captionId;
    const char* caption;
    // Maximum text length for the row, set in OnInitDialog on the line edit or on the combo box's
    // inner line edit.
    int limit;
    // The ticket string the row edits, as a pointer to member: m_pTicket->*f.field reads or writes
    // it, so the loops need no switch over fields.
    std::string CTicketRecord::*field;
};
// In the order of the page's rows; the component type is the one combo box.
const EquipmentField kFields[] = {
    {CTicketEquipmentDlg::IDC_EQUIPNR, 2038, "Equipment Number", 31, &CTicketRecord::strEquipNr},
    {CTicketEquipmentDlg::IDC_EQUIPTYPE, 2039, "Equipment Type", 31, &CTicketRecord::strEquipType},
    {CTicketEquipmentDlg::IDC_CMPNT_TYPE, 2041, "Component Type", 21, &CTicketRecord::strCmpntType},
    {CTicketEquipmentDlg::IDC_CMPNT_DESC, 2040, "Component Desc", 31, &CTicketRecord::strCmpntDesc},
    {CTicketEquipmentDlg::IDC_CMPNT_ID, 2042, "Component ID", 11, &CTicketRecord::strCmpntID},
    {CTicketEquipmentDlg::IDC_CMPNT_SERNO, 2045, "Serial Number", 21,
     &CTicketRecord::strCmpntSerNo},
};

} // namespace

CTicketEquipmentDlg::CTicketEquipmentDlg(QWidget* parent) : CTicketPage(IDD, parent)
{
    setObjectName(QStringLiteral("TicketEquipmentPage"));
    // Rows step by 16 dialog units, so the six sit at y = 6, 22, 38, 54, 70 and 86; the search
    // button at y = 6 lines up with the equipment number.
    int y = 6;
    for (const EquipmentField& f : kFields) {
        AddStatic(QString::fromLatin1(f.caption), 8, y + 2, 70, 8, f.captionId);
        // The combo box must be editable: otherwise it has no line edit to take the length limit,
        // and setEditText would have no effect.
        if (f.id == IDC_CMPNT_TYPE)
            AddControl<QComboBox>(f.id, 80, y, 120, 60)->setEditable(true);
        else
            AddControl<QLineEdit>(f.id, 80, y, 120, 12);
        y += 16;
    }
    AddButton(IDC_SEARCH, QStringLiteral("..."), 204, 6, 16, 12);
    connect(Item<QPushButton>(IDC_SEARCH), &QPushButton::clicked, this, [this] { OnSearch(); });
}

bool CTicketEquipmentDlg::OnInitDialog()
{
    for (const EquipmentField& f : kFields) {
        if (auto* edit = Item<QLineEdit>(f.id))
            edit->setMaxLength(f.limit);
        else if (auto* combo = Item<QComboBox>(f.id); combo && combo->lineEdit())
            combo->lineEdit()->setMaxLength(f.limit);
    }
    m_FieldHelper.ApplyFonts(this);
    return true;
}

void CTicketEquipmentDlg::ShowEquipment(int reload)
{
    if (!m_pTicket)
        return;
    for (const EquipmentField& f : kFields) {
        const std::string& value = m_pTicket->*f.field;
        if (f.id == IDC_CMPNT_TYPE) {
            auto* combo = Item<QComboBox>(f.id);
            // The list is filled before the edit text is set, so that the stored value is what the
            // box finally shows.
            FillListComboWnd(kPickComponentTypes, combo, value, 0, 0);
            // A type that is not in the list is shown as stored.
            combo->setEditText(FromCp1252(value));
        } else {
            SetDlgItemText(f.id, FromCp1252(value));
        }
    }
    if (reload == 0)
        m_FieldHelper.ApplyCaptions(this);
}

void CTicketEquipmentDlg::StoreEquipment()
{
    if (!m_pTicket)
        return;
    for (const EquipmentField& f : kFields) {
        // For an editable combo box currentText is the text in its edit field, so a typed type
        // that is not in the list is stored too.
        const QString text
            = f.id == IDC_CMPNT_TYPE ? Item<QComboBox>(f.id)->currentText() : GetDlgItemText(f.id);
        m_pTicket->*f.field = ToCp1252(text);
    }
}

void CTicketEquipmentDlg::DisableControls()
{
    for (const EquipmentField& f : kFields)
        EnableItem(f.id, false);
    EnableItem(IDC_SEARCH, false);
}

void CTicketEquipmentDlg::OnSearch()
{
    // A disabled page (a read-only ticket) picks nothing, whatever sent the command.
    if (!m_pTicket || !GetDlgItem(IDC_SEARCH)->isEnabled())
        return;
    CSearchDlg search(kEquipmentWithComponents, 0, 0, this);
    search.m_strFilterUser = m_pTicket->strUserName;
    search.m_strFilterLocation = m_pTicket->strLocation;
    // Leaving the search without OK keeps the controls as they were.
    if (search.DoModal() != IDOK)
        return;
    // All six controls are overwritten, even with empty strings, so no component detail of the
    // former equipment stays beside the new one.
    SetDlgItemText(IDC_EQUIPNR, FromCp1252(search.m_strEquipmentID));
    SetDlgItemText(IDC_EQUIPTYPE, FromCp1252(search.m_strEquipmentType));
    Item<QComboBox>(IDC_CMPNT_TYPE)->setEditText(FromCp1252(search.m_strComponentType));
    SetDlgItemText(IDC_CMPNT_DESC, FromCp1252(search.m_strComponentDesc));
    SetDlgItemText(IDC_CMPNT_ID, FromCp1252(search.m_strComponentID));
    SetDlgItemText(IDC_CMPNT_SERNO, FromCp1252(search.m_strComponentSerial));
}
