// The main frame's commands that find and open tickets: Quick Find, Ticket Edit and Return.
#include "CBTick.h"
#include "CMainFrame.h"
#include "CQuickFindDlg.h"
#include "CQvdeskView.h"
#include "CTicketNumberDlg.h"
#include "Cp1252.h"
#include "DeskPaths.h"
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
        if (g_pMainView) {
            const ViewTreeEntry descriptor = g_pMainView->CurrentDescriptor();
            g_pMainView->LoadView(descriptor, 1, nullptr, 1);
        }
        UpdateStatusPanes();
    }
}

void CMainFrame::OnReturn()
{
    if (!m_bReturnEnabled)
        return;
    ResetQuickFind();
    if (!g_pMainView || g_pMainView->CurrentDescriptor().nState == 0)
        return;
    // A call view and a Quick Find view both go back to the view shown before them.
    if (CViewTabCtrl* tabs = g_pMainView->Tabs())
        tabs->RestoreSelection();
    const ViewTreeEntry back = g_pMainView->ReturnDescriptor();
    g_pMainView->LoadView(back, 1, nullptr, 1);
}
