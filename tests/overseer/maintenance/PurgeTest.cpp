// The purge of unreferenced users and locations, with its logs and the rebuild after it.
#include "MaintenanceDir.h"
#include "PurgeTables.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Runs the purge on a small data directory and checks its logs, the records that remain and the
// outcome it reports. AddRecords lays down users and locations together with the tickets, archived
// tickets and equipment that refer to some of them. RunPurge then works on these files, its two
// flags choosing users and locations.
class PurgeTest : public MaintenanceDir, public ::testing::Test
{
protected:
    // Binary mode keeps the line ends as they were written. A log that does not exist reads as
    // empty text too, so its absence has to be checked with fs::exists.
    std::string Log(const char* name) const
    {
        std::ifstream in(dir / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    void AddRecords()
    {
        for (const char* name : {"Ann", "Arch Only", "Eq User", "Twin", "Twin", "mixed Case"})
            Append("CBUSER",
                   {{"NAME", name},
                    {"LOCATION",
                     std::string(name) == "Ann"             ? "Kept by Ann"
                         : std::string(name) == "Arch Only" ? "UserLoc"
                                                            : ""}});
        Append("CBUSER", {{"NAME", "Gone already"}}, true);
        for (const char* id : {"HQ", "Store", "Plain", "UserLoc", "Kept by Ann", "Empty"})
            Append("CBLOC", {{"LOCATIONID", id}});
        Append("CBTICK", {{"TICKETNR", "000001"}, {"USER_NAME", "Ann"}, {"LOCATION", "HQ"}});
        Append("CBTICK", {{"TICKETNR", "000002"}, {"USER_NAME", "Twin"}});
        // The ticket's spelling differs in case from the user mixed Case and does not keep that
        // record.
        Append("CBTICK", {{"TICKETNR", "000003"}, {"USER_NAME", "MIXED CASE"}});
        // A deleted ticket is no reference, so the location Empty is purged.
        Append("CBTICK", {{"TICKETNR", "000004"}, {"USER_NAME", "Empty"}, {"LOCATION", "Empty"}},
               true);
        Append("CBARCH", {{"TICKETNR", "000009"}, {"USER_NAME", "Arch Only"}});
        Append("CBEQUP", {{"EQUIPID", "PC1"}, {"USER", "Eq User"}});
        // The @ makes this a reference to the location Store. PC3 names Plain without it, which
        // does not keep the location Plain.
        Append("CBEQUP", {{"EQUIPID", "PC2"}, {"USER", "@Store"}});
        Append("CBEQUP", {{"EQUIPID", "PC3"}, {"USER", "Plain"}});
    }
};

TEST_F(PurgeTest, DeletesWhatNothingRefersToLogsItAndRebuilds)
{
    AddRecords();
    std::vector<std::string> steps;
    const MaintenanceOutcome outcome
        = RunPurge(true, true, [&](int control, const std::string& text) {
              // Texts for other controls and empty ones are left out, so the first and last
              // entries are real steps.
              if (control == kStepControl && !text.empty())
                  steps.push_back(text);
          });
    ASSERT_EQ(outcome.nResult, 1) << outcome.strMessage;
    EXPECT_EQ(outcome.strMessage, "Purge finished");
    // Only one of the two Twin records goes, so the name is logged once and still stands in the
    // table.
    EXPECT_EQ(Log("PurgeLogU.txt"), "Arch Only\r\nTwin\r\nmixed Case\r\n");
    // UserLoc goes in the same run because Arch Only, the one user placed there, is purged as
    // well.
    EXPECT_EQ(Log("PurgeLogL.txt"), "Plain\r\nUserLoc\r\nEmpty\r\n");
    // Rebuilt: the deleted records are gone for good, the rest in their order.
    EXPECT_EQ(Column("CBUSER", "NAME", true),
              (std::vector<std::string> {"Ann", "Eq User", "Twin"}));
    EXPECT_EQ(Column("CBLOC", "LOCATIONID", true),
              (std::vector<std::string> {"HQ", "Store", "Kept by Ann"}));
    EXPECT_TRUE(fs::exists(dir / "QVBACKUP" / "A" / "qvbkinfo.txt"));
    EXPECT_EQ(steps.front(), "Loading Users");
    EXPECT_EQ(steps.back(), "Purge finished");
    EXPECT_EQ(g_CBSync().FilesLocked(), 0);
}

TEST_F(PurgeTest, OnlyTheChosenKindIsPurgedAndAnEmptyLogMeansNothingWent)
{
    Append("CBUSER", {{"NAME", "Ann"}});
    Append("CBLOC", {{"LOCATIONID", "Nobody's"}});
    Append("CBTICK", {{"TICKETNR", "000001"}, {"USER_NAME", "Ann"}});
    // Old text has to disappear even when no user is purged.
    std::ofstream(dir / "PurgeLogU.txt") << "old log\r\n";
    const MaintenanceOutcome outcome = RunPurge(true, false);
    ASSERT_EQ(outcome.nResult, 1) << outcome.strMessage;
    EXPECT_EQ(Log("PurgeLogU.txt"), "");
    EXPECT_FALSE(fs::exists(dir / "PurgeLogL.txt"));
    EXPECT_EQ(Column("CBLOC", "LOCATIONID"), std::vector<std::string> {"Nobody's"});

    EXPECT_EQ(RunPurge(false, false).strMessage, "Neither check box is selected.");
}

TEST_F(PurgeTest, AFailedRebuildIsReportedInsteadOfPurgeFinished)
{
    AddRecords();
    // The rebuild begins with a backup that needs this file, so its error takes the place of the
    // usual closing message.
    fs::remove(dir / "TREEFILE.KBT");
    const MaintenanceOutcome outcome = RunPurge(true, true);
    EXPECT_EQ(outcome.nResult, 0);
    EXPECT_EQ(outcome.strMessage, "Error during backup\n\nTree File (TREEFILE.KBT)");
}

} // namespace
