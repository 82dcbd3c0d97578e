// Numbers of new views and the creation of their files: the proposal of a scope, and a file
// that another desk took meanwhile, in this process and between two real processes.
#include "CViewDefFile.h"
#include "DataTestUtil.h"
#include "SystemSettings.h"
#include "ViewFiles.h"
#include "ViewNaming.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Checks how a new view gets its number and its file. NextFreeViewNumber proposes a number from a
// list of views, and CreateNewViewFile makes the file, moving to another number when the name is
// taken. The tests work with real files in a VIEWS folder of the test's own data directory. SetUp
// sets the technician ID to AB before a view is built, because personal file names start with it;
// global ones start with ~~~.
class ViewNamingTest : public ::testing::Test
{
protected:
    DataEnvironment env;
    fs::path views;

    void SetUp() override
    {
        views = env.dir / "VIEWS";
        fs::create_directories(views);
        std::strcpy(g_szCurTechID, "AB");
        InstallViewFileServices();
    }
    void TearDown() override { g_szCurTechID[0] = '\0'; }

    // Builds a complete standard view and then replaces its name, numbers and scope. The file name
    // follows from scope and number: global 1 gives ~~~001.VEW, personal 5 gives AB005.VEW.
    static ViewDefPtr View(const char* name, int number, bool global)
    {
        ViewDefPtr view = CViewFilter::NewViewDef();
        CViewDefFile().BuildStandardView(view.get(), 900);
        std::strcpy(view->szName, name);
        view->nViewNumber = number;
        view->bGlobal = global;
        view->nStandardNumber = -1;
        std::strcpy(view->szFileName, ViewFileNameFor(global ? 'G' : 'P', number).c_str());
        return view;
    }
    // A given fileName replaces the derived one, so the name on disk can disagree with the stored
    // number. A failed ASSERT leaves this helper but not the calling test.
    void WriteView(const char* name, int number, bool global, const char* fileName = nullptr)
    {
        ViewDefPtr view = View(name, number, global);
        if (fileName)
            std::strcpy(view->szFileName, fileName);
        ASSERT_EQ(CViewDefFile().WriteViewFile(view.get()), 1);
    }
    static std::string NameIn(const char* fileName)
    {
        char name[31] = {}, description[71] = {};
        int number = 0;
        // The marker text makes a file that can't be read fail a name comparison visibly, instead
        // of looking like a view without a name.
        return ReadViewHeader(fileName, name, description, number) ? name : "<unreadable>";
    }
};

TEST_F(ViewNamingTest, TheProposalIsTheSmallestFreeNumberBelow900)
{
    struct Case
    {
        const char* what;
        std::vector<int> numbers;
        int expected;
    };
    std::vector<int> all;
    for (int n = 1; n <= 899; ++n)
        all.push_back(n);
    std::vector<int> allButLast(all.begin(), all.end() - 1);
    // Numbers 1 to 899 count; anything outside is skipped, so {-5, 0, 1000, 1} leaves 2 as the
    // smallest free one. With all 899 taken the result is 900, which is no usable number, so a
    // caller has to test for it.
    const Case cases[] = {
        {"none on file", {}, 1},
        {"a gap", {1, 2, 4}, 3},
        {"standard views only", {900, 901, 902, 903, 904, 905, 906}, 1},
        {"numbers out of range ignored", {-5, 0, 1000, 1}, 2},
        {"only the last left", allButLast, 899},
        {"every number taken", all, 900},
    };
    for (const Case& c : cases) {
        ViewTreeList list;
        for (int n : c.numbers) {
            auto entry = std::make_unique<ViewTreeEntry>();
            entry->nNumber = n;
            list.push_back(std::move(entry));
        }
        // An empty pointer in the list must be skipped, not followed.
        list.push_back(nullptr);
        EXPECT_EQ(NextFreeViewNumber(list), c.expected) << c.what;
    }
}

TEST_F(ViewNamingTest, AScopeListsOnlyItsOwnFilesOfThreeDigits)
{
    WriteView("Mine", 5, false);
    WriteView("Four digits", 100, false, "AB1000.VEW");
    // The ID ABC also begins with AB. After the prefix comes C001, which is not three digits, so
    // the file stays out of AB's list.
    WriteView("Other tech", 1, false, "ABC001.VEW");
    WriteView("Lower case", 7, false, "ab007.vew");
    WriteView("Shared", 950, true);
    auto names = [](char scope) {
        std::vector<std::string> out;
        for (const auto& entry : ListViewsOfScope(scope))
            out.push_back(std::string(entry->szFileName) + "=" + std::to_string(entry->nNumber));
        return out;
    };
    // Letter case doesn't matter for the match, and the name is returned as it stands on disk.
    EXPECT_EQ(names('P'), (std::vector<std::string> {"AB005.VEW=5", "ab007.vew=7"}));
    EXPECT_EQ(names('G'), (std::vector<std::string> {"~~~950.VEW=950"}));
}

