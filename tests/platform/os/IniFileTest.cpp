/*
 * Exercises reading, writing and removing INI values through functions modelled on the Windows
 * profile calls. The fixture writes one file with an upper-case name, and the tests mostly reach
 * it through a lower-case path, so the lookup of the file is tested along with sections and keys.
 * Writes are checked against the exact bytes on disk, because comments, spacing and line ends must
 * survive a change.
 */
#include "IniFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace qv::os;

class IniFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The spaces around "=", the trailing space, the quotes and the non-numeric tail of Count
        // are input for the tests below; tidying them would weaken those tests.
        qvtest::WriteFile(dir / "QVAUDIT.INI",
                          "; audit settings\r\n"
                          "[Audit]\r\n"
                          "Path = \\\\server\\audit \r\n"
                          "Count=12abc\r\n"
                          "Quoted=\"  spaced  \"\r\n"
                          "\r\n"
                          "[Other]\r\n"
                          "Name=x\r\n");
    }
    std::filesystem::path File() const { return dir / "qvaudit.ini"; } // other case on purpose
    qvtest::TempDir dir;
};

TEST_F(IniFileTest, ReadsIgnoringCaseOfFileSectionAndKey)
{
    struct Case
    {
        const char* section;
        const char* key;
        const char* expected;
    };
    // Outer spaces are trimmed, but a quoted value loses only its quotes and keeps the spaces
    // inside. Path exists in Audit alone, so asking Other for it must give the default.
    const Case cases[] = {
        {"AUDIT", "path", "\\\\server\\audit"},
        {"audit", "QUOTED", "  spaced  "},
        {"Other", "NAME", "x"},
        {"Other", "Path", "dflt"},
        {"Missing", "Name", "dflt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetPrivateProfileString(c.section, c.key, "dflt", File()), c.expected)
            << c.section << "." << c.key;
    EXPECT_EQ(GetPrivateProfileString("Audit", "Path", "", dir / "none.ini"), "");
    EXPECT_EQ(GetPrivateProfileString("Audit", "Path", "none", dir / "none.ini"), "none");
}

TEST_F(IniFileTest, NumbersTakeTheLeadingDigits)
{
    // The default of 5 stands in only for a missing key: "12abc" gives 12, and "x", which has no
    // digits, gives 0.
    EXPECT_EQ(GetPrivateProfileInt("Audit", "Count", 5, File()), 12);
    EXPECT_EQ(GetPrivateProfileInt("Other", "Name", 5, File()), 0);
    EXPECT_EQ(GetPrivateProfileInt("Other", "Missing", 5, File()), 5);
}

TEST_F(IniFileTest, LongValuesAreCutToTheBuffer)
{
    std::string longValue(400, 'v');
    ASSERT_TRUE(WritePrivateProfileString("Audit", "Long", longValue, File()));
    // One place of the buffer goes to the terminator, as a size of 10 returning 9 characters
    // shows; without a size, 259 characters come back.
    EXPECT_EQ(GetPrivateProfileString("Audit", "Long", "", File()), std::string(259, 'v'));
    EXPECT_EQ(GetPrivateProfileString("Audit", "Long", "", File(), 10), std::string(9, 'v'));
}

TEST_F(IniFileTest, WritingKeepsEverythingElseInPlace)
{
    // A replaced key keeps its stored spelling, Count, an added key goes before the blank line
    // that ends its section, and a new section goes to the end.
    ASSERT_TRUE(WritePrivateProfileString("audit", "COUNT", "7", File()));
    ASSERT_TRUE(WritePrivateProfileString("Audit", "Added", "a", File()));
    ASSERT_TRUE(WritePrivateProfileString("New", "Key", "n", File()));
    EXPECT_EQ(qvtest::ReadFile(dir / "QVAUDIT.INI"),
              "; audit settings\r\n"
              "[Audit]\r\n"
              "Path = \\\\server\\audit \r\n"
              "Count=7\r\n"
              "Quoted=\"  spaced  \"\r\n"
              "Added=a\r\n"
              "\r\n"
              "[Other]\r\n"
              "Name=x\r\n"
              "[New]\r\n"
              "Key=n\r\n");
    // On a case-sensitive file system, a write that ignored the existing name would leave a second
    // file here.
    EXPECT_FALSE(std::filesystem::exists(dir / "qvaudit.ini"));
}

TEST_F(IniFileTest, RemovingKeysAndSections)
{
    // No value removes the key; no key removes the whole section.
    ASSERT_TRUE(WritePrivateProfileString("AUDIT", "path", std::nullopt, File()));
    ASSERT_TRUE(WritePrivateProfileString("other", std::nullopt, std::nullopt, File()));
    IniFile ini;
    ASSERT_TRUE(ini.Load(File()));
    EXPECT_EQ(ini.Sections(), std::vector<std::string> {"Audit"});
    EXPECT_EQ(ini.Keys("audit"), (std::vector<std::string> {"Count", "Quoted"}));
}

TEST_F(IniFileTest, AFileThatCannotBeWrittenIsAFailure)
{
    // A folder in the file's place cannot be written, and a missing parent folder is not created.
    std::filesystem::create_directories(dir / "folder.ini");
    EXPECT_FALSE(WritePrivateProfileString("S", "K", "V", dir / "folder.ini"));
    EXPECT_FALSE(WritePrivateProfileString("S", "K", "V", dir / "missing" / "x.ini"));
}

TEST_F(IniFileTest, ANewFileIsCreated)
{
    ASSERT_TRUE(WritePrivateProfileString("Sec", "Key", "value", dir / "new.ini"));
    EXPECT_EQ(qvtest::ReadFile(dir / "new.ini"), "[Sec]\r\nKey=value\r\n");
}
