// The solution tree built from the tickets and its ticket counts: the rebuild's tree and
// knowledge base, the failures that leave both as they were, the counts rolled up the levels,
// and the qvtool commands.
#include "CBKB.h"
#include "CBTick.h"
#include "CSettingsFile.h"
#include "MaintenanceRun.h"
#include "MaintenanceTestUtil.h"
#include "RebuildTree.h"
#include "SyncTestUtil.h"
#include "TreeCounts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

// One ticket row for AddTickets. Levels left out of the initializer are null pointers and end up
// as blank fields. Both members only borrow their text, so the strings must live until AddTickets
// has returned.
struct Ticket
{
    const char* number;
    const char* names[4];
    bool deleted = false;
};

// Tickets: 4 under A, 3 under B, 2 under C, one without classification, one deleted.
const std::vector<Ticket> kTickets = {
    {"000001", {"A", "P1", "S1", "R1"}},
    {"000002", {"A", "P1", "S1", "R1"}},
    {"000003", {"A", "P1", "S2"}},
    {"000004", {"A", "P2"}},
    {"000005", {"B", "Q1", "T1", "X"}},
    {"000006", {"B", "Q1", "T1", "X"}},
    {"000007", {"B", "Q2"}},
    {"000008", {"C"}},
    {"000009", {"C", "Z"}},
    {"000010", {}},
    {"000011", {"A", "P1"}, true},
};

class SolutionTreeTest : public ::testing::Test
{
protected:
    // Declared ahead of treeFile, whose initializer reads env.dir; members are initialized in
    // declaration order.
    SyncEnvironment env;
    std::filesystem::path treeFile = env.dir / "TREEFILE.KBT";

    void SetUp() override
    {
        ASSERT_EQ(CreateCBTICK((env.dir / "CBTICK").c_str()), 1);
        ASSERT_EQ(CreateCBKB((env.dir / "CBKB").c_str()), 1);
        SetTreeFilePath();
    }
    // The tree items and both table objects are process-wide, so they are released here, while the
    // folder of env still exists. Otherwise the next test would start with this test's tree and
    // open tables.
    void TearDown() override
    {
        FreeTreeItems();
        g_CBKB().CloseTable();
        g_CBTick().CloseTable();
    }

    // Writes the rows through a separate CODE4, so the code under test finds them on disk and not
    // in its own buffers. The ASSERTs in here end only this helper, not the test that called it.
    void AddTickets(const std::vector<Ticket>& tickets)
    {
        CODE4 c4;
        DATA4* d4 = d4open(&c4, (env.dir / "CBTICK").c_str());
        ASSERT_NE(d4, nullptr);
        for (const Ticket& t : tickets) {
            d4appendStart(d4, 0);
            // The record buffer can still hold the previous ticket, so it is blanked before the
            // fields are filled.
            d4blank(d4);
            f4assign(d4field(d4, "TICKETNR"), t.number);
            const char* fields[] = {"CATEGORY", "PRODUCT", "SYMPTOM", "RES_CODE"};
            // A null level is turned into an empty string. Ticket 000004 thus gets CATEGORY "A"
            // and PRODUCT "P2", with SYMPTOM and RES_CODE blank.
            for (int level = 0; level < 4; ++level)
                f4assign(d4field(d4, fields[level]), t.names[level] ? t.names[level] : "");
            ASSERT_EQ(d4append(d4), 0);
            // The appended record is the current one after d4append, so the deletion mark lands on
            // the ticket just written.
            if (t.deleted)
                d4delete(d4);
        }
        d4flush(d4);
        d4unlock(d4);
        d4close(d4);
    }

