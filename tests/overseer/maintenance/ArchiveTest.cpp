// The archive of closed tickets: which tickets go, and that they arrive whole.
#include "ArchiveTickets.h"
#include "MaintenanceDir.h"

#include <gtest/gtest.h>

namespace {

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
    for (const DecisionCase& c : cases)
        EXPECT_EQ(ArchiveDecision(c.mode, c.status, c.dateIn, c.flags, "20240101"), c.expected)
            << c.name;
}

class ArchiveTest : public MaintenanceDir, public ::testing::Test
{
protected:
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
        Append("CBTICK", {{"TICKETNR", "000005"}, {"STATUS", "C"}}, true);
    }
};

TEST_F(ArchiveTest, ToFirstOpenMovesTheClosedTicketsBeforeItWholeAndResyncs)
{
    AddTickets("NNNNNNN");
    ASSERT_EQ(g_CBSync().Open(), 1);
    g_CBSync().SetOpenCount(99);
    const MaintenanceOutcome outcome = RunArchive(kArchiveToFirstOpen, "");
    ASSERT_EQ(outcome.nResult, 1) << outcome.strMessage;
    EXPECT_EQ(outcome.strMessage, "Archive successful");
    EXPECT_EQ(outcome.nRecords, 2);
    EXPECT_EQ(Column("CBARCH", "TICKETNR"), (std::vector<std::string> {"000001", "000002"}));
    EXPECT_EQ(Column("CBARCH", "PROBLEM")[0], std::string(12000, 'x'));
    EXPECT_EQ(Column("CBARCH", "RESOLUTION")[0], "done");
    EXPECT_EQ(Column("CBARCH", "USER_NAME")[1], "Ann");
    // Packed: the moved and the deleted tickets are gone, the rest keep their memo texts.
    EXPECT_EQ(Column("CBTICK", "TICKETNR", true), (std::vector<std::string> {"000004", "000003"}));
    EXPECT_EQ(Column("CBTICK", "PROBLEM")[1], "open");
    EXPECT_EQ(g_CBSync().GetOpenCount(0), 1);
    EXPECT_EQ(g_CBSync().FilesLocked(), 0);
}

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
    EXPECT_EQ(Column("CBARCH", "TICKETNR"),
              (std::vector<std::string> {"000001", "000002", "000004"}));
    EXPECT_EQ(Column("CBTICK", "TICKETNR"), std::vector<std::string> {"000003"});
}

} // namespace
