// The profile table: a new technician's defaults, byte-exact round trips of the block and of
// view trees across the record boundaries, the view tree built from view files, the mail
// passwords kept outside the shared table, and the conversion of old definition files.
#include "CBPROFIL.h"
#include "CTechDefFile.h"
#include "CViewDefFile.h"
#include "DataTestUtil.h"
#include "MailPasswordFile.h"
#include "SystemSettings.h"
#include "TechProfile.h"
#include "ViewFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <map>

namespace {

namespace fs = std::filesystem;

// A view file of the current format with its header fields set.
void WriteViewFile(const fs::path& folder, const std::string& name, const std::string& title,
                   int32_t number, uint8_t format = 8)
{
    // The offsets leave 31 bytes for the title (3 to 33) and 71 for the description (34 to 104),
    // followed by the number at 105. Lengths are not checked, so a title must stay within 30
    // characters to keep its zero terminator.
    std::string bytes(2844, '\0');
    bytes[1] = static_cast<char>(format);
    std::memcpy(bytes.data() + 3, title.data(), title.size());
    const std::string description = "about " + title;
    std::memcpy(bytes.data() + 34, description.data(), description.size());
    std::memcpy(bytes.data() + 105, &number, sizeof number);
    fs::create_directories(folder / "VIEWS");
    qvtest::WriteFile(folder / "VIEWS" / name, bytes);
}

// Makes an entry whose content follows from its number, so a test can rebuild the expected entry
// instead of keeping it. Each seventh one is a folder, and nState holds the low byte of the
// number, so 300 gives 44.
std::unique_ptr<ViewTreeEntry> NumberedEntry(int n)
{
    auto entry = std::make_unique<ViewTreeEntry>();
    // Clears unused name bytes and any padding as well, which SameEntry needs since it compares
    // raw memory.
    std::memset(entry.get(), 0, sizeof(ViewTreeEntry));
    entry->cKind = n % 7 == 0 ? 'F' : 'V';
    entry->nNumber = n;
    entry->nState = static_cast<uint8_t>(n);
    std::snprintf(entry->szName, sizeof entry->szName, "entry %d", n);
    return entry;
}

bool SameEntry(const ViewTreeEntry& a, const ViewTreeEntry& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Every byte of the block set, so a field moved or dropped shows.
void FillPattern(TechProfile& profile)
{
    // Neighbouring bytes differ by 7, and the pattern repeats after 256 bytes, so a shift by
    // anything but a multiple of 256 changes the content.
    auto* bytes = reinterpret_cast<uint8_t*>(&profile);
    for (size_t i = 0; i < sizeof profile; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    // These parts do not come back from the block as they are: the tree is written from
    // g_pViewList and the passwords from the store. Zeroes keep the later whole-block comparison
    // valid.
    std::memset(profile.aViewTree, 0, sizeof profile.aViewTree);
    std::memset(profile.szSmtpPassword, 0, kMailPasswordSize);
    std::memset(profile.szPop3Password, 0, kMailPasswordSize);
}

// Runs each test as technician BO with a password store in a folder apart from the tables. Store,
// view services, technician id and view list are global, so TearDown puts back or clears what
// SetUp changed.
class CBPROFILTest : public ::testing::Test
{
protected:
    DataEnvironment env;
    qvtest::TempDir config;
    // Declared after config, since it is constructed from that folder's path.
    qv::data::CMailPasswordFile passwords {QString::fromStdString(config.str())};
    CMailPasswordStore* previousStore = nullptr;
    ViewFileServices previousServices;

    void SetUp() override
    {
        previousStore = SetMailPasswordStore(&passwords);
        // Passing an empty set returns the services in force, to be restored later; the next call
        // then installs the ones these tests need.
        previousServices = SetViewFileServices({});
        InstallViewFileServices();
        std::snprintf(g_szCurTechID, sizeof g_szCurTechID, "%s", "BO");
        EnsureTechProfile();
    }
    void TearDown() override
    {
        // The global store points at a member of this fixture, so it must be replaced before that
        // member is destroyed.
        SetMailPasswordStore(previousStore);
        SetViewFileServices(previousServices);
        FreeViewTreeEntries();
        g_szCurTechID[0] = '\0';
    }

    // The technician's live records as type letter -> BLOB, read straight from the table.
    std::map<char, std::string> StoredRecords(const std::string& techId)
    {
        std::map<char, std::string> records;
        CODE4& c4 = g_Code4();
        DATA4* table = d4open(&c4, (env.dir.str() + "/CBPROFIL").c_str());
        EXPECT_NE(table, nullptr);
        for (int rc = d4top(table); rc == 0; rc = d4skip(table, 1)) {
            if (d4deleted(table))
                continue;
            std::string tech = f4str(d4field(table, "TECH"));
            // Removes the field's padding. For a field of blanks find_last_not_of gives npos, npos
            // + 1 wraps to 0, and the whole text is erased.
            tech.erase(tech.find_last_not_of(' ') + 1);
            if (tech == techId)
                records[f4str(d4field(table, "TYPE"))[0]]
                    = std::string(f4memoView(d4field(table, "BLOB")));
        }
        d4close(table);
        return records;
    }

    // Replaces the global list with entries 1 to the given number and saves it for the current
    // technician. With 0 the list exists but is empty, which is not the same as having no list.
    void SaveTree(int entries)
    {
        g_pViewList = std::make_unique<ViewTreeList>();
        for (int n = 1; n <= entries; ++n)
            g_pViewList->push_back(NumberedEntry(n));
        CBPROFIL profil;
        ASSERT_EQ(profil.SaveCurrent(), 1);
    }
};

TEST(TechProfileDefaults, ANewTechnicianGetsTheDefaultsAtTheirOffsets)
{
    TechProfile profile;
    // Without this fill, a field the defaults forget could pass by holding zero by chance.
    std::memset(&profile, 0xAB, sizeof profile);
    SetTechProfileDefaults(profile);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&profile);
    // The block goes into the table as raw bytes, so its offsets are the storage format. The
    // checks use plain numbers instead of field names, so a moved field fails here.
    const struct
    {
        size_t offset;
        uint8_t value;
    } expectedBytes[] = {{0, 8},     {1, 0},        {3, 0},        {4, 2},    {5, 1},    {6, 1},
                         {7, 1},     {8, 1},        {9, 1},        {10, 1},   {11, 60},  {12, 0},
                         {13, 15},   {14, 1},       {15, 1},       {121, 0},  {131, 0},  {9335, 4},
                         {13020, 2}, {28887, 0xFF}, {28890, 0xFF}, {8539, 0}, {13787, 0}};
    for (const auto& e : expectedBytes)
        EXPECT_EQ(bytes[e.offset], e.value) << "offset " << e.offset;
    // Copied out because offset 28887 is odd and an int32_t may not be read there directly.
    int32_t marker = 0;
    std::memcpy(&marker, bytes + 28887, 4);
    EXPECT_EQ(marker, -1);
    const struct
    {
        size_t offset;
        const char* text;
    } expectedTexts[] = {{304, "Arial|Italic|10"},
                         {355, "Times New Roman|Bold|10"},
                         {406, "Times New Roman|Regular|10"},
                         {457, "Times New Roman|Italic|10"},
                         {508, "Arial|Regular|8"},
                         {11273, ""}}; // no word processor: the user's own editor
    for (const auto& e : expectedTexts)
        EXPECT_STREQ(reinterpret_cast<const char*>(bytes + e.offset), e.text) << e.offset;
    // Everything else is cleared, the 0xAB fill included.
    size_t nonZero = 0;
    for (size_t i = 0; i < sizeof profile; ++i)
        nonZero += bytes[i] != 0;
    // Twelve switch bytes, theme and skin, the marker and the fonts' letters.
    EXPECT_EQ(nonZero, 12 + 2 + 4 + (15 + 23 + 26 + 25 + 15));
}

TEST_F(CBPROFILTest, ANewTechnicianIsStoredWithDefaultsAndTheStandardViews)
{
    WriteViewFile(env.dir.path(), "BOB900.vew", "Bob's", 900); // not BO's
    CBPROFIL profil;
    // No table exists yet, so this one call creates it, stores the default profile and builds the
    // view tree.
    ASSERT_EQ(profil.LoadCurrent(), 1);
    EXPECT_TRUE(fs::exists(env.dir / "CBPROFIL.DBF"));
    EXPECT_EQ(g_pTechProfile->wPollSeconds, 60);
    EXPECT_EQ(g_pTechProfile->nValidMarker, -1);
    // The views wrote BO900 to BO906; 904 to 906 have fixed places in the block.
    ASSERT_TRUE(g_pViewList);
    std::vector<std::string> tree;
    // Folders have no file, so they are listed by name and views by file name. BOB900.vew must not
    // appear, although its name begins with BO.
    for (const auto& entry : *g_pViewList)
        tree.push_back(entry->cKind == 'F' ? entry->szName : entry->szFileName);
    const std::vector<std::string> expected
        = {"Standard Views", "BO900.VEW",      "BO901.VEW",   "BO902.VEW",
           "BO903.VEW",      "Personal Views", "Global Views"};
    EXPECT_EQ(tree, expected);
    for (const auto& entry : *g_pViewList) {
        if (entry->cKind == 'V') {
            EXPECT_NE(entry->szName[0], '\0') << entry->szFileName; // read from the file
        }
    }
    // Standard and personal views start expanded, the global ones collapsed.
    EXPECT_EQ((*g_pViewList)[0]->bCollapsed, 0);
    EXPECT_EQ((*g_pViewList)[5]->bCollapsed, 0);
    EXPECT_EQ((*g_pViewList)[6]->bCollapsed, 1);
    // The files 904 to 906 are held in aStandardViews, at index number minus 904, and are absent
    // from the tree above.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(g_pTechProfile->aStandardViews[i].nNumber, 904 + i);
        EXPECT_EQ(g_pTechProfile->aStandardViews[i].szFileName,
                  "BO90" + std::to_string(4 + i) + ".VEW");
    }
    const auto records = StoredRecords("BO");
    // Seven tree entries fit into the first record, so there is no continuation record.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records.at('A').size(), sizeof(TechProfile));
    EXPECT_TRUE(env.boxes.empty());
}

TEST_F(CBPROFILTest, TheBlockRoundTripsAndTheTableNeverHoldsThePasswords)
{
    FillPattern(*g_pTechProfile);
    std::strcpy(g_pTechProfile->szSmtpPassword, "smtp secret");
    std::strcpy(g_pTechProfile->szPop3Password, "pop3 secret");
    // Keeps the passwords in the clear, as the program sees them, so the comparison after loading
    // covers them too.
    const TechProfile before = *g_pTechProfile;
    g_pViewList = std::make_unique<ViewTreeList>();
    {
        CBPROFIL profil;
        ASSERT_EQ(profil.SaveCurrent(), 1);
    }
    // Wiped so that whatever is found after the load came from the table and the store.
    std::memset(g_pTechProfile, 0, sizeof(TechProfile));
    CBPROFIL profil;
    ASSERT_EQ(profil.LoadCurrent(), 1);
    EXPECT_EQ(std::memcmp(g_pTechProfile, &before, sizeof before), 0);

    const std::string stored = StoredRecords("BO").at('A');
    ASSERT_EQ(stored.size(), sizeof before);
    TechProfile image;
    std::memcpy(&image, stored.data(), sizeof image);
    // The table holds a fixed marker in place of each password, telling a later load to ask the
    // store.
    EXPECT_STREQ(image.szSmtpPassword, CBPROFIL::kPasswordMarker);
    EXPECT_STREQ(image.szPop3Password, CBPROFIL::kPasswordMarker);
    EXPECT_EQ(stored.find("secret"), std::string::npos);
    // With the two passwords put back, the stored image must equal the original, so nothing else
    // was altered on the way to the table.
    std::memcpy(image.szSmtpPassword, before.szSmtpPassword, kMailPasswordSize);
    std::memcpy(image.szPop3Password, before.szPop3Password, kMailPasswordSize);
    EXPECT_EQ(std::memcmp(&image, &before, sizeof before), 0);

    struct stat info
    {
    };
    ASSERT_EQ(::stat(passwords.FilePath().toLocal8Bit().constData(), &info), 0);
    // The file may be read and written by its owner alone, and its content does not show the
    // password as plain text.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(qvtest::ReadFile(passwords.FilePath().toStdString()).find("secret"),
              std::string::npos);
}

