// What every maintenance run of the supervisor shares: the outcome it hands back for its caller
// to show, the progress it reports, the refusal while technicians are on line, the supervisor's
// lock of the data files held for the length of a run, and the closing of every open table
// before whole tables are replaced.
#pragma once

#include "CBSync.h"
#include "CCBase.h"
#include "JobLock.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

// The progress controls of the maintenance dialogs: the step and the table, file or key.
inline constexpr int kStepControl = 3535;
inline constexpr int kFileControl = 3536;

// Progress goes to the caller as (control, text); the dialogs put it in their controls.
using MaintenanceProgress = SyncProgress;

// What a run reports: its result (1 done, 0 not), the message the caller shows with its box
// type, and how many records it handled.
struct MaintenanceOutcome
{
    int nResult = 0;
    std::string strMessage;
    unsigned nBoxType = 0;
    long nRecords = 0;
};

// Shows the outcome's message through the data layer's message box; nothing when it has none.
void ShowOutcome(const MaintenanceOutcome& outcome);

// Maintenance changes or copies whole tables, so it refuses while anyone works: result 1 when
// no technician is on line, else 0 with the refusal. An unreadable counter table counts as
// someone on line.
MaintenanceOutcome CheckNobodyOnline(const char* refusal
                                     = "Technicians are on-line. Please have everyone log out!");

// Holds the supervisor's lock of the data files for all technicians from construction to
// destruction, in the name of the logged-in supervisor (g_szCurTechID). A lock that was set
// before is left as it is, and released by whoever set it. A lock taken here goes with the
// job lock file held by this process, so that when the process dies the next program to open
// the directory clears it.
class SupervisorLock
{
public:
    SupervisorLock();
    ~SupervisorLock();
    SupervisorLock(const SupervisorLock&) = delete;
    SupervisorLock& operator=(const SupervisorLock&) = delete;

    // False when the files were not locked and could not be.
    bool Held() const { return m_bHeld; }

private:
    bool m_bHeld = false;
    bool m_bTaken = false;
    std::unique_ptr<JobLock> m_pJobLock;
};

// Makes every resync of the counter table object the supervisor's while it lives, a table
// created on first use included: it recounts the solution tree while "Use Solution Tree" is on
// and leaves users.fle to the desk programs. The object's own variant comes back afterwards.
class SupervisorResyncVariant
{
public:
    explicit SupervisorResyncVariant(CBSync& sync);
    ~SupervisorResyncVariant();
    SupervisorResyncVariant(const SupervisorResyncVariant&) = delete;
    SupervisorResyncVariant& operator=(const SupervisorResyncVariant&) = delete;

private:
    CBSync& m_sync;
    bool m_bWroteUsersFile;
    CBSync::TreeStep m_treeStep;
};

// The supervisor's resync of the counter table, its progress in the step and file controls.
// The result of CBSync::Resync.
int SupervisorResync(CBSync& sync, const MaintenanceProgress& progress);

// The id of another technician who holds the supervisor's lock of the data files; empty when
// they are free or locked by the logged-in supervisor.
std::string OtherLockHolder();

// Closes every table the program holds open, so that tables can be replaced and opened afresh.
void CloseAllTables();

// Reports one progress text, when there is someone to report to.
inline void Report(const MaintenanceProgress& progress, int control, const std::string& text)
{
    if (progress)
        progress(control, text);
}

// Calls `visit` on every record without the deletion mark of a record object's table, in
// record-number order (the table opened when needed); false when the table cannot be opened.
bool ForEachLiveRecord(CCBase& table, const std::function<void(DATA4*)>& visit);
