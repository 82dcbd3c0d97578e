// The main frame's commands that find and open tickets: Quick Find, Ticket Edit and Return.
#include "CBTick.h"
#include "CDeskHelpers.h"
#include "CMainFrame.h"
#include "CQuickFindDlg.h"
#include "CQvdeskView.h"
#include "CTicketNumberDlg.h"
#include "Cp1252.h"
#include "DeskPaths.h"
#include "HandleCallReturn.h"
#include "MessageBox.h"
#include "TicketOpening.h"

void CMainFrame::OnQuickFind()
{
    CQuickFindDlg dialog(this);
    dialog.DoModal();
}

void CMainFrame::OnTicketEdit()
{
    CTicketNumberDlg dialog(this);
    if (dialog.DoModal() != IDOK)
        return;
    CBTick& tickets = g_CBTick();
    if (!tickets.FindNumber(qv::os::ToCp1252(dialog.GetTicketNumber()))) {
        AfxMessageBox(QStringLiteral("Ticket not found"), MB_OK);
        return;
    }
    TicketDialogOutcome outcome;
    if (!OpenExistingTicket(this, tickets.CurrentRecNo(), outcome))
        return;
    if (outcome.nResult == IDOK) {
        ReloadViewIfAsked();
        UpdateStatusPanes();
    }
}

void CMainFrame::OnPauseTimer()
{
    if (CDeskHelpers::IsWorkTimerPaused())
        CDeskHelpers::StartWorkTimer(CDeskHelpers::GetWorkTimerTicket());
    else
        CDeskHelpers::PauseWorkTimer();
}

// The record of the work timer's ticket; 0 when the timer is off or its ticket is gone.
static long TimerTicketRecNo()
{
    if (!CDeskHelpers::IsWorkTimerActive())
        return 0;
    CBTick& tickets = g_CBTick();
    if (!tickets.FindNumber(CDeskHelpers::GetWorkTimerTicket()))
        return 0;
    return tickets.CurrentRecNo();
}

void CMainFrame::OnKillTimer()
{
    if (TimerTicketRecNo() > 0) {
        const QString question
            = QStringLiteral("Are you sure you want to cancel time for ticket %1?")
                  .arg(qv::os::FromCp1252(CDeskHelpers::GetWorkTimerTicket()));
        if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
    }
    CDeskHelpers::StopWorkTimer();
}

void CMainFrame::OnAddTimeToTicket()
{
    const long recNo = TimerTicketRecNo();
    if (recNo <= 0)
        return;
    // The ticket dialog takes the running time over.
    TicketDialogOutcome outcome;
    if (!OpenExistingTicket(this, recNo, outcome) || outcome.nResult != IDOK)
        return;
    ReloadViewIfAsked();
    UpdateStatusPanes();
}

void CMainFrame::OnReturn()
{
    if (!m_bReturnEnabled)
        return;
    ResetQuickFind();
    if (!g_pMainView || g_pMainView->CurrentDescriptor().nState == 0)
        return;
    const int fromCall = g_pMainView->CurrentDescriptor().nState == 1;
    // A call view and a Quick Find view both go back to the view shown before them.
    if (CViewTabCtrl* tabs = g_pMainView->Tabs())
        tabs->RestoreSelection();
    const ViewTreeEntry back = g_pMainView->ReturnDescriptor();
    g_pMainView->LoadView(back, 1, nullptr, 1);
    // A call view goes back to its call, loaded afresh.
    if (fromCall)
        OpenHandleCall(this, g_pMainView->CallReturnKind(), g_pMainView->CallReturnRecNo());
}
