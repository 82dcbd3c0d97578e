// The record tables' creators, checked through the engine, through independent dBASE readers
// and through the behaviour their tags promise.
#include "TableSchemas.h"
#include "CSettingsFile.h"
#include "MaintenanceTestUtil.h"
#include "NewDataDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

namespace fs = std::filesystem;

namespace {

// Reads fields with dbfread, and tag names, keys, filters and flags straight from the MDX
// bytes, independently of the engine.
const char* kReaderScript = R"(
import sys, struct, dbfread
folder, names = sys.argv[1], sys.argv[2:]
for name in names:
    t = dbfread.DBF(folder + '/' + name + '.DBF', encoding='cp1252', ignore_missing_memofile=False)
    print('table', name, len(list(t.records)), len(list(t.deleted)))
    for f in t.fields:
        print('field', f.name, f.type, f.length, f.decimal_count)
    mdx = open(folder + '/' + name + '.MDX', 'rb').read()
    for i in range(struct.unpack_from('<H', mdx, 28)[0]):
        slot = 544 + 32 * i
        page = struct.unpack_from('<I', mdx, slot)[0]
        tagname = mdx[slot + 4:slot + 15].split(b'\0')[0].decode()
        head = mdx[page * 512:page * 512 + 1024]
        expr = head[24:245].split(b'\0')[0].decode()
        filt = head[762:].split(b'\0')[0].decode() if head[245] else ''
        root = struct.unpack_from('<I', head, 0)[0]
        keys = struct.unpack_from('<I', mdx, root * 512)[0]
        print('tag %s|%s|%s|%d|%d|%d' % (tagname, expr, filt, 1 if head[8] & 0x40 else 0, 1 if head[8] & 0x08 else 0, keys))
)";

// The reviewed layouts are the reference for these tests. Their order matters too, because the tag
// test picks the ticket table by its position in the list.
class TableSchemasTest : public ::testing::Test
{
protected:
    DataEnvironment env;
    std::vector<ExpectedTable> expected = ExpectedTables();

    std::string Path(const char* name) const { return (env.dir / name).string(); }
};

TEST_F(TableSchemasTest, TheReviewedLayoutsHaveTheKnownFieldCounts)
{
    std::vector<std::pair<std::string, size_t>> counts;
    for (const auto& t : expected)
        counts.push_back({t.name, t.fields.size()});
    // Written out by hand, so a layout file that was read short or in another order fails here and
    // does not quietly weaken the tests that rely on it.
    const std::vector<std::pair<std::string, size_t>> known = {
        {"CBVEND", 35}, {"CBEQUP", 45},   {"CBCMPNT", 5}, {"CBLOC", 65},
        {"CBTECH", 37}, {"CBUSER", 59},   {"CBTICK", 68}, {"CBARCH", 68},
        {"CBKB", 10},   {"CBEQHIST", 14}, {"CBTRANS", 9},
    };
    EXPECT_EQ(counts, known);
}

