// The ticket dialog's commands that end it or change the ticket it shows: OK, Close Ticket,
// Delete, the close question and moving to the previous or next ticket of the view.
#include "CDeskHelpers.h"
#include "CTicketDlg.h"
#include "Cp1252.h"
#include "MainWindowLink.h"
#include "MemoFiles.h"
#include "MessageBox.h"
#include "SystemSettings.h"

#include "ChangeLog.h"

#include <QComboBox>

#include <cstdio>

namespace {

// Ends the ticket dialog, deletes or closes the ticket, or swaps in the neighbouring one. OnOK is
// the common exit: closing sets a status and deleting sets flags on m_Ticket, then both go through
// it, as does a Yes to the close question. Moving keeps the dialog open instead: it offers to
// save, gives up the edit lock and runs the loading steps again for the new record. The lock,
// m_nTicketRecNo and the stored original values must therefore always describe the same ticket.
constexpr int kRightDeleteTickets = 7;

} // namespace

// A failed validation returns before anything is released, so the dialog stays open and still
// holds its edit lock.
void CTicketDlg::OnOK()
{
    if (ValidateTicket(1) != 1)
        return;
    ReleaseLock();
    if (m_bDeletePending) {
        // Logged once the record is really gone.
        m_bDeletePending = 0;
        if (g_SystemSettings.bKeepChangeLog)
            AppendChangeLog(DeleteLogLine(), m_Ticket.strTicketNr);
    }
    EndDialog(IDOK);
    if (g_SystemSettings.bMessageOnTicketAdd && m_bNewTicket == 1)
        AfxMessageBox(
            QStringLiteral("Writing ticket %1.").arg(qv::os::FromCp1252(m_Ticket.strTicketNr)),
            MB_OK);
}

// The widths are minimums: a technician "AB" is padded on the left to four places, while a longer
// value is not cut. Only the whole line is limited, to 511 characters and the terminator.
std::string CTicketDlg::DeleteLogLine() const
{
    char date[16] = {};
    char time[8] = {};
    FormatTodayMMDDYYYY(date);
    FormatNowHHMM(time);
    char line[512];
    std::snprintf(line, sizeof line, " TICK %4s, %6s %4s DEL %s, assigned %4s %10s\n",
                  g_szCurTechID, date, time, m_Ticket.strTicketNr.c_str(),
                  m_Ticket.strAssignTo.c_str(), m_Ticket.strDepartment.c_str());
    return line;
}

// Compares the ticket with the values InitAssignment stored when it was loaded. It looks at
// m_Ticket, not at the controls, so the controls must be read back first, as OnMoveToAdjacent does
// through ValidateTicket(0).
bool CTicketDlg::HasUnsavedChanges() const
{
    const CTicketRecord& t = m_Ticket;
    return t.strStatus != m_strOrigStatus || t.strPriority != m_strOrigPriority
        || t.strAssignTo != m_OrigAssignment.strTechnician
        || t.strDepartment != m_OrigAssignment.strDepartment || t.strProblem != m_strOrigProblem
        || t.strResolution != m_strOrigResolution || t.nTimeSpent != m_nOrigTimeSpent
        || t.strEquipNr != m_strOrigEquipNr || !(t.dtReview == m_OrigReviewDate)
        || t.strCategory != m_strOrigCategory || t.strProduct != m_strOrigProduct
        || t.strSymptom != m_strOrigSymptom || t.strResCode != m_strOrigResCode;
}

// Picks the first status whose text begins with a capital C and then ends the dialog as OK would.
// A list without such an entry leaves everything as it was.
void CTicketDlg::OnCloseTicket()
{
    if (m_bReadOnly)
        return;
    auto* status = Item<QComboBox>(IDC_STATUS);
    for (int i = 0; i < status->count(); ++i)
        if (status->itemText(i).startsWith(QLatin1Char('C'), Qt::CaseSensitive)) {
            status->setCurrentIndex(i);
            OnOK();
            return;
        }
}

void CTicketDlg::OnDelete()
{
    if (m_bReadOnly || !HasRight(kRightDeleteTickets))
        return;
    if (AfxMessageBox(QStringLiteral("Are you sure you want to delete this record?"),
                      MB_YESNO | MB_ICONQUESTION)
        != IDYES)
        return;
    m_Ticket.bDeleted = 1;
    m_Ticket.bChanged = 1;
    m_bViewNeedsReload = 1;
    m_bDeletePending = 1;
    // The work timer is stopped only when it runs for this very ticket; a timer on another ticket
    // goes on.
    if (TimerCanBeUsed() && GetWorkTimerTicket() == m_Ticket.strTicketNr)
        StopWorkTimer();
    OnOK();
}

void CTicketDlg::OnClose()
{
    if (m_bReadOnly)
        return;
    // With m_bClosing set, no question is asked and only the lock is given back.
    if (m_bClosing) {
        ReleaseLock();
        return;
    }
    const int answer = AfxMessageBox(
        QStringLiteral("Would you like to save your information?\n\nNote: To avoid the message "
                       "in the future click the OK button to save your information."),
        MB_YESNOCANCEL | MB_ICONQUESTION);
    // Cancel matches neither branch, so the dialog stays open with its changes.
    if (answer == IDYES)
        OnOK();
    else if (answer == IDNO)
        OnCancel();
}

void CTicketDlg::OnMoveToAdjacent(int delta)
{
    if (m_bReadOnly)
        return;
    // A positive delta means the previous ticket and is passed to the frame as 1; anything else
    // means the next one and is passed as 2.
    const bool previous = delta > 0;
    CMainWindowLink* frame = MainWindowLink();
    if (!frame)
        return;
    // Changes typed since opening are not dropped without asking.
    if (ValidateTicket(0) != 1)
        return;
    if (HasUnsavedChanges()) {
        const int answer = AfxMessageBox(
            QStringLiteral("Would you like to save your information?\n\nNote: To avoid the "
                           "message in the future click the OK button to save your information."),
            MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL)
            return;
        if (answer == IDYES && SaveTicket() != 1)
            return;
    }
    const long recNo = frame->MoveToAdjacentTicket(previous ? 1 : 2);
    // At either end of the view the present ticket stays loaded and locked.
    if (recNo == -1) {
        AfxMessageBox(previous ? QStringLiteral("Reached top of view.")
                               : QStringLiteral("Reached bottom of view."),
                      MB_OK | MB_ICONERROR);
        return;
    }
    // ReleaseLock works on m_nTicketRecNo, so it has to run before that number changes; afterwards
    // it would address the new record.
    ReleaseLock();
    m_nTicketRecNo = recNo;
    // LoadTicket prefers a ticket number over a record number. Left in place, the old number would
    // bring back the ticket just left.
    m_strOpenTicketNr.clear();
    // The order matters: the user is found by the ticket's user name, the location by the user's,
    // and InitAssignment then stores the loaded values as the new originals.
    LoadTicket();
    LoadUser(-1);
    LoadLocation(0);
    InitAssignment();
    ApplySecurity();
    ShowTicket(1);
    ShowUser();
    ShowLocation();
    ShowItem(IDC_MEMO_BITMAP, MemoExists(kMemoTicket, m_Ticket.strTicketNr) != 0);
}
