// The rename of keys across the tables of a data directory.
#include "RenameKeys.h"
#include "MaintenanceDir.h"
#include "MemoFiles.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

using Strings = std::vector<std::string>;

// Renames keys in real tables and reads the columns back to see which references followed.
// CheckNewKey judges a new key and returns the refusal text, empty if the key can be used;
// RenameKey then does the work on a record given by its number. Numbers start at 1 and follow the
// order of the Append calls, so reordering those calls would rename another record. The callbacks
// are optional and report progress or ask about a memo file.
class RenameKeysTest : public MaintenanceDir, public ::testing::Test
{
protected:
    // Besides plain references this adds the near misses: a ticket with b12 in lower case, a
    // deleted ticket, an archived one, and a user whose name is B12.
    void AddLocationB12()
    {
        Append("CBLOC", {{"LOCATIONID", "A1"}});
        Append("CBLOC", {{"LOCATIONID", "B12"}});
        Append("CBTICK", {{"TICKETNR", "000001"}, {"LOCATION", "B12"}});
        Append("CBTICK", {{"TICKETNR", "000002"}, {"LOCATION", "b12"}});
        Append("CBTICK", {{"TICKETNR", "000003"}, {"LOCATION", "B12"}}, true);
        Append("CBARCH", {{"TICKETNR", "000009"}, {"LOCATION", "B12"}});
        Append("CBUSER", {{"NAME", "Ann"}, {"LOCATION", "B12"}});
        Append("CBUSER", {{"NAME", "B12"}, {"LOCATION", "A1"}});
        Append("CBTECH", {{"HELPDESKID", "JD"}, {"LOCATION", "B12"}});
        Append("CBTRANS", {{"TRANS_ID", "1"}, {"LOC_ID", "B12"}});
        // The USER field holds either kind of key: with "@" in front it is a location, without it
        // a user. Only PC1 may change in a location rename.
        Append("CBEQUP", {{"EQUIPID", "PC1"}, {"USER", "@B12"}});
        Append("CBEQUP", {{"EQUIPID", "PC2"}, {"USER", "B12"}});
    }
};

TEST_F(RenameKeysTest, ALocationRenameReachesEveryReferenceButArchivesAndOtherCase)
{
    AddLocationB12();
    std::vector<std::string> statuses;
    long range = 0, steps = 0;
    RenameCallbacks callbacks;
    callbacks.status = [&](const std::string& s) { statuses.push_back(s); };
    callbacks.range = [&](long r) { range = r; };
    callbacks.step = [&] { ++steps; };
    ASSERT_EQ(CheckNewKey(kRenameLocation, "B12", "NEW"), "");
    ASSERT_EQ(RenameKey(kRenameLocation, 2, "NEW", callbacks).nResult, 1);

    EXPECT_EQ(Column("CBLOC", "LOCATIONID"), (Strings {"A1", "NEW"}));
    // The third ticket is deleted and is renamed all the same; the second differs in case and
    // stays.
    EXPECT_EQ(Column("CBTICK", "LOCATION", true), (Strings {"NEW", "b12", "NEW"}));
    EXPECT_EQ(Column("CBARCH", "LOCATION"), (Strings {"B12"}));
    EXPECT_EQ(Column("CBUSER", "LOCATION"), (Strings {"NEW", "A1"}));
    EXPECT_EQ(Column("CBUSER", "NAME"), (Strings {"Ann", "B12"}));
    EXPECT_EQ(Column("CBTECH", "LOCATION"), (Strings {"NEW"}));
    EXPECT_EQ(Column("CBTRANS", "LOC_ID"), (Strings {"NEW"}));
    EXPECT_EQ(Column("CBEQUP", "USER"), (Strings {"@NEW", "B12"}));
    // The sum is 10: one, plus 3 tickets, 2 users, 1 technician, 2 equipment records and 1
    // transaction. The archive is not counted. The step callback comes 9 times, one less than the
    // range.
    EXPECT_EQ(range, 1 + 3 + 2 + 1 + 2 + 1);
    EXPECT_EQ(steps, range - 1);
    EXPECT_EQ(statuses.front(), "Updating Profile");
}

TEST_F(RenameKeysTest, AUserRenameMovesTicketsEquipmentAndTheMemoFile)
{
    Append("CBUSER", {{"NAME", "Ann Lee"}});
    Append("CBTICK", {{"TICKETNR", "000001"}, {"USER_NAME", "Ann Lee"}});
    Append("CBEQUP", {{"EQUIPID", "PC1"}, {"USER", "Ann Lee"}});
    fs::create_directories(dir / "MEMOS");
    std::ofstream(dir / "MEMOS" / MakeMemoFileName(kMemoUser, "Ann Lee")) << "notes";
    ASSERT_EQ(RenameKey(kRenameUser, 1, "Ann Roe").nResult, 1);
    EXPECT_EQ(Column("CBUSER", "NAME"), (Strings {"Ann Roe"}));
    EXPECT_EQ(Column("CBTICK", "USER_NAME"), (Strings {"Ann Roe"}));
    EXPECT_EQ(Column("CBEQUP", "USER"), (Strings {"Ann Roe"}));
    // Memo file names leave out the spaces of the key, so "Ann Lee" has its notes in AnnLee.USR.
    EXPECT_FALSE(fs::exists(dir / "MEMOS" / "AnnLee.USR"));
    EXPECT_TRUE(fs::exists(dir / "MEMOS" / "AnnRoe.USR"));
}

TEST_F(RenameKeysTest, NewKeysThatCannotBeTakenAreRefused)
{
    AddLocationB12();
    const std::string longId(30, 'L');
    // The same 30-character ID is refused for B12, which equipment PC1 refers to, and accepted for
    // A1. A new key equal to the old one counts as taken.
    const struct
    {
        int kind;
        const char* oldKey;
        std::string newKey;
        const char* refusal;
    } cases[] = {
        {kRenameUser, "Ann", "Ann", "User name already exist, please enter different one."},
        {kRenameUser, "Ann", "B12", "User name already exist, please enter different one."},
        {kRenameLocation, "B12", "A1", "Location name already exist, please enter different one."},
        {kRenameLocation, "B12", longId,
         "The new Location ID is too long for the equipment assigned to this location; please "
         "enter a shorter one."},
        {kRenameLocation, "A1", longId, ""}, // no equipment refers to A1
        {kRenameUser, "Ann", "Bob", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckNewKey(c.kind, c.oldKey, c.newKey), c.refusal) << c.newKey;
}

TEST_F(RenameKeysTest, AMemoFileThatCannotMoveAsksAndYesRenamesTheTables)
{
    Append("CBLOC", {{"LOCATIONID", "Main Office 1"}});
    fs::create_directories(dir / "MEMOS");
    // Both location names give the same memo file name once the spaces are left out, so the file
    // has nowhere to move and the question is asked.
    const fs::path memo = dir / "MEMOS" / MakeMemoFileName(kMemoLocation, "Main Office 1");
    std::ofstream(memo) << "memo";
    // The answer no comes first because it leaves the table as it was, so the second pass starts
    // from the same old name.
    for (bool answer : {false, true}) {
        int asked = 0;
        RenameCallbacks callbacks;
        callbacks.continueWithoutMemo = [&] {
            ++asked;
            return answer;
        };
        EXPECT_EQ(RenameKey(kRenameLocation, 1, "MainOffice1", callbacks).nResult, answer ? 1 : 0);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(Column("CBLOC", "LOCATIONID"),
                  (Strings {answer ? "MainOffice1" : "Main Office 1"}));
        EXPECT_TRUE(fs::exists(memo));
    }
}

} // namespace