TEST_F(CBPROFILTest, APlainPasswordOfAnOldProfileMovesOutOnFirstRead)
{
    // The starting record is saved with no store, so nothing about the password is kept anywhere
    // before the old state is written by hand.
    SetMailPasswordStore(nullptr);
    SetTechProfileDefaults(*g_pTechProfile);
    g_pViewList = std::make_unique<ViewTreeList>();
    {
        CBPROFIL profil;
        ASSERT_EQ(profil.SaveCurrent(), 1);
    }
    // An old program stored the password in the clear.
    {
        CODE4& c4 = g_Code4();
        DATA4* table = d4open(&c4, (env.dir.str() + "/CBPROFIL").c_str());
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(d4top(table), 0);
        TechProfile old = *g_pTechProfile;
        std::strcpy(old.szSmtpPassword, "old plain");
        // The length is given because the block contains zero bytes, at which a text assignment
        // would stop.
        f4memoAssignN(d4field(table, "BLOB"), reinterpret_cast<const char*>(&old), sizeof old);
        ASSERT_EQ(d4flush(table), 0);
        d4close(table);
    }
    SetMailPasswordStore(&passwords);
    std::memset(g_pTechProfile, 0, sizeof(TechProfile));
    CBPROFIL profil;
    ASSERT_EQ(profil.LoadCurrent(), 1);
    EXPECT_STREQ(g_pTechProfile->szSmtpPassword, "old plain");
    // One load does three things: it hands the password to the program, takes it out of the table
    // record and puts it into the store.
    EXPECT_EQ(StoredRecords("BO").at('A').find("old plain"), std::string::npos);
    EXPECT_EQ(passwords.Read(CBPROFIL::MailPasswordKey("BO", "smtp")), "old plain");

    // On another machine (another store) the password is asked for once, then kept there.
    qvtest::TempDir otherConfig;
    qv::data::CMailPasswordFile other(QString::fromStdString(otherConfig.str()));
    SetMailPasswordStore(&other);
    ASSERT_EQ(profil.LoadCurrent(), 1);
    // The table now holds the marker, but this store has no such key, so the password comes back
    // empty.
    EXPECT_STREQ(g_pTechProfile->szSmtpPassword, "");
    std::strcpy(g_pTechProfile->szSmtpPassword, "typed again");
    ASSERT_EQ(profil.SaveCurrent(), 1);
    EXPECT_EQ(other.Read(CBPROFIL::MailPasswordKey("BO", "smtp")), "typed again");
    // Saving with the second store leaves the first one as it was; each keeps its own password.
    EXPECT_EQ(passwords.Read(CBPROFIL::MailPasswordKey("BO", "smtp")), "old plain");
}

