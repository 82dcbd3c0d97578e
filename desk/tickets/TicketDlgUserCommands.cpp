// The ticket dialog's user, location and assignee commands, and the notes, news board and
// external help files. The user and location dialogs come through the record openers; without
// one the command stays disabled.
#include "CNewsBoardDlg.h"
#include "CNotesDlg.h"
#include "CSearchDlg.h"
#include "CTicketDlg.h"
#include "Cp1252.h"
#include "MessageBox.h"
#include "SearchOpeners.h"
#include "FixedText.h"
#include "SystemSettings.h"
#include "TechProfile.h"

#include <QPushButton>

namespace {

using qv::os::FromCp1252;

} // namespace

// The checks run from right to record to opener, and the first that fails ends the command. After
// an OK the user is read again, and the ticket takes over the location that the user now has.
void CTicketDlg::OnEditUser()
{
    if (!HasRight(kRightEditUser)) {
        AfxMessageBox(QStringLiteral("Your security level does not allow adding or editing Users."),
                      MB_OK | MB_ICONERROR);
        return;
    }
    // A negative record number means that no user record is loaded, so there is nothing to open.
    if (m_User.nRecNo < 0) {
        AfxMessageBox(QStringLiteral("User not found"), MB_OK);
        return;
    }
    if (!HasSearchOpener(SearchKind::Users))
        return;
    SearchOpenRequest request;
    request.recordNumbers = {m_User.nRecNo};
    if (OpenSearchRecord(SearchKind::Users, this, request) != IDOK)
        return;
    // The number is kept aside and set again after the load, so that m_User still refers to the
    // record just edited whatever the load puts into it.
    const long recNo = m_User.nRecNo;
    if (g_CBUser().LoadRecord(recNo, m_User))
        m_User.nRecNo = recNo;
    ShowUser();
    // The edit may have moved the user to another location. The location is searched by its key,
    // so its record number has to be fetched from the table's current record.
    m_Ticket.strLocation = m_User.strLocation;
    if (g_CBLoc().FindAndLoad(m_User.strLocation, m_Location))
        m_Location.nRecNo = g_CBLoc().CurrentRecNo();
    ShowLocation();
}

// Follows the same course as OnEditUser for the location record, but leaves the ticket's own
// strLocation as it is.
void CTicketDlg::OnEditLocation()
{
    if (!HasRight(kRightEditLocation)) {
        AfxMessageBox(
            QStringLiteral("Your security level does not allow adding or editing Locations."),
            MB_OK | MB_ICONERROR);
        return;
    }
    if (m_Location.nRecNo < 0) {
        AfxMessageBox(QStringLiteral("Location not found"), MB_OK);
        return;
    }
    if (!HasSearchOpener(SearchKind::Locations))
        return;
    SearchOpenRequest request;
    request.recordNumbers = {m_Location.nRecNo};
    if (OpenSearchRecord(SearchKind::Locations, this, request) != IDOK)
        return;
    const long recNo = m_Location.nRecNo;
    if (g_CBLoc().LoadRecord(recNo, m_Location))
        m_Location.nRecNo = recNo;
    ShowLocation();
}

// Gives the ticket another user. If the chosen user cannot be loaded, it stops before the location
// and the display are touched; both loads come before the two Show calls, so the screen changes in
// one go.
void CTicketDlg::OnTransfer()
{
    if (m_bLockHeldByOther || m_bNoEditRight)
        return;
    CSearchDlg search(1, 0, 0, this);
    if (search.DoModal() != IDOK)
        return;
    if (LoadUser(search.m_nRecordNo) != 1)
        return;
    LoadLocation(1);
    ShowUser();
    ShowLocation();
}

// The choice is stored in the control, in the ticket and in m_Assignment. ValidateTicket copies
// from m_Assignment, so a change to the ticket fields alone would be lost on saving.
// m_OrigAssignment keeps the former assignee, which the change log and the open counts compare
// against.
void CTicketDlg::OnPickAssignee()
{
    if (m_bLockHeldByOther || m_bNoEditRight)
        return;
    CSearchDlg search(3, 0, 0, this);
    if (search.DoModal() != IDOK)
        return;
    SetDlgItemText(IDC_ASSIGNMENT, FromCp1252(search.m_strTechKey));
    m_Ticket.strAssignTo = search.m_strTechID;
    m_Ticket.strDepartment = search.m_strTechDept;
    m_Assignment.strTechnician = search.m_strTechID;
    m_Assignment.strDepartment = search.m_strTechDept;
    m_Assignment.bToTechnician = search.m_bIsTechnician;
    m_Assignment.bToDepartmentOnly = search.m_bIsDepartment;
    m_Assignment.bUnassigned = search.m_bIsUnassigned;
    // Whoever picks the assignee becomes the one transferred from. ValidateTicket reads this
    // control back into strXferFrom.
    SetDlgItemText(IDC_XFER_FROM, FromCp1252(g_szCurTechID));
}

