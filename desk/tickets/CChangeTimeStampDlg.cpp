/*
 * Lets the user change who entered and who resolved a ticket, and when. The constructor stores the
 * given values and builds the controls, OnInitDialog fills them, and OnOK copies them back into
 * the members, where the caller finds the result. The resolved half takes part only when the
 * caller asks for it.
 */
#include "CChangeTimeStampDlg.h"

#include "CDatePicker.h"
#include "CSearchDlg.h"
#include "Cp1252.h"
#include "SystemSettings.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

using qv::os::FromCp1252;
using qv::os::ToCp1252;

constexpr int kTimeStampHelp = 5069;

} // namespace

CChangeTimeStampDlg::CChangeTimeStampDlg(const std::string& enteredBy, const COleDateTime& entered,
                                         const COleDateTime& resolved, int showResolved,
                                         const std::string& resolvedBy, QWidget* parent)
    : CDialog(parent, 200, 120), m_strEnteredBy(enteredBy), m_dtEntered(entered),
      m_bShowResolved(showResolved), m_strResolvedBy(resolvedBy), m_dtResolved(resolved)
{
    setObjectName(QStringLiteral("ChangeTimeStampDlg"));
    setWindowTitle(QStringLiteral("Change Ticket Time Stamp"));
    // The two groups differ only in ids, title and top edge, so one loop builds both. Positions
    // inside a group are offsets from y: the pickers sit at 5 + 16 = 21 and 50 + 16 = 66.
    const struct
    {
        int group;
        const char* title;
        int picker, edit, button, y;
    } rows[] = {
        {IDC_ENTERED_GROUP, "Entered", IDC_ENTERED, IDC_ENTERED_BY, IDC_PICK_ENTERED_BY, 5},
        {IDC_RESOLVED_GROUP, "Resolved", IDC_RESOLVED, IDC_RESOLVED_BY, IDC_PICK_RESOLVED_BY, 50},
    };
    for (const auto& r : rows) {
        AddControl<QGroupBox>(r.group, 7, r.y, 186, 40)->setTitle(QString::fromLatin1(r.title));
        AddControl<CDatePicker>(r.picker, 14, r.y + 16, 100, 14)->SetShowTime(1);
        // Names can be changed only through the "..." button, so typed text never reaches OnOK.
        AddControl<QLineEdit>(r.edit, 120, r.y + 17, 40, 12)->setReadOnly(true);
        AddButton(r.button, QStringLiteral("..."), 164, r.y + 16, 20, 14);
        // The edit's id is captured by value, because the table row is gone by the time the button
        // is clicked.
        connect(Item<QPushButton>(r.button), &QPushButton::clicked, this,
                [this, edit = r.edit] { OnPickTechnician(edit); });
    }
    AddButton(IDOK, QStringLiteral("OK"), 33, 99, 50, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 88, 99, 50, 14);
    AddButton(IDC_HELP, QStringLiteral("Help"), 143, 99, 50, 14);
    connect(Item<QPushButton>(IDC_HELP), &QPushButton::clicked, this,
            [this] { ShowHelpTopic(this, kHelpContext, kTimeStampHelp); });
}

bool CChangeTimeStampDlg::OnInitDialog()
{
    // Any nonzero setting becomes 1 and puts the day before the month in both pickers.
    const int dayFirst = g_SystemSettings.bInternationalDates ? 1 : 0;
    for (int id : {int(IDC_ENTERED), int(IDC_RESOLVED)}) {
        auto* picker = Item<CDatePicker>(id);
        picker->SetShowTime(1);
        picker->SetDayFirst(dayFirst);
    }
    SetDlgItemText(IDC_ENTERED_BY, FromCp1252(m_strEnteredBy));
    Item<CDatePicker>(IDC_ENTERED)->ShowDate(m_dtEntered);
    if (m_bShowResolved) {
        SetDlgItemText(IDC_RESOLVED_BY, FromCp1252(m_strResolvedBy));
        Item<CDatePicker>(IDC_RESOLVED)->ShowDate(m_dtResolved);
    } else {
        // The constructor builds the resolved controls in either case, so here the whole group is
        // hidden, its button included.
        for (int id : {int(IDC_RESOLVED_GROUP), int(IDC_RESOLVED), int(IDC_RESOLVED_BY),
                       int(IDC_PICK_RESOLVED_BY)})
            ShowItem(id, false);
    }
    return true;
}

// Serves both buttons; editId says which name field takes the chosen technician. Leaving the
// search without OK keeps the name already there.
void CChangeTimeStampDlg::OnPickTechnician(int editId)
{
    CSearchDlg search(3, 0, 0, this);
    // Departments and unassigned are left out of the search, since a time stamp names a
    // technician.
    search.m_bIncludeDepartments = 0;
    search.m_bIncludeUnassigned = 0;
    if (search.DoModal() == IDOK)
        SetDlgItemText(editId, FromCp1252(search.m_strTechID));
}

void CChangeTimeStampDlg::OnOK()
{
    // The members change only here, so a cancelled dialog still holds the values it was given.
    m_strEnteredBy = ToCp1252(GetDlgItemText(IDC_ENTERED_BY));
    m_dtEntered = Item<CDatePicker>(IDC_ENTERED)->Date();
    // When the resolved half is not shown, its name and date keep what the constructor received.
    if (m_bShowResolved == 1) {
        m_strResolvedBy = ToCp1252(GetDlgItemText(IDC_RESOLVED_BY));
        m_dtResolved = Item<CDatePicker>(IDC_RESOLVED)->Date();
    }
    EndDialog(IDOK);
}
