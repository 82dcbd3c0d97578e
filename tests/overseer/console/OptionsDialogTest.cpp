// The Options dialog over a demo directory: what reaches ISHDR.FLE on OK and Cancel, the page
// tree, and the switch, template, description, user-defined field, user-entered ticket and
// priority pages.
#include "OptionsDialog.h"
#include "OptionsSteps.h"
#include "CBTech.h"
#include "CEditListCtrl.h"
#include "CRtfEditCtrl.h"
#include "CSettingsFile.h"
#include "DeskPaths.h"
#include "FileIo.h"
#include "OptionsPages.h"
#include "Screenshot.h"
#include "ScriptedUi.h"
#include "SettingsEdit.h"
#include "ShellRecorder.h"
#include "SupervisorSession.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

using namespace optionsteps;

namespace {

using namespace qv::overseer;

// Edits the settings block through the pages of the Options dialog and compares what lands in the
// settings file with g_SystemSettings in memory, often byte by byte at fixed offsets. A test
// usually prepares the block with Store, opens a COptionsRun at a page, calls InitDialog, sets
// controls by number and ends with Ok or Cancel. A page stores into g_SystemSettings when it is
// left, so edits reach memory before they reach the file; OK then writes them and Cancel puts
// memory back. Two tests fork a child that plays another program writing the same file.
std::string FileBytes(const std::string& path)
{
    std::string bytes;
    EXPECT_TRUE(qv::data::ReadWholeFile(path, bytes)) << path;
    return bytes;
}

// The offsets at which two blocks differ.
std::vector<size_t> Differences(const std::string& a, const std::string& b)
{
    // Compares only the length both blocks share, so a difference in size is not reported. "abc"
    // against "axcd" gives {1}.
    std::vector<size_t> out;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            out.push_back(i);
    return out;
}

// Points the global folders at the demo directory and reads the block before each test, so that
// memory and file start out equal. A test that scripts boxes through ui need not check that they
// appeared; TearDown does.
class OptionsTest : public SupervisorTest
{
protected:
    qvtest::ScriptedUi ui;
    qvtest::ShellRecorder shell;
    std::string settingsPath;

    void SetUp() override
    {
        SupervisorTest::SetUp();
        // The base SetUp comes first because dataDir is its member. The folders are set before the
        // settings path is asked for and the block is read.
        DataEnvironment::SetFolder(g_szDataDir, dataDir);
        DataEnvironment::SetFolder(g_szTableDir, dataDir);
        g_CBSync().SetFolder(dataDir);
        FillPanelColours(false);
        settingsPath = CSettingsFile::FilePath();
        ASSERT_EQ(g_SettingsFile().Read(), 1);
    }
    void TearDown() override
    {
        EXPECT_TRUE(ui.Done()) << "a scripted box was not shown";
        g_CBTech().CloseTable(); // the technician lists opened it
        SupervisorTest::TearDown();
    }


};

// ---- what reaches the file

TEST_F(OptionsTest, UntickingUseEmailThenOkChangesOnlyItsByte)
{
    Store([](SystemSettings& s) { s.bUseEmail = 1; });
    // Taken after Store, so that only what the dialog changes shows up as a difference.
    const std::string before = FileBytes(settingsPath);
    COptionsRun run(nullptr, 1);
    run.Dialog().InitDialog();
    ASSERT_EQ(CurrentId(run), 1);
    run.Page(1)->Item<QCheckBox>(3013)->setChecked(false);
    Ok(run);
    // The braces make a list holding the single offset 494, not 494 elements. The check therefore
    // says that this byte changed and no other did.
    EXPECT_EQ(Differences(before, FileBytes(settingsPath)), std::vector<size_t> {494});
    EXPECT_EQ(g_SystemSettings.bUseEmail, 0);
    // Every desk program is told to read the block again.
    for (const char* id : {"ADM", "JD", "MS"})
        EXPECT_EQ(g_CBSync().IsHeaderUpdated(id), 1) << id;
}

TEST_F(OptionsTest, CancelAfterEditsOnTwoPagesLeavesFileAndMemoryAsBefore)
{
    // Escalation is switched on so that showing the priority page has something to clear, which
    // Cancel must then bring back.
    Store([](SystemSettings& s) {
        s.bUseEmail = 1;
        s.aPriorityRules[1].bEscalate = 1;
    });
    const std::string before = FileBytes(settingsPath);
    COptionsRun run(nullptr, 1);
    run.Dialog().InitDialog();
    run.Page(1)->Item<QCheckBox>(3013)->setChecked(false);
    ShowPage(run, 32); // Operations stores on the way out; the priority page clears escalation
    run.Page(32)->SetDlgItemText(CPriorityPage::IDC_NAME, QStringLiteral("Rush"));
    // Leaving page 32 is what stores "Rush" into memory; the checks below depend on it.
    ShowPage(run, 41);
    ASSERT_EQ(g_SystemSettings.bUseEmail, 0); // pages read each other's values meanwhile
    ASSERT_EQ(std::string(g_SystemSettings.aPriorities[1].szDescription), "Rush");
    Cancel(run);
    EXPECT_EQ(FileBytes(settingsPath), before);
    // The whole block is compared as raw bytes with the file, so a field no check names must be
    // restored too. This also requires the file to be exactly as long as the structure.
    const std::string memory(reinterpret_cast<const char*>(&g_SystemSettings),
                             sizeof g_SystemSettings);
    EXPECT_EQ(memory, before);
    EXPECT_EQ(g_CBSync().IsHeaderUpdated("JD"), 0);
}

TEST_F(OptionsTest, AByteAnotherProgramChangedMeanwhileSurvivesOk)
{
    Store([](SystemSettings& s) {
        s.bUseEmail = 1;
        std::strcpy(s.szOrganization, "Old Name");
    });
    COptionsRun run(nullptr, 1);
    run.Dialog().InitDialog();
    // A desk program rewrites the block while the dialog is open.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string bytes;
        if (!qv::data::ReadWholeFile(settingsPath, bytes))
            _exit(2);
        // Both names have eight characters, so the terminator already in the block still ends the
        // new one.
        std::memcpy(bytes.data() + offsetof(SystemSettings, szOrganization), "New Name", 8);
        bytes[offsetof(SystemSettings, bUseTimer)] = 1;
        _exit(qv::data::ReplaceFileContents(settingsPath, bytes) ? 0 : 3);
    }
    int status = 0;
    // Waiting here puts the other program's write before OK, so OK meets a file that has changed
    // since the dialog opened.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    run.Page(1)->Item<QCheckBox>(3013)->setChecked(false);
    Ok(run);
    const std::string after = FileBytes(settingsPath);
    // OK may write only what the dialog changed: the name and the timer switch keep the child's
    // values, while the e-mail byte takes the user's.
    EXPECT_EQ(after.substr(offsetof(SystemSettings, szOrganization), 8), "New Name");
    EXPECT_EQ(after[offsetof(SystemSettings, bUseTimer)], 1);
    EXPECT_EQ(after[offsetof(SystemSettings, bUseEmail)], 0);
    // Memory takes over the other program's change as well, not just the file.
    EXPECT_EQ(std::string(g_SystemSettings.szOrganization), "New Name");
}

