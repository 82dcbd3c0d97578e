// The one-time date shift: what moves, by how much, and that it happens once even when a run
// dies half-way or the settings block cannot be written.
#include "CDateShift.h"
#include "FakeClock.h"
#include "SyncTestUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Checks the one-time shift at two levels, first the text helpers on plain strings and then whole
// runs of CDateShift on tables in a test folder. The fixture fills the tables and fixes the day so
// that the distance comes to ten days. A test then runs the shift in this process or in a child
// process, and ExpectShiftedOnce compares the tables with their first contents plus ten days. Runs
// are linked through the tables, the journal DATESHFT.JRN and the flag bDatesShifted, so the tests
// look at those as well as at the dates.
TEST(DateShiftTextTest, StampsAndFieldsMoveOnlyWhenTheyAreValidDates)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    // A stamp moves only with text on both sides of it, so a date that is the whole text or ends
    // it stays. It also needs two-digit month and day and a real date. Ten days after 02/20/2020
    // is 03/01/2020 because 2020 has a 29 February.
    const Case stamps[] = {
        {"Called 03/14/2020 about the printer", "Called 03/24/2020 about the printer"},
        {"03/14/2020", "03/14/2020"},
        {"Last seen 03/14/2020", "Last seen 03/14/2020"},
        {"Called 1/2/2020 about it", "Called 1/2/2020 about it"},
        {"Called 13/45/2020 about it", "Called 13/45/2020 about it"},
        {"a 12/25/2019 and 02/20/2020 b", "a 01/04/2020 and 03/01/2020 b"},
    };
    for (const Case& c : stamps) {
        std::string text = c.text;
        CDateShift::ShiftDateStamps(text, 10);
        EXPECT_EQ(text, c.expected) << c.text;
    }
    // A field must hold eight digits that form a real date. An empty field, month 13 and a
    // seven-digit text come back unchanged.
    const Case fields[] = {{"20200101", "20200111"},
                           {"20201225", "20210104"},
                           {"", ""},
                           {"20201301", "20201301"},
                           {"2020011", "2020011"}};
    for (const Case& c : fields) {
        std::string text = c.text;
        CDateShift::ShiftDateField(text, 10);
        EXPECT_EQ(text, c.expected) << c.text;
    }
}

class DateShiftTest : public SyncEnvironment, public ::testing::Test
{
protected:
    DateShiftTest()
    {
        for (auto [name, create] : std::vector<std::pair<const char*, int (*)(const char*)>> {
                 {"CBTICK", CreateCBTICK},
                 {"CBARCH", CreateCBTICK},
                 {"CBEQUP", CreateCBEQUP},
                 {"CBEQHIST", CreateCBEQHIST}}) {
            EXPECT_EQ(create((dir / name).c_str()), 1) << name;
        }
        // The settings block has to be on disk before a run, because the child process loads its
        // flag from there.
        EXPECT_EQ(g_SettingsFile().Write(), 1);
        // The date stands behind 9000 other characters, so a shift that handled only the start of
        // a long memo would be noticed.
        const std::string longText
            = std::string(9000, 'a') + " on 03/01/2026 again" + std::string(100, 'b');
        // This is the newest ticket: from 20260310 to the clock's 20260320 is ten days. It is
        // record 1, ahead of the older ticket, so record order and date order differ.
        Append("CBTICK",
               {{"TICKETNR", "000002"},
                {"DATE_IN", "20260310"},
                {"REVIEWDATE", "20260315"},
                {"PROBLEM", longText},
                {"RESOLUTION", "Fixed 03/11/2026 by Bob"}});
        Append("CBTICK",
               {{"TICKETNR", "000001"}, {"DATE_IN", "20260301"}, {"DATE_OUT", "20260302"}});
        Append("CBTICK", {{"TICKETNR", "000009"}, {"DATE_IN", "20200101"}}, true);
        Append("CBARCH", {{"TICKETNR", "000003"}, {"DATE_IN", "20250101"}});
        Append("CBEQUP",
               {{"EQUIPID", "PC1"}, {"PURCHDATE", "20250101"}, {"NEXTMAINT", "20261231"}});
        Append("CBEQHIST", {{"EQUIPID", "PC1"}, {"TRANDATE", "20260101"}});
    }

