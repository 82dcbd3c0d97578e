// The backup slots and the rebuild of all tables, on real data directories.
#include "FakeClock.h"
#include "FileMoves.h"
#include "MaintenanceDir.h"
#include "RebuildTables.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Checks backups and rebuilds by comparing file bytes, records and progress messages before and
// after each run. ChooseBackupSlot picks a folder under QVBACKUP and MakeBackup fills it; a
// rebuild makes such a backup first, then puts new table files in place and ends with a resync of
// the counter table. The tests share process-wide state: the rename hook, the system settings and
// the lock held in g_CBSync. The counter table has to be opened before a test sets locks or
// technicians in it.
class RebuildTest : public MaintenanceDir, public ::testing::Test
{
protected:
    // The hook is not tied to the fixture object, so one left behind would go on refusing renames
    // in later tests. An empty function removes it, even when a test stopped at a failed ASSERT.
    ~RebuildTest() override { SetRenameHook({}); }

    fs::path Slot(const char* letter) const { return dir / "QVBACKUP" / letter; }

    // A missing information file gives an empty string, not an error, because the stream then has
    // nothing to read.
    std::string Info(const char* letter) const
    {
        std::ifstream in(Slot(letter) / "qvbkinfo.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Replaces only the information file, which lets a test give a slot any age without making a
    // backup at that time.
    static void WriteInfo(const fs::path& slot, const std::string& line)
    {
        fs::create_directories(slot);
        std::ofstream(slot / "qvbkinfo.txt") << line;
    }

    // Returns the letter of the slot used. A failed backup is recorded as a test failure, but the
    // letter is still returned.
    std::string Backup()
    {
        const fs::path slot = ChooseBackupSlot(dir.path());
        EXPECT_EQ(MakeBackup({}, dir.path(), slot).nResult, 1);
        return slot.filename().string();
    }

    // The last argument true appends a record that is already deleted. Tickets 000002 and 000004
    // are deleted, so a rebuild has to leave 000001, 000003 and 000005 in that order. The first
    // problem text has 20000 + 3 characters, and its "end" shows whether a long memo was cut. In
    // CBUSER the deleted record comes first, so the surviving one has to move up.
    void AddTickets()
    {
        const std::string longText(20000, 'p');
        Append("CBTICK", {{"TICKETNR", "000001"}, {"PROBLEM", longText + "end"}});
        Append("CBTICK", {{"TICKETNR", "000002"}, {"PROBLEM", "gone"}}, true);
        Append("CBTICK", {{"TICKETNR", "000003"}, {"RESOLUTION", "fixed it"}});
        Append("CBTICK", {{"TICKETNR", "000004"}}, true);
        Append("CBTICK", {{"TICKETNR", "000005"}, {"PROBLEM", "last"}});
        Append("CBARCH", {{"TICKETNR", "000009"}, {"PROBLEM", "archived"}});
        Append("CBUSER", {{"NAME", "Old user"}}, true);
        Append("CBUSER", {{"NAME", "Ann Lee"}});
    }
};

TEST_F(RebuildTest, SlotsRotateAThroughEThenTheOldestIsReused)
{
    qvtest::FakeClock clock(2024, 3, 5, 14, 7);
    std::vector<std::string> used;
    for (int i = 0; i < 6; ++i) {
        used.push_back(Backup());
        clock.Advance(std::chrono::hours(1));
    }
    EXPECT_EQ(used, (std::vector<std::string> {"A", "B", "C", "D", "E", "A"}));
    // The clock starts at 14:07 and moves one hour after each backup. The sixth backup, at 19:07,
    // overwrote the first one in A, while B still has its own time of 15:07.
    EXPECT_EQ(Info("A"), "Date=03052024     Time=1907");
    EXPECT_EQ(Info("B"), "Date=03052024     Time=1507");
    EXPECT_TRUE(fs::exists(Slot("C") / "CBTICK.DBT"));
    EXPECT_TRUE(fs::exists(Slot("C") / "ISHDR.FLE"));

    // The oldest by date and time, whatever its letter; across years by the year first.
    WriteInfo(Slot("A"), "Date=03052024     Time=1000");
    WriteInfo(Slot("B"), "Date=01022024     Time=0900");
    WriteInfo(Slot("C"), "Date=02012024     Time=0800");
    WriteInfo(Slot("D"), "Date=03012024     Time=1200");
    WriteInfo(Slot("E"), "Date=12312023     Time=2359");
    // Compared as plain text, 12312023 would be the newest date of the five. Only with the year
    // first does E, from 2023, come out as the oldest.
    EXPECT_EQ(ChooseBackupSlot(dir.path()).filename(), "E");
    WriteInfo(Slot("E"), "Date=01022024     Time=0900");
    EXPECT_EQ(ChooseBackupSlot(dir.path()).filename(), "B") << "a tie goes to the earlier letter";
    // A slot that lost its information file comes first.
    fs::remove(Slot("D") / "qvbkinfo.txt");
    EXPECT_EQ(ChooseBackupSlot(dir.path()).filename(), "D");
}

TEST_F(RebuildTest, BackupStopsAtAMissingRequiredFileButNotAtMissingNews)
{
    qvtest::FakeClock clock(2024, 3, 5, 14, 7);
    ASSERT_EQ(Backup(), "A");
    const std::vector<std::string> earlier = Files(Slot("A"));
    const std::string earlierInfo = Info("A");
    clock.Advance(std::chrono::hours(1));

    fs::remove(dir / "TREEFILE.KBT");
    std::vector<std::pair<int, std::string>> shown;
    // Slot A is named outright because it already holds a backup. ChooseBackupSlot would give the
    // unused B here, and then there would be no earlier backup to lose.
    const fs::path slot = Slot("A");
    const MaintenanceOutcome outcome = MakeBackup(
        [&](int control, const std::string& text) { shown.emplace_back(control, text); },
        dir.path(), slot);
    EXPECT_EQ(outcome.nResult, 0);
    EXPECT_EQ(outcome.strMessage, "Error during backup\n\nTree File (TREEFILE.KBT)");
    // The next check indexes size() - 2, which would wrap around to a huge index with fewer than
    // two messages, so the test has to stop here in that case.
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[shown.size() - 2],
              std::make_pair(kStepControl, std::string("Error during backup")));
    EXPECT_EQ(shown.back(), std::make_pair(kFileControl, std::string("Tree File (TREEFILE.KBT)")));
    // The failed backup leaves nothing of itself: the slot keeps its earlier backup whole.
    EXPECT_EQ(Files(slot), earlier);
    EXPECT_EQ(Info("A"), earlierInfo);
    EXPECT_EQ(qvtest::ReadFile(slot / "TREEFILE.KBT"), "tree");
    std::vector<std::string> slots;
    // The whole folder is listed, so a leftover under any name beside slot A is noticed.
    for (const auto& entry : fs::directory_iterator(dir / "QVBACKUP"))
        slots.push_back(entry.path().filename().string());
    EXPECT_EQ(slots, std::vector<std::string> {"A"}) << "no work folder is left";

    // Equipment off: none of its tables is copied; a table file found in another case is.
    g_SystemSettings.bUseEquipment = 0;
    // The tree file is put back because the next backup would otherwise stop at it again.
    std::ofstream(dir / "TREEFILE.KBT") << "tree";
    fs::rename(dir / "CBLOC.DBF", dir / "cbloc.dbf");
    const fs::path next = ChooseBackupSlot(dir.path());
    EXPECT_EQ(MakeBackup({}, dir.path(), next).nResult, 1);
    EXPECT_FALSE(fs::exists(next / "CBEQUP.DBF"));
    EXPECT_FALSE(fs::exists(next / "CBEQHIST.DBF"));
    // The copy has the upper-case name although the source was renamed to cbloc.dbf, so a backup
    // does not take over the odd case.
    EXPECT_TRUE(fs::exists(next / "CBLOC.DBF"));
    // The backup reported success without this file, so absent news is passed over where an absent
    // tree file is an error.
    EXPECT_FALSE(fs::exists(next / "NEWS.RTF"));
}

TEST_F(RebuildTest, RebuildDropsDeletedRecordsAndKeepsOrderAndWholeMemos)
{
    AddTickets();
    const std::vector<const char*> replaced {"CBTICK.DBF", "CBTICK.DBT", "CBTICK.MDX", "CBUSER.DBF",
                                             "CBUSER.MDX"};
    // These bytes are compared at the end with the copies in slot A, which have to be the tables
    // from before the rebuild, deleted records included.
    std::vector<std::string> before;
    for (const char* name : replaced)
        before.push_back(qvtest::ReadFile(dir / name));
    std::vector<std::string> steps;
    const MaintenanceOutcome outcome = RunRebuild([&](int control, const std::string& text) {
        if (control == kStepControl)
            steps.push_back(text);
    });
    ASSERT_EQ(outcome.nResult, 1) << outcome.strMessage;
    EXPECT_EQ(outcome.strMessage, "Rebuild Successful");
    EXPECT_EQ(steps.front(), "Making Backup");
    EXPECT_EQ(steps.back(), "Rebuild Successful");

    // With true, Column also returns deleted records. Three values therefore mean that the two
    // deleted tickets are gone from the file and not merely still marked.
    EXPECT_EQ(Column("CBTICK", "TICKETNR", true),
              (std::vector<std::string> {"000001", "000003", "000005"}));
    const auto problems = Column("CBTICK", "PROBLEM");
    EXPECT_EQ(problems[0], std::string(20000, 'p') + "end");
    // Ticket 000003 is now the second record, since 000002 before it was dropped, so its
    // resolution is at index 1.
    EXPECT_EQ(Column("CBTICK", "RESOLUTION")[1], "fixed it");
    EXPECT_EQ(Column("CBARCH", "PROBLEM"), std::vector<std::string> {"archived"});
    EXPECT_EQ(Column("CBUSER", "NAME", true), std::vector<std::string> {"Ann Lee"});

    // The new index finds the records; no work files are left in the folder or the slot.
    CODE4 c4;
    DATA4* tick = d4open(&c4, (dir / "CBTICK").c_str());
    ASSERT_NE(tick, nullptr);
    d4tagSelect(tick, d4tag(tick, "TNr"));
    EXPECT_EQ(d4seek(tick, "000005"), r4success);
    // Ticket 000005 was record 5 before the rebuild. The index has to lead to record 3, so an
    // index kept from the old table would fail here.
    EXPECT_EQ(d4recNoLow(tick), 3);
    code4close(&c4);
    for (const std::string& name : Files(dir.path()))
        EXPECT_TRUE(name.starts_with("CB") || name == "ISHDR.FLE" || name == "TREEFILE.KBT")
            << name;
    for (const std::string& name : Files(Slot("A")))
        EXPECT_TRUE(!name.starts_with("NEW") && name.find('~') == std::string::npos) << name;
    // The slot keeps the tables as they were before the rebuild.
    for (size_t i = 0; i < replaced.size(); ++i)
        EXPECT_EQ(qvtest::ReadFile(Slot("A") / replaced[i]), before[i]) << replaced[i];

    // An independent reader agrees.
    const char* script = R"(
use strict; use XBase;
my $t = XBase->new($ARGV[0] . '/CBTICK.DBF') or die XBase->errstr;
for my $i (0 .. $t->last_record) {
  my $r = $t->get_record_as_hash($i);
  print join('|', $r->{_DELETED}, $r->{TICKETNR}, length($r->{PROBLEM} // '')), "\n";
}
)";
    // Perl and its XBase module have to be installed; without the module the script ends with an
    // error and the next check stops the test.
    const auto read = qvtest::RunProcess({"perl", "-e", script, dir.str()});
    ASSERT_EQ(read.exitCode, 0) << read.output;
    // The columns are the deleted flag, the ticket number and the length of the problem text:
    // 20000 + 3 for the first, none for the second and 4 for "last".
    EXPECT_EQ(read.output, "0|000001|20003\n0|000003|0\n0|000005|4\n");
}

TEST_F(RebuildTest, AnOlderTicketLayoutIsCarriedIntoTheCurrentOneFieldByField)
{
    // An earlier release's ticket table: fewer fields, one of them narrower.
    for (const char* ext : {".DBF", ".DBT", ".MDX"})
        fs::remove(dir / (std::string("CBTICK") + ext));
    // The entry with the null name ends the list; the tag list below ends the same way.
    const FIELD4INFO fields[]
        = {{"TICKETNR", 'C', 6, 0}, {"USER_NAME", 'C', 20, 0}, {"STATUS", 'C', 1, 0},
           {"DATE_IN", 'D', 8, 0},  {"PROBLEM", 'M', 10, 0},   {nullptr, 0, 0, 0}};
    {
        CODE4 c4;
        const TAG4INFO tags[] = {{"TNr", "TICKETNR", "", 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
        ASSERT_NE(d4create(&c4, (dir / "CBTICK").c_str(), fields, tags), nullptr);
    }
    const std::string longText(15000, 'q');
    Append("CBTICK",
           {{"TICKETNR", "000007"},
            {"USER_NAME", "Ann Lee"},
            {"STATUS", "C"},
            {"DATE_IN", "20240105"},
            {"PROBLEM", longText}});
    Append("CBTICK", {{"TICKETNR", "000008"}}, true);

    const MaintenanceOutcome outcome = RunRebuild();
    ASSERT_EQ(outcome.nResult, 1) << outcome.strMessage;
    CODE4 c4;
    DATA4* tick = d4open(&c4, (dir / "CBTICK").c_str());
    ASSERT_NE(tick, nullptr);
    // The old table had five fields. The count shows that the current layout was used for the new
    // file, not the one found in the directory.
    EXPECT_EQ(d4numFields(tick), 68);
    EXPECT_EQ(Column("CBTICK", "TICKETNR", true), std::vector<std::string> {"000007"});
    EXPECT_EQ(Column("CBTICK", "USER_NAME"), std::vector<std::string> {"Ann Lee"});
    EXPECT_EQ(Column("CBTICK", "DATE_IN"), std::vector<std::string> {"20240105"});
    EXPECT_EQ(Column("CBTICK", "PROBLEM"), std::vector<std::string> {longText});
    // The old table had no RESOLUTION field, so there is nothing to carry over and the new field
    // stays empty.
    EXPECT_EQ(Column("CBTICK", "RESOLUTION"), std::vector<std::string> {""});
}

TEST_F(RebuildTest, FailedReplacementLeavesTheOldDirectoryAndIsReported)
{
    AddTickets();
    auto bytes = [&](const char* name) {
        std::ifstream in(dir / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::vector<const char*> names {"CBTICK.DBF", "CBTICK.DBT", "CBTICK.MDX", "CBUSER.DBF",
                                          "CBARCH.DBF"};
    // The list mixes the ticket files with tables that are replaced separately, so the comparison
    // after the failure covers files from more than one table.
    std::vector<std::string> before;
    for (const char* name : names)
        before.push_back(bytes(name));

    // The new ticket memo file cannot be put in place, after other files were.
    SetRenameHook(
        [](const fs::path& from, const fs::path&) { return from.filename() != "NEWTICK.DBT"; });
    // The hook returns false for the rename of NEWTICK.DBT alone and lets the others pass. The
    // rebuild then has to put back what it had already replaced; a new CBTICK.DBF beside an old
    // CBTICK.DBT would not match.
    const MaintenanceOutcome outcome = RunRebuild();
    EXPECT_EQ(outcome.nResult, 0);
    // The message names the file that was to be replaced, not the work file NEWTICK.DBT whose
    // rename was refused.
    EXPECT_NE(outcome.strMessage.find("CBTICK.DBT"), std::string::npos) << outcome.strMessage;
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(bytes(names[i]), before[i]) << names[i];
    for (const std::string& name : Files(dir.path()))
        EXPECT_EQ(name.find('~'), std::string::npos) << name;
    for (const std::string& name : Files(Slot("A")))
        EXPECT_TRUE(!name.starts_with("NEW") && name.find('~') == std::string::npos) << name;
    // The backup copies are whole again too.
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(qvtest::ReadFile(Slot("A") / names[i]), before[i]) << names[i];
    EXPECT_EQ(g_CBSync().FilesLocked(), 0) << "the lock the rebuild took is released";
}

TEST_F(RebuildTest, AnUnreadableTableStopsTheRebuildBeforeAnythingIsReplaced)
{
    AddTickets();
    ASSERT_EQ(g_CBSync().Open(), 1);
    std::ofstream(dir / "CBUSER.DBF", std::ios::trunc) << "not a table";
    // The write time would give away a replaced table even if the new file had the same records.
    const auto ticketBefore = fs::last_write_time(dir / "CBTICK.DBF");
    const MaintenanceOutcome outcome = RunRebuild();
    EXPECT_EQ(outcome.nResult, 0);
    EXPECT_EQ(outcome.strMessage.rfind("Rebuild NOT DONE!!!!\n\n", 0), 0u) << outcome.strMessage;
    // The table is named as it is in the data directory, not as the copy the rebuild read.
    EXPECT_NE(outcome.strMessage.find((dir / "CBUSER.DBF").string()), std::string::npos)
        << outcome.strMessage;
    EXPECT_EQ(outcome.strMessage.find("QVBACKUP"), std::string::npos) << outcome.strMessage;
    EXPECT_EQ(fs::last_write_time(dir / "CBTICK.DBF"), ticketBefore);
    // All five tickets are counted, the two deleted ones too, so the ticket table was not packed
    // before the rebuild stopped at CBUSER.
    EXPECT_EQ(Column("CBTICK", "TICKETNR", true).size(), 5u);
    for (const std::string& name : Files(Slot("A")))
        EXPECT_FALSE(name.starts_with("NEW")) << name;
}

TEST_F(RebuildTest, RebuildRefusesWhileAnyoneIsOnlineAndKeepsALockItDidNotTake)
{
    ASSERT_EQ(g_CBSync().Open(), 1);
    g_CBSync().AddTechRecord("BOB");
    g_CBSync().SetOnline("BOB", 1);
    MaintenanceOutcome outcome = RunRebuild();
    EXPECT_EQ(outcome.nResult, 0);
    EXPECT_EQ(outcome.strMessage, "Technicians are on-line. Rebuild NOT DONE!!!!");
    // The refusal comes before the backup step, so not even the backup folder is made.
    EXPECT_FALSE(fs::exists(dir / "QVBACKUP"));

    g_CBSync().SetOnline("BOB", 0);
    // A lock held by SUP does not stop the rebuild, whereas the test with a lock held by JD
    // expects a refusal.
    g_CBSync().SetLock(1, "SUP");
    std::vector<int> lockSeen;
    outcome = RunRebuild([&](int control, const std::string& text) {
        // The lock is read while the run is still going on, at its closing message. Checking only
        // after the return would miss a lock that was dropped and set again.
        if (control == kStepControl && text == "Rebuild Successful")
            lockSeen.push_back(g_CBSync().FilesLocked());
    });
    EXPECT_EQ(outcome.nResult, 1) << outcome.strMessage;
    EXPECT_EQ(lockSeen, std::vector<int> {1}) << "the lock stays through the resync";
    EXPECT_EQ(g_CBSync().FilesLocked(), 1);
}

TEST_F(RebuildTest, AResyncThatStopsAfterTheTablesWereReplacedFailsTheRebuild)
{
    AddTickets();
    ASSERT_EQ(g_CBSync().Open(), 1);
    const int nextTicket = g_CBSync().GetCounter(1, 0);
    // The settings block is out of reach by the time the resync reads it.
    boxes.clear();
    const MaintenanceOutcome outcome = RunRebuild([&](int control, const std::string& text) {
        // Renaming the file at this step lets the backup, which copies ISHDR.FLE, and the
        // replacement of the tables finish first. Only the resync finds it gone.
        if (control == kStepControl && text == "Resynchronize")
            fs::rename(dir / "ISHDR.FLE", dir / "ISHDR.OLD");
    });
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, "Unable to read ishdr.fle");
    EXPECT_EQ(outcome.strMessage, "Rebuild Failed Resync");
    EXPECT_EQ(outcome.nBoxType, qv::data::kBoxError);
    // A failed resync does not bring the old tables back, unlike a failed replacement: the deleted
    // tickets stay dropped.
    EXPECT_EQ(Column("CBTICK", "TICKETNR", true),
              (std::vector<std::string> {"000001", "000003", "000005"}))
        << "the tables are the rebuilt ones";
    EXPECT_EQ(g_CBSync().GetCounter(1, 0), nextTicket) << "the counter table as it was";
    EXPECT_EQ(g_CBSync().FilesLocked(), 0) << "the lock the rebuild took is released";
}

TEST_F(RebuildTest, AnotherTechniciansLockRefusesTheRebuildAndSurvivesTheOnesResync)
{
    AddTickets();
    ASSERT_EQ(g_CBSync().Open(), 1);
    g_CBSync().SetLock(1, "JD");
    const std::string before = qvtest::ReadFile(dir / "CBTICK.DBF");
    MaintenanceOutcome outcome = RunRebuild();
    EXPECT_EQ(outcome.nResult, 0);
    EXPECT_EQ(outcome.strMessage, "The files are locked by JD. Rebuild NOT DONE!!!!");
    EXPECT_FALSE(fs::exists(dir / "QVBACKUP" / "A" / "qvbkinfo.txt"));
    EXPECT_EQ(qvtest::ReadFile(dir / "CBTICK.DBF"), before);

    // The rebuild that ends a purge runs under whatever lock the purge found; its resync keeps
    // that lock in place.
    outcome = RebuildAllTables();
    EXPECT_EQ(outcome.nResult, 1) << outcome.strMessage;
    std::string locker;
    g_CBSync().GetLockerID(locker);
    EXPECT_EQ(g_CBSync().FilesLocked(), 1);
    EXPECT_EQ(locker, "JD");
}

TEST_F(RebuildTest, QvtoolRunsTheMaintenanceJobs)
{
    AddTickets();
    // The qvtool processes below work on the same directory, so this process closes its counter
    // table first.
    g_CBSync().Close();
    auto run = [&](std::vector<std::string> args) {
        args.insert(args.begin(), QV_QVTOOL);
        return qvtest::RunProcess(args);
    };
    auto result = run({"rebuild", dir.str()});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    // Each step once, though the run reports its last steps to the console twice.
    auto count = [&](const std::string& text) {
        size_t n = 0;
        for (size_t at = result.output.find(text); at != std::string::npos;
             at = result.output.find(text, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("Rebuild Successful"), 1u) << result.output;
    EXPECT_EQ(count("Resynchronization Successful"), 1u) << result.output;
    EXPECT_EQ(Column("CBTICK", "TICKETNR", true),
              (std::vector<std::string> {"000001", "000003", "000005"}));

    result = run({"backup", dir.str()});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    // The rebuild above used slot A for its own backup, so this backup goes to B.
    EXPECT_TRUE(fs::exists(Slot("B") / "CBTICK.DBF"));
    // Exit code 2 stands for a wrong command line: an archive argument that is not accepted, then
    // a purge with its argument left out.
    EXPECT_EQ(run({"archive", dir.str(), "sometimes"}).exitCode, 2);
    EXPECT_EQ(run({"purge", dir.str()}).exitCode, 2);
}

// Works without the fixture: the directory comes from qvtool demo-data, and both backups run in
// child processes. The first fills slot A, so the second, which has to fail, would have gone to B.
TEST(DemoBackup, TheBackupOfTheDemoIsWrittenAndNamedByItsHostPath)
{
    qvtest::TempDir tmp;
    const fs::path data = tmp / "demo";
    auto result = qvtest::RunProcess({QV_QVTOOL, "demo-data", data.string()});
    ASSERT_EQ(result.exitCode, 0) << result.output;

    result = qvtest::RunProcess({QV_QVTOOL, "backup", data.string()});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    const fs::path slot = data / "QVBACKUP" / "A";
    EXPECT_NE(result.output.find("Backup written to " + slot.string() + "\n"), std::string::npos)
        << result.output;
    for (const char* name :
         {"qvbkinfo.txt", "CBTICK.DBF", "CBTICK.DBT", "CBTICK.MDX", "ISHDR.FLE", "TREEFILE.KBT"})
        EXPECT_TRUE(fs::is_regular_file(slot / name)) << name;

    // A failed backup leaves neither the slot it chose nor its work folder behind.
    fs::remove(data / "TREEFILE.KBT");
    result = qvtest::RunProcess({QV_QVTOOL, "backup", data.string()});
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find("Error during backup\n\nTree File (TREEFILE.KBT)"),
              std::string::npos)
        << result.output;
    EXPECT_FALSE(fs::exists(data / "QVBACKUP" / "B" / "CBTICK.DBF"));
    EXPECT_FALSE(fs::exists(data / "QVBACKUP" / "B.new~"));
}

} // namespace
