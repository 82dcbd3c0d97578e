// Folder prefixes, sort codes and the quick-find reset.
#include "DataTestUtil.h"
#include "QuickFind.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Sends the same four folders through the three std::string prefix functions and the two
// char-buffer forms, so all five must agree on where the separator goes.
TEST(DeskPaths, EveryPrefixPutsOneSeparatorBetweenFolderAndName)
{
    struct Case
    {
        const char* folder;
        const char* joined;
    };
    // A folder ending in either kind of slash gets nothing added, and any other gets one
    // backslash. That includes the empty folder, which yields "\ISHDR.FLE" and not the bare name.
    const Case cases[] = {
        {"F:\\DATA", "F:\\DATA\\ISHDR.FLE"},
        {"F:\\DATA\\", "F:\\DATA\\ISHDR.FLE"},
        {"/srv/qv/", "/srv/qv/ISHDR.FLE"},
        {"", "\\ISHDR.FLE"},
    };
    // Index i pairs a folder with the function that reads it, so this list and the next must stay
    // in the same order.
    char(*folders[])[260] = {&g_szDataDir, &g_szTableDir, &g_szProgramDir};
    void (*prefixes[])(std::string&) = {PrefixDataFolder, PrefixTableFolder, PrefixProgramFolder};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        for (int i = 0; i < 3; ++i) {
            // With the other two folders holding "wrong folder", a function that reads the wrong
            // global gives a visibly different path.
            for (auto* f : folders)
                DataEnvironment::SetFolder(*f, "wrong folder");
            DataEnvironment::SetFolder(*folders[i], c.folder);
            std::string name = "ISHDR.FLE";
            prefixes[i](name);
            EXPECT_EQ(name, c.joined) << "folder " << i;
        }
        // After the inner loop only g_szProgramDir still holds the case's folder, so the two that
        // the buffer forms read are set again.
        DataEnvironment::SetFolder(g_szDataDir, c.folder);
        DataEnvironment::SetFolder(g_szTableDir, c.folder);
        char data[260] = "ISHDR.FLE", table[260] = "ISHDR.FLE";
        EXPECT_EQ(MakeDataPath(data), 1);
        EXPECT_EQ(MakeTablePath(table), 1);
        EXPECT_STREQ(data, c.joined);
        EXPECT_STREQ(table, c.joined);
    }
    // A name that already holds a folder gets a second one.
    DataEnvironment::SetFolder(g_szDataDir, "F:\\DATA");
    std::string nested = "VIEWS\\A900.VEW";
    PrefixDataFolder(nested);
    EXPECT_EQ(nested, "F:\\DATA\\VIEWS\\A900.VEW");
    // The folders are globals shared by all tests in the program, so they are emptied here for
    // whichever test runs next.
    g_szDataDir[0] = g_szTableDir[0] = g_szProgramDir[0] = '\0';
}

TEST(DeskPaths, BufferFormsRefuseAPathThatDoesNotFit)
{
    DataEnvironment::SetFolder(g_szDataDir, std::string(250, 'd'));
    char fits[260] = "NAME.TXT"; // 250 + 1 + 8 characters and the NUL: 260 bytes
    EXPECT_EQ(MakeDataPath(fits), 1);
    EXPECT_EQ(std::strlen(fits), 259u);
    // One character more than the name above: 250 + 1 + 9 and the NUL make 261 bytes for a buffer
    // of 260.
    char tooLong[260] = "NAMES.TXT";
    EXPECT_EQ(MakeDataPath(tooLong), 0);
    EXPECT_STREQ(tooLong, "NAMES.TXT") << "left as it was";
    // The whole path needs 17 bytes (7 + 1 + 8 and the NUL). It would fit these 32, so only the
    // limit of 10 passed below can cause the refusal.
    char small[32] = "NAME.TXT";
    DataEnvironment::SetFolder(g_szDataDir, "F:\\DATA");
    EXPECT_EQ(MakeDataPath(small, 10), 0) << "the caller's buffer is the limit too";
    EXPECT_STREQ(small, "NAME.TXT");
    g_szDataDir[0] = '\0';
}

