#include "TicketDialogInstall.h"

#include "CHelpRequestDlg.h"
#include "CSearchDlg.h"
#include "CTicketDlg.h"
#include "FrameCommands.h"
#include "MainWindowLink.h"
#include "MessageBox.h"
#include "TicketOpening.h"

namespace {

constexpr int kTicketAdd = 32811;

// Ticket Add: the user is chosen in the Search dialog, then the ticket dialog opens on a new
// ticket of that user; a saved ticket shows in the grid at once.
void OnTicketAdd(QWidget* frame)
{
    if (RefuseWhileFilesLocked())
        return;
    CSearchDlg search(1, 0, 0, frame);
    if (search.DoModal() != IDOK)
        return;
    CTicketDlg dialog(1, search.m_nRecordNo, frame);
    if (dialog.DoModal() != IDOK)
        return;
    if (CMainWindowLink* main = MainWindowLink()) {
        main->ReloadViewIfAsked();
        main->UpdateStatusPanes();
    }
}

} // namespace

void InstallTicketDialog()
{
    SetTicketDialogRunner([](QWidget* parent, long recNo) {
        CTicketDlg dialog(0, -1, parent);
        dialog.m_nTicketRecNo = recNo;
        TicketDialogOutcome outcome;
        outcome.nResult = dialog.DoModal();
        outcome.bChanged = dialog.m_bViewNeedsReload;
        return outcome;
    });
    RegisterFrameCommand(kTicketAdd, OnTicketAdd);
    RegisterFrameCommand(32839, [](QWidget* frame) {
        CHelpRequestDlg requests(frame);
        requests.DoModal();
    });
}
