// The settings block ISHDR.FLE: its layout at the offsets other parts of the system read, the
// byte-identical round trip, the rights test, a new block's defaults, and writes that readers
// never see half done.
#include "CSettingsFile.h"
#include "DataTestUtil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>

namespace fs = std::filesystem;

namespace {

// Views a block as raw bytes, so that tests can check stored positions without going through the
// named fields.
const uint8_t* Bytes(const SystemSettings& block)
{
    return reinterpret_cast<const uint8_t*>(&block);
}

// Measures from the start of g_SystemSettings, so the pointer must lie inside that global; a field
// of another block would give a meaningless number.
size_t OffsetOf(const void* field)
{
    return static_cast<size_t>(static_cast<const uint8_t*>(field) - Bytes(g_SystemSettings));
}

// The explicit length keeps zero bytes, so comparing two such strings compares the full block,
// unnamed bytes included.
std::string BlockText(const SystemSettings& block)
{
    return std::string(reinterpret_cast<const char*>(&block), sizeof block);
}

// Every byte a different pseudo-random value, the unnamed ones too.
void FillRandom(SystemSettings& block, unsigned seed)
{
    // A fixed seed yields the same bytes on each run, so a failure can be repeated.
    std::mt19937 random(seed);
    auto* bytes = reinterpret_cast<uint8_t*>(&block);
    for (size_t i = 0; i < sizeof block; ++i)
        bytes[i] = static_cast<uint8_t>(random());
}

// The settings block and the current security level are globals that outlive a test. The fixture
// zeroes the block before and after each test, so no test depends on what an earlier one left.
class SettingsFileTest : public ::testing::Test
{
protected:
    DataEnvironment env;

