// The archive of closed tickets: which tickets go, and that they arrive whole.
#include "ArchiveTickets.h"
#include "CBKB.h"
#include "MaintenanceDir.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

// One row of the decision table: four inputs and the expected verdict, where 1 takes the ticket, 0
// leaves it and goes on to the next one, and -1 ends the run.
struct DecisionCase
{
    const char* name;
    int mode;
    const char* status;
    const char* dateIn;
    const char* flags;
    int expected;
};

TEST(ArchiveDecisionTest, FollowsTheModeTheLockAndTheTargetDate)
{
    // Each row is judged against the target date 20240101. In the to-date mode a closed ticket of
    // 20231231 gives 1, one of 20240201 gives 0 and one of the date itself gives -1. The first row
    // carries that same date under all-closed and is still taken, so that mode ignores it.
    const DecisionCase cases[] = {
        {"all closed takes a closed ticket", kArchiveAllClosed, "C", "20240101", "", 1},
        {"all closed leaves an open one and goes on", kArchiveAllClosed, "O", "", "", 0},
        {"the archive lock keeps a closed ticket", kArchiveAllClosed, "C", "", "NNNNNNY", 0},
        {"a lower-case c is not closed", kArchiveAllClosed, "c", "", "", 0},
        {"to first open takes a closed ticket", kArchiveToFirstOpen, "C", "", "", 1},
        {"to first open stops at an open one", kArchiveToFirstOpen, "O", "", "", -1},
        {"a locked open ticket does not stop the run", kArchiveToFirstOpen, "O", "", "NNNNNNY", 0},
        {"to a date takes a closed ticket opened before", kArchiveToDate, "C", "20231231", "", 1},
        {"to a date leaves one opened after", kArchiveToDate, "C", "20240201", "", 0},
        {"to a date stops at the target date itself", kArchiveToDate, "C", "20240101", "", -1},
        {"to a date takes a closed ticket with no date", kArchiveToDate, "C", "", "", 1},
        {"to a date never takes an open ticket", kArchiveToDate, "O", "20200101", "", 0},
        {"no mode takes nothing", 0, "C", "", "", 0},
    };
    // EXPECT lets the remaining rows run after a mismatch, and the row's name says which rule
    // broke.
    for (const DecisionCase& c : cases)
        EXPECT_EQ(ArchiveDecision(c.mode, c.status, c.dateIn, c.flags, "20240101"), c.expected)
            << c.name;
}

class ArchiveTest : public MaintenanceDir, public ::testing::Test
{
protected:
    // Writes the tickets in the record order 1, 4, 3, 2 and a deleted 5, so that a run by record
    // and a run by number end differently. Ticket 3 is the only open one; lockedThird becomes its
    // FLAGS, whose seventh character 'Y' is the archive lock.
    void AddTickets(const char* lockedThird)
    {
        const std::string longText(12000, 'x');
        Append("CBTICK",
               {{"TICKETNR", "000001"},
                {"STATUS", "C"},
                {"PROBLEM", longText},
                {"RESOLUTION", "done"}});
        Append("CBTICK", {{"TICKETNR", "000004"}, {"STATUS", "C"}});
        Append(
            "CBTICK",
            {{"TICKETNR", "000003"}, {"STATUS", "O"}, {"FLAGS", lockedThird}, {"PROBLEM", "open"}});
        Append("CBTICK", {{"TICKETNR", "000002"}, {"STATUS", "C"}, {"USER_NAME", "Ann"}});
        // The last argument marks the record deleted. Closed but deleted, ticket 5 must turn up
        // neither in the archive nor in the packed table.
        Append("CBTICK", {{"TICKETNR", "000005"}, {"STATUS", "C"}}, true);
    }
};

