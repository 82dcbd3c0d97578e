#include "TicketOpening.h"

#include "CBSync.h"
#include "CBTick.h"
#include "MessageBox.h"

namespace {

TicketDialogOutcome NoTicketDialog(QWidget*, long)
{
    AfxMessageBox(QString::fromLatin1(kNoTicketDialogText), MB_OK | MB_ICONINFORMATION);
    return {IDCANCEL, 0};
}

TicketDialogRunner& Runner()
{
    static TicketDialogRunner runner = NoTicketDialog;
    return runner;
}

} // namespace

void SetTicketDialogRunner(TicketDialogRunner runner)
{
    Runner() = runner ? std::move(runner) : TicketDialogRunner(NoTicketDialog);
}

std::string FilesLockedText(const std::string& lockerId)
{
    return "Unable to edit ticket.\n\nFiles have been locked by " + lockerId;
}

int OpenExistingTicket(QWidget* parent, long recNo, TicketDialogOutcome& outcome)
{
    // Cleared first, so a refused call cannot leave the caller with an earlier outcome.
    outcome = {};
    if (recNo <= 0 || g_CBTick().IsDeleted(recNo))
        return 0;
    if (RefuseWhileFilesLocked())
        return 0;
    // The 1 below means only that the runner ran; a cancelled dialog gives it too, with IDCANCEL
    // in the outcome.
    outcome = Runner()(parent, recNo);
    return 1;
}

int RefuseWhileFilesLocked()
{
    if (!g_CBSync().FilesLocked())
        return 0;
    std::string locker;
    g_CBSync().GetLockerID(locker);
    AfxMessageBox(QString::fromLatin1(FilesLockedText(locker)), MB_OK);
    return 1;
}
