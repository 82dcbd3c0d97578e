// The export of audits into a text file: the bytes of each line, the files it reads and where
// it stops.
#include "AuditExport.h"
#include "AciWriter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The drive columns are the total and free bytes of C:, the second drive of FullAudit; the figures
// of A: do not appear. Memory gives only its first two values.
const std::string kFullLine = "\"Jane Doe\",\"Debian\",\"Build 7\",\"536870912\",\"134217728\","
                              "\"1000\",\"250\",\"pc-42.local\",\"10.0.0.42\"\r\n";

// One change to a full audit and the line it must give. Section appends new values at the end and
// points the header there, so a case replaces a section while its old bytes stay behind
// unreferenced.
struct LineCase
{
    const char* name;
    std::function<void(AciWriter&)> change;
    std::string line;
};

class AuditExportLineTest : public testing::TestWithParam<LineCase>
{
};

TEST_P(AuditExportLineTest, WritesTheValuesOfThePresentSections)
{
    AciWriter w = FullAudit();
    GetParam().change(w);
    EXPECT_EQ(AuditExportLine(w.Bytes()), GetParam().line);
}

// An absent section loses its fields altogether, while a drive section that is present but holds
// one drive still gives two empty values, so the column count depends on the sections found.
const LineCase kLineCases[] = {
    {"EverySection", [](AciWriter&) {}, kFullLine},
    {"NoNetworkEndsWithACommaBeforeTheLineEnd", [](AciWriter& w) { w.Offset(kAuditNetwork, 0); },
     "\"Jane Doe\",\"Debian\",\"Build 7\",\"536870912\",\"134217728\",\"1000\",\"250\",\r\n"},
    {"OneDriveGivesEmptyValuesForTheSecond",
     [](AciWriter& w) { w.Section(kAuditDrives).Drive("C:", "Fixed", "9", "1", "8").Raw(0, 0); },
     "\"Jane Doe\",\"Debian\",\"Build 7\",\"536870912\",\"134217728\",\"\",\"\","
     "\"pc-42.local\",\"10.0.0.42\"\r\n"},
    {"NoSystemMemoryOrDrives",
     [](AciWriter& w) {
         // With three sections gone, no placeholders remain and the network values follow the name
         // directly.
         w.Offset(kAuditSystem, 0);
         w.Offset(kAuditMemory, 0);
         w.Offset(kAuditDrives, 0);
     },
     "\"Jane Doe\",\"pc-42.local\",\"10.0.0.42\"\r\n"},
    {"AQuoteInsideAValueIsDoubled",
     [](AciWriter& w) { w.Section(kAuditUserName).Value("Jane \"JD\" Doe"); },
     "\"Jane \"\"JD\"\" Doe\",\"Debian\",\"Build 7\",\"536870912\",\"134217728\","
     "\"1000\",\"250\",\"pc-42.local\",\"10.0.0.42\"\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, AuditExportLineTest, testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

class AuditExport : public testing::Test
{
protected:
    qvtest::TempDir dir;
    std::filesystem::path Audits() const { return dir / "QVAUDIT"; }
    void SetUp() override
    {
        std::filesystem::create_directories(Audits());
        FullAudit("Jane Doe", "000042").Save(Audits() / "000042.aci");
        // The upper-case extension matters on a file system that tells case apart, where the
        // lookup has to ignore it to find this file.
        FullAudit("Max Roe", "000007").Save(Audits() / "000007.ACI");
    }
};

TEST_F(AuditExport, WritesALinePerUserInTheGivenOrderFromTheAuditFolder)
{
    // Starts non-empty to show that a successful export clears the message.
    std::string message = "x";
    ASSERT_EQ(ExportAuditFiles({"000007", "000042"}, Audits(), dir / "export.txt", message), 1);
    EXPECT_EQ(message, "");
    const std::string text = qvtest::ReadFile(dir / "export.txt");
    EXPECT_EQ(text.substr(0, 10), "\"Max Roe\",") << "the upper-case file name is found too";
    EXPECT_EQ(text.substr(text.size() - kFullLine.size()), kFullLine);
}

TEST_F(AuditExport, AnExistingExportFileIsEmptiedFirst)
{
    // Far longer than one exported line, so old bytes left behind it would make the comparison
    // fail.
    qvtest::WriteFile(dir / "export.txt", std::string(5000, 'x'));
    std::string message;
    ASSERT_EQ(ExportAuditFiles({"000042"}, Audits(), dir / "export.txt", message), 1);
    EXPECT_EQ(qvtest::ReadFile(dir / "export.txt"), kFullLine);
}

TEST_F(AuditExport, AnUnreadableFileStopsAndKeepsTheLinesBefore)
{
    // Each list has a good user on both sides of the bad one. Exactly one line in the file shows
    // that the line before is kept and the user after is not reached. The second bad number,
    // joined whole to the folder, would lead back to Max Roe's audit, yet it stops the export too.
    const struct
    {
        const char* name;
        std::vector<std::string> users;
    } cases[] = {
        {"missing file", {"000042", "000099", "000007"}},
        {"number leading out of the folder", {"000042", "../QVAUDIT/000007", "000007"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string message;
        EXPECT_EQ(ExportAuditFiles(c.users, Audits(), dir / "export.txt", message), 0);
        EXPECT_EQ(message, "Error open file");
        EXPECT_EQ(qvtest::ReadFile(dir / "export.txt"), kFullLine);
    }
}

TEST_F(AuditExport, NoUsersAndAnUnwritableTargetAreRefused)
{
    std::string message;
    EXPECT_EQ(ExportAuditFiles({}, Audits(), dir / "export.txt", message), 0);
    EXPECT_EQ(message, "Please select one or more users.");
    // The empty selection is refused before the target is created.
    EXPECT_FALSE(std::filesystem::exists(dir / "export.txt"));
    // The folder "none" does not exist, so the export file cannot be created there.
    EXPECT_EQ(ExportAuditFiles({"000042"}, Audits(), dir / "none" / "export.txt", message), 0);
    EXPECT_NE(message.find("export.txt"), std::string::npos) << message;
}

TEST_F(AuditExport, TheFileNameTakesAtMostNineCharactersOfTheNumber)
{
    FullAudit("Long Number", "123456789").Save(Audits() / "123456789.aci");
    std::string message;
    // The twelve-character number is cut to "123456789", which names the file saved above.
    ASSERT_EQ(ExportAuditFiles({"123456789012"}, Audits(), dir / "export.txt", message), 1);
    EXPECT_EQ(qvtest::ReadFile(dir / "export.txt").substr(0, 14), "\"Long Number\",");
}

} // namespace