    // Opens the table with a CODE4 of its own on each call and returns the field for the records
    // in the order d4skip gives them. The texts are copied into strings, so they outlive the
    // table's buffers.
    std::vector<std::string> Values(const char* table, const char* field)
    {
        CODE4 c4;
        DATA4* d4 = d4open(&c4, (dir / table).c_str());
        std::vector<std::string> values;
        for (int rc = d4top(d4); rc == r4success; rc = d4skip(d4, 1)) {
            FIELD4* f = d4field(d4, field);
            values.emplace_back(f4type(f) == 'M' ? f4memoView(f) : std::string_view(f4str(f)));
        }
        return values;
    }

    int StoredFlag()
    {
        // The 7 is a marker that no test expects, so a Read that left the flag alone could not
        // pass for a stored 0 or 1. The call also leaves the stored flag in memory for the next
        // run.
        g_SystemSettings.bDatesShifted = 7;
        EXPECT_EQ(g_SettingsFile().Read(), 1);
        return g_SystemSettings.bDatesShifted;
    }

    // Each moved date is its first value plus ten days; a second shift would turn 20260310 into
    // 20260330. The 2020 ticket and the CBARCH record have to keep their dates.
    void ExpectShiftedOnce()
    {
        EXPECT_EQ(Values("CBTICK", "DATE_IN"),
                  (std::vector<std::string> {"20260320", "20260311", "20200101"}));
        EXPECT_EQ(Values("CBTICK", "REVIEWDATE")[0], "20260325");
        EXPECT_EQ(Values("CBTICK", "DATE_OUT")[1], "20260312");
        EXPECT_EQ(Values("CBTICK", "PROBLEM")[0],
                  std::string(9000, 'a') + " on 03/11/2026 again" + std::string(100, 'b'));
        EXPECT_EQ(Values("CBTICK", "RESOLUTION")[0], "Fixed 03/21/2026 by Bob");
        EXPECT_EQ(Values("CBARCH", "DATE_IN")[0], "20250101");
        EXPECT_EQ(Values("CBEQUP", "PURCHDATE")[0], "20250111");
        EXPECT_EQ(Values("CBEQUP", "NEXTMAINT")[0], "20270110");
        EXPECT_EQ(Values("CBEQHIST", "TRANDATE")[0], "20260111");
    }

    // As a member it is set before the constructor's body runs, so the tables are filled on the
    // same fixed day as the shift.
    qvtest::FakeClock clock {2026, 3, 20, 15, 30};
};

TEST_F(DateShiftTest, TheNewestTicketBecomesTodayAndEverythingMovesOnce)
{
    CDateShift shift;
    ASSERT_EQ(shift.Run(), 1);
    ExpectShiftedOnce();
    EXPECT_EQ(StoredFlag(), 1);
    EXPECT_FALSE(fs::exists(dir / "DATESHFT.JRN"));
    CDateShift again;
    ASSERT_EQ(again.Run(), 1);
    ExpectShiftedOnce();
}

TEST_F(DateShiftTest, AFailedSettingsWriteDoesNotShiftTwice)
{
    fs::remove(dir / "ISHDR.FLE");
    fs::create_directory(dir / "ISHDR.FLE"); // a folder cannot be replaced by the block
    // The run reports failure although the records have already moved, since only the flag could
    // not be stored.
    EXPECT_EQ(CDateShift().Run(), 0);
    ExpectShiftedOnce();
    fs::remove(dir / "ISHDR.FLE");
    // Clears the flag in memory so that it cannot be what stops the second run. The newest ticket
    // is now dated 20260320, the clock's own day, so a distance worked out afresh would be zero.
    g_SystemSettings.bDatesShifted = 0;
    EXPECT_EQ(CDateShift().Run(), 1);
    ExpectShiftedOnce();
    EXPECT_EQ(StoredFlag(), 1);
}

// Runs the shift in its own process, on the tests' day, with no patience for record locks;
// a second argument is the process's umask, in octal.
QV_TEST_CHILD(shift_dates)
{
    // The umask has to be set before the run creates its journal, because it decides the
    // permissions of new files.
    if (args.size() > 1)
        ::umask(static_cast<mode_t>(std::stoul(args[1], nullptr, 8)));
    // A fake clock does not reach into another process, so the child sets the same day itself.
    qvtest::FakeClock clock {2026, 3, 20, 15, 30};
    CODE4& c4 = g_Code4();
    code4initUndo(&c4);
    code4initLow(&c4);
    // A short wait makes a locked record fail the run quickly instead of holding up the test.
    c4.lockWaitMs = 50;
    c4.messageHandler = [](int, const std::string&) {};
    c4.exitHandler = [](int) {};
    DataEnvironment::SetFolder(g_szTableDir, args[0]);
    DataEnvironment::SetFolder(g_szDataDir, args[0]);
    g_SettingsFile().Read();
    return CDateShift().Run() == 1 ? 0 : 1;
}