// With no store set, the save still succeeds and the password is dropped rather than written to
// the shared table.
TEST_F(CBPROFILTest, WithoutAStoreNoPasswordReachesTheTable)
{
    SetMailPasswordStore(nullptr);
    SetTechProfileDefaults(*g_pTechProfile);
    std::strcpy(g_pTechProfile->szPop3Password, "nowhere to keep");
    g_pViewList = std::make_unique<ViewTreeList>();
    CBPROFIL profil;
    ASSERT_EQ(profil.SaveCurrent(), 1);
    EXPECT_EQ(StoredRecords("BO").at('A').find("nowhere"), std::string::npos);
}

TEST_F(CBPROFILTest, ViewTreesRoundTripAcrossTheRecordBoundaries)
{
    // Record A holds 100 entries and each continuation 210 more, so 310 is the last count that
    // fits in AB and 311 needs C. The second case of 100 follows 311 on purpose: the continuations
    // B and C must disappear when the tree shrinks.
    const struct
    {
        int entries;
        const char* letters;
        int kept;
    } cases[] = {{100, "A", 100},
                 {101, "AB", 101},
                 {310, "AB", 310},
                 {311, "ABC", 311},
                 {100, "A", 100},
                 {0, "A", 0},
                 // Twenty records hold 100 + 19 * 210 entries; the rest is not stored.
                 {4100, "ABCDEFGHIJKLMNOPQRST", 4090}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries);
        SaveTree(c.entries);
        std::string letters;
        for (const auto& [letter, blob] : StoredRecords("BO"))
            letters += letter;
        EXPECT_EQ(letters, c.letters);

        // Frees the saved list, so the entries compared below must have been rebuilt from the
        // table.
        FreeViewTreeEntries();
        CBPROFIL profil;
        ASSERT_EQ(profil.Load("BO"), 1);
        profil.Close();
        ASSERT_EQ(g_pViewList->size(), static_cast<size_t>(c.kept));
        for (int n = 1; n <= c.kept; ++n)
            ASSERT_TRUE(SameEntry(*(*g_pViewList)[n - 1], *NumberedEntry(n))) << n;
    }
}

