// The knowledge base and the solution-tree file: the load rules of TREEFILE.KBT, the standard
// texts attached from CBKB, and the save of tree and table.
#include "CBKB.h"
#include "DataTestUtil.h"
#include "TableSchemas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One tree file record in short form: names left out of the braces are null pointers, which
// TreeBytes stores as empty names, and the count defaults to 0. So {{"A", "P"}, 1} is a level 1
// record with two names and no tickets.
struct Rec
{
    const char* names[4];
    int level;
    uint16_t count = 0;
};

// Builds the file image as records back to back with no header, so an empty list gives an empty
// file. Each record starts zeroed, which makes the image fit for byte comparison with a file the
// code under test has written.
std::string TreeBytes(const std::vector<Rec>& records)
{
    std::string bytes;
    for (const Rec& r : records) {
        TreeFileRecord record {};
        // The copy stops at 50 bytes and the name field has 51, so the zeroed last byte stays as
        // the terminator even for a name that is too long.
        for (int level = 0; level < kTreeLevels; ++level)
            std::strncpy(record.szNames[level], r.names[level] ? r.names[level] : "", 50);
        record.nLevel = static_cast<int8_t>(r.level);
        record.nTicketCount = r.count;
        bytes.append(reinterpret_cast<const char*>(&record), sizeof record);
    }
    return bytes;
}

// The knowledge base object and the loaded tree are globals that outlive each test. The fixture
// therefore points them at its own folder in SetUp and empties them again in TearDown.
class CBKBTest : public ::testing::Test
{
protected:
    DataEnvironment env;
    CBKB& kb = g_CBKB();

    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no test runs against a table
        // that was not created.
        ASSERT_EQ(CreateCBKB((env.dir.str() + "/CBKB").c_str()), 1);
        SetTreeFilePath();
    }
    void TearDown() override
    {
        // TearDown runs before the members are destroyed, so items and table are let go while the
        // environment still exists.
        FreeTreeItems();
        kb.CloseTable();
    }

    std::filesystem::path TreeFile() const { return env.dir / "TREEFILE.KBT"; }

    // The loaded items as "level:names/…:count" texts.
    static std::vector<std::string> Items()
    {
        std::vector<std::string> out;
        // Dereferences the global array without a check, so call this after a load that left one;
        // a partial record leaves a null pointer instead.
        for (const auto& item : *g_ppTreeItems) {
            std::string text = std::to_string(item->nLevel) + ":";
            for (int level = 0; level < kTreeLevels; ++level)
                text += std::string(item->Name(level)) + (level < 3 ? "/" : "");
            out.push_back(text + ":" + std::to_string(item->nTicketCount));
        }
        return out;
    }
    // Tests compare the whole list, so a box nobody expected fails them just as a missing one
    // does.
    std::vector<std::string> BoxTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& box : env.boxes)
            texts.push_back(box.text);
        return texts;
    }
    // Adds a record with a category name alone, the other three names staying empty. A failed
    // ASSERT in here leaves this helper but not the calling test.
    void AddKB(const char* category, const std::string& prob, const std::string& res,
               const char* see1, const char* see2)
    {
        // The buffer belongs to the shared object and would otherwise carry names or references of
        // the previous record into this one.
        kb.Buffer().Clear();
        std::strcpy(kb.Buffer().szNames[0], category);
        kb.Buffer().strProbText = prob;
        kb.Buffer().strResText = res;
        std::strcpy(kb.Buffer().szSee1, see1);
        std::strcpy(kb.Buffer().szSee2, see2);
        ASSERT_EQ(kb.AddRec(), 0);
    }
};

