/*
 * Tests how stored Windows-style paths are turned into host paths and matched with files whose
 * names differ in case. HostPath only rewrites text; FindExisting, FileExists, ResolvePath and
 * ListMatching then look at the disk. The PathsOnDisk fixture builds a small mixed-case tree, and
 * Stored() puts backslashes after its root, as a stored path would have.
 */
#include "Paths.h"
#include "TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace qv::os;

TEST(Paths, HostPathTurnsStoredFormsIntoHostForms)
{
    const Placeholders attach = {{"<1>", "/srv/data/Attach"}};
    struct Case
    {
        const char* stored;
        const char* host;
    };
    // A run of backslashes becomes a single slash. The placeholder counts only at the start, and
    // exactly one slash follows its folder, whether or not the stored text has a separator there.
    const Case cases[] = {
        {"REPORTS\\QVREPTS.QVW", "REPORTS/QVREPTS.QVW"},
        {"/srv/data\\\\MEMOS\\000123.TCK", "/srv/data/MEMOS/000123.TCK"},
        {"<1>sub\\manual.pdf", "/srv/data/Attach/sub/manual.pdf"},
        {"<1>\\a.doc", "/srv/data/Attach/a.doc"},
        {"x<1>y", "x<1>y"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HostPath(c.stored, attach), c.host) << c.stored;
}

class PathsOnDisk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directories(dir / "Reports" / "Sub");
        qvtest::WriteFile(dir / "Reports" / "Ticket.TPT", "t");
        qvtest::WriteFile(dir / "Reports" / "user.tpu", "u");
        qvtest::WriteFile(dir / "Reports" / "other.txt", "o");
        qvtest::WriteFile(dir / "Reports" / "Sub" / "deep.TPT", "d");
    }
    std::string Stored(const std::string& rest) const { return dir.str() + "\\" + rest; }
    qvtest::TempDir dir;
};

TEST_F(PathsOnDisk, FilesAndFoldersAreFoundWhateverTheCase)
{
    auto found = FindExisting(HostPath(Stored("REPORTS\\ticket.tpt")));
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, dir / "Reports" / "Ticket.TPT");
    EXPECT_EQ(FindExisting(HostPath(Stored("reports\\sub"))), dir / "Reports" / "Sub");
    EXPECT_FALSE(FindExisting(HostPath(Stored("REPORTS\\missing.tpt"))));
    EXPECT_FALSE(FindExisting(HostPath(Stored("NOFOLDER\\ticket.tpt"))));

    EXPECT_TRUE(FileExists(Stored("reports\\SUB\\DEEP.tpt")));
    // A folder counts as existing too, while an empty path does not.
    EXPECT_TRUE(FileExists(Stored("REPORTS")));
    EXPECT_FALSE(FileExists(""));
}

TEST_F(PathsOnDisk, AnExactNameWinsOverOthersThatDifferInCase)
{
    // This needs a case-sensitive file system, where both spellings can exist side by side. Each
    // request must then get its own file and not the first one that matches.
    qvtest::WriteFile(dir / "Reports" / "TICKET.TPT", "upper");
    EXPECT_EQ(FindExisting(HostPath(Stored("Reports\\TICKET.TPT"))),
              dir / "Reports" / "TICKET.TPT");
    EXPECT_EQ(FindExisting(HostPath(Stored("Reports\\Ticket.TPT"))),
              dir / "Reports" / "Ticket.TPT");
}

TEST_F(PathsOnDisk, ANewFileGoesIntoTheExistingFolderOfAnyCase)
{
    // Existing parts take their spelling from the disk, missing parts keep the one given.
    // NewFolder does not exist, so it and x.txt stay as written below Reports.
    EXPECT_EQ(ResolvePath(Stored("REPORTS\\SUB\\New.txt")), dir / "Reports" / "Sub" / "New.txt");
    EXPECT_EQ(ResolvePath(Stored("reports\\NewFolder\\x.txt")),
              dir / "Reports" / "NewFolder" / "x.txt");
    EXPECT_EQ(ResolvePath(Stored("REPORTS\\user.TPU")), dir / "Reports" / "user.tpu");
}

TEST(Paths, WildcardsMatchIgnoringCase)
{
    struct Case
    {
        const char* pattern;
        const char* name;
        bool match;
    };
    // "*.*" also matches a name without a dot, as on Windows. "?" stands for exactly one
    // character, so "t1.hmr" is too short, while "*" may stand for none. In "xaYab" the stars take
    // "x" and "Ya".
    const Case cases[] = {
        {"*.TPT", "ticket.tpt", true},
        {"*.TPT", "ticket.tpu", false},
        {"*.*", "README", true},
        {"T??.hmr", "t01.HMR", true},
        {"T??.hmr", "t1.hmr", false},
        {"*a*b", "xaYab", true},
        {"*a*b", "xaYa", false},
        {"abc", "ABC", true},
        {"*", "", true},
        {"a*", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " / " << c.name;
}

TEST_F(PathsOnDisk, ListingTakesTheFolderWhateverItsCase)
{
    auto tpt = ListMatching(Stored("REPORTS\\*.tpt"));
    ASSERT_EQ(tpt.size(), 1u);
    EXPECT_EQ(tpt[0], dir / "Reports" / "Ticket.TPT");

    // Files only, so Sub and the file inside it are left out. The order ignores case: by byte
    // value "Ticket.TPT" would come before "other.txt".
    auto all = ListMatching(Stored("reports\\*.*"));
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].filename(), "other.txt");
    EXPECT_EQ(all[1].filename(), "Ticket.TPT");
    EXPECT_EQ(all[2].filename(), "user.tpu");

    auto folders = ListMatching(Stored("REPORTS\\*"), ListKind::Folders);
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(folders[0].filename(), "Sub");
    EXPECT_TRUE(ListMatching(Stored("NOWHERE\\*.*")).empty());
}
