// Maintenance jobs killed at every step of their work, as a power cut would end them: real qvtool
// processes told by QV_KILL_AT to die with SIGKILL at their n-th step, then the directory opened
// again. Nothing may be lost, nothing may be there twice, nothing may stay locked.
#include "ArchiveTickets.h"
#include "DirectoryRecovery.h"
#include "JobLock.h"
#include "MaintenanceDir.h"
#include "MaintenanceTestUtil.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <set>

namespace fs = std::filesystem;

namespace {

// The exit code expected of a killed run follows the shell convention of 128 plus the signal
// number, so with SIGKILL being 9 it is 137. A run that ends with another non-zero code counts as
// a failure of the job, not as a kill.
constexpr int kKilled = 128 + SIGKILL;
// Only a ceiling: the loops normally end at the first run that exits with 0, whose kill step lies
// beyond the job's last one. A job with more steps than this would have its later steps left
// untried.
constexpr int kMostSteps = 200;

// Searched for word for word in the output of qvtool, so it must change together with the
// program's text.
const char* const kUnlocked = "The files were still locked by QVT for a job that has ended. They "
                              "are unlocked again.";

// qvtool with its arguments; killed at its n-th step when n > 0.
qvtest::ProcessResult Qvtool(std::vector<std::string> args, int killAt = 0)
{
    // Each insert goes to the front, so the command is built backwards: for a rebuild killed at
    // step 3 it ends as env QV_KILL_AT=3, qvtool, rebuild, folder. Going through env sets the
    // variable for that one child, and neither the test process nor later runs see it.
    args.insert(args.begin(), QV_QVTOOL);
    if (killAt > 0) {
        args.insert(args.begin(), "QV_KILL_AT=" + std::to_string(killAt));
        args.insert(args.begin(), "env");
    }
    return qvtest::RunProcess(args);
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// A table's records as the tests compare them: all of them, deleted ones too, memos whole.
using Snapshot = std::map<std::string, TableRecordList>;

// The inherited dir is the template: AddRecords fills it, Seal finishes it, and the jobs then run
// on copies under work. A test must not run a job that may be killed on dir itself, or the later
// steps would start from a damaged directory.
class KilledJobTest : public MaintenanceDir, public ::testing::Test
{
protected:
    KilledJobTest()
    {
        // Fewer tables, fewer steps: the equipment and billing tables are left out of the jobs.
        g_SystemSettings.bUseEquipment = 0;
        g_SystemSettings.bUseEquipmentHistory = 0;
        g_SystemSettings.bSimpleBilling = 0;
        // The jobs run in processes of their own, which don't share this process's
        // g_SystemSettings, so the values have to be written out.
        EXPECT_EQ(g_SettingsFile().Write(), 1);
        g_CBSync().Close();
    }
    // Locker and the rebuild test leave the sync folder pointing at a copy. This body runs before
    // work is destroyed and before the base class is torn down, so by then the folder is the
    // template's again.
    ~KilledJobTest() override { UseSyncFolder(dir.str()); }

    // The tables the jobs change here.
    static const std::vector<std::string>& Tables()
    {
        static const std::vector<std::string> tables {"CBLOC",  "CBTECH", "CBUSER",
                                                      "CBTICK", "CBARCH", "CBKB"};
        return tables;
    }

    // The records give each job something to do and something to leave. Tickets 1, 4 and 5 are
    // closed and 3 is open; ticket 2 and "Old user" are deleted already, for a rebuild to drop.
    // Ann Lee and HQ are referred to, while "Nobody" and "Annex" are not. The first ticket's
    // problem text ends in "one" after 3000 letters, so a memo cut short would show.
    void AddRecords()
    {
        Append("CBTECH", {{"HELPDESKID", "JD"}});
        Append("CBLOC", {{"LOCATIONID", "HQ"}});
        Append("CBLOC", {{"LOCATIONID", "Annex"}});
        Append("CBUSER", {{"NAME", "Ann Lee"}, {"LOCATION", "HQ"}});
        Append("CBUSER", {{"NAME", "Old user"}}, true);
        Append("CBUSER", {{"NAME", "Nobody"}});
        Append("CBTICK",
               {{"TICKETNR", "000001"},
                {"STATUS", "C"},
                {"USER_NAME", "Ann Lee"},
                {"PROBLEM", std::string(3000, 'a') + "one"},
                {"RESOLUTION", "fixed one"}});
        Append("CBTICK", {{"TICKETNR", "000002"}, {"STATUS", "C"}, {"PROBLEM", "gone"}}, true);
        Append("CBTICK", {{"TICKETNR", "000003"}, {"STATUS", "O"}, {"PROBLEM", "still open"}});
        Append("CBTICK",
               {{"TICKETNR", "000004"},
                {"STATUS", "C"},
                {"PROBLEM", "four"},
                {"RESOLUTION", std::string(1500, 'r')}});
        Append("CBTICK", {{"TICKETNR", "000005"}, {"STATUS", "C"}, {"PROBLEM", "five"}});
        Append("CBARCH", {{"TICKETNR", "000000"}, {"PROBLEM", "archived long ago"}});
    }

    // The template, finished: the counter table built, so that every run finds one.
    void Seal()
    {
        const auto built = Qvtool({"resync", dir.str()});
        ASSERT_EQ(built.exitCode, 0) << built.output;
    }

    // A fresh copy of the template for one run.
    fs::path Copy(const std::string& name)
    {
        const fs::path copy = work / name;
        // The name "run" is used again for each step. Without this, files left by the previous
        // kill would stay, and fs::copy would fail on the files that exist already.
        fs::remove_all(copy);
        fs::copy(dir.path(), copy, fs::copy_options::recursive);
        return copy;
    }

    static Snapshot Take(const fs::path& folder)
    {
        Snapshot snapshot;
        for (const std::string& table : Tables())
            snapshot[table] = TableRecords((folder / table).string());
        return snapshot;
    }

    // The ticket numbers the TNr index gives, in its order: they must be the live records'.
    static void ExpectIndexAgrees(const fs::path& folder, const std::string& table,
                                  const std::string& when)
    {
        CODE4 c4;
        DATA4* d4 = d4open(&c4, (folder / table).c_str());
        ASSERT_NE(d4, nullptr) << table << " " << when;
        std::vector<std::string> live, indexed;
        // No tag is selected yet, so this pass goes through the records themselves, independent of
        // the index it is to be compared with. An empty table ends the loop at once.
        for (int rc = d4top(d4); rc == r4success; rc = d4skip(d4, 1))
            if (!d4deleted(d4))
                live.emplace_back(f4str(d4field(d4, "TICKETNR")));
        // Ticket numbers are zero-padded to one width, so sorting them as text gives their numeric
        // order, the order expected of the index.
        std::sort(live.begin(), live.end());
        d4tagSelect(d4, d4tag(d4, "TNr"));
        // Deleted records are not skipped here, on purpose: a key left behind for deleted ticket
        // 000002 would appear in this list and not in the other. Missing, doubled and misplaced
        // keys show up in the same comparison.
        for (int rc = d4top(d4); rc == r4success; rc = d4skip(d4, 1))
            indexed.emplace_back(f4str(d4field(d4, "TICKETNR")));
        EXPECT_EQ(indexed, live) << table << " " << when;
        // A read error also ends the loops above, just as the end of the table does; this check
        // tells the two apart.
        EXPECT_EQ(error4code(&c4), 0) << c4.errorText << " " << when;
    }

    // Who holds the lock of the data files of a folder; empty when they are free.
    static std::string Locker(const fs::path& folder)
    {
        UseSyncFolder(folder.string());
        std::string locker;
        if (g_CBSync().FilesLocked() == 1) {
            g_CBSync().GetLockerID(locker);
            // A lock without a name must not look like no lock, since callers take an empty string
            // to mean free.
            if (locker.empty())
                locker = "?";
        }
        g_CBSync().Close();
        return locker;
    }

    // Names in the data directory that only a job at work may leave.
    static std::vector<std::string> WorkFiles(const fs::path& folder)
    {
        std::vector<std::string> found;
        for (const std::string& name : Files(folder))
            if (name.find('~') != std::string::npos || name == "QVSWAP.JNL" || name == "QVJOB.LCK")
                found.push_back(name);
        // Iterating over a directory that doesn't exist would throw, and a folder without backups
        // is a valid case.
        if (!fs::exists(folder / "QVBACKUP"))
            return found;
        for (const auto& slot : fs::directory_iterator(folder / "QVBACKUP"))
            if (slot.is_directory())
                for (const std::string& name : Files(slot.path()))
                    if (name.starts_with("NEW"))
                        found.push_back(slot.path().filename().string() + "/" + name);
        return found;
    }

    // Live ticket numbers with their memo texts, of the tickets and of the archive together.
    static std::multiset<std::string> EveryTicket(const fs::path& folder)
    {
        // A multiset, because a set would hide duplicates: ticket 000001 copied to CBARCH but
        // still live in CBTICK gives two equal entries. The table is not part of an entry, so a
        // ticket moved properly leaves the result unchanged.
        std::multiset<std::string> tickets;
        for (const char* table : {"CBTICK", "CBARCH"})
            for (const auto& record : LiveTableRecords((folder / table).string()))
                tickets.insert(record.at("TICKETNR") + "|" + FieldOf(record, "PROBLEM") + "|"
                               + FieldOf(record, "RESOLUTION"));
        return tickets;
    }

    qvtest::TempDir work;
};

TEST_F(KilledJobTest, ARebuildKilledAtAnyStepIsFinishedOrUndoneByTheNextProgram)
{
    AddRecords();
    Seal();
    const Snapshot before = Take(dir.path());
    const fs::path whole = Copy("whole");
    const auto rebuilt = Qvtool({"rebuild", whole.string()});
    ASSERT_EQ(rebuilt.exitCode, 0) << rebuilt.output;
    const Snapshot after = Take(whole);
    // If the two states were equal, the check below for one or the other would prove nothing.
    ASSERT_NE(before.at("CBTICK"), after.at("CBTICK")) << "the rebuild drops the deleted ticket";
    ASSERT_NE(before.at("CBUSER"), after.at("CBUSER"));

    int killed = 0, finished = 0;
    for (int step = 1; step <= kMostSteps; ++step) {
        const std::string when = "killed at step " + std::to_string(step);
        const fs::path run = Copy("run");
        const auto first = Qvtool({"rebuild", run.string()}, step);
        // The job got to its end before the kill step was reached, so every step it has was tried.
        if (first.exitCode == 0)
            break;
        ASSERT_EQ(first.exitCode, kKilled) << when << "\n" << first.output;
        ++killed;

        // The next program to open the directory: this one, as every program does at its start.
        boxes.clear();
        UseSyncFolder(run.string());
        // Recovery is called in this process, not through qvtool, so that its message can be read
        // from boxes.
        EXPECT_TRUE(RecoverDataDirectory(run.string())) << when;
        g_CBSync().Close();
        // Recovery may have had nothing to tell, for instance after a kill before the swap, and
        // back() must not be called on an empty list.
        const std::string told = boxes.empty() ? std::string() : boxes.back().text;
        const Snapshot now = Take(run);
        // The snapshots cover all the tables, so a mix of old and rebuilt ones equals neither.
        EXPECT_TRUE(now == before || now == after) << when << ": tables of two generations";
        if (Contains(told, "An interrupted rebuild was finished")) {
            ++finished;
            EXPECT_EQ(now, after) << when;
        }
        // SIGKILL ends the process but doesn't take back what it has already written, so the new
        // files are whole and a swap that has begun can go forward. Rolling back is for a new file
        // cut short, as in the next test.
        EXPECT_FALSE(Contains(told, "rolled back")) << when << "\n" << told;
        for (const char* table : {"CBTICK", "CBARCH"})
            ExpectIndexAgrees(run, table, when);
        EXPECT_EQ(Locker(run), "") << when << "\n" << told;
        EXPECT_FALSE(fs::exists(run / "QVSWAP.JNL")) << when;

        // Recovery must also leave a directory that can be worked on: from the old state or the
        // rebuilt one, another rebuild must arrive at the same records.
        const auto again = Qvtool({"rebuild", run.string()});
        EXPECT_EQ(again.exitCode, 0) << when << "\n" << again.output;
        EXPECT_EQ(Take(run), after) << when;
        EXPECT_EQ(WorkFiles(run), std::vector<std::string> {}) << when;
        EXPECT_EQ(Locker(run), "") << when;
        if (HasFailure())
            break;
    }
    // These lower limits keep the test from passing emptily: were QV_KILL_AT ignored, the first
    // run would exit with 0 and the loop would check nothing.
    EXPECT_GT(killed, 20) << "the rebuild passes a kill point at every step";
    EXPECT_GT(finished, 10) << "most steps of the swap are finished by the next program";
}

TEST_F(KilledJobTest, AHalfDoneSwapIsFinishedOrWithANewFileCutShortRolledBackAndTheUserIsTold)
{
    AddRecords();
    Seal();
    const Snapshot before = Take(dir.path());
    // The first step at which the swap has begun: the journal is there and a new file moved.
    for (int step = 1; step <= kMostSteps; ++step) {
        const fs::path run = Copy("run");
        const auto first = Qvtool({"rebuild", run.string()}, step);
        ASSERT_EQ(first.exitCode, kKilled) << "no step left the swap half-done";
        const fs::path slot = run / "QVBACKUP" / "A";
        // The journal alone is not enough: the old CBLOC file set aside shows that files have
        // started to move. Earlier steps are passed over.
        if (!fs::exists(run / "QVSWAP.JNL") || !fs::exists(run / "CBLOC.DBF.old~"))
            continue;
        // As it was left, the swap is finished by the next program, which says so.
        const fs::path whole = work / "whole";
        // Both outcomes start from the same kill: this copy is recovered as it is, while run is
        // kept for the damaged case. The target is new, as the test returns after the first match.
        fs::copy(run, whole, fs::copy_options::recursive);
        const auto finished = Qvtool({"online", whole.string()});
        EXPECT_EQ(finished.exitCode, 0) << finished.output;
        EXPECT_TRUE(Contains(finished.output, "An interrupted rebuild was finished"))
            << finished.output;
        EXPECT_TRUE(Contains(finished.output, kUnlocked)) << finished.output;
        EXPECT_NE(Take(whole), before);
        EXPECT_EQ(Locker(whole), "");

        // A new file that never reached the disk whole.
        const fs::path newTickets = slot / "NEWTICK.DBT";
        ASSERT_TRUE(fs::exists(newTickets));
        // A kill can't produce this state, so the loss of data in a power cut is imitated by
        // halving the file.
        fs::resize_file(newTickets, fs::file_size(newTickets) / 2);

        const auto next = Qvtool({"online", run.string()});
        EXPECT_EQ(next.exitCode, 0) << next.output;
        EXPECT_TRUE(Contains(next.output, "An interrupted rebuild was rolled back")) << next.output;
        EXPECT_TRUE(Contains(next.output, kUnlocked)) << next.output;
        // All the tables must be back, including CBLOC, whose old file had already been set aside.
        EXPECT_EQ(Take(run), before);
        EXPECT_EQ(Locker(run), "");
        EXPECT_FALSE(fs::exists(run / "QVSWAP.JNL"));
        EXPECT_FALSE(fs::exists(run / "CBLOC.DBF.old~"));

        const auto again = Qvtool({"rebuild", run.string()});
        EXPECT_EQ(again.exitCode, 0) << again.output;
        EXPECT_EQ(WorkFiles(run), std::vector<std::string> {});
        return;
    }
    FAIL() << "the rebuild never began its swap";
}

TEST_F(KilledJobTest, AnArchiveKilledAtAnyStepLeavesEveryTicketOnceAfterTheNextRun)
{
    AddRecords();
    Seal();
    // Five entries: archived ticket 000000 and live tickets 1, 3, 4 and 5. Deleted ticket 2 is not
    // among them.
    const std::multiset<std::string> tickets = EveryTicket(dir.path());
    int killed = 0;
    for (int step = 1; step <= kMostSteps; ++step) {
        const std::string when = "killed at step " + std::to_string(step);
        const fs::path run = Copy("run");
        const auto first = Qvtool({"archive", run.string(), "all-closed"}, step);
        if (first.exitCode == 0)
            break;
        ASSERT_EQ(first.exitCode, kKilled) << when << "\n" << first.output;
        ++killed;

        // Here the same job is simply run again: it has to clear up after the killed one and then
        // archive what is left.
        const auto next = Qvtool({"archive", run.string(), "all-closed"});
        EXPECT_EQ(next.exitCode, 0) << when << "\n" << next.output;
        EXPECT_EQ(EveryTicket(run), tickets) << when;
        std::vector<std::string> live;
        for (const auto& record : LiveTableRecords((run / "CBTICK").string()))
            live.push_back(record.at("TICKETNR"));
        EXPECT_EQ(live, std::vector<std::string> {"000003"}) << when;
        for (const char* table : {"CBTICK", "CBARCH"})
            ExpectIndexAgrees(run, table, when);
        EXPECT_EQ(Locker(run), "") << when;
        EXPECT_EQ(WorkFiles(run), std::vector<std::string> {}) << when;
        if (HasFailure())
            break;
    }
    EXPECT_GT(killed, 5);
}

TEST_F(KilledJobTest, ATicketAlreadyArchivedIsOnlyDeletedWhenItIsTheSame)
{
    struct Case
    {
        const char* name;
        std::string archivedProblem; // ticket 000004 as an earlier run left it in the archive
        int exitCode;
        const char* message;
        std::vector<std::string> live; // the tickets left in CBTICK
    };
    // Both cases start with 000004 in the archive and still live in CBTICK, as after a run that
    // ended between copying and deleting. With the problem "four" the two agree, and the ticket
    // only has to be deleted. With "other text" the run stops there: 000001 has already gone to
    // the archive, while 4 and 5 stay live with the open ticket 3.
    const Case cases[] = {
        {"the same ticket is taken as archived", "four", 0, "Archive successful", {"000003"}},
        {"another ticket of that number stops the run",
         "other text",
         1,
         "Unable to archive ticket 000004",
         {"000003", "000004", "000005"}},
    };
    AddRecords();
    for (const Case& c : cases) {
        const fs::path run = Copy("run");
        AppendRecord((run / "CBARCH").string(),
                     {{"TICKETNR", "000004"},
                      {"STATUS", "C"},
                      {"PROBLEM", c.archivedProblem},
                      {"RESOLUTION", std::string(1500, 'r')}});
        const auto result = Qvtool({"archive", run.string(), "all-closed"});
        EXPECT_EQ(result.exitCode, c.exitCode) << c.name << "\n" << result.output;
        EXPECT_TRUE(Contains(result.output, c.message)) << c.name << "\n" << result.output;
        std::vector<std::string> live;
        for (const auto& record : LiveTableRecords((run / "CBTICK").string()))
            live.push_back(record.at("TICKETNR"));
        EXPECT_EQ(live, c.live) << c.name;
        std::vector<std::string> archived;
        for (const auto& record : LiveTableRecords((run / "CBARCH").string()))
            archived.push_back(record.at("TICKETNR"));
        // In neither case may a second copy be added, whether the ticket is taken as archived or
        // refused.
        EXPECT_EQ(std::count(archived.begin(), archived.end(), "000004"), 1) << c.name;
        EXPECT_EQ(Locker(run), "") << c.name;
    }
}

TEST_F(KilledJobTest, APurgeKilledAtAnyStepLeavesTheSameRecordsAfterTheNextRun)
{
    AddRecords();
    Seal();
    const fs::path whole = Copy("whole");
    const auto purged = Qvtool({"purge", whole.string(), "both"});
    ASSERT_EQ(purged.exitCode, 0) << purged.output;
    const Snapshot after = Take(whole);
    ASSERT_EQ(LiveTableRecords((whole / "CBUSER").string()).size(), 1u)
        << "only Ann Lee is referred to";

    int killed = 0;
    for (int step = 1; step <= kMostSteps; ++step) {
        const std::string when = "killed at step " + std::to_string(step);
        const fs::path run = Copy("run");
        const auto first = Qvtool({"purge", run.string(), "both"}, step);
        if (first.exitCode == 0)
            break;
        ASSERT_EQ(first.exitCode, kKilled) << when << "\n" << first.output;
        ++killed;
        // The steps of the swap that ends the rebuild are those of the rebuild's own test.
        const bool swapBegun = fs::exists(run / "QVSWAP.JNL");

        const auto next = Qvtool({"purge", run.string(), "both"});
        EXPECT_EQ(next.exitCode, 0) << when << "\n" << next.output;
        EXPECT_EQ(Take(run), after) << when;
        EXPECT_EQ(Locker(run), "") << when;
        EXPECT_EQ(WorkFiles(run), std::vector<std::string> {}) << when;
        // The first step with the swap begun is still checked in full, then the loop ends.
        if (HasFailure() || swapBegun)
            break;
    }
    EXPECT_GT(killed, 10);
}

TEST_F(KilledJobTest, TheNextProgramClearsOnlyTheLockOfAJobThatHasEnded)
{
    struct Case
    {
        const char* name;
        std::function<void(const fs::path&)> setUp;
        std::string lockerBefore;
        bool told; // the next program says it cleared the lock
        std::string lockerAfter;
    };
    // Declared outside the cases because the job lock has to outlive setUp and stay held while
    // qvtool runs.
    std::unique_ptr<JobLock> running;
    const Case cases[] = {
        {"a job killed while it holds its lock",
         [](const fs::path& run) {
             // Steps 1 and 2 lie on either side of the point where the archive job locks the
             // files, as the expected lockers "" and "QVT" show. A new kill point ahead of the
             // lock would shift both numbers.
             EXPECT_EQ(Qvtool({"archive", run.string(), "all-closed"}, 2).exitCode, kKilled);
         },
         "QVT", true, ""},
        {"a job killed before it locked the files",
         [](const fs::path& run) {
             EXPECT_EQ(Qvtool({"archive", run.string(), "all-closed"}, 1).exitCode, kKilled);
         },
         "", false, ""},
        {"a lock set by hand is no job's",
         [](const fs::path& run) {
             // The locker has the same name as in the killed job's case, yet the lock must stay:
             // the name alone does not decide whether a lock is cleared.
             EXPECT_EQ(Qvtool({"lock", run.string(), "QVT"}).exitCode, 0);
         },
         "QVT", false, "QVT"},
        {"the lock of a job still running",
         [&](const fs::path& run) {
             // Held by this process, so to the qvtool started later the job is one running
             // elsewhere.
             running = std::make_unique<JobLock>(run, "QVT");
             EXPECT_TRUE(running->Held());
             EXPECT_EQ(Qvtool({"lock", run.string(), "QVT"}).exitCode, 0);
         },
         "QVT", false, "QVT"},
    };
    AddRecords();
    Seal();
    for (const Case& c : cases) {
        const fs::path run = Copy("run");
        c.setUp(run);
        EXPECT_EQ(Locker(run), c.lockerBefore) << c.name;
        const auto next = Qvtool({"online", run.string()});
        EXPECT_EQ(next.exitCode, 0) << c.name << "\n" << next.output;
        EXPECT_EQ(Contains(next.output, kUnlocked), c.told) << c.name << "\n" << next.output;
        EXPECT_EQ(Locker(run), c.lockerAfter) << c.name;
        // Only the last case sets running, so in the others the job lock file must be gone after
        // the next program.
        EXPECT_EQ(fs::exists(run / "QVJOB.LCK"), running != nullptr) << c.name;
        running.reset();
    }
}

} // namespace