// Each case overwrites the file and loads again without freeing, so it also shows that a load
// replaces the earlier array. In the third case A/P and A/P/S come before any category and cost
// one box each, while A/Q follows its category A and is kept.
TEST_F(CBKBTest, TheLoadKeepsWellFormedItemsAndDropsTheOthersByTheFileRules)
{
    struct Case
    {
        const char* name;
        std::vector<Rec> records;
        std::vector<std::string> items;
        std::vector<std::string> boxes;
    };
    const std::vector<Case> cases = {
        {"empty file", {}, {}, {}},
        {"a whole chain with its counts",
         {{{"Printer"}, 0, 7},
          {{"Printer", "Laser"}, 1, 5},
          {{"Printer", "Laser", "Jam"}, 2, 3},
          {{"Printer", "Laser", "Jam", "R1"}, 3, 2}},
         {"0:Printer///:7", "1:Printer/Laser//:5", "2:Printer/Laser/Jam/:3",
          "3:Printer/Laser/Jam/R1:2"},
         {}},
        {"leading non-category records, one box each",
         {{{"A", "P"}, 1}, {{"A", "P", "S"}, 2}, {{"A"}, 0}, {{"A", "Q"}, 1}},
         {"0:A///:0", "1:A/Q//:0"},
         {"Removing invalid items", "Removing invalid items"}},
        {"a symptom without product is dropped with its resolution codes, silently",
         {{{"A"}, 0}, {{"A", "", "S"}, 2}, {{"A", "", "S", "R"}, 3}, {{"A", "P"}, 1}},
         {"0:A///:0", "1:A/P//:0"},
         {}},
        {"a level above 3 needs all four names",
         {{{"A"}, 0}, {{"A", "B", "C"}, 5}, {{"A", "B", "C", "D"}, 5}},
         {"0:A///:0", "5:A/B/C/D:0"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The environment lives across all cases, so boxes of the case before must go first.
        env.boxes.clear();
        qvtest::WriteFile(TreeFile(), TreeBytes(c.records));
        ASSERT_EQ(kb.LoadTreeFile(0), 1);
        EXPECT_EQ(Items(), c.items);
        EXPECT_EQ(g_nTreeItemCount, static_cast<int>(c.items.size()));
        EXPECT_EQ(BoxTexts(), c.boxes);
    }
}

// Two good records come before the stray byte, yet nothing of them is kept. The null array sets
// this failure apart from a missing file, which also returns -1 but leaves an empty array.
TEST_F(CBKBTest, APartialRecordIsAnErrorAndLeavesNoArray)
{
    std::string bytes = TreeBytes({{{"A"}, 0}, {{"A", "B"}, 1}});
    bytes += 'x';
    // Two records of 207 bytes (four names of 51, one level byte, two count bytes) and one byte
    // more: 2 * 207 + 1 = 415.
    ASSERT_EQ(bytes.size(), 415u);
    qvtest::WriteFile(TreeFile(), bytes);
    EXPECT_EQ(kb.LoadTreeFile(1), -1);
    EXPECT_EQ(g_ppTreeItems, nullptr);
    EXPECT_EQ(BoxTexts(), std::vector<std::string> {"Error in inputfile KB"});
    EXPECT_EQ(env.boxes[0].type, qv::data::kBoxError);
}

TEST_F(CBKBTest, AMissingFileGivesAnEmptyArrayAndTheMessage)
{
    EXPECT_EQ(kb.LoadTreeFile(1), -1);
    // A fatal check, because the next line dereferences the pointer.
    ASSERT_NE(g_ppTreeItems, nullptr);
    EXPECT_TRUE(g_ppTreeItems->empty());
    ASSERT_EQ(env.boxes.size(), 1u);
    EXPECT_EQ(env.boxes[0].text, "Can not open treefile (" + TreeFile().string() + ").");
}

TEST_F(CBKBTest, AtMost9999ItemsAreLoadedWithOneWarning)
{
    std::vector<Rec> records(10000, Rec {{"A", "P"}, 1});
    // The products need a category in front of them, or they would count as leading non-category
    // records and be dropped with one box each.
    records[0] = Rec {{"A"}, 0};
    qvtest::WriteFile(TreeFile(), TreeBytes(records));
    ASSERT_EQ(kb.LoadTreeFile(0), 1);
    // The category and 9998 products are kept; the 10000th record is the one left out.
    EXPECT_EQ(g_ppTreeItems->size(), 9999u);
    EXPECT_EQ(BoxTexts(), std::vector<std::string> {"Maximum tree items reached"});
    EXPECT_EQ(env.boxes[0].type, qv::data::kBoxWarning);
}

TEST_F(CBKBTest, NamesOf51CharactersWithoutTerminatorAreCutTo50)
{
    TreeFileRecord record {};
    // Fills the whole name field, leaving no terminator. The next name starts with a zero byte, so
    // a reader that ran on would return 51 characters instead of 50.
    std::memset(record.szNames[0], 'x', 51);
    qvtest::WriteFile(TreeFile(), std::string(reinterpret_cast<const char*>(&record), 207));
    ASSERT_EQ(kb.LoadTreeFile(0), 1);
    ASSERT_EQ(g_ppTreeItems->size(), 1u);
    EXPECT_EQ(g_ppTreeItems->front()->Name(0), std::string(50, 'x'));
}

// Texts and references follow different rules when several records match one item: the first text
// that is not empty stays, while both references are taken over from each later record.
TEST_F(CBKBTest, AttachedTextsComeFromTheFirstRecordAndReferencesFromTheLast)
{
    qvtest::WriteFile(TreeFile(), TreeBytes({{{"A"}, 0}, {{"B"}, 0}}));
    const std::string longText(3000, 'p'); // longer than any fixed buffer
    // This record has a problem text but no resolution, so the resolution place stays free for the
    // second record to fill.
    AddKB("A", longText, "", "first", "");
    AddKB("A", "second problem", "second resolution", "", "last");
    ASSERT_EQ(kb.LoadTreeFile(1), 1);
    const SolutionTreeItem& a = *(*g_ppTreeItems)[0];
    EXPECT_EQ(a.strProbText, longText);
    EXPECT_EQ(a.bProbTextOwned, 1);
    EXPECT_EQ(a.strResText, "second resolution");
    // The last record's empty first reference replaces "first"; empty references overwrite, unlike
    // empty texts.
    EXPECT_STREQ(a.szSee[0], "");
    EXPECT_STREQ(a.szSee[1], "last");
    const SolutionTreeItem& b = *(*g_ppTreeItems)[1];
    // No record names B, so nothing was attached and the flag stays 0.
    EXPECT_EQ(b.bProbTextOwned, 0);
    EXPECT_EQ(kb.CurrentTag(), "KBCAT");
}

// The flag bSave decides what is written, and the two outputs differ: the file gets A, A/P and C,
// while the table gets the items that have a text or a reference, A and A/P.
TEST_F(CBKBTest, SavingRewritesTableAndFileFromTheFlaggedItemsWithTextsWhole)
{
    qvtest::WriteFile(TreeFile(),
                      TreeBytes({{{"A"}, 0, 4}, {{"A", "P"}, 1, 3}, {{"B"}, 0, 9}, {{"C"}, 0}}));
    // This category is not in the tree, so its record must be gone after the save.
    AddKB("Old", "gone", "", "", "");
    ASSERT_EQ(kb.LoadTreeFile(1), 1);
    TreeItemList& items = *g_ppTreeItems;
    for (auto& item : items)
        item->bSave = 1;
    items[2]->bSave = 0; // B is left out of both
    const std::string longText(2500, 'r');
    items[0]->strResText = longText;
    // Text and owned flag are set together, in the same state that a load leaves behind for an
    // attached text.
    items[0]->bResTextOwned = 1;
    std::strcpy(items[1]->szSee[1], "manual p.4"); // only SEE2
    ASSERT_EQ(kb.SaveTreeFile(items), 1);

    std::vector<std::string> stored;
    kb.SelectTag(nullptr);
    // ReadNext(0) starts the walk and ReadNext(1) goes on from there; a result other than 0 ends
    // it.
    for (int rc = kb.ReadNext(0); rc == 0; rc = kb.ReadNext(1)) {
        const KBRecord& r = kb.Buffer();
        stored.push_back(std::string(r.szNames[0]) + "/" + r.szNames[1] + ":"
                         + std::to_string(r.strResText.size()) + ":" + r.szSee2);
    }
    EXPECT_EQ(stored, (std::vector<std::string> {"A/:2500:", "A/P:0:manual p.4"}));

    // Loading again shows what reached the disk rather than what is still in memory.
    ASSERT_EQ(kb.LoadTreeFile(1), 1);
    EXPECT_EQ(Items(), (std::vector<std::string> {"0:A///:4", "1:A/P//:3", "0:C///:0"}));
    EXPECT_EQ((*g_ppTreeItems)[0]->strResText, longText);
}

TEST_F(CBKBTest, ATreeFileIsReplacedWholeAndAFailedWriteLeavesNoTemporary)
{
    qvtest::WriteFile(TreeFile(), TreeBytes({{{"A"}, 0}}));
    ASSERT_EQ(kb.LoadTreeFile(0), 1);
    (*g_ppTreeItems)[0]->SetName(0, "Renamed");
    ASSERT_EQ(kb.WriteTreeFile(*g_ppTreeItems), 1);
    // Compares the file as a whole, so leftover bytes of the old content would show too.
    EXPECT_EQ(qvtest::ReadFile(TreeFile()), TreeBytes({{{"Renamed"}, 0}}));

    // A folder where the file should be cannot be replaced, whoever runs the test.
    std::filesystem::create_directories(env.dir / "BUSY.KBT" / "inside");
    // Redirects the global path for the rest of this test; the next SetUp sets it again.
    std::snprintf(g_szTreeFilePath, sizeof g_szTreeFilePath, "%s", (env.dir / "BUSY.KBT").c_str());
    EXPECT_EQ(kb.WriteTreeFile(*g_ppTreeItems), 0);
    EXPECT_EQ(env.boxes.back().text,
              "Can not open treefile (" + (env.dir / "BUSY.KBT").string() + ").");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(env.dir.path()))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so the names are sorted. The exact list of five would expose
    // a leftover temporary as a sixth.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string> {"BUSY.KBT", "CBKB.DBF", "CBKB.DBT", "CBKB.MDX",
                                         "TREEFILE.KBT"}));
}