TEST_F(TableSchemasTest, ANewDataDirectoryHoldsEveryTableEmptyWithItsFieldsAndTags)
{
    // The blank in the name checks that the folder reaches the tool and the readers as a single
    // argument.
    const fs::path dir = env.dir / "new data";
    const auto made = qvtest::RunProcess({QV_QVTOOL, "create-data", dir.string()});
    ASSERT_EQ(made.exitCode, 0) << made.output;

    std::set<std::string> files, wanted = {"ISHDR.FLE", "TREEFILE.KBT"};
    for (const std::string& folder : DataDirectoryFolders()) {
        EXPECT_TRUE(fs::is_directory(dir / folder)) << folder;
        wanted.insert(folder);
    }
    EXPECT_EQ(fs::file_size(dir / "TREEFILE.KBT"), 0u) << "an empty solution tree";
    for (const auto& entry : fs::directory_iterator(dir))
        files.insert(entry.path().filename().string());
    for (const auto& t : expected) {
        wanted.insert(t.name + ".DBF");
        wanted.insert(t.name + ".MDX");
        // Only the tables with memo fields get a memo file. The sets are compared for equality, so
        // a memo file for another table would fail as well.
        if (t.name == "CBTICK" || t.name == "CBARCH" || t.name == "CBKB")
            wanted.insert(t.name + ".DBT");
    }
    EXPECT_EQ(files, wanted);

    // Through the engine.
    CODE4 c4;
    for (const auto& t : expected) {
        SCOPED_TRACE(t.name);
        DATA4* d4 = d4open(&c4, (dir / t.name).c_str());
        ASSERT_NE(d4, nullptr);
        EXPECT_EQ(d4recCountDo2(d4), 0);
        // Fatal, because the loop below indexes the expected fields by the engine's count. The
        // engine numbers fields from 1 and the vector from 0, hence the j - 1.
        ASSERT_EQ(d4numFields(d4), static_cast<int>(t.fields.size()));
        for (int j = 1; j <= d4numFields(d4); ++j) {
            FIELD4* f = d4fieldJ(d4, j);
            const ExpectedField& e = t.fields[j - 1];
            EXPECT_EQ(f4name(f), e.name) << j;
            EXPECT_EQ(f4type(f), e.type) << e.name;
            EXPECT_EQ(f4len(f), e.len) << e.name;
            EXPECT_EQ(f4decimals(f), e.dec) << e.name;
        }
        const std::vector<TAG4INFO> tags = i4tagInfo(d4index(d4, nullptr));
        ASSERT_EQ(tags.size(), t.tags.size());
        for (size_t i = 0; i < tags.size(); ++i) {
            const ExpectedTag& e = t.tags[i];
            // The engine hands tag names back in capitals while the reviewed layouts keep mixed
            // case, so the expected name is raised first.
            EXPECT_EQ(tags[i].name, Upper(e.name));
            EXPECT_STREQ(tags[i].expression, e.expression.c_str()) << e.name;
            // This comparison distinguishes null from an empty string, so a tag without a filter
            // has to report "".
            EXPECT_STREQ(tags[i].filter, e.filter.c_str()) << e.name;
            EXPECT_EQ(tags[i].unique, e.unique) << e.name;
            EXPECT_EQ(tags[i].descending, e.descending) << e.name;
            d4tagSelect(d4, d4tag(d4, e.name.c_str()));
            // Going to the top of an empty tag gives end of file, which shows that its index can
            // be selected and walked, not just listed.
            EXPECT_EQ(d4top(d4), r4eof) << e.name << " is empty";
        }
        d4close(d4);
    }

    // Through dbfread and the MDX bytes.
    std::vector<std::string> args = {"/usr/bin/python3", "-c", kReaderScript, dir.string()};
    std::string want;
    // Builds the script's expected output while collecting its table arguments, in the order the
    // script prints: the table line, its fields, its tags. The final 0 of a tag line is the number
    // of keys in its root page.
    for (const auto& t : expected) {
        args.push_back(t.name);
        want += "table " + t.name + " 0 0\n";
        for (const auto& f : t.fields)
            want += "field " + f.name + " " + f.type + " " + std::to_string(f.len) + " "
                + std::to_string(f.dec) + "\n";
        for (const auto& g : t.tags)
            want += "tag " + Upper(g.name) + "|" + g.expression + "|" + g.filter + "|"
                + (g.unique ? "1" : "0") + "|" + (g.descending ? "1" : "0") + "|0\n";
    }
    const auto read = qvtest::RunProcess(args);
    ASSERT_EQ(read.exitCode, 0) << read.output;
    EXPECT_EQ(read.output, want);

    // And the tag names through XBase's index reader.
    for (const auto& t : expected) {
        // The output has one tag name per line. Sets are compared, so the order in which this
        // reader lists the tags does not matter.
        const auto listed = qvtest::RunProcess({"index_dump", (dir / (t.name + ".MDX")).string()});
        ASSERT_EQ(listed.exitCode, 0) << listed.output;
        std::set<std::string> names, wantNames;
        std::istringstream lines(listed.output);
        for (std::string line; std::getline(lines, line);)
            names.insert(line);
        for (const auto& g : t.tags)
            wantNames.insert(Upper(g.name));
        EXPECT_EQ(names, wantNames) << t.name;
    }
}