TEST_F(ArchiveTest, ToFirstOpenMovesTheClosedTicketsBeforeItWholeAndResyncs)
{
    AddTickets("NNNNNNN");
    ASSERT_EQ(g_CBSync().Open(), 1);
    // A deliberately wrong count: only ticket 3 is open at the end, so reading 1 further down
    // proves that the run counted afresh.
    g_CBSync().SetOpenCount(99);
    const MaintenanceOutcome outcome = RunArchive(kArchiveToFirstOpen, "");
    ASSERT_EQ(outcome.nResult, 1) << outcome.strMessage;
    EXPECT_EQ(outcome.strMessage, "Archive successful");
    EXPECT_EQ(outcome.nRecords, 2);
    // Tickets 1 and 2 went although 4 stands before 3 and 2 in the file: the run follows the
    // ticket numbers and stops at 3.
    EXPECT_EQ(Column("CBARCH", "TICKETNR"), (std::vector<std::string> {"000001", "000002"}));
    EXPECT_EQ(Column("CBARCH", "PROBLEM")[0], std::string(12000, 'x'));
    EXPECT_EQ(Column("CBARCH", "RESOLUTION")[0], "done");
    EXPECT_EQ(Column("CBARCH", "USER_NAME")[1], "Ann");
    // Packed: the moved and the deleted tickets are gone, the rest keep their memo texts.
    EXPECT_EQ(Column("CBTICK", "TICKETNR", true), (std::vector<std::string> {"000004", "000003"}));
    // Index 1 is ticket 3, since packing keeps the record order 4, 3.
    EXPECT_EQ(Column("CBTICK", "PROBLEM")[1], "open");
    EXPECT_EQ(g_CBSync().GetOpenCount(0), 1);
    EXPECT_EQ(g_CBSync().FilesLocked(), 0);
}

// The first run is refused with nothing moved; the same call succeeds once BOB is off line, so the
// technician's mark alone held it back.
TEST_F(ArchiveTest, ALockedOpenTicketLetsTheRunGoOnAndOnlineTechniciansStopIt)
{
    AddTickets("NNNNNNY");
    ASSERT_EQ(g_CBSync().Open(), 1);
    g_CBSync().AddTechRecord("BOB");
    g_CBSync().SetOnline("BOB", 1);
    MaintenanceOutcome outcome = RunArchive(kArchiveToFirstOpen, "");
    EXPECT_EQ(outcome.nResult, 0);
    EXPECT_EQ(outcome.strMessage, "Technicians are on-line. Please have everyone log out!");
    EXPECT_TRUE(Column("CBARCH", "TICKETNR").empty());

    g_CBSync().SetOnline("BOB", 0);
    outcome = RunArchive(kArchiveToFirstOpen, "");
    ASSERT_EQ(outcome.nResult, 1) << outcome.strMessage;
    // With its lock set, ticket 3 is passed over instead of ending the run, so ticket 4 behind it
    // is archived too.
    EXPECT_EQ(Column("CBARCH", "TICKETNR"),
              (std::vector<std::string> {"000001", "000002", "000004"}));
    EXPECT_EQ(Column("CBTICK", "TICKETNR"), std::vector<std::string> {"000003"});
}

// One ticket of the tree fixture: its number, status and classification.
struct ClassifiedTicket
{
    const char* number;
    const char* status;
    // From the category downwards; a shorter list leaves the deeper fields of the ticket blank.
    std::vector<std::string> names;
};

