// The close of a billing period: the old transactions put aside, opening balances written.
#include "BeginningBalances.h"
#include "FakeClock.h"
#include "FileMoves.h"
#include "MaintenanceDir.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Three locations, the middle one deleted, and a single old transaction on a fixed day, so that
// names, dates and balances can be compared literally.
class BalancesTest : public MaintenanceDir, public ::testing::Test
{
protected:
    BalancesTest()
    {
        Append(
            "CBLOC",
            {{"LOCATIONID", "Store"}, {"TBEG_BAL", "10"}, {"TCUR_BAL", "125"}, {"TIMEUSED", "30"}});
        Append("CBLOC", {{"LOCATIONID", "Gone"}, {"TBEG_BAL", "1"}, {"TCUR_BAL", "7"}}, true);
        Append("CBLOC", {{"LOCATIONID", "Annex"}, {"TCUR_BAL", "-40"}});
        Append("CBTRANS", {{"TRANS_ID", "41"}, {"LOC_ID", "Store"}, {"TRANS_AMOU", "115"}});
    }
    // The hook is set through a free function and would outlast the fixture, so it is cleared here
    // even when a test ends early.
    ~BalancesTest() override { SetRenameHook({}); }

    // 9 March 2026, 08:05. The tests read it back as the file prefix 0326 (month and year), the
    // date 20260309 and the time 0805.
    qvtest::FakeClock clock {2026, 3, 9, 8, 5};
};

TEST_F(BalancesTest, PutsThePeriodAsideAndOpensEachLiveLocationWithItsBalance)
{
    const MaintenanceOutcome outcome = CalcBeginningBalances();
    ASSERT_EQ(outcome.nResult, 1) << outcome.strMessage;
    EXPECT_EQ(outcome.strMessage, "Calculation Complete");
    EXPECT_TRUE(fs::exists(dir / "0326TRAN.DBF"));
    EXPECT_TRUE(fs::exists(dir / "0326TRAN.MDX"));
    EXPECT_EQ(Column("0326TRAN", "TRANS_ID"), std::vector<std::string> {"41"});

    // In the location table's order (by id), numbered from 1 again.
    EXPECT_EQ(Column("CBTRANS", "LOC_ID"), (std::vector<std::string> {"Annex", "Store"}));
    EXPECT_EQ(Column("CBTRANS", "TRANS_ID"), (std::vector<std::string> {"1", "2"}));
    // Each amount is the location's TCUR_BAL before the run: -40 for Annex and 125 for Store. The
    // deleted Gone gets no transaction.
    EXPECT_EQ(Column("CBTRANS", "TRANS_AMOU"), (std::vector<std::string> {"-40", "125"}));
    EXPECT_EQ(Column("CBTRANS", "TRANS_TYPE")[0], "* Beg. Balance *");
    EXPECT_EQ(Column("CBTRANS", "CURDATE")[0], "20260309");
    EXPECT_EQ(Column("CBTRANS", "CURTIME")[0], "0805");
    EXPECT_EQ(Column("CBTRANS", "TECH_ID")[0], "SUP");
    // In record order with the deleted record included: Store takes 125, Gone keeps its 1 and
    // Annex takes -40.
    EXPECT_EQ(Column("CBLOC", "TBEG_BAL", true), (std::vector<std::string> {"125", "1", "-40"}));
    EXPECT_EQ(Column("CBLOC", "TIMEUSED"), (std::vector<std::string> {"0", "0"}));
    EXPECT_EQ(Column("CBLOC", "TCUR_BAL", true)[1], "7") << "a deleted location keeps its balance";
    EXPECT_EQ(g_CBSync().FilesLocked(), 0);

    // A second run in the same month leaves everything as it is.
    const MaintenanceOutcome again = CalcBeginningBalances();
    // The month's file name is already taken by the first run, so the rename fails and the new
    // opening balances stay untouched.
    EXPECT_EQ(again.nResult, 0);
    EXPECT_NE(again.strMessage.find("Unable to rename "), std::string::npos) << again.strMessage;
    EXPECT_EQ(Column("CBTRANS", "TRANS_ID"), (std::vector<std::string> {"1", "2"}));
    EXPECT_EQ(Column("0326TRAN", "TRANS_ID"), std::vector<std::string> {"41"});
}

TEST_F(BalancesTest, ZeroBalancesOptionAndAHalfDoneRenameThatIsPutBack)
{
    // Returning false makes a rename fail. Only the .MDX file is refused, so the table and its
    // index cannot move together.
    SetRenameHook([](const fs::path& from, const fs::path&) { return from.extension() != ".MDX"; });
    MaintenanceOutcome outcome = CalcBeginningBalances();
    EXPECT_EQ(outcome.nResult, 0);
    // rfind with position 0 finds the text only at the very start, so this tests a prefix.
    EXPECT_EQ(outcome.strMessage.rfind("Unable to rename ", 0), 0u) << outcome.strMessage;
    EXPECT_TRUE(fs::exists(dir / "CBTRANS.DBF"));
    EXPECT_FALSE(fs::exists(dir / "0326TRAN.DBF"));
    EXPECT_EQ(Column("CBTRANS", "TRANS_ID"), std::vector<std::string> {"41"});

    SetRenameHook({});
    // With this option on, both live locations open at 0 instead of 125 and -40.
    g_SystemSettings.cZeroBalances = '1';
    outcome = CalcBeginningBalances();
    ASSERT_EQ(outcome.nResult, 1) << outcome.strMessage;
    EXPECT_EQ(Column("CBTRANS", "TRANS_AMOU"), (std::vector<std::string> {"0", "0"}));
    EXPECT_EQ(Column("CBLOC", "TCUR_BAL"), (std::vector<std::string> {"0", "0"}));
}

} // namespace
