/*
 * Moves chosen closed tickets from the ticket table to the archive table in an order that survives
 * a crash. RunArchive first collects record numbers through ArchiveDecision, then copies those
 * tickets, syncs the archive's files, marks the originals deleted and finally packs and
 * resynchronises. Nothing is deleted before its copy is on disk, and packing waits until all
 * record numbers have been used. The whole move runs with nobody on line and under the supervisor
 * lock.
 */
#include "ArchiveTickets.h"

#include "BackupSlots.h"
#include "CBTick.h"
#include "DataMessages.h"
#include "FileIo.h"
#include "FileMoves.h"
#include "KeyFind.h"
#include "KillPoint.h"
#include "RecordCopy.h"

#include <algorithm>
#include <cctype>
#include <chrono>

#include <vector>

using qv::data::kBoxError;
using qv::data::kBoxInformation;

namespace {

// Writes a table's files through to the disk; false when one cannot be.
bool SyncTableFiles(const std::filesystem::path& dataDir, const std::string& table)
{
    for (const char* ext : {".DBF", ".DBT", ".MDX"}) {
        if (!qv::data::SyncPath(FileInFolder(dataDir, table + ext)))
            return false;
    }
    return true;
}

} // namespace

int ArchiveDecision(int mode, std::string_view status, std::string_view dateIn,
                    std::string_view flags, std::string_view targetDate)
{
    // A text shorter than seven characters has no such flag and does not hold the ticket back.
    if (flags.size() > 6 && flags[6] == 'Y')
        return 0;
    const bool closed = status == "C";
    switch (mode) {
    case kArchiveAllClosed:
        return closed ? 1 : 0;
    case kArchiveToFirstOpen:
        // Any ticket that is not closed ends the run here, whereas in the date mode it is merely
        // passed over.
        return closed ? 1 : -1;
    case kArchiveToDate:
        if (!closed)
            return 0;
        // Fixed-width digits sort as text just as the dates do. A closed ticket from the day
        // before the target gives 1, one from the target day stops the run, and a later one is
        // skipped.
        if (dateIn < targetDate)
            return 1;
        return dateIn == targetDate ? -1 : 0;
    default:
        return 0;
    }
}

bool IsArchiveDate(std::string_view text)
{
    // The digits are checked first, because the conversion below subtracts '0' without looking.
    if (text.size() != 8 || !std::all_of(text.begin(), text.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c));
        }))
        return false;
    const auto number = [&](size_t at, size_t length) {
        int value = 0;
        for (char c : text.substr(at, length))
            value = value * 10 + (c - '0');
        return value;
    };
    // The calendar check rejects what digits alone allow, such as month 13 or the 30th of
    // February, and knows leap years.
    return std::chrono::year_month_day(std::chrono::year(number(0, 4)),
                                       std::chrono::month(static_cast<unsigned>(number(4, 2))),
                                       std::chrono::day(static_cast<unsigned>(number(6, 2))))
        .ok();
}