    SettingsFileTest() { Clear(); }
    ~SettingsFileTest() override
    {
        Clear();
        // Back to the value under which HasRight refuses everything, so a level set by one test
        // grants nothing in the next.
        g_nCurSecurityLevel = -1;
    }
    static void Clear() { std::memset(&g_SystemSettings, 0, sizeof g_SystemSettings); }
    fs::path File() const { return env.dir / "ISHDR.FLE"; }
};

TEST_F(SettingsFileTest, NamedFieldsLieAtTheirStoredOffsets)
{
    // Must be a reference to the global, because OffsetOf subtracts the address of
    // g_SystemSettings.
    SystemSettings& s = g_SystemSettings;
    struct Case
    {
        const char* field;
        const void* address;
        size_t offset;
    };
    // Repeated records are checked at two or more places where possible, which pins their stride
    // as well as their start: quick tickets 1 and 10 lie 20172 - 2226 = 17946 = 9 * 1994 bytes
    // apart. QuickTicket counts from 1, while the arrays count from 0, so department 31 is index
    // 30.
    const Case cases[] = {
        {"help-request folder", s.szHelpRequestDir, 45},
        {"ticket print template", s.aszPrintTemplate[kPrintTicket], 406},
        {"vendor print template", s.aszPrintTemplate[kPrintVendor], 471},
        {"user can file tickets", &s.cUserCanFileTickets, 484},
        {"help-request technician", s.achHelpRequestTech, 485},
        {"dates shifted", &s.bDatesShifted, 497},
        {"international dates", &s.bInternationalDates, 498},
        {"keep log of changes", &s.bKeepChangeLog, 505},
        {"default to assigned tech, inverted", &s.bNotDefaultAssignedTech, 523},
        {"initial ticket tab", &s.nInitialTicketTab, 533},
        {"location not required", &s.bLocationNotRequired, 537},
        {"assign by model", &s.bAssignByModel, 784},
        {"name of level 0", s.aSecurityLevels[0].szName, 883},
        {"name of level 9", s.aSecurityLevels[9].szName, 883 + 65 * 9},
        {"days of priority 4", &s.aPriorities[4].wExceptionDays, 1533 + 33 * 4 + 23},
        {"department 31", s.aszDepartments[30], 2028},
        {"quick ticket 1", &s.QuickTicket(1), 2226},
        {"quick ticket 10", &s.QuickTicket(10), 20172},
        {"quick ticket 10 active flag", &s.QuickTicket(10).bActive, 20172 + 1943},
        {"special department of level 0", s.aszSpecialDepartments[0], 22166},
        {"ticket statuses", s.aTicketStatuses, 23780},
        {"technician statuses", s.aTechnicianStatuses, 26588},
        {"equipment statuses", s.aszEquipmentStatuses, 37292},
        {"symptom 300", s.aszSymptoms[299], 100404 + 51 * 299},
        {"ticket UDF text 4 caption", s.udfTicket.aszText[3], 117909},
        {"vendor UDF check 2 caption", s.udfVendor.szCheck2, 119274 + 693},
        {"caption 2000", s.aszCaptions[0], 121416},
        {"caption 2999", s.aszCaptions[999], 142395},
        {"last caption byte", &s.aszCaptions[999][20], 142415},
        {"print e-mail template", s.aszEmailTemplates[kEmailPrint], 142598},
        {"send-ticket e-mail template", s.aszEmailTemplates[kEmailSendTicket], 142611},
        {"advanced billing", &s.bAdvancedBilling, 142645},
        {"zero balances", &s.cZeroBalances, 142753},
        {"last evaluation byte", &s.aszEvaluations[29][30], 144312},
        {"escalate flag of priority 0", &s.aPriorityRules[0].bEscalate, 144626},
        {"days of rule 4", &s.aPriorityRules[4].wDays, 144605 + 142 * 4 + 25},
        {"hours of rule 4", &s.aPriorityRules[4].wHours, 144605 + 142 * 4 + 27},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OffsetOf(c.address), c.offset) << c.field;
    // Catches bytes added or lost after the last field in the table, which no offset above would
    // show.
    EXPECT_EQ(sizeof(SystemSettings), 145318u);
}

TEST_F(SettingsFileTest, NumbersAreStoredLittleEndian)
{
    // The two halves differ, so swapped bytes would show. The value sits at 1533 + 33 + 23 = 1589,
    // low byte first.
    g_SystemSettings.aPriorities[1].wExceptionDays = 0x1234;
    const uint8_t* b = Bytes(g_SystemSettings) + 1533 + 33 + 23;
    EXPECT_EQ(b[0], 0x34);
    EXPECT_EQ(b[1], 0x12);
}

// For level 9, right 49 the formula gives 898 + 585 + 49 = 1532, the byte just before the
// priorities at 1533.
TEST_F(SettingsFileTest, RightROfLevelNIsByte898Plus65NPlusR)
{
    auto* bytes = reinterpret_cast<uint8_t*>(&g_SystemSettings);
    struct Case
    {
        int level;
        int right;
        uint8_t stored;
        bool granted;
    };
    // A right is granted by any non-zero byte, not just 1: the table has 1, 2, 3, 8 and 255
    // granted and 0 refused.
    const Case cases[] = {
        {0, 0, 1, true},  {0, 0, 0, false},   {9, 49, 1, true}, {5, 7, 0, false},
        {3, 20, 3, true}, {3, 32, 255, true}, {3, 34, 3, true}, {4, 34, 255, true},
        {2, 20, 1, true}, {2, 32, 8, true},   {7, 12, 2, true}, {7, 12, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "level " << c.level << " right " << c.right << " byte " << int(c.stored));
        // Leaves the byte set below as the only one that can be non-zero, so a grant cannot come
        // from an earlier case.
        Clear();
        // Stored by raw offset and read back through the named field, which ties the two views
        // together.
        bytes[898 + 65 * c.level + c.right] = c.stored;
        EXPECT_EQ(g_SystemSettings.aSecurityLevels[c.level].abRights[c.right], c.stored);
        g_nCurSecurityLevel = c.level;
        EXPECT_EQ(HasRight(c.right), c.granted);
        // Other levels do not see it.
        g_nCurSecurityLevel = (c.level + 1) % 10;
        // The modulo takes level 9 round to level 0, so the neighbour is a valid level too.
        EXPECT_FALSE(HasRight(c.right));
    }
}

TEST_F(SettingsFileTest, NoRightBeforeLoginOrOutOfRange)
{
    // With each right of the ten levels switched on, a refusal below cannot be put down to a zero
    // stored in one of them.
    std::memset(g_SystemSettings.aSecurityLevels, 1, sizeof g_SystemSettings.aSecurityLevels);
    g_nCurSecurityLevel = -1;
    for (int right = 0; right < 50; ++right)
        EXPECT_FALSE(HasRight(right)) << right;
    // Level 9 and right 49 are the highest valid pair; 50 and 10 are one past the end. Right -1
    // would land on the byte before the rights, which the memset also set to 1.
    g_nCurSecurityLevel = 9;
    EXPECT_TRUE(HasRight(49));
    EXPECT_FALSE(HasRight(50));
    EXPECT_FALSE(HasRight(-1));
    g_nCurSecurityLevel = 10;
    EXPECT_FALSE(HasRight(0));
}

TEST_F(SettingsFileTest, AWrittenBlockReadsBackByteIdentical)
{
    // Random bytes fill the gaps between named fields as well, so a write that copied only known
    // fields would fail the comparison.
    FillRandom(g_SystemSettings, 140);
    const std::string written = BlockText(g_SystemSettings);
    ASSERT_EQ(g_SettingsFile().Write(), 1);
    EXPECT_EQ(qvtest::ReadFile(File()), written);

    // Without this the block would still hold the written bytes and the read would prove nothing.
    Clear();
    ASSERT_EQ(g_SettingsFile().Read(), 1);
    EXPECT_EQ(BlockText(g_SystemSettings), written);

    // Written again unchanged, the file stays the same, unnamed bytes and all.
    ASSERT_EQ(g_SettingsFile().Write(), 1);
    EXPECT_EQ(qvtest::ReadFile(File()), written);
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(env.dir.path()), fs::directory_iterator()), 1);
}