// Find returns 0 for a hit and 1 for a miss. The category "Printer" is found through its own
// record with three empty names, while "laser" misses by case and "Print" because it is a mere
// beginning.
TEST_F(CBKBTest, FindMatchesAllFourNamesExactly)
{
    AddKB("Printer", "", "", "", "");
    kb.Buffer().Clear();
    std::strcpy(kb.Buffer().szNames[0], "Printer");
    std::strcpy(kb.Buffer().szNames[1], "Laser");
    ASSERT_EQ(kb.AddRec(), 0);

    struct Case
    {
        const char* names[4];
        int found;
    };
    const Case cases[] = {
        {{"Printer", "Laser"}, 0}, {{"Printer"}, 0}, {{"Printer", "laser"}, 1}, {{"Print"}, 1},
        {{"Scanner"}, 1},
    };
    for (const Case& c : cases) {
        kb.Buffer().Clear();
        for (int level = 0; level < kTreeLevels; ++level)
            std::strcpy(kb.Buffer().szNames[level], c.names[level] ? c.names[level] : "");
        EXPECT_EQ(kb.Find(0), c.found) << c.names[0] << "/" << (c.names[1] ? c.names[1] : "");
    }
    EXPECT_EQ(kb.DeleteAll(), 1);
    kb.Buffer().Clear();
    std::strcpy(kb.Buffer().szNames[0], "Printer");
    EXPECT_EQ(kb.Find(0), 1);
    EXPECT_EQ(kb.Find(1), 1);
}