// BOB and BO get 146 and 131 entries, both more than 100, so each has a continuation record that
// could be mixed up with the other's. They are saved in one order and loaded in the other.
TEST_F(CBPROFILTest, TechniciansWithSharedLeadingLettersKeepTheirOwnRecords)
{
    for (const auto& [id, seconds] : {std::pair<std::string, int> {"BOB", 45}, {"BO", 30}}) {
        SetTechProfileDefaults(*g_pTechProfile);
        g_pTechProfile->wPollSeconds = static_cast<uint16_t>(seconds);
        g_pViewList = std::make_unique<ViewTreeList>();
        for (int n = 1; n <= 101 + seconds; ++n)
            g_pViewList->push_back(NumberedEntry(n));
        CBPROFIL profil;
        // The first round has no table yet, so it must be opened or created before Save.
        ASSERT_EQ(profil.OpenOrCreate(), 1);
        ASSERT_EQ(profil.Save(id), 1);
    }
    for (const auto& [id, seconds] : {std::pair<std::string, int> {"BO", 30}, {"BOB", 45}}) {
        CBPROFIL profil;
        ASSERT_EQ(profil.Load(id), 1);
        EXPECT_EQ(g_pTechProfile->wPollSeconds, seconds) << id;
        EXPECT_EQ(g_pViewList->size(), static_cast<size_t>(101 + seconds)) << id;
    }
    EXPECT_EQ(StoredRecords("BO").size(), 2u);
}

