// The structure report of a small fixture directory against the reviewed DBSumm.txt.
#include "StructureReport.h"
#include "MaintenanceTestUtil.h"
#include "TableSchemas.h"

#include <gtest/gtest.h>

#include <map>

namespace fs = std::filesystem;

namespace {

// Builds a small data directory whose report is known in advance. The whole report is compared
// with the reviewed text, and the shorter one without billing with a leading part of it, so one
// reviewed file serves both.
class StructureReportTest : public ::testing::Test
{
protected:
    DataEnvironment env;
    std::string expected = qvtest::ReadFile(QV_MAINTENANCE_DATA "/DBSumm.txt");

    std::string Path(const char* name) const { return (env.dir / name).string(); }

    // Every record table, three tickets (the second deleted), a user, a knowledge-base entry
    // and two transactions.
    void SetUp() override
    {
        // Checked first, since comparisons against an empty expected text would prove nothing.
        ASSERT_FALSE(expected.empty());
        ASSERT_EQ(CreateCBVEND(Path("CBVEND").c_str()), 1);
        ASSERT_EQ(CreateCBEQUP(Path("CBEQUP").c_str()), 1);
        ASSERT_EQ(CreateCBCMPNT(Path("CBCMPNT").c_str()), 1);
        ASSERT_EQ(CreateCBLOC(Path("CBLOC").c_str()), 1);
        ASSERT_EQ(CreateCBTECH(Path("CBTECH").c_str()), 1);
        ASSERT_EQ(CreateCBUSER(Path("CBUSER").c_str()), 1);
        ASSERT_EQ(CreateCBTICK(Path("CBTICK").c_str()), 1);
        // The archive has the ticket table's layout, so the ticket creator makes it under another
        // name.
        ASSERT_EQ(CreateCBTICK(Path("CBARCH").c_str()), 1);
        ASSERT_EQ(CreateCBKB(Path("CBKB").c_str()), 1);
        ASSERT_EQ(CreateCBEQHIST(Path("CBEQHIST").c_str()), 1);
        ASSERT_EQ(CreateCBTRANS(Path("CBTRANS").c_str()), 1);
        AppendRecord(Path("CBTICK"),
                     {{"TICKETNR", "000001"}, {"STATUS", "O"}, {"PROBLEM", "Printer\r\njams"}});
        AppendRecord(Path("CBTICK"), {{"TICKETNR", "000002"}, {"STATUS", "C"}}, true);
        AppendRecord(Path("CBTICK"), {{"TICKETNR", "000003"}, {"USER_NAME", "Ren\xe9"}});
        AppendRecord(Path("CBUSER"), {{"NAME", "Ren\xe9"}, {"USERNUMBER", "000001"}});
        AppendRecord(Path("CBKB"), {{"CATEGORY", "Printing"}, {"PROBTEXT", "Paper jam"}});
        AppendRecord(Path("CBTRANS"),
                     {{"TRANS_ID", "1"}, {"LOC_ID", "HQ"}, {"CURDATE", "20261217"}});
        AppendRecord(Path("CBTRANS"),
                     {{"TRANS_ID", "2"}, {"LOC_ID", "HQ"}, {"CURDATE", "20261218"}});
        // Drops whatever the setup reported, so the tests can count the boxes of the report alone.
        env.boxes.clear();
    }
    std::string Report() const { return qvtest::ReadFile(env.dir / "DBSumm.txt"); }
    // The expected report up to (not including) the section of `table`.
    std::string ExpectedBefore(const std::string& table) const
    {
        // Searches for the name together with the heading that follows it, so the same name
        // elsewhere in the report is not taken for the start of the section.
        const size_t at = expected.find(table + "\r\n\r\n Data File:");
        EXPECT_NE(at, std::string::npos) << table;
        // If the section was not found, at is npos and the whole text is returned; the EXPECT
        // above has then already failed the test.
        return expected.substr(0, at);
    }
};

TEST_F(StructureReportTest, WithSimpleBillingTheReportMatchesTheReviewedFile)
{
    // A longer report from an earlier run leaves nothing behind.
    qvtest::WriteFile(env.dir / "DBSumm.txt", expected + expected);
    ASSERT_EQ(WriteStructureReport(1), 1);
    EXPECT_EQ(Report(), expected);
    ASSERT_EQ(env.boxes.size(), 1u);
    EXPECT_EQ(env.boxes[0].text, "Summary files written in " + (env.dir / "DBSumm.txt").string());
    EXPECT_EQ(env.boxes[0].type, qv::data::kBoxInformation);
    EXPECT_TRUE(env.exits.empty());
}

TEST_F(StructureReportTest, WithoutSimpleBillingTheReportEndsAfterTheKnowledgeBase)
{
    ASSERT_EQ(WriteStructureReport(0), 1);
    // The billing table's section is the last one, so the report without it must equal the
    // reviewed text cut off where that section starts.
    EXPECT_EQ(Report(), ExpectedBefore("CBTRANS"));
    EXPECT_NE(Report().find(" Number of Records:       0     \r\n"), std::string::npos);
}

TEST_F(StructureReportTest, TheTableFolderMayEndInASeparatorAndTheReportChangesNoTable)
{
    // Taken before the report is written, so DBSumm.txt itself is not among the files compared
    // afterwards.
    std::map<std::string, std::string> before;
    for (const auto& entry : fs::directory_iterator(env.dir.path()))
        before[entry.path().filename().string()] = qvtest::ReadFile(entry.path());
    // Only the table folder gets the trailing slash. The table names in the report must come out
    // the same as without it.
    DataEnvironment::SetFolder(g_szTableDir, env.dir.str() + "/");
    ASSERT_EQ(WriteStructureReport(1), 1);
    EXPECT_EQ(Report(), expected);
    for (const auto& [name, bytes] : before)
        EXPECT_EQ(qvtest::ReadFile(env.dir / name), bytes) << name;
}

TEST_F(StructureReportTest, TheCommandLineWritesTheSameReportWithTheSettingsBlocksBillingSwitch)
{
    // There is no settings file yet, and the tool then leaves the billing section out.
    const auto plain = qvtest::RunProcess({QV_QVTOOL, "structure", env.dir.str()});
    ASSERT_EQ(plain.exitCode, 0) << plain.output;
    EXPECT_EQ(Report(), ExpectedBefore("CBTRANS"));

    // A settings block of zeros with just the billing switch set, so the change in the report can
    // come from nothing else.
    std::string settings(145318, '\0');
    settings[142646] = 1;
    qvtest::WriteFile(env.dir / "ishdr.fle", settings);
    const auto billing = qvtest::RunProcess({QV_QVTOOL, "structure", env.dir.str()});
    ASSERT_EQ(billing.exitCode, 0) << billing.output;
    EXPECT_EQ(Report(), expected);
    EXPECT_EQ(billing.output,
              "Summary files written in " + (env.dir / "DBSumm.txt").string() + "\n");
}

TEST_F(StructureReportTest, AMissingTableStopsTheReportAndLeavesNoPartOfIt)
{
    // All files the table could have are removed, so opening it fails partway through the report,
    // after other tables have been handled.
    for (const char* ext : {".DBF", ".MDX", ".DBT"})
        fs::remove(env.dir / (std::string("CBARCH") + ext));
    EXPECT_EQ(WriteStructureReport(1), 0);
    // The environment records the engine's exit request instead of letting it end the test
    // program, so the return value can still be checked.
    EXPECT_EQ(env.exits.size(), 1u) << "the engine's exit test";
    EXPECT_FALSE(env.engineMessages.empty());
    EXPECT_FALSE(fs::exists(env.dir / "DBSumm.txt"));
    EXPECT_TRUE(env.boxes.empty()) << "no claim of success";

    // An earlier report stays as it was.
    qvtest::WriteFile(env.dir / "DBSumm.txt", "the earlier report");
    EXPECT_EQ(WriteStructureReport(1), 0);
    EXPECT_EQ(Report(), "the earlier report");
    // The trailing dot in the search text matters: the report itself does not match, but a working
    // copy named after it with a further extension would.
    for (const auto& entry : fs::directory_iterator(env.dir.path()))
        EXPECT_EQ(entry.path().filename().string().find("DBSumm.txt."), std::string::npos)
            << entry.path();
}

TEST_F(StructureReportTest, AReportThatCannotBeWrittenIsAnError)
{
    // The table folder stays valid, so the tables can still be read and it is the writing of the
    // report that fails.
    DataEnvironment::SetFolder(g_szDataDir, (env.dir / "no such folder").string());
    EXPECT_EQ(WriteStructureReport(1), 0);
    ASSERT_EQ(env.boxes.size(), 1u);
    EXPECT_EQ(env.boxes[0].type, qv::data::kBoxError);
    EXPECT_NE(env.boxes[0].text.find("DBSumm.txt"), std::string::npos);
}

TEST_F(StructureReportTest, ASectionShowsBlanksForATagWithoutFilterAndNoTagsWithoutAnIndex)
{
    // Both lists end with an entry whose name is null. The record length of 14 expected below is 4
    // + 9 plus one byte for the deletion mark.
    const FIELD4INFO fields[] = {{"CODE", 'C', 4, 0}, {"AMOUNT", 'N', 9, 2}, {nullptr, 0, 0, 0}};
    const TAG4INFO tags[] = {{"Code", "CODE", nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
    CODE4 c4;
    // Closed at once, so that WriteTableSection opens the finished table by name.
    d4close(d4create(&c4, Path("ODD").c_str(), fields, tags));
    d4close(d4create(&c4, Path("PLAIN").c_str(), fields, nullptr));

    const std::string head
        = "\r\n Field Information :             \r\n\r\n Name        type  len   dec  \r\n\r\n"
          "       CODE    C      4     0 \r\n"
          "     AMOUNT    N      9     2 \r\n"
          "\r\n\r\n\r\nIndexes\r\n";
    // A tag takes three lines: its name, its key expression after 28 blanks, and its filter.
    // Without a filter the third line is still written, as 36 blanks. The tag created as "Code"
    // appears in capitals.
    const std::string odd = "ODD\r\n\r\n"
                            " Data File:          ODD         \r\n"
                            " Alias    :          ODD         \r\n\r\n"
                            " Number of Records:       0     \r\n"
                            " Length of Record :      14      \r\n"
                            " Number of Fields :       2      \r\n"
        + head + "       CODE\r\n" + std::string(28, ' ') + "CODE\r\n" + std::string(36, ' ')
        + "\r\n" + "\r\n\r\n\r\n\r\n\r\n\r\n";
    // A table without an index keeps the "Indexes" heading, with no tag lines under it.
    const std::string plain = "PLAIN\r\n\r\n"
                              " Data File:        PLAIN         \r\n"
                              " Alias    :        PLAIN         \r\n\r\n"
                              " Number of Records:       0     \r\n"
                              " Length of Record :      14      \r\n"
                              " Number of Fields :       2      \r\n"
        + head + "\r\n\r\n\r\n\r\n\r\n\r\n";
    for (const auto& [name, want] : {std::pair {"ODD", odd}, std::pair {"PLAIN", plain}}) {
        const fs::path out = env.dir / "section.txt";
        std::FILE* file = std::fopen(out.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(WriteTableSection(name, file), 1);
        // Closing flushes the buffered text; reading the file earlier could miss part of it.
        std::fclose(file);
        EXPECT_EQ(qvtest::ReadFile(out), want) << name;
    }
}

} // namespace