TEST_F(DateShiftTest, ARunThatDiesHalfWayIsFinishedWithoutMovingAnyRecordTwice)
{
    {
        // The second ticket is locked, so the other process moves the first and then fails.
        CODE4 c4;
        DATA4* tick = d4open(&c4, (dir / "CBTICK").c_str());
        ASSERT_EQ(d4lock(tick, 2), r4success);
        qvtest::ChildProcess child(qvtest::ChildCommand("shift_dates", {dir.str()}));
        EXPECT_EQ(child.Wait().exitCode, 1);
    }
    EXPECT_EQ(Values("CBTICK", "DATE_IN")[0], "20260320");
    // Record 2 still has its old date while record 1 has moved, which is the half-done state the
    // next run must recognise.
    EXPECT_EQ(Values("CBTICK", "DATE_IN")[1], "20260301");
    EXPECT_TRUE(fs::exists(dir / "DATESHFT.JRN"));
    EXPECT_EQ(StoredFlag(), 0);

    // The next start finishes the work with the same number of days.
    clock.Advance(std::chrono::hours(24 * 5));
    // The clock now says 25 March and the newest ticket 20 March, so a fresh count would give five
    // days and move record 1 again, to 20260325. The expected dates need the ten days of the first
    // run, applied only to what is left.
    EXPECT_EQ(CDateShift().Run(), 1);
    ExpectShiftedOnce();
    EXPECT_EQ(StoredFlag(), 1);
}

struct JournalCase
{
    const char* umask;
    unsigned mode;
};

// GoogleTest finds this function through the type's namespace and uses it to name the parameter in
// its output, in place of the raw bytes.
void PrintTo(const JournalCase& c, std::ostream* out)
{
    *out << "umask " << c.umask;
}

class DateShiftJournalTest : public DateShiftTest, public ::testing::WithParamInterface<JournalCase>
{
};

TEST_P(DateShiftJournalTest, AJournalLeftBehindCanBeFinishedByAnotherUserOfTheGroup)
{
    {
        CODE4 c4;
        DATA4* tick = d4open(&c4, (dir / "CBTICK").c_str());
        // The second ticket is locked, so the run dies half-way and leaves its journal.
        ASSERT_EQ(d4lock(tick, 2), r4success);
        qvtest::ChildProcess child(
            qvtest::ChildCommand("shift_dates", {dir.str(), GetParam().umask}));
        EXPECT_EQ(child.Wait().exitCode, 1);
    }
    struct stat info
    {
    };
    // A successful stat also shows that the journal exists. The mask below removes the file type
    // and keeps the nine permission bits.
    ASSERT_EQ(::stat((dir / "DATESHFT.JRN").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, GetParam().mode) << "umask " << GetParam().umask;
    // The next start finishes the work from the journal.
    EXPECT_EQ(CDateShift().Run(), 1);
    ExpectShiftedOnce();
}

// The modes are 0666 without the umask's bits: 002 leaves 0664, 007 leaves 0660 and 022 leaves
// 0644.
INSTANTIATE_TEST_SUITE_P(Umasks, DateShiftJournalTest,
                         ::testing::Values(JournalCase {"002", 0664}, JournalCase {"007", 0660},
                                           JournalCase {"022", 0644}),
                         [](const auto& info) { return "umask" + std::string(info.param.umask); });

TEST_F(DateShiftTest, TwoProgramsStartingTogetherShiftOnce)
{
    std::vector<std::unique_ptr<qvtest::ChildProcess>> children;
    // Both children are started before either is waited for, so their runs can overlap. If both
    // worked out ten days and applied them, the newest ticket would end at 20260330.
    for (int i = 0; i < 2; ++i)
        children.push_back(std::make_unique<qvtest::ChildProcess>(
            qvtest::ChildCommand("shift_dates", {dir.str()})));
    for (auto& child : children)
        EXPECT_EQ(child->Wait().exitCode, 0);
    ExpectShiftedOnce();
    EXPECT_EQ(StoredFlag(), 1);
}

} // namespace