    // The tree file as "level:names/…:count" texts, loaded as the desk programs load it.
    std::vector<std::string> Tree()
    {
        FreeTreeItems();
        // An EXPECT, because ASSERT macros cannot be used in a function that returns a value.
        EXPECT_EQ(g_CBKB().LoadTreeFile(0), 1);
        std::vector<std::string> out;
        for (const auto& item : *g_ppTreeItems) {
            // Level n carries n + 1 names, so the level 2 item for A, P1, S2 with one ticket reads
            // "2:A/P1/S2:1".
            std::string text = std::to_string(item->nLevel) + ":";
            for (int level = 0; level <= item->nLevel; ++level)
                text += std::string(item->Name(level)) + (level < item->nLevel ? "/" : "");
            out.push_back(text + ":" + std::to_string(item->nTicketCount));
        }
        // Leaves no tree in memory, so the next load starts from the file again, and the check for
        // a null g_ppTreeItems after a call to Tree() relies on it.
        FreeTreeItems();
        return out;
    }
    // The knowledge base's live records as "names/…" texts, in record order.
    std::vector<std::string> KB()
    {
        std::vector<std::string> out;
        CBKB& kb = g_CBKB();
        // Without a tag the reads follow the record numbers, so the expected lists also pin the
        // order in which the rebuild wrote its records.
        kb.SelectTag(nullptr);
        // The first read passes 0 and the later ones 1. Any nonzero result ends the loop, so a
        // read error shows up as a list that is too short.
        for (int rc = kb.ReadNext(0); rc == 0; rc = kb.ReadNext(1)) {
            const KBRecord& r = kb.Buffer();
            // The "+text" suffix marks a record with a problem text or a first see-reference.
            // Rebuilt records are expected without it, which tells them apart from an older record
            // kept by a failed rebuild.
            out.push_back(std::string(r.szNames[0]) + "/" + r.szNames[1] + "/" + r.szNames[2] + "/"
                          + r.szNames[3] + (r.strProbText.empty() && !r.szSee1[0] ? "" : "+text"));
        }
        kb.CloseTable();
        return out;
    }
    // The recount, its progress texts kept in `shown`.
    std::vector<std::string> shown;
    // Returns 1 after a count and also when there was nothing to count, so a test has to look at
    // the tree file to learn whether counts were written.
    int Recount()
    {
        return ResetKBNumbering(
            g_CBSync(), [&](int, const std::string& text) { shown.push_back(text); }, 1, 1, 2);
    }
};

// Ten live tickets give eight records: 000001 and 000002 share one, as do 000005 and 000006. The
// unclassified ticket 000010 gives the blank "///" that sorts first, and the deleted 000011 gives
// nothing.
const std::vector<std::string> kRebuiltKB = {
    "///", "A/P1/S1/R1", "A/P1/S2/", "A/P2//", "B/Q1/T1/X", "B/Q2//", "C///", "C/Z//",
};