// Builds tickets and a tree file with stale counts, lets a real qvtool process archive the closed
// tickets, then compares the counts in the file with a count made here from the tickets left.
TEST_F(ArchiveTest, QvtoolArchiveRecountsTheSolutionTreeAndLeavesUsersFleAlone)
{
    g_SystemSettings.bUseSolutionTree = 1;
    g_SystemSettings.cUserCanFileTickets = 'Y';
    std::snprintf(g_SystemSettings.szHelpRequestDir, sizeof g_SystemSettings.szHelpRequestDir, "%s",
                  dir.str().c_str());
    // qvtool runs as a process of its own and cannot see this one's settings in memory, so they
    // have to be on disk before it starts.
    ASSERT_EQ(g_SettingsFile().Write(), 1);
    Append("CBUSER", {{"NAME", "Ann"}, {"USERNUMBER", "000001"}, {"STATUS", "A"}});
    // Every classification is an item of the tree; Network alone has only a closed ticket.
    const std::vector<ClassifiedTicket> tickets = {
        {"000001", "C", {"Printer", "Laser"}},
        {"000002", "O", {"Printer", "Laser", "Jam"}},
        {"000003", "O", {"Printer"}},
        {"000004", "C", {"Network"}},
        {"000005", "O", {"Printer", "Laser", "Jam"}},
        {"000006", "O", {"Network", "Switch"}},
        {"000007", "C", {"Printer", "Laser", "Jam"}},
    };
    // The order matters: an item's level is the index into this list, both when the tickets are
    // filled and when they are matched again below.
    const char* levels[] = {"CATEGORY", "PRODUCT", "SYMPTOM", "RES_CODE"};
    for (const ClassifiedTicket& t : tickets) {
        std::vector<std::pair<const char*, std::string>> values
            = {{"TICKETNR", t.number}, {"STATUS", t.status}, {"PRIORITY", "3"}};
        for (size_t level = 0; level < t.names.size(); ++level)
            values.emplace_back(levels[level], t.names[level]);
        Append("CBTICK", values);
    }
    // The tree as the last recount left it, long before these tickets.
    SetTreeFilePath();
    TreeItemList items;
    for (const std::vector<std::string>& names :
         std::vector<std::vector<std::string>> {{"Printer"},
                                                {"Printer", "Laser"},
                                                {"Printer", "Laser", "Jam"},
                                                {"Network"},
                                                {"Network", "Switch"}}) {
        auto item = std::make_unique<SolutionTreeItem>();
        for (size_t level = 0; level < names.size(); ++level)
            item->SetName(static_cast<int>(level), names[level]);
        // Levels count from 0, so an item with the two names Printer and Laser gets level 1.
        item->nLevel = static_cast<int8_t>(names.size() - 1);
        // 77 is wrong for every item, so a count that was not renewed shows up.
        item->nTicketCount = 77;
        items.push_back(std::move(item));
    }
    ASSERT_EQ(g_CBKB().WriteTreeFile(items), 1);
    g_CBSync().Close();

    auto r = qvtest::RunProcess({QV_QVTOOL, "archive", dir.str(), "all-closed"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // Tickets 2, 3, 5 and 6 remain.
    ASSERT_EQ(Column("CBTICK", "STATUS"), (std::vector<std::string>(4, "O")));

    // Counted again from the tickets left: an item counts those classified under it or below.
    std::vector<std::vector<std::string>> left;
    for (size_t i = 0; i < 4; ++i) {
        left.emplace_back();
        for (const char* level : levels)
            left.back().push_back(Column("CBTICK", level)[i]);
    }
    FreeTreeItems();
    ASSERT_EQ(g_CBKB().LoadTreeFile(0), 1);
    std::vector<int> counts, expected;
    for (const auto& item : *g_ppTreeItems) {
        counts.push_back(item->nTicketCount);
        // A ticket belongs to an item when its names agree from level 0 down to the item's own
        // level. Printer compares the category alone and so also counts the tickets under Laser
        // and Jam.
        expected.push_back(static_cast<int>(std::count_if(left.begin(), left.end(), [&](auto& t) {
            for (int level = 0; level <= item->nLevel; ++level)
                if (t[static_cast<size_t>(level)] != item->Name(level))
                    return false;
            return true;
        })));
    }
    FreeTreeItems();
    EXPECT_EQ(counts, expected);
    // The literal counts guard against the calculation above sharing a mistake with the tool.
    // Printer has tickets 2, 3 and 5, Laser and Jam have 2 and 5, Network and Switch have 6.
    EXPECT_EQ(counts, (std::vector<int> {3, 2, 2, 1, 1}));
    EXPECT_FALSE(std::filesystem::exists(dir / "users.fle"));

    // The directory is one where the desk programs' resync writes the list.
    r = qvtest::RunProcess({QV_QVTOOL, "resync", dir.str()});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(std::filesystem::exists(dir / "users.fle"));
}

TEST_F(ArchiveTest, ATargetDateThatIsNoDateIsRefused)
{
    struct Case
    {
        const char* text;
        bool date;
    };
    // A date is eight digits naming a day that exists: 29 February passes in 2024 and fails in
    // 2023, and "2024 101" fails for its blank although it has eight characters.
    const Case cases[] = {
        {"20240101", true},    {"20240229", true}, {"20230229", false},
        {"2024-01-01", false}, {"2024011", false}, {"202401011", false},
        {"tomorrow", false},   {"", false},        {"2024 101", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsArchiveDate(c.text), c.date) << c.text;

    Append("CBTICK", {{"TICKETNR", "000001"}, {"STATUS", "C"}, {"DATE_IN", "20200101"}});
    g_CBSync().Close();
    // The last text has eight digits but a month 13, so counting digits would not be enough to
    // refuse it.
    for (const char* text : {"tomorrow", "2024-01-01", "20241301"}) {
        const auto r = qvtest::RunProcess({QV_QVTOOL, "archive", dir.str(), "to-date", text});
        EXPECT_NE(r.exitCode, 0) << text;
        EXPECT_NE(r.output.find(std::string("The target date \"") + text + "\" is not a date"),
                  std::string::npos)
            << r.output;
        EXPECT_TRUE(Column("CBARCH", "TICKETNR").empty()) << text;
    }
    // The same ticket goes once the date is valid, because 20200101 lies before 20240101. The
    // empty archive above was therefore due to the refusals and not to the ticket.
    const auto r = qvtest::RunProcess({QV_QVTOOL, "archive", dir.str(), "to-date", "20240101"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(Column("CBARCH", "TICKETNR"), std::vector<std::string> {"000001"});
}

} // namespace