TEST_F(TableSchemasTest, CreateDataRefusesAFolderThatHoldsTables)
{
    // Three different extensions in three different spellings: any one of them, in any of these
    // cases, must be enough for a refusal.
    for (const char* present : {"CBTICK.DBF", "cbuser.mdx", "Cbkb.Dbt"}) {
        SCOPED_TRACE(present);
        qvtest::TempDir dir;
        qvtest::WriteFile(dir / present, "not to be touched");
        const auto result = qvtest::RunProcess({QV_QVTOOL, "create-data", dir.str()});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.output.find("already holds tables"), std::string::npos) << result.output;
        // Still one entry, so the refusal came before any table, folder or settings file was made.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
        EXPECT_EQ(qvtest::ReadFile(dir / present), "not to be touched");
    }
    // Other files do not count as tables, and a settings block already there is kept.
    qvtest::TempDir dir;
    qvtest::WriteFile(dir / "ishdr.fle", "settings");
    EXPECT_EQ(qvtest::RunProcess({QV_QVTOOL, "create-data", dir.str()}).exitCode, 0);
    EXPECT_TRUE(fs::exists(dir / "CBTRANS.DBF"));
    EXPECT_EQ(qvtest::ReadFile(dir / "ishdr.fle"), "settings");
    // The existing file is spelled in lower case. A check for the exact name ISHDR.FLE would miss
    // it on a case-sensitive file system and leave two settings files side by side.
    EXPECT_FALSE(fs::exists(dir / "ISHDR.FLE"));
}

TEST_F(TableSchemasTest, ANewDataDirectoryGetsTheDefaultSettingsBlock)
{
    const fs::path dir = env.dir / "new data";
    const auto made = qvtest::RunProcess({QV_QVTOOL, "create-data", dir.string()});
    ASSERT_EQ(made.exitCode, 0) << made.output;
    const std::string file = qvtest::ReadFile(dir / "ISHDR.FLE");
    // Static storage starts out as zeros, padding included, so the byte comparisons with the file
    // are well defined. It also keeps a block of 145318 bytes off the stack.
    static SystemSettings defaults;
    SetNewSettingsDefaults(defaults);
    ASSERT_EQ(file.size(), 145318u);
    EXPECT_EQ(file, std::string(reinterpret_cast<const char*>(&defaults), sizeof defaults));
    // The explicit length of 8 puts the terminating zero into the comparison, so leftover
    // characters behind the text would be noticed.
    EXPECT_EQ(file.substr(883, 8), std::string("Level 0\0", 8));
    // The entries are 1994 bytes apart, so number 10 starts at 232 + 19940 = 20172. A layout with
    // a different entry size would miss the text.
    EXPECT_EQ(file.substr(232 + 1994 * 10, 16), std::string("Quick Ticket 10\0", 16));
    EXPECT_EQ(file[497], '\0');

    // The block reads back through the settings file of the new directory.
    DataEnvironment::SetFolder(g_szDataDir, dir.string());
    ASSERT_EQ(g_SettingsFile().Read(), 1);
    EXPECT_EQ(std::memcmp(&g_SystemSettings, &defaults, sizeof defaults), 0);
    // The settings are process-wide; cleared, they do not carry this test's defaults into the next
    // one.
    std::memset(&g_SystemSettings, 0, sizeof g_SystemSettings);
}