TEST_F(SolutionTreeTest, TheRebuildMakesOneRecordPerClassificationAndCountsRollUpTheLevels)
{
    AddTickets(kTickets);
    std::vector<std::string> steps;
    // The callback receives texts for several controls; those of the status line are the step
    // names whose order is checked below.
    const RebuildTreeResult result = RebuildTree([&](int control, const std::string& text) {
        if (control == kRebuildStatusLine)
            steps.push_back(text);
    });
    ASSERT_EQ(result.nResult, 1) << result.strFailedStep;
    // The order matters for failures: extract and sort come before the knowledge base is cleared,
    // so an error in either can still leave the old data alone.
    EXPECT_EQ(
        steps,
        (std::vector<std::string> {"Create Extract List", "Sort Extract File", "Clear KB database",
                                   "Load KB From Extract File", "Build List From KB", "Save List",
                                   "Free Memory", "Success"}));
    EXPECT_EQ(KB(), kRebuiltKB);
    // One extract record per live ticket, duplicates included; they are merged later, when the
    // knowledge base is loaded.
    EXPECT_EQ(qvtest::ReadFile(env.dir / "catfile.dat").size(), 10u * sizeof(CatFileRecord));
    // Parents come before their children, and levels without a record of their own are filled in:
    // no ticket is classified as just "A" or "A/P1", yet both have items. The blank record has
    // none, and the counts stay 0 until a recount.
    const std::vector<std::string> tree = {
        "0:A:0",    "1:A/P1:0", "2:A/P1/S1:0", "3:A/P1/S1/R1:0", "2:A/P1/S2:0",
        "1:A/P2:0", "0:B:0",    "1:B/Q1:0",    "2:B/Q1/T1:0",    "3:B/Q1/T1/X:0",
        "1:B/Q2:0", "0:C:0",    "1:C/Z:0",
    };
    EXPECT_EQ(Tree(), tree);

    ASSERT_EQ(Recount(), 1);
    // Each item counts its own tickets plus those below it. A/P1 gets 2 from S1 and 1 from S2, and
    // A adds the one of P2 to reach 4. Counting the deleted 000011 would make A/P1 4 and A 5.
    EXPECT_EQ(Tree(),
              (std::vector<std::string> {
                  "0:A:4",
                  "1:A/P1:3",
                  "2:A/P1/S1:2",
                  "3:A/P1/S1/R1:2",
                  "2:A/P1/S2:1",
                  "1:A/P2:1",
                  "0:B:3",
                  "1:B/Q1:2",
                  "2:B/Q1/T1:2",
                  "3:B/Q1/T1/X:2",
                  "1:B/Q2:1",
                  "0:C:2",
                  "1:C/Z:1",
              }));
    EXPECT_EQ(g_ppTreeItems, nullptr);

    // A second rebuild gives the same again: the old records are gone, neither doubled nor left
    // behind marked deleted.
    ASSERT_EQ(RebuildTree().nResult, 1);
    EXPECT_EQ(KB(), kRebuiltKB);
    EXPECT_EQ(Tree(), tree);
    CODE4 c4;
    DATA4* d4 = d4open(&c4, (env.dir / "CBKB").c_str());
    ASSERT_NE(d4, nullptr);
    // This count includes records marked deleted, which KB() would not list, so it fails if the
    // second rebuild merely marked the old records.
    EXPECT_EQ(d4recCountDo2(d4), static_cast<long>(kRebuiltKB.size()));
    code4close(&c4);
}