TEST(DeskPaths, StoredNamesThatWouldLeaveTheirFolderAreRefusedByName)
{
    DataEnvironment env;
    struct Case
    {
        const char* name;
        int accepted;
    };
    // Any ".." counts, even inside "x..y", while single dots pass. "C:x.TPT" has no slash and is
    // refused for its drive alone. The empty name is accepted.
    const Case cases[] = {
        {"ABC900.VEW", 1}, {"a.b.c", 1},     {"", 1},          {"../x", 0},
        {"..", 0},         {"x..y", 0},      {"SUB/A.VEW", 0}, {"SUB\\A.VEW", 0},
        {"/etc/x", 0},     {"C:\\x.TPT", 0}, {"C:x.TPT", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied per case, so that the count of one below belongs to this name only.
        env.boxes.clear();
        EXPECT_EQ(CheckStoredFileName(c.name), c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(env.boxes.empty());
            continue;
        }
        // A fatal check, because the lines after it read boxes[0], which must exist.
        ASSERT_EQ(env.boxes.size(), 1u);
        EXPECT_EQ(env.boxes[0].text,
                  std::string("The file name \"") + c.name
                      + "\" was refused.\n\nA name stored in the data files may not contain "
                        "\"\\\", \"/\" or \"..\", nor begin with a drive.");
        EXPECT_EQ(env.boxes[0].type, qv::data::kBoxError);
    }
}

TEST(DeskPaths, HostDataPathsTakeTheFoldersAsTheyAreOnDisk)
{
    DataEnvironment env;
    std::filesystem::create_directories(env.dir / "Views");
    qvtest::WriteFile(env.dir / "Views" / "abc900.vew", "");
    const std::string views = (env.dir / "Views").string();
    struct Case
    {
        std::string dataDir;
        const char* relative;
        std::string host;
    };
    // Parts that exist take their spelling from the disk, and the rest keep the caller's. VIEWS
    // becomes Views in the first two cases, but NEW.VEW and MEMOS match nothing and stay in
    // capitals. Backslashes turn into slashes, and a folder that ends in a separator does not get
    // a second one.
    const Case cases[] = {
        {env.dir.str(), "VIEWS\\ABC900.VEW", views + "/abc900.vew"},
        {env.dir.str() + "\\", "VIEWS\\NEW.VEW", views + "/NEW.VEW"},
        {env.dir.str() + "/", "MEMOS\\A.USR", env.dir.str() + "/MEMOS/A.USR"},
    };
    for (const Case& c : cases) {
        DataEnvironment::SetFolder(g_szDataDir, c.dataDir);
        EXPECT_EQ(HostDataPath(c.relative), c.host) << c.dataDir << " + " << c.relative;
    }
}

TEST(DeskPaths, SortCodesSplitIntoColumnAndDirection)
{
    struct Case
    {
        int code, coded, column, descending;
    };
    // A coded value is twice the column plus one for descending: 7 gives column 3 descending, 6
    // gives column 3 ascending. Uncoded, the 7 is the column itself. -1 passes through unchanged
    // both ways, though plain halving would turn it into column 0.
    const Case cases[] = {
        {7, 1, 3, 1}, {6, 1, 3, 0}, {0, 1, 0, 0}, {7, 0, 7, 0}, {-1, 1, -1, 0}, {-1, 0, -1, 0},
    };
    for (const Case& c : cases) {
        // No case expects 99, so an output that is left unset fails.
        int column = 99, descending = 99;
        SplitSortCode(c.code, column, descending, c.coded);
        EXPECT_EQ(column, c.column) << c.code << " coded " << c.coded;
        EXPECT_EQ(descending, c.descending) << c.code << " coded " << c.coded;
    }
}

TEST(DeskPaths, ResetQuickFindClearsEveryCriterion)
{
    // Puts a non-zero byte everywhere, terminators included, so a field the reset misses cannot
    // look empty by chance. Filling it this way requires that the struct holds plain data only.
    std::memset(&g_QuickFind, 'x', sizeof g_QuickFind);
    ResetQuickFind();
    EXPECT_EQ(g_QuickFind.nListMode, 0);
    EXPECT_EQ(g_QuickFind.nRecordKind, 0);
    // The texts are listed by hand, so a new criterion is checked only once it is added here.
    for (const char* text : {g_QuickFind.szAssignTo, g_QuickFind.szPriority, g_QuickFind.szStatus,
                             g_QuickFind.szCategory, g_QuickFind.szProduct, g_QuickFind.szSymptom,
                             g_QuickFind.szResCode, g_QuickFind.szDepartment,
                             g_QuickFind.szEquipType, g_QuickFind.szCompType, g_QuickFind.szEquipNr,
                             g_QuickFind.szCompID, g_QuickFind.szCompSerNo})
        EXPECT_STREQ(text, "");
}

} // namespace

namespace {

TEST(DeskPaths, BuildPathAndJoinPathPutOneBackslashBetween)
{
    struct Case
    {
        const char* folder;
        const char* name;
        const char* built;
        const char* joined;
    };
    // The two functions differ at the edges. BuildPath gives an empty result for the folders "C:"
    // and "", and keeps a leading backslash of the name, which doubles it. JoinPath takes both
    // folders and drops that backslash, but gives an empty result for the one-letter name "X".
    // Both return nothing for an empty name.
    const Case cases[] = {
        {"F:\\DATA", "ISHDR.FLE", "F:\\DATA\\ISHDR.FLE", "F:\\DATA\\ISHDR.FLE"},
        {"F:\\DATA\\", "ISHDR.FLE", "F:\\DATA\\ISHDR.FLE", "F:\\DATA\\ISHDR.FLE"},
        {"C:\\", "X.TXT", "C:\\X.TXT", "C:\\X.TXT"},
        {"C:", "X.TXT", "", "C:\\X.TXT"}, // too short a folder to build on
        {"F:\\DATA", "\\ISHDR.FLE", "F:\\DATA\\\\ISHDR.FLE", "F:\\DATA\\ISHDR.FLE"},
        {"F:\\DATA", "X", "F:\\DATA\\X", ""}, // too short a name to join
        {"F:\\DATA", "", "", ""},
        {"/srv/qv/", "ISHDR.FLE", "/srv/qv/ISHDR.FLE", "/srv/qv/ISHDR.FLE"},
        {"", "ISHDR.FLE", "", "\\ISHDR.FLE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.folder << "\" + \"" << c.name << '"');
        EXPECT_EQ(BuildPath(c.folder, c.name), c.built);
        EXPECT_EQ(JoinPath(c.folder, c.name), c.joined);
    }
}

} // namespace