TEST_F(OptionsTest, ACommitWaitsForAWriterThatHoldsTheFileLock)
{
    Store([](SystemSettings& s) { s.bUseEmail = 1; });
    // Begun before the field changes, so that the change counts as part of this edit.
    CSettingsEdit edit;
    g_SystemSettings.bUseEmail = 0;
    // Two pipes fix the order: on the first the child reports that it holds the lock, on the
    // second the parent lets it go on. Without them Commit could run before the lock was taken and
    // the test would pass without any waiting.
    int locked[2], go[2];
    ASSERT_EQ(pipe(locked), 0);
    ASSERT_EQ(pipe(go), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Another program takes the lock, rewrites the block and lets go only when it ends.
        const int fd = ::open(settingsPath.c_str(), O_RDWR);
        // The zeroed start and length cover the whole file, and this kind of lock needs the
        // process id to be zero.
        struct flock fl = {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        // F_OFD_SETLK fails at once if the lock is taken, where a waiting call would block. The
        // lock belongs to the open descriptor, which is left open on purpose, so it ends only when
        // the child exits.
        if (fd < 0 || ::fcntl(fd, F_OFD_SETLK, &fl) != 0)
            _exit(2);
        char c = 'L';
        if (write(locked[1], &c, 1) != 1 || read(go[0], &c, 1) != 1)
            _exit(3);
        std::string bytes;
        if (!qv::data::ReadWholeFile(settingsPath, bytes))
            _exit(4);
        bytes[offsetof(SystemSettings, szOrganization)] = 'Z';
        _exit(qv::data::ReplaceFileContents(settingsPath, bytes) ? 0 : 5);
    }
    char c = 0;
    // Blocks until the child holds the lock.
    ASSERT_EQ(read(locked[0], &c, 1), 1);
    // Sent before Commit, because Commit waits for the lock and the child gives that up only after
    // it has been told to go on.
    ASSERT_EQ(write(go[1], &c, 1), 1);
    EXPECT_TRUE(edit.Commit());
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int fd : {locked[0], locked[1], go[0], go[1]})
        ::close(fd);
    const std::string after = FileBytes(settingsPath);
    // Both changes must be there. A Commit that had read the file before getting the lock would
    // write the old first letter back over the Z.
    EXPECT_EQ(after[offsetof(SystemSettings, szOrganization)], 'Z');
    EXPECT_EQ(after[offsetof(SystemSettings, bUseEmail)], 0);
}

TEST_F(OptionsTest, AFailedWriteIsReported)
{
    CSettingsEdit edit;
    // Flipping the bit makes a difference to save whatever value the demo block holds.
    g_SystemSettings.bUseEmail ^= 1;
    // A folder where the file should be cannot be locked or replaced.
    std::filesystem::remove(settingsPath);
    std::filesystem::create_directory(settingsPath);
    EXPECT_FALSE(edit.Commit());
    // Must hold before the first box is read below.
    ASSERT_EQ(env.boxes.size(), 1u);
    EXPECT_EQ(env.boxes[0].text, "Unable to save the settings to " + settingsPath + ".");
}

// ---- the switch pages