TEST_F(SettingsFileTest, AMissingFileLeavesTheBlockAsItWas)
{
    // Random content makes visible any clearing or partial filling done before the read gives up.
    FillRandom(g_SystemSettings, 1);
    const std::string before = BlockText(g_SystemSettings);
    EXPECT_EQ(g_SettingsFile().Read(), 0);
    EXPECT_EQ(BlockText(g_SystemSettings), before);
}

TEST_F(SettingsFileTest, ShortAndLongFilesFillOnlyTheBlock)
{
    struct Case
    {
        const char* what;
        size_t fileSize;
    };
    // Read returns 1 for each of these sizes, even 0; only a missing file gives 0. With ten bytes,
    // the block begins with "abcdefghij" and keeps its old content from byte 10 on. Of the longer
    // file, the last 500 bytes are ignored.
    const Case cases[] = {
        {"empty", 0},      {"ten bytes", 10},        {"one byte short", 145317},
        {"exact", 145318}, {"longer", 145318 + 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string file(c.fileSize, '\0');
        for (size_t i = 0; i < file.size(); ++i)
            file[i] = static_cast<char>('a' + i % 26);
        qvtest::WriteFile(File(), file);
        FillRandom(g_SystemSettings, 7);
        std::string expected = BlockText(g_SystemSettings);
        // Both lengths are the smaller of file and block, so the expected text keeps the size of
        // the block.
        expected.replace(0, std::min(file.size(), expected.size()),
                         file.substr(0, std::min(file.size(), expected.size())));
        ASSERT_EQ(g_SettingsFile().Read(), 1);
        EXPECT_EQ(BlockText(g_SystemSettings), expected);
    }
}

TEST_F(SettingsFileTest, TheFileIsFoundWhateverItsCase)
{
    FillRandom(g_SystemSettings, 2);
    const std::string block = BlockText(g_SystemSettings);
    qvtest::WriteFile(env.dir / "ishdr.fle", block);
    Clear();
    ASSERT_EQ(g_SettingsFile().Read(), 1);
    EXPECT_EQ(BlockText(g_SystemSettings), block);
    // A write replaces that file instead of adding a second one.
    g_SystemSettings.bKeepChangeLog = 1;
    ASSERT_EQ(g_SettingsFile().Write(), 1);
    // This check needs a file system that tells upper from lower case; elsewhere both names would
    // find the same file.
    EXPECT_FALSE(fs::exists(env.dir / "ISHDR.FLE"));
    EXPECT_EQ(qvtest::ReadFile(env.dir / "ishdr.fle"), BlockText(g_SystemSettings));
}

TEST_F(SettingsFileTest, AFailedWriteIsReportedAndKeepsTheOldFile)
{
    // No such data directory.
    DataEnvironment::SetFolder(g_szDataDir, (env.dir / "missing").string());
    EXPECT_EQ(g_SettingsFile().Write(), 0);
    EXPECT_FALSE(fs::exists(env.dir / "missing"));

    // The name is taken by a folder: nothing can replace it, and no temporary file stays.
    DataEnvironment::SetFolder(g_szDataDir, env.dir.str());
    fs::create_directory(File());
    EXPECT_EQ(g_SettingsFile().Write(), 0);
    EXPECT_TRUE(fs::is_directory(File()));
    // The one entry counted is the folder that occupies the name.
    EXPECT_EQ(std::distance(fs::directory_iterator(env.dir.path()), fs::directory_iterator()), 1);
}

TEST_F(SettingsFileTest, AReplacedFileKeepsItsAccessBits)
{
    qvtest::WriteFile(File(), "old");
    // A new file put in place of the old one would get default bits unless the old ones were
    // carried over.
    fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_EQ(g_SettingsFile().Write(), 1);
    EXPECT_EQ(fs::status(File()).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The size shows that the three bytes of "old" really were replaced.
    EXPECT_EQ(fs::file_size(File()), 145318u);
}

TEST_F(SettingsFileTest, ANewBlockHoldsItsDefaultsAtTheirOffsets)
{
    // Static because about 145 KB is a lot for the stack.
    static SystemSettings block;
    // Starting from noise proves that the defaults also zero the bytes they give no value.
    FillRandom(block, 3);
    SetNewSettingsDefaults(block);
    const uint8_t* b = Bytes(block);
    std::string expected(sizeof block, '\0');
    // Replaces exactly as many bytes as it inserts, so later offsets stay valid.
    auto put = [&](size_t offset, const std::string& text) {
        expected.replace(offset, text.size(), text);
    };
    for (int level = 0; level < 10; ++level)
        put(883 + 65 * level, "Level " + std::to_string(level));
    // Level 0 holds every right but the two that limit it and those that mean nothing.
    for (int right = 0; right < 40; ++right)
        if (right != 2 && right != 3 && right != 26 && right != 27 && right != 28)
            put(898 + right, "\xFF");
    // The base is 232 because n starts at 1: 232 + 1994 = 2226 for the first quick ticket.
    for (int n = 1; n <= 10; ++n)
        put(232 + 1994 * n, "Quick Ticket " + std::to_string(n));
    // An entry is a one-letter code, its terminating zero, then the name. The length of 2 keeps
    // that zero, and entry + 2 points at the name.
    const auto status = [&](size_t list, int i, const char* entry) {
        put(list + 27 * i, std::string(entry, 2) + (entry + 2));
    };
    status(23780, 0, "O\0Open");
    status(23780, 1, "C\0Closed");
    status(23780, 2, "H\0On Hold");
    for (size_t list : {22376, 25184, 26588}) {
        status(list, 0, "A\0Active");
        status(list, 1, "I\0Inactive");
        status(list, 2, "X\0Removed");
    }
    const struct
    {
        const char* code;
        const char* name;
        char days;
    } priorities[] = {{"1", "Urgent", 1}, {"2", "High", 2}, {"3", "Normal", 5},
                      {"4", "Low", 10},   {"5", "Planned", 30}};
    // Each name is stored twice, in the priority and in its rule. The days go in as the low byte
    // only; the high byte is already zero in the expected text. For "Planned", 30 lands at 1533 +
    // 132 + 23 = 1688.
    for (int i = 0; i < 5; ++i) {
        put(1533 + 33 * i, priorities[i].code);
        put(1533 + 33 * i + 2, priorities[i].name);
        put(1533 + 33 * i + 23, std::string(1, priorities[i].days));
        put(144605 + 142 * i, priorities[i].name);
    }
    put(484, "N");
    put(504, "\x01");
    EXPECT_EQ(BlockText(block), expected);
    EXPECT_EQ(b[497], 0) << "dates not yet shifted";
    EXPECT_STREQ(block.QuickTicket(10).szName, "Quick Ticket 10");
    EXPECT_STREQ(block.aSecurityLevels[9].szName, "Level 9");
}

// Writes a block of one repeated byte again and again.
QV_TEST_CHILD(settings_writer)
{
    // The child is a separate process with its own globals, so it has to be pointed at the
    // parent's folder.
    DataEnvironment::SetFolder(g_szDataDir, args.at(0));
    std::memset(&g_SystemSettings, args.at(1)[0], sizeof g_SystemSettings);
    for (int i = 0; i < std::stoi(args.at(2)); ++i) {
        if (g_SettingsFile().Write() != 1)
            return 1;
    }
    return 0;
}

TEST_F(SettingsFileTest, ReadersNeverSeeAHalfWrittenBlock)
{
    std::memset(&g_SystemSettings, 'A', sizeof g_SystemSettings);
    // A first file must exist before the reads start, since reading a missing one returns 0.
    ASSERT_EQ(g_SettingsFile().Write(), 1);
    std::vector<std::unique_ptr<qvtest::ChildProcess>> writers;
    for (const char* fill : {"A", "B", "C"})
        writers.push_back(std::make_unique<qvtest::ChildProcess>(
            qvtest::ChildCommand("settings_writer", {env.dir.str(), fill, "40"})));
    int reads = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Stops after 400 reads or 20 seconds, so a slow machine does fewer reads instead of hanging.
    while (std::chrono::steady_clock::now() < end && reads < 400) {
        // If a read got only the beginning of a block, the rest would stay zero and differ from
        // the first byte.
        Clear();
        ASSERT_EQ(g_SettingsFile().Read(), 1);
        const uint8_t* b = Bytes(g_SystemSettings);
        // Index of the first byte unlike byte 0, or the block size if there is none. A block with
        // 4096 times 'A' followed by 'B' would give 4096.
        const size_t mixed = static_cast<size_t>(
            std::find_if(b, b + sizeof g_SystemSettings, [&](uint8_t c) { return c != b[0]; }) - b);
        ASSERT_EQ(mixed, sizeof g_SystemSettings) << "read " << reads << " begins with " << b[0];
        ++reads;
    }
    // A writer exits with 1 at its first failed write, so this also shows that competing writers
    // do not make each other fail.
    for (auto& w : writers) {
        const auto result = w->Wait();
        EXPECT_EQ(result.exitCode, 0) << result.output;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(env.dir.path()), fs::directory_iterator()), 1);
}

} // namespace
