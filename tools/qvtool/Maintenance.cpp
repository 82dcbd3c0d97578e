// The supervisor's whole-directory maintenance without its dialogs: backup, rebuild, archive,
// purge and the billing beginning balances. The runs lock the data files in the name "QVT".
#include "ArchiveTickets.h"
#include "BackupSlots.h"
#include "BeginningBalances.h"
#include "CBKB.h"
#include "Commands.h"
#include "DataMessages.h"
#include "PurgeTables.h"
#include "RebuildTables.h"
#include "SystemSettings.h"

#include <cstdio>
#include <functional>
#include <string>

namespace {

// Points qvtool at DIR as a supervisor's login would, runs the job with its steps on standard
// output and shows its outcome; the exit code.
int RunJob(const Args& args, size_t count, const char* usage,
           const std::function<MaintenanceOutcome(const MaintenanceProgress&)>& job)
{
    if (args.size() != count)
        return Usage(usage);
    if (!UseDataDirectory(args[0]) || !ReadSettings())
        return 1;
    std::snprintf(g_szCurTechID, sizeof g_szCurTechID, "QVT");
    SetTreeFilePath();
    // Each job is the supervisor's, so is a counter table it creates on first use.
    const SupervisorResyncVariant supervisor(g_CBSync());
    // A run shows some texts twice in a row (a step that reports its own success, an outcome
    // that repeats the last step); the console gives each once.
    std::string last;
    const MaintenanceOutcome outcome = job([&last](int control, const std::string& text) {
        if (control == kStepControl && text.find_first_not_of(' ') != std::string::npos
            && text != last) {
            std::printf("%s\n", text.c_str());
            last = text;
        }
    });
    if (outcome.strMessage != last)
        ShowOutcome(outcome);
    return outcome.nResult == 1 && outcome.nBoxType != qv::data::kBoxError ? 0 : 1;
}

} // namespace

int BackupCommand(const Args& args)
{
    return RunJob(args, 1, "backup DIR", [](const MaintenanceProgress& progress) {
        const auto slot = ChooseBackupSlot(DataDirectory());
        MaintenanceOutcome outcome = MakeBackup(progress, DataDirectory(), slot);
        if (outcome.nResult)
            outcome.strMessage = "Backup written to " + slot.string();
        return outcome;
    });
}

int RebuildCommand(const Args& args)
{
    return RunJob(args, 1, "rebuild DIR", RunRebuild);
}

int ArchiveCommand(const Args& args)
{
    const char* usage = "archive DIR first-open|all-closed|to-date YYYYMMDD";
    const std::string mode = args.size() > 1 ? args[1] : "";
    const int archiveMode = mode == "first-open" ? kArchiveToFirstOpen
        : mode == "all-closed"                   ? kArchiveAllClosed
        : mode == "to-date"                      ? kArchiveToDate
                                                 : 0;
    if (!archiveMode)
        return RunJob({}, 1, usage, {});
    const std::string date = archiveMode == kArchiveToDate && args.size() > 2 ? args[2] : "";
    return RunJob(args, archiveMode == kArchiveToDate ? 3 : 2, usage,
                  [&](const MaintenanceProgress& progress) {
                      return RunArchive(archiveMode, date, progress);
                  });
}

int PurgeCommand(const Args& args)
{
    const std::string kinds = args.size() > 1 ? args[1] : "";
    const bool users = kinds == "users" || kinds == "both";
    const bool locations = kinds == "locations" || kinds == "both";
    return RunJob(
        users || locations ? args : Args {}, 2, "purge DIR users|locations|both",
        [&](const MaintenanceProgress& progress) { return RunPurge(users, locations, progress); });
}

int BalancesCommand(const Args& args)
{
    return RunJob(args, 1, "balances DIR", CalcBeginningBalances);
}
