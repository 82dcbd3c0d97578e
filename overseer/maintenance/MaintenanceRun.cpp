/*
 * Guards work on whole tables and cleans up around it. CheckNobodyOnline and SupervisorLock come
 * before such work, CloseAllTables before table files are replaced, and ForEachLiveRecord reads
 * one table through. The lock and the resync settings are state of the counter table object,
 * changed by constructors here and put back by destructors, so the guard objects must live as long
 * as the work they cover.
 */
#include "MaintenanceRun.h"

#include "BackupSlots.h"
#include "CBCMPNT.h"
#include "CBEQUP.h"
#include "CBEqHist.h"
#include "CBKB.h"
#include "CBTRANS.h"
#include "CBTick.h"
#include "DataMessages.h"
#include "EngineContext.h"
#include "KillPoint.h"
#include "PeopleTables.h"
#include "SystemSettings.h"
#include "TreeCounts.h"

void ShowOutcome(const MaintenanceOutcome& outcome)
{
    if (!outcome.strMessage.empty())
        DataMessageBox(outcome.strMessage, outcome.nBoxType);
}

MaintenanceOutcome CheckNobodyOnline(const char* refusal)
{
    if (g_CBSync().AnyoneOnline() != 0)
        return {0, refusal, qv::data::kBoxError};
    return {1, {}, 0};
}

SupervisorResyncVariant::SupervisorResyncVariant(CBSync& sync)
    : m_sync(sync), m_bWroteUsersFile(sync.WritesUsersFile()), m_treeStep(sync.SolutionTreeStep())
{
    m_sync.SetWriteUsersFile(false);
    m_sync.SetSolutionTreeStep(ResetKBNumbering);
}

SupervisorResyncVariant::~SupervisorResyncVariant()
{
    m_sync.SetWriteUsersFile(m_bWroteUsersFile);
    m_sync.SetSolutionTreeStep(std::move(m_treeStep));
}

int SupervisorResync(CBSync& sync, const MaintenanceProgress& progress)
{
    const SupervisorResyncVariant variant(sync);
    return sync.Resync(progress, 1, kStepControl, kFileControl);
}

std::string OtherLockHolder()
{
    CBSync& sync = g_CBSync();
    std::string holder;
    if (sync.FilesLocked() != 1 || sync.GetLockerID(holder) != 0)
        return {};
    std::string self = g_szCurTechID;
    TrimToWidth(self, sizeof g_szCurTechID);
    return holder == self ? std::string() : holder;
}

SupervisorLock::SupervisorLock()
{
    CBSync& sync = g_CBSync();
    if (sync.FilesLocked() == 1) {
        m_bHeld = true;
        return;
    }
    // The job lock file is taken before the lock in the table, so a table lock set here is backed
    // by the file from its first moment.
    m_pJobLock = std::make_unique<JobLock>(DataDirectory(), g_szCurTechID);
    if (!m_pJobLock->Held()) {
        m_pJobLock.reset();
        return;
    }
    sync.SetLock(1, g_szCurTechID);
    // The lock is read back rather than assumed; when it did not take, the job lock is given up
    // too.
    m_bHeld = m_bTaken = sync.FilesLocked() == 1;
    if (!m_bTaken)
        m_pJobLock.reset();
    qv::os::KillPoint();
}

SupervisorLock::~SupervisorLock()
{
    // This runs before the member m_pJobLock is destroyed, so the table lock is cleared while the
    // job lock is still held.
    if (m_bTaken)
        g_CBSync().SetLock(0, g_szCurTechID);
}

void CloseAllTables()
{
    // The lists hold record numbers, which need not match the tables that replace these, and
    // BuildTechList builds nothing while a list exists.
    qv::overseer::FreeTechList();
    qv::overseer::FreeLocationList();
    for (CCBase* table : std::initializer_list<CCBase*> {
             &qv::overseer::g_CBTech(), &qv::overseer::g_CBLoc(), &g_CBTick(),
             &qv::overseer::g_CBUser(), &g_CBEQUP(), &g_CBCMPNT(), &g_CBArch(),
             &qv::overseer::g_CBVend(), &g_CBEqHist(), &g_CBTRANS(), &g_CBKB()})
        table->CloseTable();
    FreeTreeItems();
    g_CBSync().Close();
    code4close(&g_Code4());
}

bool ForEachLiveRecord(CCBase& table, const std::function<void(DATA4*)>& visit)
{
    if (!table.EnsureOpen())
        return false;
    DATA4* d4 = table.Table();
    d4refresh(d4);
    // With no tag selected, d4top and d4skip go by record number instead of by an index.
    table.SelectTag(nullptr);
    for (int rc = d4top(d4); rc == r4success; rc = d4skip(d4, 1))
        if (!d4deleted(d4))
            visit(d4);
    return true;
}