TEST_F(OptionsTest, SwitchPagesLoadAndStoreTheirBytes)
{
    // One round trip: stored prepares the block, check runs on the page once it is shown, and
    // expected is read back from the file and not from memory.
    struct Case
    {
        const char* name;
        std::function<void(SystemSettings&)> stored;
        int pageId;
        std::function<void(CSAPrefsSubDlg&)> check; // what the page shows, and the user's edit
        std::vector<std::pair<size_t, uint8_t>> expected; // in the file after OK
    };
    const Case cases[] = {
        {"New Line Before is inverted: byte 0 shows ticked, clearing stores 1",
         [](SystemSettings& s) { s.bStampNoLineBefore = 0; },
         41,
         [](CSAPrefsSubDlg& p) {
             // The stored byte means "no line before", so 0 shows as ticked and clearing the box
             // stores 1 at offset 518.
             EXPECT_EQ(p.IsDlgButtonChecked(3093), BST_CHECKED);
             p.CheckDlgButton(3093, BST_UNCHECKED);
         },
         {{518, 1}}},
        {"New Line After, Include Time and Default to Assigned Tech are inverted too",
         [](SystemSettings& s) {
             s.bStampNoLineAfter = 1;
             s.bStampNoTime = 0;
             s.bNotDefaultAssignedTech = 1;
         },
         41,
         [](CSAPrefsSubDlg& p) {
             // The same inversion in both directions: the stored 1, 0, 1 show as unticked, ticked,
             // unticked, and after each box is turned over the file holds 0, 1, 0.
             EXPECT_EQ(p.IsDlgButtonChecked(3094), BST_UNCHECKED);
             EXPECT_EQ(p.IsDlgButtonChecked(3095), BST_CHECKED);
             EXPECT_EQ(p.IsDlgButtonChecked(3084), BST_UNCHECKED);
             p.CheckDlgButton(3094, BST_CHECKED);
             p.CheckDlgButton(3095, BST_UNCHECKED);
             p.CheckDlgButton(3084, BST_CHECKED);
         },
         {{519, 0}, {520, 1}, {523, 0}}},
        {"an initial tab of 7 selects no button and is kept",
         [](SystemSettings& s) { s.nInitialTicketTab = 7; },
         41,
         [](CSAPrefsSubDlg& p) {
             // The five buttons stand for the values 0 to 4, so 7 matches none. Storing with no
             // button selected must leave the 7 alone and not fall back to 0.
             for (int id = 3087; id <= 3091; ++id)
                 EXPECT_EQ(p.IsDlgButtonChecked(id), BST_UNCHECKED) << id;
         },
         {{533, 7}}},
        {"the initial tab follows the selected button",
         [](SystemSettings& s) { s.nInitialTicketTab = 1; },
         41,
         [](CSAPrefsSubDlg& p) {
             EXPECT_EQ(p.IsDlgButtonChecked(3088), BST_CHECKED);
             // The value is the button's distance from 3087: the stored 1 selects 3088, and
             // choosing 3090 stores 3.
             p.Item<QRadioButton>(3090)->setChecked(true);
         },
         {{533, 3}}},
        {"neither tree nor flat lists: flat lists are switched on",
         [](SystemSettings& s) {
             // With both switches off the page ticks flat lists by itself; no edit is made, yet OK
             // stores the 1 at offset 504.
             s.bUseSolutionTree = 0;
             s.bUseFlatLists = 0;
         },
         1,
         [](CSAPrefsSubDlg& p) { EXPECT_EQ(p.IsDlgButtonChecked(3018), BST_CHECKED); },
         {{503, 0}, {504, 1}}},
        {"hidden Assign By boxes are stored from their state",
         [](SystemSettings& s) {
             s.bAutoEquipmentNumbers = 1;
             s.bAssignByType = 0;
             s.bAssignByModel = 1;
         },
         44,
         [](CSAPrefsSubDlg& p) {
             // A click and not setChecked, so that the page reacts as it does to the user and
             // hides the two boxes.
             p.Item<QCheckBox>(3138)->click(); // cleared: both hide
             EXPECT_FALSE(p.Item<QWidget>(3900)->isVisibleTo(&p));
             EXPECT_FALSE(p.Item<QWidget>(3901)->isEnabled());
             // Set while hidden. The file must still follow them, with 0 at offset 784 and 1 at
             // 783, and not keep what was stored before.
             p.CheckDlgButton(3900, BST_UNCHECKED);
             p.CheckDlgButton(3901, BST_CHECKED);
         },
         {{496, 0}, {784, 0}, {783, 1}}},
        {"plain user and location switches",
         [](SystemSettings& s) { s.bUseUserMap = 0; },
         42,
         [](CSAPrefsSubDlg& p) { p.CheckDlgButton(3129, BST_CHECKED); },
         {{529, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Store(c.stored);
        COptionsRun run(nullptr, c.pageId);
        run.Dialog().InitDialog();
        c.check(*run.Page(c.pageId));
        Ok(run);
        const std::string after = FileBytes(settingsPath);
        // char may be signed, so the byte is converted before it is compared with an unsigned
        // value.
        for (const auto& [offset, value] : c.expected)
            EXPECT_EQ(static_cast<uint8_t>(after[offset]), value) << "offset " << offset;
    }
}

TEST_F(OptionsTest, FlatListsForcedOnAndEscalationClearedHoldAfterOkButNotAfterCancel)
{
    Store([](SystemSettings& s) {
        s.bUseSolutionTree = 0;
        s.bUseFlatLists = 0;
        s.aPriorityRules[0].bEscalate = 1;
    });
    {
        COptionsRun run(nullptr, 1);
        run.Dialog().InitDialog();
        // Leaving page 1 stores the forced flat lists, and showing page 31 clears escalation.
        // Neither is an edit by the user, but both are in memory from here on.
        ShowPage(run, 31);
        EXPECT_EQ(g_SystemSettings.bUseFlatLists, 1);
        EXPECT_EQ(g_SystemSettings.aPriorityRules[0].bEscalate, 0);
        Cancel(run);
        // Cancel takes back the values the pages changed by themselves along with the user's
        // edits.
        EXPECT_EQ(g_SystemSettings.bUseFlatLists, 0);
        EXPECT_EQ(g_SystemSettings.aPriorityRules[0].bEscalate, 1);
    }
    // The same two changes again, with the pages visited in the opposite order, and this time kept
    // by OK.
    COptionsRun run(nullptr, 31);
    run.Dialog().InitDialog();
    ShowPage(run, 1);
    Ok(run);
    const std::string after = FileBytes(settingsPath);
    EXPECT_EQ(after[504], 1);
    // The offset of the array plus that of the field inside a record reaches rule 0; a later rule
    // would need its index times the record size added.
    EXPECT_EQ(
        after[offsetof(SystemSettings, aPriorityRules) + offsetof(PriorityRuleRecord, bEscalate)],
        0);
}

TEST_F(OptionsTest, PagesNeverShownAreNotStored)
{
    Store([](SystemSettings& s) { s.bUseEmail = 1; });
    COptionsRun run(nullptr, 41);
    run.Dialog().InitDialog();
    Ok(run);
    // The page has no controls yet. If OK stored it all the same, there would be no tick to read
    // and the e-mail switch could not be relied on to stay 1.
    EXPECT_FALSE(run.Page(1)->HasWindow());
    EXPECT_EQ(g_SystemSettings.bUseEmail, 1);
}

// ---- the dialog and its tree

TEST_F(OptionsTest, TheDialogOpensAtTheStartPageOrAtGeneralOptions)
{
    // A start page of -1 means none was asked for and leads to page 0.
    const struct
    {
        int startPage;
        int shown;
        const char* caption;
    } cases[]
        = {{-1, 0, "General Options"}, {62, 62, "Location"}, {133, 133, "User-entered Tickets"}};
    for (const auto& c : cases) {
        COptionsRun run(nullptr, c.startPage);
        run.Dialog().InitDialog();
        EXPECT_EQ(CurrentId(run), c.shown) << c.startPage;
        EXPECT_EQ(run.Dialog().CaptionBar()->Text(), QString::fromLatin1(c.caption));
        EXPECT_EQ(run.Dialog().Tree()->currentItem()->text(0), QString::fromLatin1(c.caption));
        Cancel(run);
    }
}

TEST_F(OptionsTest, TreeHoldsEveryPageWithCaptionsFromTheBlock)
{
    Store([](SystemSettings& s) {
        std::strcpy(s.aPriorities[1].szDescription, "High");
        // The whole name is cleared, so the caption has to come from the number: quick ticket 3 is
        // page 73 and shows "Quick Ticket 3", while number 4 has a name and shows that.
        std::memset(s.QuickTicket(3).szName, 0, sizeof s.QuickTicket(3).szName);
        std::strcpy(s.QuickTicket(4).szName, "Printer jam");
        std::memset(s.aSecurityLevels[4].szName, 0, sizeof s.aSecurityLevels[4].szName);
    });
    COptionsRun run;
    run.Dialog().InitDialog();
    EXPECT_EQ(run.Dialog().Pages().size(), 67u);
    // Page ids follow the index into the block: priority 1 is page 32, quick ticket 4 is page 74
    // and security level 4 is page 105.
    const struct
    {
        int pageId;
        const char* caption;
    } cases[] = {{32, "Priority 'High'"},
                 {73, "Quick Ticket 3"},
                 {74, "Printer jam"},
                 {105, "Level 4"},
                 {131, "Templates"}};
    for (const auto& c : cases) {
        // Without the flag a page missing from the tree would pass unnoticed, since its caption
        // would never be compared.
        bool found = false;
        for (const auto& page : run.Dialog().Pages())
            if (page->nPageId == c.pageId) {
                found = true;
                EXPECT_EQ(page->pTreeItem->text(0), QString::fromLatin1(c.caption)) << c.pageId;
            }
        EXPECT_TRUE(found) << c.pageId;
    }
    // Building the captions leaves the block as it was.
    EXPECT_EQ(g_SystemSettings.aSecurityLevels[4].szName[0], '\0');
    Cancel(run);
}

TEST_F(OptionsTest, HelpOpensThePageTopicAndNothingOnADescription)
{
    const auto help = std::filesystem::path(dataDir) / "help";
    std::filesystem::create_directories(help);
    std::ofstream(help / "Quorvane_Version_8.htm") << "<html></html>";
    const struct
    {
        int pageId;
        int context; // 0: no help
    } cases[] = {{0, 0},      {1, 12032},  {41, 12038}, {42, 12035},  {43, 12036},
                 {44, 12039}, {31, 12006}, {61, 12051}, {131, 12033}, {133, 12034}};
    for (const auto& c : cases) {
        COptionsRun run(nullptr, c.pageId);
        run.Dialog().InitDialog();
        // The recorder keeps its entries across the rows, so each row checks the growth of the
        // list and not its size.
        const size_t before = shell.opened.size();
        run.Dialog().Item<QPushButton>(CPrefsDlg::IDC_HELP_BUTTON)->click();
        if (c.context == 0) {
            EXPECT_EQ(shell.opened.size(), before) << c.pageId;
        } else {
            ASSERT_EQ(shell.opened.size(), before + 1) << c.pageId;
            // The topic number travels as the fragment of the opened address.
            EXPECT_EQ(shell.opened.back().fragment(), QString::number(c.context)) << c.pageId;
        }
        Cancel(run);
    }
}

// A page that refuses to be left while told to.
class RefusingPage : public CSAPrefsSubDlg
{
public:
    RefusingPage() : CSAPrefsSubDlg(999) { }
    bool OnInitDialog() override
    {
        AddControl<QLineEdit>(100, 10, 10, 100, 12);
        return true;
    }
    // Counted so that the test can tell a page that was loaded again from one that was merely left
    // on show.
    int LoadPage(const QString&) override
    {
        ++loads;
        return 1;
    }
    // 0 means the page will not be left; 1 means it has stored its values.
    int StorePage(int) override { return refuse ? 0 : 1; }
    bool refuse = false;
    int loads = 0;
};

TEST_F(OptionsTest, ARefusingPageKeepsTheSelectionAndOkActivatesIt)
{
    // The dialog borrows its pages, which go first.
    CPrefsDlg dlg;
    // Both carry the same id, so this test addresses pages by their index in the dialog, which is
    // what SelectPage and CurrentPage use.
    CSAPrefsSubDlg first(133), last(133);
    RefusingPage refusing;
    {
        ASSERT_TRUE(dlg.AddPage(0, &first, QStringLiteral("First")));
        ASSERT_TRUE(dlg.AddPage(1, &refusing, QStringLiteral("Refusing")));
        ASSERT_TRUE(dlg.AddPage(2, &last, QStringLiteral("Last")));
        dlg.m_nStartPageId = 1;
        dlg.InitDialog();
        // Once the dialog is initialised its set of pages is fixed and a late one is turned down.
        EXPECT_FALSE(dlg.AddPage(3, &last, QStringLiteral("Late")));
        dlg.show();
        // focusWidget reports a widget only while its window is the active one.
        QApplication::setActiveWindow(&dlg);
        QLineEdit* edit = refusing.Item<QLineEdit>(100);
        edit->setFocus();

        refusing.refuse = true;
        // A refusal must leave everything in place: the current page, the marked tree item, the
        // visible page and the keyboard focus.
        dlg.SelectPage(2);
        EXPECT_EQ(dlg.CurrentPage(), 1);
        EXPECT_EQ(dlg.Tree()->currentItem(), dlg.Pages()[1]->pTreeItem);
        EXPECT_TRUE(refusing.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), edit);

        refusing.refuse = false;
        dlg.SelectPage(2);
        ASSERT_EQ(dlg.CurrentPage(), 2);
        EXPECT_FALSE(refusing.isVisible());
        EXPECT_EQ(dlg.CaptionBar()->Text(), QStringLiteral("Last"));

        // The refusing page has been left and is hidden by now, so OK meets the refusal on a page
        // the user is not looking at.
        refusing.refuse = true;
        const int loads = refusing.loads;
        // OK stores each page that was shown. The refusal stops it, brings page 1 back to the
        // front and loads it once more, and the dialog stays open.
        dlg.OnOK();
        EXPECT_FALSE(dlg.IsEnded());
        EXPECT_EQ(dlg.CurrentPage(), 1);
        EXPECT_EQ(refusing.loads, loads + 1);
        EXPECT_FALSE(first.HasWindow()) << "a page never shown is never created";

        // Esc closes neither the dialog nor a page.
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QTest::keyClick(edit, Qt::Key_Escape);
        EXPECT_FALSE(dlg.IsEnded());
        EXPECT_TRUE(refusing.isVisible());

        refusing.refuse = false;
        dlg.OnOK();
        EXPECT_EQ(dlg.ModalResult(), IDOK);
    }
}

TEST_F(OptionsTest, TheUdfSwitchOpensOptionsAtItsPage)
{
    auto app = std::make_unique<CSupervisorApp>();
    // The login has to be scripted first, because InitInstance asks for it.
    AnswerLogin("ADM", "");
    ASSERT_TRUE(app->InitInstance());
    // Neither a page nor the -1 for no page, so a dialog that never opened cannot pass for one
    // that did.
    int shown = -2;
    // Stands in for the real modal run, which would block the test: it opens the dialog at the
    // requested page, notes which one is shown and cancels.
    SetSupervisorDialog(SupervisorDialog::Options, [&](QWidget* parent, int startPage) {
        COptionsRun run(parent, startPage);
        run.Dialog().InitDialog();
        shown = CurrentId(run);
        run.Dialog().OnCancel();
        return run.Finish();
    });
    // The switches are global, so they are cleared before one is set and again after it has been
    // used.
    g_Switches = {};
    g_Switches.bUdfLocation = 1;
    app->MainFrame()->OnOpenUdfPage();
    EXPECT_EQ(shown, 62);
    // The start page is used up by that one opening. The menu command below would otherwise land
    // on page 62 again and not on page 0.
    EXPECT_EQ(app->MainFrame()->StartPage(), -1);
    g_Switches = {};
    app->MainFrame()->RunCommand(3053);
    EXPECT_EQ(shown, 0);
    app.reset();
}

// ---- user-defined fields

TEST_F(OptionsTest, TheUserPageWritesTheBlockAtItsOffset)
{
    COptionsRun run(nullptr, 63);
    run.Dialog().InitDialog();
    auto* page = run.PageAs<CUDFPage>(63);
    page->SetDlgItemText(3400, QStringLiteral("Cost Centre"));
    page->SetDlgItemText(3413, QStringLiteral("A caption of 25 letters!!"));
    Ok(run);
    const std::string after = FileBytes(settingsPath);
    // The text is read up to its terminator, so bytes left over from a longer caption would fail
    // the check.
    EXPECT_EQ(std::string(after.c_str() + 115704), "Cost Centre");
    // The caption has 25 characters and the field keeps the first 20, ending inside the word
    // "letters". The field lies 693 bytes after the first one.
    EXPECT_EQ(std::string(after.c_str() + 115704 + 693), "A caption of 25 lett");
}

TEST_F(OptionsTest, TheListEditorKeepsTenItemsAndClosesGaps)
{
    Store([](SystemSettings& s) {
        std::strcpy(s.udfTicket.szList1, "Colour");
        std::strcpy(s.udfTicket.aszList1Values[0], "Red");
        std::strcpy(s.udfTicket.aszList1Values[1], "Green");
        std::strcpy(s.udfTicket.aszList1Values[3], "Blue"); // the third is empty
    });
    COptionsRun run(nullptr, 61);
    run.Dialog().InitDialog();
    auto* page = run.PageAs<CUDFPage>(61);
    EXPECT_TRUE(page->Item<QPushButton>(3428)->isVisibleTo(page));
    EXPECT_FALSE(page->Item<QPushButton>(3429)->isVisibleTo(page));

    // Opened and confirmed unchanged: the list is closed up.
    page->m_runListDialog = [](CUDFListDlg& dlg) {
        dlg.InitDialog();
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("User Defined List 1"));
        EXPECT_EQ(dlg.List()->Items(), (QStringList {"Red", "Green", "Blue"}));
        dlg.OnOK();
        return dlg.ModalResult();
    };
    page->EditList(1);
    // "Blue" moves from index 3 to the gap at index 2, and its old place must be emptied or it
    // would appear twice.
    EXPECT_STREQ(page->m_work.aszList1Values[2], "Blue");
    EXPECT_STREQ(page->m_work.aszList1Values[3], "");

    // Twelve items: the warning, and the first ten kept.
    ui.ExpectMessage(QStringLiteral("Maximum exceeded"), IDOK, MB_ICONSTOP);
    page->m_runListDialog = [](CUDFListDlg& dlg) {
        dlg.InitDialog();
        // Items 4 to 12 join the three already there and make twelve. The first ten stay, so index
        // 9 holds "Item 10" and the last two are dropped.
        for (int i = 4; i <= 12; ++i)
            dlg.List()->AddItem(QStringLiteral("Item %1").arg(i));
        dlg.OnOK();
        return dlg.ModalResult();
    };
    page->EditList(1);
    EXPECT_STREQ(page->m_work.aszList1Values[9], "Item 10");

    // Cancel of the editor keeps the working copy.
    page->m_runListDialog = [](CUDFListDlg& dlg) {
        dlg.InitDialog();
        // Emptying the list touches only the editor; m_work changes when the editor ends with OK.
        dlg.List()->RemoveAll();
        dlg.OnCancel();
        return dlg.ModalResult();
    };
    page->EditList(1);
    EXPECT_STREQ(page->m_work.aszList1Values[0], "Red");

    // Clearing the caption hides its button; the values stay.
    page->SetDlgItemText(3410, QString());
    EXPECT_FALSE(page->Item<QPushButton>(3428)->isVisibleTo(page));
    // Brings the page's working copy into the block, with the caption now empty and the ten values
    // still in place.
    Ok(run);
    EXPECT_STREQ(g_SystemSettings.udfTicket.szList1, "");
    EXPECT_STREQ(g_SystemSettings.udfTicket.aszList1Values[9], "Item 10");
    EXPECT_STREQ(g_SystemSettings.udfTicket.aszList1Values[2], "Blue");
}

// ---- priorities

TEST_F(OptionsTest, PriorityPageStoresNameAndDaysAndCarriesEscalation)
{
    // The first name is cut to its first 20 characters. Days that are not wholly a number store 0,
    // so "12a" gives 0 and not 12, and so does an empty field.
    const struct
    {
        const char* name;
        const char* days;
        const char* storedName;
        uint16_t storedDays;
    } cases[] = {
        {"A priority name of 25 chr", "999", "A priority name of 2", 999},
        {"Low", "12a", "Low", 0},
        {"Later", "", "Later", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Store([](SystemSettings& s) {
            // Every field of the rule gets a value of its own, so that one lost or swapped while
            // the page stores would show below.
            PriorityRuleRecord& rule = s.aPriorityRules[2];
            rule.bEscalate = 1;
            rule.bEmail = 1;
            rule.bReassign = 0;
            rule.bDisplay = 1;
            rule.wDays = 3;
            rule.wHours = 12;
            std::strcpy(rule.szEmailText, "Overdue");
            s.aPriorities[2].wReserved = 77;
        });
        COptionsRun run(nullptr, 33);
        run.Dialog().InitDialog();
        CSAPrefsSubDlg* page = run.Page(33);
        // The code counts from 1: page 33 edits index 2 and shows 3.
        EXPECT_EQ(page->GetDlgItemText(CPriorityPage::IDC_CODE), QStringLiteral("3"));
        EXPECT_FALSE(page->Item<QWidget>(CPriorityPage::IDC_EMAIL_TEXT)->isVisibleTo(page));
        page->SetDlgItemText(CPriorityPage::IDC_NAME, QString::fromLatin1(c.name));
        page->SetDlgItemText(CPriorityPage::IDC_DAYS, QString::fromLatin1(c.days));
        Ok(run);
        const PriorityRecord& p = g_SystemSettings.aPriorities[2];
        const PriorityRuleRecord& rule = g_SystemSettings.aPriorityRules[2];
        EXPECT_STREQ(p.szDescription, c.storedName);
        // The name is kept in two records, and both must get the same shortened text.
        EXPECT_STREQ(rule.szDescription, c.storedName);
        EXPECT_EQ(p.wExceptionDays, c.storedDays);
        // Storing clears the 77 set above, while the other rule fields the page does not show are
        // carried over unchanged.
        EXPECT_EQ(p.wReserved, 0);
        EXPECT_EQ(rule.bEscalate, 0);
        EXPECT_EQ(rule.bEmail, 1);
        EXPECT_EQ(rule.bReassign, 0);
        EXPECT_EQ(rule.bDisplay, 1);
        EXPECT_EQ(rule.wDays, 3);
        EXPECT_EQ(rule.wHours, 12);
        EXPECT_STREQ(rule.szEmailText, "Overdue");
        // After OK the file and memory must agree in every byte, not just in the fields checked
        // above.
        EXPECT_EQ(
            FileBytes(settingsPath),
            std::string(reinterpret_cast<const char*>(&g_SystemSettings), sizeof g_SystemSettings));
    }
}

// ---- user-entered tickets

TEST_F(OptionsTest, UserEnteredTicketsStoreTheTechnicianIdAlone)
{
    Store([](SystemSettings& s) {
        s.cUserCanFileTickets = 'Y';
        // The id field is five bytes padded with zeros, so it is copied and compared by length and
        // not as a terminated string.
        std::memcpy(s.achHelpRequestTech, "JD\0\0\0", 5);
    });
    COptionsRun run(nullptr, 133);
    run.Dialog().InitDialog();
    CSAPrefsSubDlg* page = run.Page(133);
    auto* combo = page->Item<QComboBox>(CUserTicketsPage::IDC_TECH);
    // An entry shows the id, a space and more text, and only the id may reach the block. The space
    // in the prefix keeps a longer id that begins with JD from matching.
    ASSERT_TRUE(combo->currentText().startsWith(QStringLiteral("JD ")));
    const int adm = combo->findText(QStringLiteral("ADM"), Qt::MatchStartsWith);
    ASSERT_GE(adm, 0);
    combo->setCurrentIndex(adm);
    // The path is 5 + 265 = 270 characters long, and the stored directory keeps the first 259.
    const QString longPath = QStringLiteral("/srv/") + QString(265, QLatin1Char('d'));
    page->SetDlgItemText(CUserTicketsPage::IDC_DIRECTORY, longPath);
    Ok(run);
    // All five bytes are compared, so anything of the entry's text behind the id would be noticed.
    EXPECT_EQ(std::string(g_SystemSettings.achHelpRequestTech, 5), std::string("ADM\0\0", 5));
    EXPECT_EQ(std::string(g_SystemSettings.szHelpRequestDir), longPath.left(259).toStdString());

    // The empty first entry stores no technician.
    COptionsRun again(nullptr, 133);
    again.Dialog().InitDialog();
    again.Page(133)->Item<QComboBox>(CUserTicketsPage::IDC_TECH)->setCurrentIndex(0);
    Ok(again);
    EXPECT_EQ(std::string(g_SystemSettings.achHelpRequestTech, 5), std::string(5, '\0'));
}

TEST_F(OptionsTest, UserEnteredTicketsOffKeepsTheStoredTechnicianAndDirectory)
{
    Store([](SystemSettings& s) {
        s.cUserCanFileTickets = 'N';
        std::memcpy(s.achHelpRequestTech, "MS\0\0\0", 5);
        std::strcpy(s.szHelpRequestDir, "/srv/quorvane/requests/from-the-web-form/inbox");
    });
    COptionsRun run(nullptr, 133);
    run.Dialog().InitDialog();
    CSAPrefsSubDlg* page = run.Page(133);
    EXPECT_EQ(page->IsDlgButtonChecked(CUserTicketsPage::IDC_USER_FILES), BST_UNCHECKED);
    // With the switch off the directory field is hidden, but OK still stores the page. The hidden
    // values have to come back out unchanged and not be blanked.
    EXPECT_FALSE(page->Item<QWidget>(CUserTicketsPage::IDC_DIRECTORY)->isVisibleTo(page));
    Ok(run);
    EXPECT_EQ(g_SystemSettings.cUserCanFileTickets, 'N');
    EXPECT_EQ(std::string(g_SystemSettings.achHelpRequestTech, 2), "MS");
    EXPECT_STREQ(g_SystemSettings.szHelpRequestDir,
                 "/srv/quorvane/requests/from-the-web-form/inbox");
}

// ---- templates

TEST_F(OptionsTest, TemplateListsIgnoreCaseSortByNameAndStoreTheirRows)
{
    const auto reports = std::filesystem::path(dataDir) / "REPORTS";
    for (const char* name :
         {"zeta.tpt", "Alpha.TPT", "beta.Tpt", "waytoolongname.tpt", "notice.tes", "Closed.TES"})
        std::ofstream(reports / name) << "x";
    Store([](SystemSettings& s) {
        // Stored in another case than the file "beta.Tpt". The list must still select that file,
        // and OK stores the name as the folder spells it.
        std::strcpy(s.aszPrintTemplate[kPrintTicket], "BETA.TPT");
        std::strcpy(s.aszEmailTemplates[kEmailPrint], "KEPT.TES");
        std::strcpy(s.aszEmailTemplates[kEmailSendTicket], "gone.tes");
    });
    COptionsRun run(nullptr, 131);
    run.Dialog().InitDialog();
    CSAPrefsSubDlg* page = run.Page(131);
    auto* ticket = page->Item<QComboBox>(3030);
    QStringList items;
    for (int i = 0; i < ticket->count(); ++i)
        items << ticket->itemText(i);
    // Tests for membership and not for an exact list, since the folder may hold other templates as
    // well.
    for (const char* demo : {"zeta.tpt", "Alpha.TPT", "beta.Tpt"})
        EXPECT_TRUE(items.contains(QString::fromLatin1(demo))) << demo;
    // Names sit 13 bytes apart in the block, as offsets 142598 and 142611 show, which leaves 12
    // characters and a terminator. This name has 18 and would not fit, so it is not offered.
    EXPECT_FALSE(items.contains(QStringLiteral("waytoolongname.tpt")));
    QStringList sorted = items;
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    EXPECT_EQ(items, sorted);
    EXPECT_EQ(ticket->currentText(), QStringLiteral("beta.Tpt"));
    // A stored name no longer there shows, and stores, the first file.
    auto* send = page->Item<QComboBox>(3044);
    // The stored "gone.tes" has no file, so the selection falls on the first entry. Had it been
    // left there, OK would have stored that entry.
    EXPECT_EQ(send->currentIndex(), 0);
    send->setCurrentIndex(send->findText(QStringLiteral("notice.tes")));
    Ok(run);
    const std::string after = FileBytes(settingsPath);
    EXPECT_EQ(std::string(after.c_str() + 406), "beta.Tpt");
    EXPECT_EQ(std::string(after.c_str() + 142611), "notice.tes");
    // The name for kEmailPrint has no file either but stays as it was, unlike that of a row whose
    // list was changed.
    EXPECT_EQ(std::string(after.c_str() + 142598), "KEPT.TES");
}

TEST_F(OptionsTest, EditStartsTheEditorWithThePathAsOneArgument)
{
    const auto reports = std::filesystem::path(dataDir) / "REPORTS";
    // A space and shell characters in the names would split or expand the path if the command went
    // through a shell. Each must arrive as one argument.
    std::ofstream(reports / "my tick.tpt") << "x";
    std::ofstream(reports / "a;b $(x).tes") << "x";
    // The program folder holds the template editor; the user's editor is a program of its own.
    qvtest::TempDir programs;
    for (const char* name : {"qvcomposer", "myeditor"}) {
        std::ofstream(programs / name) << "#!/bin/sh\n";
        std::filesystem::permissions(programs / name, std::filesystem::perms::owner_all);
    }
    // Copied before SetFolder overwrites the global, which outlives this test and is put back at
    // the end.
    const std::string savedProgramDir = g_szProgramDir;
    DataEnvironment::SetFolder(g_szProgramDir, programs.str());
    const QString editor = QString::fromStdString((programs / "myeditor").string());
    // The variable holds a program and an option, so it has to be split: "--wait" becomes an
    // argument of its own in front of the path.
    qvtest::ScopedEnv visual("VISUAL", (editor + " --wait").toStdString());
    COptionsRun run(nullptr, 131);
    run.Dialog().InitDialog();
    auto* page = run.PageAs<CTemplatesPage>(131);
    auto* ticket = page->Item<QComboBox>(3030);
    ticket->setCurrentIndex(ticket->findText(QStringLiteral("my tick.tpt")));
    auto* add = page->Item<QComboBox>(3036);
    add->setCurrentIndex(add->findText(QStringLiteral("a;b $(x).tes")));
    page->Item<QPushButton>(9226)->click();
    page->Item<QPushButton>(3037)->click();
    // The recorder notes the starts in the order of the clicks: the print template goes to the
    // user's editor, the e-mail template to the composer in the program folder.
    ASSERT_EQ(shell.started.size(), 2u);
    EXPECT_EQ(shell.started[0].program, editor);
    EXPECT_EQ(shell.started[0].arguments,
              (QStringList {"--wait", QString::fromStdString((reports / "my tick.tpt").string())}));
    EXPECT_EQ(shell.started[1].program, QString::fromStdString((programs / "qvcomposer").string()));
    EXPECT_EQ(shell.started[1].arguments,
              QStringList {QString::fromStdString((reports / "a;b $(x).tes").string())});
    Cancel(run);
    DataEnvironment::SetFolder(g_szProgramDir, savedProgramDir);
}

// ---- description pages and pictures

TEST_F(OptionsTest, ADescriptionShowsAtMostItsFirst99999Bytes)
{
    const auto docs = std::filesystem::path(dataDir) / "Docs";
    std::filesystem::create_directories(docs);
    // Longer than the limit and without any markup, so each byte read shows as one character and
    // the length of the text gives the number of bytes.
    std::ofstream(docs / "GenOpt.rtf") << std::string(150000, 'x');
    COptionsRun run;
    run.Dialog().InitDialog();
    auto* page = run.PageAs<CDescriptionPage>(0);
    EXPECT_EQ(page->Text()->toPlainText().size(), 99999);
    // Leaving and coming back reads the file again; a missing file shows nothing.
    std::filesystem::remove(docs / "GenOpt.rtf");
    ShowPage(run, 1);
    ShowPage(run, 0);
    EXPECT_TRUE(page->Text()->toPlainText().isEmpty());
    Cancel(run);
}

TEST_F(OptionsTest, PicturesOfDescriptionAndSwitchPages)
{
    const auto docs = std::filesystem::path(dataDir) / "Docs";
    std::filesystem::create_directories(docs);
    std::ofstream(docs / "GenOpt.rtf")
        << "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs28\\b General Options\\b0\\par\\fs20 "
           "These pages switch the features every desk program reads.\\par}";
    // Runs once with each set of panel colours, so a page that ignores the setting fails in one of
    // the two rounds.
    for (const bool alternate : {false, true}) {
        FillPanelColours(alternate);
        COptionsRun run;
        run.Dialog().InitDialog();
        const auto file
            = qvtest::SaveScreenshot(&run.Dialog(),
                                     alternate ? QStringLiteral("options-description-col")
                                               : QStringLiteral("options-description"));
        EXPECT_FALSE(file.empty());
        QImage image(QString::fromStdString(file.string()));
        auto* page = run.Page(0);
        // A point just inside the page's corner, where its background is expected and not a
        // control, turned into the dialog's coordinates because the picture shows the whole
        // dialog.
        const QPoint corner = page->mapTo(&run.Dialog(), QPoint(2, 2));
        const QColor expected = alternate ? QColor(0, 160, 160) : QColor(128, 150, 255);
        // pixelColor counts image pixels, so the point is scaled by the image's ratio; at a ratio
        // of 1 it stays the same.
        const QColor got = image.pixelColor(corner * image.devicePixelRatio());
        // A difference of up to 8 per channel is allowed, so the colour need not match exactly.
        EXPECT_NEAR(got.red(), expected.red(), 8);
        EXPECT_NEAR(got.green(), expected.green(), 8);
        EXPECT_NEAR(got.blue(), expected.blue(), 8);
        Cancel(run);
    }
    // The colours are global, so the default set is put back before the remaining pictures are
    // taken.
    FillPanelColours(false);
    COptionsRun run(nullptr, 41);
    run.Dialog().InitDialog();
    EXPECT_FALSE(qvtest::SaveScreenshot(&run.Dialog(), QStringLiteral("options-ticket")).empty());
    const struct
    {
        int pageId;
        const char* picture;
    } pages[] = {{131, "options-templates"},
                 {61, "options-udf"},
                 {133, "options-user-tickets"},
                 {32, "options-priority"}};
    // One run visits all four pages, so each picture also shows that the page before it could be
    // left.
    for (const auto& page : pages) {
        ShowPage(run, page.pageId);
        EXPECT_FALSE(
            qvtest::SaveScreenshot(&run.Dialog(), QString::fromLatin1(page.picture)).empty());
    }
    Cancel(run);
}

} // namespace