// Holds the append lock of the table args[0], which keeps the whole table from being locked
// but lets records be locked one by one; says "1" through the pipe args[1] once it holds it
// ("0" when it could not) and lets go when the pipe args[2] is closed by the test.
QV_TEST_CHILD(hold_append_lock)
{
    CODE4 c4;
    DATA4* d4 = d4open(&c4, args[0].c_str());
    const bool held = d4 && d4lockAppend(d4) == r4success;
    // Opening a pipe for writing blocks until the test opens its reading end, so the two processes
    // meet here, after the lock has been tried.
    const int ready = ::open(args[1].c_str(), O_WRONLY | O_CLOEXEC);
    const bool told = ready >= 0 && ::write(ready, held ? "1" : "0", 1) == 1;
    if (ready >= 0)
        ::close(ready);
    if (!held || !told)
        return 1;
    const int release = ::open(args[2].c_str(), O_RDONLY | O_CLOEXEC);
    char byte;
    // The test writes nothing to this pipe, so the read blocks until the writing end is closed and
    // then returns 0.
    while (release >= 0 && ::read(release, &byte, 1) > 0) { }
    if (release >= 0)
        ::close(release);
    d4unlock(d4);
    return 0;
}

TEST_F(CBKBTest, EmptyAllRemovesEveryRecordAndWhileTheTableCannotBeLockedMarksThemDeleted)
{
    const auto addThree = [&] {
        for (const char* category : {"Printer", "Network", "Email"})
            AddKB(category, "", "", "", "");
    };
    const std::string path = env.dir.str() + "/CBKB";
    // Record count and marks as the files hold them, read by another open.
    const auto records = [&] {
        // A separate engine instance reads the files by itself, so the result does not depend on
        // what the tested object holds in memory.
        CODE4 c4;
        DATA4* d4 = d4open(&c4, path.c_str());
        std::string marks;
        // On an empty table d4top does not return 0, so the loop is skipped and the result is "".
        for (int rc = d4top(d4); rc == 0; rc = d4skip(d4, 1))
            marks += d4deleted(d4) ? '*' : ' ';
        d4close(d4);
        return marks;
    };
    addThree();
    ASSERT_EQ(records(), "   ");
    {
        const std::string ready = env.dir.str() + "/ready", release = env.dir.str() + "/release";
        // Both pipes must exist before the child starts, since it opens them without creating
        // them.
        ASSERT_EQ(::mkfifo(ready.c_str(), 0600), 0);
        ASSERT_EQ(::mkfifo(release.c_str(), 0600), 0);
        qvtest::ChildProcess child(qvtest::ChildCommand("hold_append_lock", {path, ready, release}));
        char held = 0;
        const int in = ::open(ready.c_str(), O_RDONLY | O_CLOEXEC);
        // The child writes its byte after trying the lock, so once this read returns the lock is
        // in place, or '0' tells that it is not.
        ASSERT_EQ(::read(in, &held, 1), 1);
        ::close(in);
        const int out = ::open(release.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_EQ(held, '1');
        // The records stay, each marked deleted, and nothing is shown.
        EXPECT_EQ(kb.EmptyAll(), 1);
        ::close(out);
        // Waiting comes after the pipe is closed; the other way round the child would wait for the
        // close and the test for the child.
        EXPECT_EQ(child.Wait().exitCode, 0);
    }
    EXPECT_EQ(records(), "***");
    EXPECT_EQ(kb.Find(1), 1);
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_TRUE(env.engineMessages.empty());

    // With nobody else holding the table, nothing is left, marked or not; additions start again
    // at the first record and are found by their names.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(kb.EmptyAll(), 1);
        EXPECT_EQ(records(), "");
        EXPECT_EQ(kb.Find(1), 1);
        addThree();
        EXPECT_EQ(records(), "   ");
        kb.Buffer().Clear();
        std::strcpy(kb.Buffer().szNames[0], "Network");
        EXPECT_EQ(kb.Find(0), 0);
        // Network is the second addition, so number 2 shows that numbering began again at 1; had
        // three old records stayed, it would be 5.
        EXPECT_EQ(kb.CurrentRecNo(), 2);
    }
    EXPECT_TRUE(env.exits.empty());
}

} // namespace