// A missing list and an empty list are treated differently. With no list the save shows a box,
// stores the changed block and keeps the 150 stored entries, 100 in A and 50 in B; an empty list
// would have removed them.
TEST_F(CBPROFILTest, WithoutAViewTreeTheBlockIsStoredAndTheContinuationsStay)
{
    SaveTree(150);
    FreeViewTreeEntries();
    g_pTechProfile->wPollSeconds = 90;
    CBPROFIL profil;
    ASSERT_EQ(profil.SaveCurrent(), 1);
    ASSERT_EQ(env.boxes.size(), 1u);
    EXPECT_EQ(env.boxes[0].text, "Empty view list");
    ASSERT_EQ(profil.Load("BO"), 1);
    EXPECT_EQ(g_pTechProfile->wPollSeconds, 90);
    EXPECT_EQ(g_pViewList->size(), 150u);
}

TEST_F(CBPROFILTest, AShortBlobFillsOnlyTheStartOfTheBlock)
{
    SaveTree(0);
    {
        DATA4* table = d4open(&g_Code4(), (env.dir.str() + "/CBPROFIL").c_str());
        ASSERT_NE(table, nullptr);
        ASSERT_EQ(d4top(table), 0);
        // Four bytes with an explicit length, as two of them are zero. Byte 0 is the format and
        // byte 3 the field bCarried3.
        f4memoAssignN(d4field(table, "BLOB"), "\x08\x00\x00\x05", 4);
        ASSERT_EQ(d4flush(table), 0);
        d4close(table);
    }
    // The fill shows that the load clears the block before copying: without that, the marker would
    // read as 0xEEEEEEEE instead of 0.
    std::memset(g_pTechProfile, 0xEE, sizeof(TechProfile));
    CBPROFIL profil;
    ASSERT_EQ(profil.LoadCurrent(), 1);
    EXPECT_EQ(g_pTechProfile->cFormat, 8);
    EXPECT_EQ(g_pTechProfile->bCarried3, 5);
    EXPECT_EQ(g_pTechProfile->nValidMarker, 0); // the rest stays cleared
    EXPECT_TRUE(g_pViewList->empty());
}

TEST_F(CBPROFILTest, MissingAndEmptyItemsAreNotStored)
{
    g_pViewList = std::make_unique<ViewTreeList>();
    g_pViewList->push_back(NumberedEntry(1));
    g_pViewList->push_back(nullptr);
    auto empty = NumberedEntry(2);
    // An entry without a kind counts as empty, just like the null pointer before it.
    empty->cKind = 0;
    g_pViewList->push_back(std::move(empty));
    g_pViewList->push_back(NumberedEntry(3));
    CBPROFIL profil;
    ASSERT_EQ(profil.SaveCurrent(), 1);
    FreeViewTreeEntries();
    ASSERT_EQ(profil.Load("BO"), 1);
    // The gaps are closed up: entries 1 and 3 become neighbours instead of leaving holes in the
    // tree.
    ASSERT_EQ(g_pViewList->size(), 2u);
    EXPECT_EQ((*g_pViewList)[1]->nNumber, 3);
}