TEST_F(SolutionTreeTest, AFailedExtractOrSortLeavesTreeAndKnowledgeBaseAsTheyWere)
{
    // Enough tickets that the sort needs its work files.
    std::vector<Ticket> many;
    std::vector<std::string> numbers;
    for (int i = 0; i < 300; ++i)
        numbers.push_back(std::to_string(100000 + i));
    // A separate loop, because the tickets keep pointers into these strings. Taking c_str() while
    // the vector was still growing would leave pointers to moved strings.
    for (const std::string& n : numbers)
        many.push_back({n.c_str(), {"Printer", "Laser"}});
    AddTickets(many);
    // An entry no ticket could produce, with a see-reference so that KB() prints it as
    // "Old///+text". Finding it afterwards proves that the knowledge base was neither cleared nor
    // loaded anew.
    g_CBKB().Buffer().Clear();
    std::strcpy(g_CBKB().Buffer().szNames[0], "Old");
    std::strcpy(g_CBKB().Buffer().szSee1, "kept");
    ASSERT_EQ(g_CBKB().AddRec(), 0);
    g_CBKB().CloseTable();
    const std::string oldTree(207, '\0');
    qvtest::WriteFile(treeFile, oldTree);

    // One way to make a step fail and the way to undo it. The lambdas capture the test's locals by
    // reference, so the cases must not outlive this scope.
    struct Case
    {
        const char* name;
        std::function<void()> breakIt, mendIt;
        const char* failedStep;
    };
    // Copied before any case changes the environment, since the pointer from getenv need not
    // survive setenv. An empty text stands for an unset variable, and mendIt then unsets it again.
    const std::string tmp = getenv("TMPDIR") ? getenv("TMPDIR") : "";
    // A non-empty directory at the extract's name keeps the file from being created. A TMPDIR
    // naming a folder that does not exist keeps the sort from making its work files.
    const Case cases[] = {
        {"extract", [&] { std::filesystem::create_directories(env.dir / "catfile.dat" / "x"); },
         [&] { std::filesystem::remove_all(env.dir / "catfile.dat"); }, "Create Extract List"},
        {"sort", [&] { setenv("TMPDIR", (env.dir / "missing").c_str(), 1); },
         [&] {
             if (tmp.empty())
                 unsetenv("TMPDIR");
             else
                 setenv("TMPDIR", tmp.c_str(), 1);
         },
         "Sort Extract File"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.breakIt();
        // A sort buffer smaller than the extract, so that the sort needs its work files.
        const RebuildTreeResult result = RebuildTree({}, 50000);
        // Undone before the checks, so that the next case and the final rebuild run in a working
        // environment whatever the checks find.
        c.mendIt();
        EXPECT_EQ(result.nResult, 0);
        EXPECT_EQ(result.strFailedStep, c.failedStep);
        EXPECT_EQ(KB(), std::vector<std::string> {"Old///+text"});
        EXPECT_EQ(qvtest::ReadFile(treeFile), oldTree);
    }
    // With the causes gone the same directory rebuilds normally: 300 equal tickets collapse into
    // one record, which needs two tree items.
    ASSERT_EQ(RebuildTree().nResult, 1);
    EXPECT_EQ(Tree(), (std::vector<std::string> {"0:Printer:0", "1:Printer/Laser:0"}));
}

TEST_F(SolutionTreeTest, AnEarlierLongerExtractIsReplacedWhole)
{
    // Left by a rebuild over more tickets: none of it may outlive the new extract.
    qvtest::WriteFile(env.dir / "catfile.dat", std::string(30 * sizeof(CatFileRecord), 'x'));
    AddTickets(kTickets);
    ASSERT_EQ(RebuildTree().nResult, 1);
    // Thirty records' worth of bytes must shrink to ten. Leftover bytes behind the new extract
    // would otherwise be taken for classifications by the sort and the load.
    EXPECT_EQ(qvtest::ReadFile(env.dir / "catfile.dat").size(), 10u * sizeof(CatFileRecord));
    EXPECT_EQ(KB(), kRebuiltKB);
}

TEST(TreeCountsTest, SumsStopAt65535InsteadOfWrapping)
{
    TreeItemList items;
    // Takes one character per level as that level's name, so "APS" at level 2 becomes A, P, S. The
    // names must have at least level + 1 characters.
    const auto add = [&](int level, const char* names, uint16_t count) {
        auto item = std::make_unique<SolutionTreeItem>();
        for (int k = 0; k <= level; ++k)
            item->SetName(k, std::string(1, names[k]));
        item->nLevel = static_cast<int8_t>(level);
        item->nTicketCount = count;
        items.push_back(std::move(item));
    };
    add(0, "A", 10);
    add(1, "AP", 65000);
    add(2, "APS", 600);
    add(1, "AQ", 1);
    add(0, "B", 2);
    add(1, "BR", 3);
    // AP becomes 65000 + 600 = 65600 and stops at 65535, where 16 bits would wrap to 64. A then
    // adds 10, the capped 65535 and 1, and stops there too. B gets 2 + 3 = 5, and items without
    // children keep their counts.
    RollUpTreeCounts(items);
    std::vector<int> counts;
    for (const auto& item : items)
        counts.push_back(item->nTicketCount);
    EXPECT_EQ(counts, (std::vector<int> {65535, 65535, 600, 1, 5, 3}));
}

TEST_F(SolutionTreeTest, TheRecountOfAnEmptyTicketTableOrWithoutTreeChangesNothing)
{
    // A missing tree file counts as success for the caller; the message box is the one sign that
    // nothing was counted.
    EXPECT_EQ(Recount(), 1); // no tree file: quietly done
    ASSERT_EQ(env.boxes.size(), 1u);
    EXPECT_EQ(env.boxes[0].text, "Can not open treefile (" + treeFile.string() + ").");
    FreeTreeItems();

    TreeFileRecord record {};
    std::strcpy(record.szNames[0], "A");
    // A nonzero count, so that a recount writing zeros for the empty ticket table would change the
    // file and fail the byte comparison.
    record.nTicketCount = 5;
    const std::string bytes(reinterpret_cast<const char*>(&record), sizeof record);
    qvtest::WriteFile(treeFile, bytes);
    env.boxes.clear();
    EXPECT_EQ(Recount(), 1);
    std::vector<std::string> texts;
    for (const auto& box : env.boxes)
        texts.push_back(box.text);
    EXPECT_EQ(texts, (std::vector<std::string> {"Ticket File is Empty", "Ticket file is empty"}));
    EXPECT_EQ(qvtest::ReadFile(treeFile), bytes);
}

TEST_F(SolutionTreeTest, OnlyTheSupervisorsResyncRecountsTheTreeAndOnlyTheDesksWritesUsersFle)
{
    ASSERT_EQ(CreateCBUSER((env.dir / "CBUSER").c_str()), 1);
    env.Append("CBUSER", {{"NAME", "Ann"}, {"USERNUMBER", "000001"}, {"STATUS", "A"}});
    AddTickets(kTickets);
    ASSERT_EQ(RebuildTree().nResult, 1);
    // The tree as rebuilt, with zero counts. It is put back before each case, so a count left by
    // the case before cannot pass for a new one.
    const std::string uncounted = qvtest::ReadFile(treeFile);
    const std::filesystem::path usersFile = env.dir / "users.fle";

    struct Case
    {
        const char* name;
        bool supervisor;
        int useTree;
        bool recounted;
        bool writesUsersFile;
    };
    // The desk's last: the supervisor's variant ends with the run that needed it.
    const Case cases[] = {
        {"the supervisor's with the tree on", true, 1, true, false},
        {"the supervisor's with the tree off", true, 0, false, false},
        {"the desk's with the tree on", false, 1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qvtest::WriteFile(treeFile, uncounted);
        // A users.fle from an earlier case would make the existence check below meaningless.
        std::filesystem::remove(usersFile);
        g_SystemSettings.bUseSolutionTree = static_cast<uint8_t>(c.useTree);
        g_SystemSettings.cUserCanFileTickets = 'Y';
        std::snprintf(g_SystemSettings.szHelpRequestDir, sizeof g_SystemSettings.szHelpRequestDir,
                      "%s", env.dir.str().c_str());
        // Memory and settings file now hold the same switches, so the outcome does not depend on
        // which of them a resync goes by.
        ASSERT_EQ(g_SettingsFile().Write(), 1);
        const int result = c.supervisor ? SupervisorResync(g_CBSync(), {}) : g_CBSync().Resync();
        ASSERT_EQ(result, 1);
        // The first item is enough: A shows 4 after a recount and 0 without one. Where no recount
        // is due, the whole file is compared instead.
        if (c.recounted)
            EXPECT_EQ(Tree().front(), "0:A:4");
        else
            EXPECT_EQ(qvtest::ReadFile(treeFile), uncounted);
        EXPECT_EQ(std::filesystem::exists(usersFile), c.writesUsersFile);
    }
}

TEST_F(SolutionTreeTest, QvtoolRebuildsTheTreeAndExtractsTheLog)
{
    AddTickets(kTickets);
    // The tool runs as its own process, so KB() and Tree() below see just what it left on disk,
    // not state shared with this program.
    const auto rebuilt = qvtest::RunProcess({QV_QVTOOL, "rebuild-tree", env.dir.str()});
    ASSERT_EQ(rebuilt.exitCode, 0) << rebuilt.output;
    EXPECT_EQ(KB(), kRebuiltKB);
    EXPECT_EQ(Tree().size(), 13u);

    // A missing folder argument is a usage error with exit code 2, distinct from the 0 of a
    // finished run.
    const auto usage = qvtest::RunProcess({QV_QVTOOL, "rebuild-tree"});
    EXPECT_EQ(usage.exitCode, 2);
    const auto extracted = qvtest::RunProcess({QV_QVTOOL, "extract-log", env.dir.str(), "--clear"});
    ASSERT_EQ(extracted.exitCode, 0) << extracted.output;
    EXPECT_NE(extracted.output.find("Log extracted to"), std::string::npos);
    EXPECT_EQ(qvtest::ReadFile(env.dir / "LOG.TXT"), "");
}

} // namespace