void CTicketDlg::OnUpdateLocationCommands(CCmdUI& ui)
{
    // Each also needs what carries it out: the location opener, or the printing of records.
    const bool available = ui.m_nID == ID_EDIT_LOCATION ? HasSearchOpener(SearchKind::Locations)
                                                        : m_pBars->HasCommand(ui.m_nID);
    // Without a location on the ticket all three commands are off, even when their opener or print
    // handler is present.
    ui.Enable(available && !m_Ticket.strLocation.empty());
}

void CTicketDlg::InstallUserCommands()
{
    // Looked up once and copied into the update handler, so an opener registered later would not
    // enable the menu command. The button does not go through that handler, which is why
    // OnEditUser asks for the opener itself.
    const bool userOpener = HasSearchOpener(SearchKind::Users);
    m_pBars->OnCommand(ID_EDIT_USER, [this] { OnEditUser(); });
    m_pBars->OnUpdate(ID_EDIT_USER, [userOpener](CCmdUI& ui) { ui.Enable(userOpener); });
    connect(Item<QPushButton>(IDC_USER_BUTTON), &QPushButton::clicked, this,
            [this] { OnEditUser(); });
    m_pBars->OnCommand(ID_EDIT_LOCATION, [this] { OnEditLocation(); });
    // The two print commands get only an update rule here. Their handlers are not installed in
    // this method, so the rule asks the bars whether one exists.
    for (int id : {ID_EDIT_LOCATION, ID_PRINT_LOCATION, ID_PREVIEW_LOCATION})
        m_pBars->OnUpdate(id, [this](CCmdUI& ui) { OnUpdateLocationCommands(ui); });
    connect(Item<QPushButton>(IDC_LOCATION_BUTTON), &QPushButton::clicked, this,
            [this] { OnEditLocation(); });
    m_pBars->OnCommand(ID_TRANSFER, [this] { OnTransfer(); });
    m_pBars->OnUpdate(ID_TRANSFER, [](CCmdUI& ui) { ui.Enable(true); });
    connect(Item<QPushButton>(IDC_ASSIGN_PICK), &QPushButton::clicked, this,
            [this] { OnPickAssignee(); });
    m_pBars->OnCommand(ID_NOTES, [this] {
        CNotesDlg notes(this);
        notes.DoModal();
    });
    m_pBars->OnUpdate(ID_NOTES, [](CCmdUI& ui) { ui.Enable(true); });
    m_pBars->OnCommand(ID_NEWS_BOARD, [this] {
        CNewsBoardDlg news(this);
        news.DoModal();
    });
    m_pBars->OnUpdate(ID_NEWS_BOARD, [](CCmdUI& ui) { ui.Enable(true); });
    // Link: the technician's ticket linkage program with its parameters, each argument filled
    // in on its own.
    m_pBars->OnCommand(ID_LINK, [this] {
        // Passing 0 reads the controls into m_Ticket and checks them without saving. The program
        // thus gets what is on the screen, and a new ticket may still be without a number.
        if (ValidateTicket(0) != 1)
            return;
        // The profile must be ensured before g_pTechProfile is dereferenced on the next line.
        EnsureTechProfile();
        const TechProfile& p = *g_pTechProfile;
        LaunchLinkage(FixedText(p.aExternal[0].szCommand), FixedText(p.aszExternalParams[0]),
                      &m_Ticket, &m_User, &m_Location);
    });
    // The caption comes with the pop-ups (OnInitCommandsPopup); the tool bar's button follows
    // the same rule so that it never starts an empty program.
    m_pBars->OnUpdate(ID_LINK, [](CCmdUI& ui) {
        // The menu text of entry 0 is tested, the same entry whose command and parameters are
        // launched above.
        EnsureTechProfile();
        ui.Enable(g_pTechProfile->aExternal[0].szMenuText[0] != '\0');
    });
    m_pBars->OnCommand(ID_EXTERNAL_HELP, [] { OpenExternalHelpFile(); });
    m_pBars->OnUpdate(ID_EXTERNAL_HELP, [](CCmdUI& ui) { ui.Enable(true); });
}