// The files cover each way a name is sorted out: BO with 900 goes under standard, 904 to its fixed
// place, 123 under personal and ~~~ under global. Names beginning with BOB belong to somebody
// else, and four digits after ~~~ do not make a view file.
TEST_F(CBPROFILTest, TheTreeHoldsOnlyTheTechniciansOwnFiles)
{
    WriteViewFile(env.dir.path(), "BO900.vew", "All tickets", 900);
    WriteViewFile(env.dir.path(), "BO904.vew", "Quick find", 904);
    WriteViewFile(env.dir.path(), "bo123.VEW", "Mine", 123);
    WriteViewFile(env.dir.path(), "BOB12.vew", "Bob's", 12);
    WriteViewFile(env.dir.path(), "BOB901.vew", "Bob's standard", 901);
    WriteViewFile(env.dir.path(), "~~~950.vew", "Everyone", 950);
    WriteViewFile(env.dir.path(), "~~~9500.vew", "Not a view file", 950);

    CBPROFIL profil;
    profil.BuildViewTree("BO");
    ASSERT_TRUE(g_pViewList);
    std::vector<std::string> names;
    // Writes kind, scope ('-' for none), name, file and number in one text, so a single comparison
    // checks entries and order.
    for (const auto& entry : *g_pViewList)
        names.push_back(std::string(1, entry->cKind) + (entry->cScope ? entry->cScope : '-')
                        + entry->szName + "|" + entry->szFileName + "|"
                        + std::to_string(entry->nNumber));
    const std::vector<std::string> expected
        = {"F-Standard Views||1",  "VPAll tickets|BO900.vew|900", "F-Personal Views||2",
           "VPMine|bo123.VEW|123", "F-Global Views||3",           "VGEveryone|~~~950.vew|950"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(g_pTechProfile->aStandardViews[0].nNumber, 904);
    EXPECT_STREQ(g_pTechProfile->aStandardViews[0].szFileName, "BO904.vew");
    // A fixed place takes number and file name, but its description stays empty even though the
    // file has one.
    EXPECT_EQ(std::string(g_pTechProfile->aStandardViews[0].szDescription), "");
    EXPECT_EQ((*g_pViewList)[3]->nLevel, 2);
    EXPECT_STREQ((*g_pViewList)[3]->szDescription, "about Mine");

    ViewTreeList personal;
    CBPROFIL::ListPersonalViews(personal, "BO");
    // The list holds all three files of BO, those numbered 900 and 904 included. Ordered by file
    // name ignoring case, bo123 comes before BO900; by plain byte order the capitals would come
    // first.
    ASSERT_EQ(personal.size(), 3u);
    EXPECT_STREQ(personal[0]->szName, "Mine"); // sorted ignoring case
    EXPECT_TRUE(env.boxes.empty());
}

TEST_F(CBPROFILTest, RefreshingAFolderInsertsItsFilesAfterIt)
{
    WriteViewFile(env.dir.path(), "BO100.vew", "First", 100);
    WriteViewFile(env.dir.path(), "BO101.vew", "Second", 101);
    g_pViewList = std::make_unique<ViewTreeList>();
    g_pViewList->push_back(NumberedEntry(7)); // a folder numbered 7 is not the personal one
    auto folder = std::make_unique<ViewTreeEntry>(*NumberedEntry(2));
    // Entry 2 is made as a view, because 2 is not a multiple of 7, so its kind has to be changed.
    folder->cKind = 'F';
    g_pViewList->push_back(std::move(folder));
    CBPROFIL profil;
    profil.RefreshFolder(2);
    ASSERT_EQ(g_pViewList->size(), 4u);
    // Each file is inserted directly behind the folder, so the one handled last, BO101, ends up on
    // top.
    EXPECT_STREQ((*g_pViewList)[2]->szName, "Second");
    EXPECT_STREQ((*g_pViewList)[3]->szName, "First");
}

TEST_F(CBPROFILTest, AViewFileThatCannotBeReadLeavesItsEntryUnnamed)
{
    char name[31] = "kept", description[71] = "";
    int number = 5;
    // On failure the function returns 0 and leaves the caller's name and number as they were.
    EXPECT_EQ(ReadViewHeader("BO555.vew", name, description, number), 0);
    EXPECT_STREQ(name, "kept");
    EXPECT_EQ(number, 5);
    ASSERT_EQ(env.boxes.size(), 1u);
    EXPECT_EQ(env.boxes[0].text.rfind("Could not open ", 0), 0u);

    // Without the views' services nothing is read and nothing is shown.
    WriteViewFile(env.dir.path(), "BO100.vew", "Mine", 100);
    SetViewFileServices({});
    CBPROFIL profil;
    profil.BuildViewTree("BO");
    // Three folders and the one file: the entry is still listed, with the number 100 taken from
    // its file name, while the name stays empty because the header was not read.
    ASSERT_EQ(g_pViewList->size(), 4u);
    EXPECT_STREQ((*g_pViewList)[2]->szName, "");
    EXPECT_EQ((*g_pViewList)[2]->nNumber, 100);
    EXPECT_EQ(env.boxes.size(), 1u);
}

// One to four characters must stand before the three digits: ABCD900 is accepted, ABCDE123 is too
// long and 123 has nothing in front. A042 gives 42, so the digits are read as decimal in spite of
// the leading zero.
TEST(ViewNumberFromFileName, TheLastThreeDigitsOfShortNames)
{
    const struct
    {
        const char* name;
        int number;
    } cases[] = {{"BO123.vew", 123},   {"ABCD900.vew", 900}, {"A042.vew", 42}, {"~~~950.vew", 950},
                 {"ABCDE123.vew", -1}, {"123.vew", -1},      {".vew", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(CBPROFIL::ViewNumberFromFileName(c.name), c.number) << c.name;
}

// A table file that exists but cannot be opened must keep its content; creating a new one over it
// would destroy the profiles of all technicians.
TEST_F(CBPROFILTest, AProfileTableThatDoesNotOpenIsNotReplaced)
{
    qvtest::WriteFile(env.dir / "CBPROFIL.DBF", "not a table");
    CBPROFIL profil;
    EXPECT_EQ(profil.LoadCurrent(), 0);
    EXPECT_EQ(qvtest::ReadFile(env.dir / "CBPROFIL.DBF"), "not a table");
    ASSERT_FALSE(env.boxes.empty());
    EXPECT_EQ(env.boxes.back().text, "Unable to open profile database - 1.");
}

TEST(MailPasswordFile, KeepsRemovesAndSeparatesKeys)
{
    qvtest::TempDir dir;
    // The folder "sub" does not exist yet, so the first write has to create it.
    qv::data::CMailPasswordFile file(QString::fromStdString((dir / "sub").string()));
    EXPECT_EQ(file.Read("a"), std::nullopt);
    ASSERT_TRUE(file.Write("a", "one\nwith space"));
    ASSERT_TRUE(file.Write("b", "two"));
    EXPECT_EQ(file.Read("a"), "one\nwith space");
    EXPECT_EQ(file.Read("b"), "two");
    // Writing an empty password removes the key, so reading gives no value instead of an empty
    // text.
    ASSERT_TRUE(file.Write("a", ""));
    EXPECT_EQ(file.Read("a"), std::nullopt);
    EXPECT_EQ(file.Read("b"), "two");

    // A file somebody opened up is closed again by the next write.
    const std::string path = file.FilePath().toStdString();
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    ASSERT_TRUE(file.Write("c", "three"));
    struct stat info
    {
    };
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(file.Read("b"), "two");
}

// An old definition file as the conversion reads it.
std::string DefinitionFixture()
{
    std::string def(CTechDefFile::kRecordSize, '\0');
    // Overwrites as many bytes as it is given, so the record keeps its size. A plain literal ends
    // at its first zero byte: "\x01\x00" writes one byte, and the zero after it is already there.
    auto put = [&](size_t at, std::string_view bytes) { def.replace(at, bytes.size(), bytes); };
    put(3, "\x05");
    put(154, "\x01\x00");
    put(159, std::string("\x78\x00", 2)); // 120 seconds
    put(161, "\x0A");
    put(164, "wordpad.exe");
    put(275, "\x03");
    put(293, "\x01");
    put(294, "\x06");
    // Eight bytes read as two little-endian halves: 11 22 33 44 becomes 0x44332211 and 55 66 77 01
    // becomes 0x01776655.
    put(433, "\x11\x22\x33\x44\x55\x66\x77\x01");
    put(544, "001234");
    put(821, "Courier|Bold|12");
    // Commands are 100 bytes apart, so this is the one with index 2; its menu text below is found
    // the same way in steps of 11.
    put(1280 + 100 * 2, "locprog.exe");
    // The arrays are 134 bytes apart, of which 128 (64 words) are converted. The bytes 10 20 make
    // the word 0x2010.
    put(2086 + 134 * 8, "\x10\x20");
    put(2086 + 134 * 8 + 128, "LEFT"); // the six bytes after an array are not converted
    put(5430 + 11 * 2, "Loc tool");
    put(6028, "browser");
    put(6389 + 13 * 5, "VENDORS");
    put(6467 + 13 * 4, "SEND");
    return def;
}

TEST_F(CBPROFILTest, OldDefinitionFilesBecomeProfilesWhenTheTableIsCreated)
{
    qvtest::WriteFile(env.dir / "qv42.def", DefinitionFixture());
    // This name does not begin with QV, so no technician may come out of it.
    qvtest::WriteFile(env.dir / "OTHER.DEF", DefinitionFixture());
    WriteViewFile(env.dir.path(), "42123.vew", "Converted", 123);
    {
        // The conversion is part of creating the table; the object is closed before the stored
        // result is read.
        CBPROFIL profil;
        ASSERT_EQ(profil.OpenOrCreate(), 1);
    }
    EXPECT_TRUE(StoredRecords("OTHER").empty());
    EXPECT_TRUE(StoredRecords("THER").empty());
    std::memset(g_pTechProfile, 0, sizeof(TechProfile));
    CBPROFIL profil;
    ASSERT_EQ(profil.Load("42"), 1);
    const TechProfile& p = *g_pTechProfile;
    EXPECT_EQ(p.cFormat, 8);
    EXPECT_EQ(p.bCarried3, 5);
    EXPECT_EQ(p.bWantMessage, 1);
    EXPECT_EQ(p.bWantBeep, 0);
    EXPECT_EQ(p.wPollSeconds, 120);
    EXPECT_EQ(p.bAlertBits, 10);
    EXPECT_EQ(p.bDeptAlertBits, 3);
    EXPECT_EQ(p.bHideHowDoI, 1);
    EXPECT_EQ(p.bUdfPageMask, 6);
    EXPECT_EQ(p.dwNewsTimeLow, 0x44332211u);
    EXPECT_EQ(p.dwNewsTimeHigh, 0x01776655u);
    EXPECT_STREQ(p.szTimerTicket, "001234");
    EXPECT_STREQ(p.szWordProcessor, "wordpad.exe");
    EXPECT_STREQ(p.aszFonts[0], "Courier|Bold|12");
    EXPECT_STREQ(p.aszFonts[1], "");
    EXPECT_STREQ(p.aExternal[2].szCommand, "locprog.exe");
    EXPECT_STREQ(p.aExternal[2].szMenuText, "Loc tool");
    EXPECT_EQ(p.aawCarried2134[8][0], 0x2010);
    EXPECT_EQ(p.aawCarried2134[8][63], 0);
    // Offset 3286 is 2086 + 134 * 8 + 128, the place where the fixture put "LEFT"; the profile
    // must have zero there.
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&p)[3286], 0); // after the arrays
    EXPECT_STREQ(p.szWebBrowser, "browser");
    EXPECT_STREQ(p.szPrintVendor, "VENDORS");
    EXPECT_STREQ(p.aszEmailTemplates[4], "SEND");
    EXPECT_EQ(p.nValidMarker, -1);
    // Three folders and 42123.vew, which belongs to technician 42 as view 123 and stands under the
    // personal folder.
    ASSERT_EQ(g_pViewList->size(), 4u);
    EXPECT_STREQ((*g_pViewList)[2]->szName, "Converted");
}

TEST_F(CBPROFILTest, AMissingDefinitionStillGivesAProfile)
{
    CTechDefFile definition;
    EXPECT_EQ(definition.Read("ZZ"), 0);
    ASSERT_EQ(env.boxes.size(), 1u);
    EXPECT_EQ(env.boxes[0].text, "Could not open " + (env.dir / "QVZZ.DEF").string());
    // An id that holds a folder reads nothing from another folder.
    std::filesystem::create_directories(env.dir / "QV");
    std::filesystem::create_directories(env.dir / "sub");
    qvtest::WriteFile(env.dir / "sub" / "X.DEF", DefinitionFixture());
    EXPECT_EQ(definition.Read("/../sub/X"), 0);
    ASSERT_EQ(env.boxes.size(), 2u);
    EXPECT_EQ(env.boxes[1].text.rfind("The file name \"QV/../sub/X.DEF\" was refused.", 0), 0u);
    TechProfile profile;
    // The profile is not initialised here, so the conversion has to fill all of it. With nothing
    // read, the poll time is 0 and not the 60 that a new technician gets.
    definition.ConvertToProfile(profile);
    EXPECT_EQ(profile.cFormat, 8);
    EXPECT_EQ(profile.nValidMarker, -1);
    EXPECT_EQ(profile.wPollSeconds, 0);
}

// The letters QV may be in either case but must come first. An empty id is accepted, and a long
// one is cut: 29 digits give 28.
TEST(TechIdFromDefFileName, TakesTheIdBetweenTheLettersAndTheDot)
{
    const struct
    {
        const char* name;
        int accepted;
        const char* id;
    } cases[] = {{"QVJD.DEF", 1, "JD"},
                 {"qv42.def", 1, "42"},
                 {"Qv.def", 1, ""},
                 {"XQV1.DEF", 0, ""},
                 {"Q.DEF", 0, ""},
                 {"QV12345678901234567890123456789.DEF", 1, "1234567890123456789012345678"}};
    for (const auto& c : cases) {
        std::string id;
        EXPECT_EQ(TechIdFromDefFileName(c.name, id), c.accepted) << c.name;
        // For a refused name the id has no defined content to rely on, so it is not compared.
        if (c.accepted) {
            EXPECT_EQ(id, c.id) << c.name;
        }
    }
}

} // namespace
