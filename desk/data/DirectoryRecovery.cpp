/*
 * Settles an interrupted swap first and stops there if that failed, leaving the job lock alone.
 * The swap's outcome and a cleared lock are gathered in one text, shown at the end only when there
 * is something to tell.
 */
#include "DirectoryRecovery.h"

#include "CBSync.h"
#include "DataMessages.h"
#include "JobLock.h"
#include "Paths.h"
#include "TableSwap.h"

using qv::data::kBoxError;
using qv::data::kBoxInformation;

bool RecoverDataDirectory(const std::string& dataDir)
{
    const std::filesystem::path dir = qv::os::ResolvePath(dataDir);
    const SwapRecoveryResult swap = RecoverTableSwap(dir);
    const std::string job = swap.strJob.empty() ? "job" : swap.strJob;
    if (swap.state == SwapRecovery::Failed) {
        DataMessageBox("An interrupted " + job
                           + " could be neither finished nor rolled back; the files stay as they "
                             "are.\n\nReason: unable to move "
                           + swap.strFailed,
                       kBoxError);
        return false;
    }
    std::string text;
    if (swap.state == SwapRecovery::Finished)
        text = "An interrupted " + job + " was finished: the tables are the new ones.";
    else if (swap.state == SwapRecovery::RolledBack)
        text = "An interrupted " + job + " was rolled back: the tables are as they were before it.";

    ClearEndedJobLock(dir, [&](const std::string& holder) {
        CBSync& sync = g_CBSync();
        std::string locker;
        if (sync.FilesLocked() != 1 || sync.GetLockerID(locker) != 0)
            return;
        // A holder name longer than 15 characters is compared by its first 15 only.
        std::string named = holder.substr(0, 15);
        TrimToWidth(named, 15);
        // A lock held under another name stays in place.
        if (locker != named)
            return;
        sync.SetLock(0, "");
        // The lock is read again after clearing, so the user is told of an unlock only when it
        // took effect.
        if (sync.FilesLocked() != 0)
            return;
        if (!text.empty())
            text += "\n\n";
        text += "The files were still locked by " + locker
            + " for a job that has ended. They are unlocked again.";
    });
    if (!text.empty())
        DataMessageBox(text, kBoxInformation);
    return true;
}