TEST_F(TableSchemasTest, TheTicketCreatorAlsoMakesTheArchiveUnderAnyName)
{
    // The mixed-case name must end up as upper-case file names, and the lower-case name opened
    // below must still find them.
    ASSERT_EQ(CreateCBTICK(Path("NewArch").c_str()), 1);
    EXPECT_TRUE(fs::exists(env.dir / "NEWARCH.DBF"));
    EXPECT_TRUE(fs::exists(env.dir / "NEWARCH.MDX"));
    EXPECT_TRUE(fs::exists(env.dir / "NEWARCH.DBT"));
    DATA4* d4 = d4open(&g_Code4(), Path("newarch").c_str());
    ASSERT_NE(d4, nullptr);
    EXPECT_EQ(d4numFields(d4), 68);
    EXPECT_EQ(i4tagInfo(d4index(d4, nullptr)).size(), 30u);
    d4close(d4);
    // Memo files of the record tables keep dBASE's usual 512-byte block whatever the context holds.
    const std::string dbt = qvtest::ReadFile(env.dir / "NEWARCH.DBT");
    // The block size is stored low byte first: bytes 0 and 2 give 0 | 2 << 8 = 512. The casts keep
    // a byte above 127 from turning negative.
    EXPECT_EQ(static_cast<unsigned char>(dbt[20]) | static_cast<unsigned char>(dbt[21]) << 8, 512);
    EXPECT_TRUE(env.boxes.empty());
}