TEST_F(ViewNamingTest, ANumberTakenMeanwhileMovesTheNewViewToTheNextFreeOne)
{
    struct Case
    {
        const char* what;
        const char* existing; // the other desk's file
        bool global;
        const char* expectedFile;
        int expectedNumber;
    };
    // In the last case a file system that tells letter case apart would let both names exist side
    // by side, so the search for a taken name has to ignore case itself.
    const Case cases[] = {
        {"free number", nullptr, true, "~~~001.VEW", 1},
        {"global taken", "~~~001.VEW", true, "~~~002.VEW", 2},
        {"personal taken", "AB001.VEW", false, "AB002.VEW", 2},
        {"taken in another letter case", "~~~001.vew", true, "~~~002.VEW", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(views);
        fs::create_directories(views);
        std::string before;
        if (c.existing) {
            WriteView("First desk", 1, c.global, c.existing);
            // Kept to show below that the first desk's file is unchanged to the byte.
            before = qvtest::ReadFile(views / c.existing);
        }
        // Still carries number 1 and its file name, as proposed before the other desk's file
        // appeared. CreateNewViewFile changes both in the record when it has to move on.
        ViewDefPtr view = View("Second desk", 1, c.global);
        ASSERT_EQ(CreateNewViewFile(view.get()), 1);
        EXPECT_STREQ(view->szFileName, c.expectedFile);
        EXPECT_EQ(view->nViewNumber, c.expectedNumber);
        EXPECT_EQ(NameIn(c.expectedFile), "Second desk");
        if (c.existing) {
            EXPECT_EQ(qvtest::ReadFile(views / c.existing), before) << "the first file changed";
        }
        // Counts the directory entries, so a temporary file left behind would fail the test too.
        EXPECT_EQ(std::distance(fs::directory_iterator(views), fs::directory_iterator()),
                  c.existing ? 2 : 1);
    }
    EXPECT_TRUE(env.boxes.empty());
}

TEST_F(ViewNamingTest, WithEveryNumberTakenNoFileIsWrittenOver)
{
    // One image is built and its number patched for each file, which spares building 899 views.
    // The int32_t loop variable gives the memcpy its width.
    const std::string bytes = ViewFileImage(*View("Taken", 1, true));
    for (int32_t n = 1; n <= 899; ++n) {
        std::string file = bytes;
        std::memcpy(file.data() + offsetof(CViewDef, nViewNumber), &n, sizeof n);
        qvtest::WriteFile(views / ViewFileNameFor('G', n), file);
    }
    ViewDefPtr view = View("One too many", 5, true);
    EXPECT_EQ(CreateNewViewFile(view.get()), 0);
    ASSERT_EQ(env.boxes.size(), 1u);
    EXPECT_EQ(env.boxes[0].text, kAllViewNumbersInUse);
    // 900 is what the search returns when nothing is free; it must not become a file name.
    EXPECT_FALSE(fs::exists(views / "~~~900.VEW"));
    EXPECT_EQ(NameIn("~~~005.VEW"), "Taken");
}

TEST_F(ViewNamingTest, TwoProcessesCreatingAGlobalViewAtOnceEndWithTwoFiles)
{
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    pid_t children[2];
    const char* names[2] = {"Desk one", "Desk two"};
    for (int i = 0; i < 2; ++i) {
        children[i] = ::fork();
        ASSERT_GE(children[i], 0);
        // The child closes its write end at once: while any process holds one open, the read below
        // can't see the end of the pipe, and the child would wait for itself.
        if (children[i] == 0) {
            ::close(go[1]);
            // Nothing is ever written to the pipe; a read result of 0 means that the last write
            // end was closed.
            char byte;
            // Both start when the parent closes the pipe, so both name number 1.
            const bool started = ::read(go[0], &byte, 1) == 0;
            // The child leaves through _exit, so it runs neither TearDown nor the rest of the test
            // program, and reports through its exit code: 0 for a created file.
            ViewDefPtr view = View(names[i], 1, true);
            ::_exit(started && CreateNewViewFile(view.get()) == 1 ? 0 : 1);
        }
    }
    ::close(go[0]);
    ::close(go[1]);
    // Both children must have ended before the folder is looked at.
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::vector<std::string> files = FindViewFiles("~~~");
    EXPECT_EQ(files, (std::vector<std::string> {"~~~001.VEW", "~~~002.VEW"}));
    std::vector<std::string> seen = {NameIn("~~~001.VEW"), NameIn("~~~002.VEW")};
    // Either desk may win number 1, so the names are sorted before they are compared.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string> {"Desk one", "Desk two"}));
}

} // namespace
