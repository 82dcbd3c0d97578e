#include "TicketDialogInstall.h"

#include "CHelpRequestDlg.h"
#include "CTicketDlg.h"
#include "FrameCommands.h"
#include "TicketOpening.h"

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
    RegisterFrameCommand(32839, [](QWidget* frame) {
        CHelpRequestDlg requests(frame);
        requests.DoModal();
    });
}
