/*
 * Closes a billing period by moving the transaction table's files to names made from the current
 * month and year, then creating an empty table and filling it from the location table. The
 * supervisor lock is held from before the move until the function returns. Renaming comes first,
 * since the new table takes the old name, and the transaction number is reset before the first
 * opening transaction draws one. Failures return result 0 with a reason, while running out of
 * transaction numbers still returns 1, with a warning.
 */
#include "BeginningBalances.h"

#include "CBTRANS.h"
#include "Clock.h"
#include "DataMessages.h"
#include "DeskPaths.h"
#include "KeyFind.h"
#include "FileMoves.h"
#include "Paths.h"
#include "PeopleTables.h"
#include "SystemSettings.h"
#include "TableSchemas.h"

#include <cstdio>

using qv::data::kBoxError;
using qv::data::kBoxInformation;

namespace {

constexpr const char* kFailure = "Failure: Beginning Balances not done";
constexpr long kMaxTransactions = 99999999;

MaintenanceOutcome Failed(const std::string& reason)
{
    return {0, reason.empty() ? kFailure : reason + "\n\n" + kFailure, kBoxError};
}

// The opening transaction of each live location, in the location table's order; the number of
// locations, or 0 when there is none. Each location's balances are carried over first.
long WriteBeginningBalances(const MaintenanceProgress& progress, std::string& warning)
{
    qv::overseer::CBLoc& locations = qv::overseer::g_CBLoc();
    if (!locations.EnsureOpen() || !locations.StepToLive(0))
        return 0;
    const bool zero = g_SystemSettings.cZeroBalances == '1';
    // Read once before the loop, so all opening transactions of a run carry the same date and
    // minute.
    const std::tm now = qv::os::CurrentClock().LocalNow();
    char date[40], time[24];
    std::snprintf(date, sizeof date, "%04d%02d%02d", now.tm_year + 1900, now.tm_mon + 1,
                  now.tm_mday);
    std::snprintf(time, sizeof time, "%02d%02d", now.tm_hour, now.tm_min);
    CBTRANS& trans = g_CBTRANS();
    long count = 0;
    do {
        DATA4* loc = locations.Table();
        // With a current balance of 250, both balance fields and the transaction amount become
        // 250; with the zero switch on, all three become 0.
        const long begin = zero ? 0 : f4long(d4field(loc, "TCUR_BAL"));
        f4assignLong(d4field(loc, "TBEG_BAL"), begin);
        f4assignLong(d4field(loc, "TCUR_BAL"), begin);
        f4assignLong(d4field(loc, "TIMEUSED"), 0);
        d4flush(loc);
        d4unlock(loc);
        const std::string id(qv::data::FieldView(loc, "LOCATIONID"));
        Report(progress, kFileControl, id);
        ++count;
        const long number = g_CBSync().NextTransNumber(1);
        if (number < 0 || number >= kMaxTransactions) {
            warning = "Maximum number of transactions have been exceeded";
            // In this do-while, continue still evaluates the StepToLive(1) condition, so later
            // locations keep getting their balances carried over and are counted, even when no
            // transaction is written for them.
            continue;
        }
        trans.szTransID = std::to_string(number);
        trans.szLocID = id;
        trans.szCurDate = date;
        trans.szCurTime = time;
        trans.szTechID = g_szCurTechID;
        trans.szTickNr.clear();
        trans.szTransReas.clear();
        trans.szTransAmou = std::to_string(begin);
        trans.szTransType = "* Beg. Balance *";
        trans.AddRec();
    } while (locations.StepToLive(1));
    return count;
}

} // namespace

MaintenanceOutcome CalcBeginningBalances(const MaintenanceProgress& progress)
{
    if (MaintenanceOutcome nobody = CheckNobodyOnline(); !nobody.nResult)
        return nobody;
    // Closed before the move, because the transaction table's files are about to be renamed.
    CloseAllTables();
    SupervisorLock lock;
    if (!lock.Held())
        return Failed("Unable to lock the files.");

    const std::tm now = qv::os::CurrentClock().LocalNow();
    char period[32];
    // Month and two-digit year: tm_mon 2 and tm_year 131 give 0331TRAN.
    std::snprintf(period, sizeof period, "%02d%02dTRAN", now.tm_mon + 1, now.tm_year % 100);
    const std::filesystem::path folder = qv::os::ResolvePath(g_szTableDir);
    std::vector<FileMove> moves;
    for (const char* ext : {".DBF", ".MDX"})
        moves.emplace_back(FileInFolder(folder, std::string("CBTRANS") + ext),
                           folder / (std::string(period) + ext));
    std::string failed;
    // A period's files are never replaced: a second run in the same month stops here.
    if (!MoveFilesTogether(moves, false, failed)) {
        // The failed path is matched against the targets so the message can name both ends of the
        // move; without a match it names that path alone.
        for (const auto& [from, to] : moves)
            if (to.string() == failed)
                return Failed("Unable to rename " + from.string() + " to " + to.string());
        return Failed("Unable to rename " + failed);
    }
    Report(progress, kStepControl, "Creating " + (folder / "CBTRANS.DBF").string());
    if (!CreateCBTRANS((folder / "CBTRANS").c_str())) {
        std::error_code ec;
        // Whatever the failed creation left under the CBTRANS names goes first, since the move
        // back does not replace existing files. A file that was never made is no error here.
        for (const auto& [from, to] : moves)
            std::filesystem::remove(from, ec);
        std::vector<FileMove> back;
        for (const auto& [from, to] : moves)
            back.emplace_back(to, from);
        MoveFilesTogether(back, false, failed);
        return Failed("Unable to create " + (folder / "CBTRANS.DBF").string());
    }
    g_CBSync().SetTransNumber(1);
    Report(progress, kStepControl, "Writing Beginning Balances");
    std::string warning;
    const long locations = WriteBeginningBalances(progress, warning);
    CloseAllTables();
    if (!locations)
        return Failed("Location record not found");
    // The count returned with the warning includes locations left without an opening transaction.
    if (!warning.empty())
        return {1, warning, kBoxError, locations};
    return {1, "Calculation Complete", kBoxInformation, locations};
}