MaintenanceOutcome RunArchive(int mode, const std::string& targetDate,
                              const MaintenanceProgress& progress)
{
    // Any text would compare with the tickets' dates and archive something.
    if (mode == kArchiveToDate && !IsArchiveDate(targetDate))
        return {0,
                "The target date \"" + targetDate
                    + "\" is not a date. Give it as YYYYMMDD. Archive NOT DONE!!!!",
                kBoxError};
    if (MaintenanceOutcome nobody = CheckNobodyOnline(); !nobody.nResult)
        return nobody;
    Report(progress, kStepControl, "Setup");
    // The tables are closed before the lock is taken and opened again under it.
    CloseAllTables();
    SupervisorLock lock;
    if (!lock.Held())
        return {0, "Unable to lock the files. Archive NOT DONE!!!!", kBoxError};

    Report(progress, kStepControl, "Copying tickets");
    CBTick& tickets = g_CBTick();
    CBArch& archive = g_CBArch();
    if (!tickets.EnsureOpen() || !archive.EnsureOpen())
        return {0, "Unable to open the ticket and archive tables", kBoxError};
    DATA4* tick = tickets.Table();
    DATA4* arch = archive.Table();
    // The walk follows this tag, so "up to the first" in the stopping modes means first in its
    // order, not in the order of the records.
    tickets.SelectTag("TNr");

    // The choice is made first, so that deleting the moved tickets never disturbs the walk.
    std::vector<long> chosen;
    bool any = false;
    for (int rc = d4top(tick); rc == r4success; rc = d4skip(tick, 1)) {
        if (d4deleted(tick))
            continue;
        any = true;
        const int decision = ArchiveDecision(mode, qv::data::FieldView(tick, "STATUS"),
                                             qv::data::FieldView(tick, "DATE_IN"),
                                             qv::data::FieldView(tick, "FLAGS"), targetDate);
        if (decision < 0)
            break;
        // A record number stays valid until the table is packed, which is why d4pack comes only
        // after both loops below.
        if (decision == 1)
            chosen.push_back(d4recNoLow(tick));
    }
    // Reported only when the table has no live ticket. The run still goes on to pack and
    // resynchronise.
    if (!any)
        Report(progress, kStepControl, "Record not found");

    // The tickets are first all in the archive, on disk, and only then marked deleted here, so
    // that a crash never loses one. A ticket already in the archive, the same in every field, is
    // one a run that died had copied: it is not copied again.
    RecordCopy copy(tick, arch);
    TAG4* archiveOrder = d4tag(arch, "TNr");
    std::vector<long> copied;
    std::string failed;
    for (long recNo : chosen) {
        if (d4go(tick, recNo) != r4success) {
            failed = qv::data::FieldView(tick, "TICKETNR");
            break;
        }
        const std::string number(qv::data::FieldView(tick, "TICKETNR"));
        d4tagSelect(arch, archiveOrder);
        const bool archived = archiveOrder && d4seek(arch, number.c_str()) == r4success;
        // A ticket number already archived with different contents stops the copying, so neither
        // version is overwritten or lost. If a run died after copying three of five tickets, the
        // next finds those three equal, appends two and then deletes all five.
        if (archived ? !copy.SameAsCurrent() : copy.AppendCurrent() != 0) {
            failed = number;
            break;
        }
        Report(progress, kFileControl, number + " A");
        copied.push_back(recNo);
        qv::os::KillPoint();
    }
    d4unlock(arch);
    // Without a confirmed sync no original may go, so the list is emptied. Copies already made
    // stay and are recognised by the next run.
    if (!copied.empty() && !SyncTableFiles(DataDirectory(), "CBARCH")) {
        failed = qv::data::FieldView(tick, "TICKETNR");
        copied.clear();
    }
    // This also runs when copying stopped early: the tickets copied before the failure are
    // complete in the archive and finish their move before the error is returned.
    for (long recNo : copied) {
        d4go(tick, recNo);
        d4delete(tick);
        // Each deletion mark is flushed on its own, so a crash leaves at most the remaining
        // tickets in both tables.
        if (d4flush(tick) != 0) {
            failed = qv::data::FieldView(tick, "TICKETNR");
            break;
        }
        qv::os::KillPoint();
    }
    d4unlock(tick);
    if (!failed.empty())
        return {0, "Unable to archive ticket " + failed, kBoxError};

    Report(progress, kStepControl, "Resynchronize");
    // The memo file is compressed only if the pack succeeded.
    const bool packed = d4pack(tick) == 0 && d4memoCompress(tick) == 0;
    tickets.Close();
    archive.Close();
    if (!packed)
        return {0, "Unable to pack the ticket table", kBoxError};
    qv::os::KillPoint();

    // Checked again because the resync has its own need for nobody on line. The tickets have moved
    // by now, so the result stays 1 and only the message tells of the skipped resync.
    if (g_CBSync().CountOnline() != 0)
        return {1, "Technicians are on-line. Resync NOT DONE!!!!", kBoxError,
                static_cast<long>(chosen.size())};
    const bool resynced = SupervisorResync(g_CBSync(), progress) == 1;
    const char* result = resynced ? "Archive successful" : "Archive Failed Resync";
    Report(progress, kStepControl, result);
    return {1, result, resynced ? kBoxInformation : kBoxError, static_cast<long>(chosen.size())};
}