TEST_F(TableSchemasTest, AFailedCreationIsReportedAndReturnedWithoutEndingTheProgram)
{
    // Pairs each creator with the exact text it must show when it fails. The archive has no row,
    // as CreateCBTICK makes it.
    struct Case
    {
        int (*create)(const char*);
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {CreateCBVEND, "CBVEND", "Error creating new vendor file"},
        {CreateCBEQUP, "CBEQUP", "Error creating new equipment file"},
        {CreateCBCMPNT, "CBCMPNT", "Error creating new equipment component file"},
        {CreateCBLOC, "CBLOC", "Error creating new location file"},
        {CreateCBTECH, "CBTECH", "Error creating new techinican file"},
        {CreateCBUSER, "CBUSER", "Error creating new user file"},
        {CreateCBTICK, "CBTICK", "Error creating new ticket file"},
        {CreateCBKB, "CBKB", "Error creating new knowledge base file"},
        {CreateCBEQHIST, "CBEQHIST", "Error creating new equipment history file"},
        {CreateCBTRANS, "CBTRANS", "Error creating new billing transaction file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env.boxes.clear();
        // The first creation must succeed silently; it provides the table that the second one runs
        // into.
        ASSERT_EQ(c.create(Path(c.name).c_str()), 1);
        EXPECT_TRUE(env.boxes.empty());
        const std::string before = qvtest::ReadFile(env.dir / (std::string(c.name) + ".DBF"));
        // A second creation over the same table, named in another case.
        std::string lower = c.name;
        for (char& ch : lower)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        // The lower-case name has to be recognised as the existing table. Matching by exact
        // spelling would create a second set of files on a case-sensitive file system.
        EXPECT_EQ(c.create(Path(lower.c_str()).c_str()), 0);
        ASSERT_EQ(env.boxes.size(), 1u);
        EXPECT_EQ(env.boxes[0].text, c.message);
        EXPECT_EQ(env.boxes[0].caption, "Error");
        EXPECT_EQ(env.boxes[0].type, qv::data::kBoxError);
        EXPECT_EQ(qvtest::ReadFile(env.dir / (std::string(c.name) + ".DBF")), before)
            << "not replaced";
        // The creators share one engine context. An error code left in it would make later engine
        // calls fail, including the creation in the next case.
        EXPECT_EQ(g_Code4().errorCode, 0);
    }
    // A folder that does not exist.
    env.boxes.clear();
    // Fails for a different reason, a path that cannot be created, yet is handled alike: one box,
    // a return of 0 and no request to end the program.
    EXPECT_EQ(CreateCBVEND(Path("missing/CBVEND").c_str()), 0);
    ASSERT_EQ(env.boxes.size(), 1u);
    EXPECT_TRUE(env.exits.empty());
}

// Record numbers of a tag in its order.
std::vector<long> TagWalk(DATA4* d4, const char* tag)
{
    // Leaves the tag selected on the table, so code that needs another order must select its own
    // tag afterwards.
    d4tagSelect(d4, d4tag(d4, tag));
    std::vector<long> recs;
    // Stops at the first nonzero result, normally end of file. A failed skip would also end the
    // walk and show as missing records.
    for (int rc = d4top(d4); rc == 0; rc = d4skip(d4, 1))
        recs.push_back(d4recNoLow(d4));
    return recs;
}

TEST_F(TableSchemasTest, TagsKeepOutDeletedClosedAndUneditedRecordsAndHonourUniqueness)
{
    ASSERT_EQ(CreateCBTICK(Path("CBTICK").c_str()), 1);
    ASSERT_EQ(CreateCBVEND(Path("CBVEND").c_str()), 1);
    // Ticket 1 is open and being edited, ticket 2 is closed and ticket 3 is open but deleted. Each
    // of the three walks below must therefore find record 1 alone, and a filter that ignored
    // deletion would add record 3.
    AppendRecord(Path("CBTICK"),
                 {{"TICKETNR", "000001"}, {"STATUS", "O"}, {"PRIORITY", "1"}, {"EDITBY", "BOB"}});
    AppendRecord(Path("CBTICK"), {{"TICKETNR", "000002"}, {"STATUS", "C"}, {"PRIORITY", "2"}});
    AppendRecord(Path("CBTICK"), {{"TICKETNR", "000003"}, {"STATUS", "O"}, {"PRIORITY", "3"}},
                 true);
    AppendRecord(Path("CBVEND"), {{"NAME", "Acme"}, {"VENDOR_ID", "first"}});
    AppendRecord(Path("CBVEND"), {{"NAME", "Acme"}, {"VENDOR_ID", "second"}});

    CODE4 c4;
    // Swallows the engine's messages, since the duplicate ticket further down is refused on
    // purpose.
    c4.messageHandler = [](int, const std::string&) {};
    DATA4* tick = d4open(&c4, Path("CBTICK").c_str());
    ASSERT_NE(tick, nullptr);
    EXPECT_EQ(d4recCountDo2(tick), 3) << "the deleted record stays in the table";
    EXPECT_EQ(TagWalk(tick, "TOpen"), (std::vector<long> {1}));
    EXPECT_EQ(TagWalk(tick, "TEscal"), (std::vector<long> {1}));
    EXPECT_EQ(TagWalk(tick, "TEDITBY"), (std::vector<long> {1}));
    // Position 6 is CBTICK in the order pinned by the field count test. The check covers all of
    // its tags, so a filter missing from one of them is noticed.
    for (const auto& tag : expected[6].tags) {
        const auto recs = TagWalk(tick, tag.name.c_str());
        EXPECT_EQ(std::count(recs.begin(), recs.end(), 3), 0)
            << tag.name << " holds the deleted ticket";
    }
    // A second ticket 000001 is refused through TNr.
    d4appendStart(tick, 0);
    d4blank(tick);
    f4assign(d4field(tick, "TICKETNR"), "000001");
    EXPECT_NE(d4append(tick), 0);
    d4unlock(tick);
    // Drops the engine's buffered view after the refused append, so the count that follows
    // reflects the table itself: still 3.
    d4refresh(tick);
    EXPECT_EQ(d4recCountDo2(tick), 3);
    d4close(tick);

    DATA4* vend = d4open(&c4, Path("CBVEND").c_str());
    ASSERT_NE(vend, nullptr);
    EXPECT_EQ(d4recCountDo2(vend), 2) << "both vendors are written";
    d4tagSelect(vend, d4tag(vend, "VENDNAME"));
    // Unlike the ticket number, a repeated vendor name does not stop the record. The second Acme
    // is written but gets no key, so the seek and the walk both lead to the first one.
    ASSERT_EQ(d4seek(vend, "Acme"), 0);
    EXPECT_EQ(Upper(f4str(d4field(vend, "VENDOR_ID"))).substr(0, 5), "FIRST");
    EXPECT_EQ(TagWalk(vend, "VENDNAME"), (std::vector<long> {1}));
    d4close(vend);
}

} // namespace
