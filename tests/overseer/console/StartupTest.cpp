// The supervisor's start-up on the demo directory: the login that leaves no online mark (also
// while the files are locked), the refusal of a technician without the right, the command-line
// switches, the solution-tree check, and a picture of the main window.
#include "CSupervisorAboutDlg.h"
#include "MessageBox.h"
#include "RegistryFile.h"
#include "Screenshot.h"
#include "SmallControls.h"
#include "SupervisorSession.h"
#include "d4all.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QSettings>

#include <chrono>
#include <cstring>

#include <filesystem>

namespace fs = std::filesystem;
using SupervisorFrame = qv::overseer::CMainFrame;
using qv::overseer::CSupervisorApp;

namespace {

// Runs the same login twice, first with the files free and then under a lock held in another name.
// The on-line list is read while the application lives and again after the inner scope has
// destroyed it, so neither start-up nor shutdown may leave a mark.
TEST_F(SupervisorTest, TheSupervisorLogsInWithoutAnOnlineMarkAlsoWhileTheFilesAreLocked)
{
    const struct
    {
        const char* name;
        const char* lockedBy; // null: not locked
    } cases[] = {
        {"files free", nullptr},
        {"files locked by another supervisor", "QVT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The lock has to be in place before InitInstance; a failed SetLock ends the test, since
        // the second case would otherwise only repeat the first.
        if (c.lockedBy) {
            ASSERT_EQ(g_CBSync().SetLock(1, c.lockedBy), 0);
        }
        {
            // Declared before the application and so destroyed after it, which keeps the script in
            // place while the application shuts down.
            qvtest::ScriptedUi ui; // no box expected
            CSupervisorApp app;
            AnswerLogin("ADM", "");
            ASSERT_TRUE(app.InitInstance());
            ASSERT_NE(app.MainFrame(), nullptr);
            EXPECT_TRUE(app.MainFrame()->isVisible());
            EXPECT_EQ(app.MainFrame()->windowTitle(), "Quorvane Supervisor");
            EXPECT_STREQ(g_szCurTechID, "ADM");
            EXPECT_EQ(g_nCurSecurityLevel, 0);
            EXPECT_EQ(OnlineList(), "") << "the supervisor is never marked on line";
            // In the second case the count must still be 1: logging in leaves the other
            // supervisor's lock standing.
            EXPECT_EQ(g_CBSync().FilesLocked(), c.lockedBy ? 1 : 0);
            // The text after << is evaluated only when the expectation fails, so front() is never
            // called on an empty list.
            EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text.toStdString();
        }
        EXPECT_EQ(OnlineList(), "");
        // The lock is released under the name that took it, so it does not outlive its own case.
        g_CBSync().SetLock(0, c.lockedBy ? c.lockedBy : "");
    }
    EXPECT_TRUE(env.boxes.empty()) << env.boxes.front().text;
}

// The refusal has to show in three ways: InitInstance returns false, MainFrame() stays null, and
// no frame is visible among the application's windows.
TEST_F(SupervisorTest, ATechnicianWithoutTheSupervisorRightNeverSeesTheMainWindow)
{
    qvtest::ScriptedUi ui;
    ui.ExpectMessage("Insufficient access level", IDOK, MB_ICONSTOP);
    CSupervisorApp app;
    AnswerLogin("JD", kDemoPassword); // level 3: no right 0
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.MainFrame(), nullptr);
    EXPECT_TRUE(ui.Done());
    EXPECT_EQ(OnlineList(), "");
    // Goes through the top-level windows because a null MainFrame() alone would not reveal a frame
    // that was created and shown. The cast gives null for other widgets, and && then skips
    // isVisible().
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<SupervisorFrame*>(w) && w->isVisible());
}

TEST_F(SupervisorTest, TheSolutionTreeFileIsOfferedToBeRebuiltWhenMissing)
{
    // Removing the file once serves both cases: the handler below only counts and returns, so the
    // file is still missing when the second case starts.
    fs::remove(fs::path(dataDir) / "TREEFILE.KBT");
    const struct
    {
        const char* name;
        int answer;
        int runs;
    } cases[] = {
        {"declined", IDNO, 0},
        {"accepted", IDYES, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int runs = 0;
        // Takes the place of the rebuild dialog. It returns IDCANCEL even in the accepted case,
        // which shows that giving up in the dialog does not stop start-up.
        SetSupervisorDialog(SupervisorDialog::RebuildTree, [&](QWidget*, int) {
            ++runs;
            return IDCANCEL;
        });
        qvtest::ScriptedUi ui;
        ui.ExpectMessage("Solution Tree file is not found; Do you want to create a new one?",
                         c.answer, MB_YESNO | MB_ICONQUESTION);
        CSupervisorApp app;
        AnswerLogin("ADM", "");
        EXPECT_TRUE(app.InitInstance()) << "start-up goes on whatever the dialog returns";
        EXPECT_TRUE(ui.Done());
        EXPECT_EQ(runs, c.runs);
    }
}

TEST_F(SupervisorTest, AnOldTicketTableIsConvertedAndACancelledConversionEndsTheProgram)
{
    // A ticket table of an older release: far fewer fields than the current layout.
    for (const auto& entry : fs::directory_iterator(dataDir))
        if (QString::fromStdString(entry.path().filename().string())
                .startsWith(QStringLiteral("CBTICK."), Qt::CaseInsensitive))
            fs::remove(entry.path());
    // The entry with the null name ends the field list for d4create.
    const FIELD4INFO fields[]
        = {{"TICKETNR", 'C', 6, 0}, {"STATUS", 'C', 1, 0}, {nullptr, 0, 0, 0}};
    DATA4* old = d4create(&g_Code4(), (fs::path(dataDir) / "CBTICK").c_str(), fields, nullptr);
    ASSERT_NE(old, nullptr);
    // Closed again so that start-up opens the table itself and finds the two-field layout on disk.
    d4close(old);

    const struct
    {
        const char* name;
        int rebuild;
        bool runs;
    } cases[] = {
        {"rebuilt", IDOK, true},
        {"cancelled", IDCANCEL, false},
    };
    // Both cases work on the same old table: the handler only counts and returns its answer, so
    // nothing is converted and the second start-up meets the old layout again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int rebuilds = 0;
        SetSupervisorDialog(SupervisorDialog::Rebuild, [&](QWidget*, int) {
            ++rebuilds;
            return c.rebuild;
        });
        qvtest::ScriptedUi ui;
        ui.ExpectMessage("The files will now be converted to Release 8 format. Please wait.");
        // Only a cancelled rebuild brings this second box, after which InitInstance returns false
        // and there is no main frame.
        if (!c.runs)
            ui.ExpectMessage(
                "Back up your entire Quorvane directory and subdirectories and start over.");
        CSupervisorApp app;
        AnswerLogin("ADM", "");
        EXPECT_EQ(app.InitInstance(), c.runs);
        EXPECT_EQ(app.MainFrame() != nullptr, c.runs);
        EXPECT_EQ(rebuilds, 1);
        EXPECT_TRUE(ui.Done());
    }
}

TEST_F(SupervisorTest, AnOptionsPageSwitchOpensOptionsAtItsPageOnceTheWindowIsUp)
{
    // The last switch decides the page: "-udft" followed by "/udfu" gives 63, not 61. With "/udfh"
    // followed by "/ih" the later word is no page switch, so Options stays closed.
    const struct
    {
        QStringList words;
        int page; // -1: Options does not open
    } cases[] = {
        {{"/udft"}, 61},        {{"-udft", "/udfu"}, 63}, {{"/UDFV"}, 66},
        {{"/udfh", "/ih"}, -1}, {{"notes.txt"}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words.join(' ').toStdString());
        std::vector<int> pages;
        SetSupervisorDialog(SupervisorDialog::Options, [&](QWidget*, int page) {
            pages.push_back(page);
            return IDCANCEL;
        });
        qvtest::ScriptedUi ui;
        CSupervisorApp app;
        AnswerLogin("ADM", "");
        ASSERT_TRUE(app.InitInstance(c.words));
        // Options opens from the event loop after InitInstance has returned, so pending events
        // must run before the pages are read.
        QApplication::processEvents();
        if (c.page < 0)
            EXPECT_TRUE(pages.empty());
        else
            EXPECT_EQ(pages, std::vector<int> {c.page});
        EXPECT_EQ(app.MainFrame()->StartPage(), -1) << "reset after the Options command";
    }
}

TEST(SupervisorSwitches, OnlyTheLastSwitchWordCountsAndCaseDoesNotMatter)
{
    // Members not named in an initializer are zero, so each row fixes the whole set of switches.
    // "/ih" then "/Col" leaves only bAltPalette; the reverse order leaves only bImportExport. A
    // plain word such as "report.txt" after "/udfe" clears nothing, and "Col" without a leading
    // sign sets nothing.
    const struct
    {
        QStringList words;
        SupervisorSwitches expected;
        QColor firstEnd;
    } cases[] = {
        {{}, {}, QColor(128, 150, 255)},
        {{"/ih"}, {.bImportExport = 1}, QColor(128, 150, 255)},
        {{"/shc"}, {.bShowHelpContext = 1}, QColor(128, 150, 255)},
        {{"/udft", "/udfu"}, {.bUdfUser = 1}, QColor(128, 150, 255)},
        {{"/ih", "/Col"}, {.bAltPalette = 1}, QColor(0, 160, 160)},
        {{"-COL"}, {.bAltPalette = 1}, QColor(0, 160, 160)},
        {{"/col"}, {.bAltPalette = 1}, QColor(0, 160, 160)},
        {{"/Col", "/ih"}, {.bImportExport = 1}, QColor(128, 150, 255)},
        {{"/udfe", "report.txt"}, {.bUdfEquipment = 1}, QColor(128, 150, 255)},
        {{"s12fqvxyz"}, {}, QColor(128, 150, 255)},
        {{"/unknown"}, {}, QColor(128, 150, 255)},
        {{"Col"}, {}, QColor(128, 150, 255)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words.join(' ').toStdString());
        g_Switches.bUdfTicket = 1; // building the parser clears what an earlier run left
        CCommandLine line;
        line.Parse(c.words);
        // Compares every byte, so a switch set by mistake fails too. This holds only while the
        // structure has no padding, whose bytes could differ between equal values.
        EXPECT_EQ(std::memcmp(&g_Switches, &c.expected, sizeof g_Switches), 0);
        FillPanelColours(g_Switches.bAltPalette == 1);
        EXPECT_EQ(g_PanelColours.descriptionFirst, c.firstEnd);
    }
    // The loop checks one colour per palette; the others are checked here. The default palette is
    // filled last, so the shared g_PanelColours does not stay on the alternative one.
    FillPanelColours(true);
    EXPECT_EQ(g_PanelColours.descriptionSecond, QColor(0, 255, 255));
    EXPECT_EQ(g_PanelColours.captionBack, QColor(0, 200, 200));
    EXPECT_EQ(g_PanelColours.captionText, QColor(0, 50, 50));
    FillPanelColours(false);
    EXPECT_EQ(g_PanelColours.descriptionSecond, QColor(100, 130, 196));
    EXPECT_EQ(g_PanelColours.captionBack, QColor(183, 184, 204));
    EXPECT_EQ(g_PanelColours.captionText, QColor(0, 0, 50));
}

TEST_F(LoggedInSupervisorTest, TheMainWindowShowsTheTaskPanelBesideTheViewAndIsPictured)
{
    auto* panel = frame->TaskPanel();
    ASSERT_NE(panel, nullptr);
    // The ids are not a plain range: 3813 is left out, and 32928 stands between 3820 and 3821.
    for (int id : {3800, 3801, 3802, 3803, 3804, 3805, 3806, 3807, 3808,  3809, 3810, 3811,
                   3812, 3814, 3815, 3816, 3817, 3818, 3819, 3820, 32928, 3821, 3822})
        EXPECT_NE(panel->Item(id), nullptr) << id;
    EXPECT_EQ(static_cast<QLabel*>(panel->Item(3806))->text(), "Lock/Unlock Files");
    EXPECT_EQ(panel->Item(3809)->toolTip(),
              "Bring the files back into synchronization after a disaster shutdown");
    EXPECT_FALSE(frame->Bars().Action(32811)->isEnabled()) << "Repair Tech Profile";
    EXPECT_EQ(frame->Bars().Action(3053)->statusTip(), "Edit Options");

    frame->showNormal(); // the offscreen screen is small; the picture wants room
    frame->resize(1000, 760);
    // The new size reaches the panel through the layout's events, so they are processed before the
    // width is measured and the picture taken.
    QApplication::processEvents();
    EXPECT_GE(panel->width(), 250);
    EXPECT_FALSE(qvtest::SaveScreenshot(frame, QStringLiteral("SupervisorMainFrame")).empty());
}

TEST_F(LoggedInSupervisorTest, ATaskPanelItemRunsTheCommandOfItsRow)
{
    // Records which dialog ran and in what order: 1 for Technicians, 2 for Rebuild. Comparing the
    // whole list at the end also shows that the group row added nothing.
    std::vector<int> kinds;
    SetSupervisorDialog(SupervisorDialog::Technicians, [&](QWidget*, int) {
        kinds.push_back(1);
        return IDOK;
    });
    SetSupervisorDialog(SupervisorDialog::Rebuild, [&](QWidget*, int) {
        kinds.push_back(2);
        return IDOK;
    });
    // CommandOfTask turns a panel row's id into a command id, and RunCommand carries that out;
    // here row 3802 leads to the Technicians dialog and row 3810 to Rebuild.
    frame->RunCommand(SupervisorFrame::CommandOfTask(3802));
    frame->RunCommand(SupervisorFrame::CommandOfTask(3810));
    frame->RunCommand(SupervisorFrame::CommandOfTask(3805)); // a group runs nothing
    EXPECT_EQ(kinds, (std::vector<int> {1, 2}));
    // An item without an installed dialog says so.
    ui.ExpectMessage("The Export Data dialog is not built yet.");
    frame->RunCommand(SupervisorFrame::CommandOfTask(3817));
}

TEST_F(LoggedInSupervisorTest, ThePanelThemeSetsItsMarginsAndIsChecked)
{
    frame->RunCommand(32762);
    // QMargins takes left, top, right, bottom, so this theme has no margin on the right.
    EXPECT_EQ(frame->TaskPanel()->Margins(), QMargins(8, 8, 0, 8));
    EXPECT_TRUE(frame->Bars().Action(32762)->isChecked());
    // The themes exclude one another: choosing 32762 leaves 32761 unchecked.
    EXPECT_FALSE(frame->Bars().Action(32761)->isChecked());
    frame->RunCommand(32765);
    EXPECT_EQ(frame->TaskPanel()->Margins(), QMargins(12, 12, 12, 12));
    EXPECT_EQ(frame->TaskPanel()->GroupSpacing(), 15);
    // The state is read first because the command toggles it; the test then holds whichever way
    // animation starts, and the check mark must follow the new state.
    const bool animated = frame->TaskPanel()->Animation();
    frame->RunCommand(32768);
    EXPECT_NE(frame->TaskPanel()->Animation(), animated);
    EXPECT_EQ(frame->Bars().Action(32768)->isChecked(), !animated);
}

TEST_F(LoggedInSupervisorTest, FieldNamesWritesTheSettingsBlockOnlyWhenEndedWithOk)
{
    const fs::path block = fs::path(dataDir) / "ISHDR.FLE";
    for (int result : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(result);
        // Set back an hour so that a write during the test surely changes the time, even where the
        // file system keeps coarse times.
        fs::last_write_time(block, fs::file_time_type::clock::now() - std::chrono::hours(1));
        // Read back from the file instead of reusing the computed value, which the file system may
        // have rounded.
        const auto before = fs::last_write_time(block);
        SetSupervisorDialog(SupervisorDialog::FieldNames, [&](QWidget*, int) { return result; });
        frame->RunCommand(3057);
        EXPECT_EQ(fs::last_write_time(block) != before, result == IDOK);
    }
}

TEST_F(LoggedInSupervisorTest, TheAboutBoxResetsTheSelectedTechnicianOnly)
{
    // The marks must exist before InitDialog, which fills the list from them.
    MarkOnline({"JD", "MS"});
    CSupervisorAboutDlg about(frame);
    about.InitDialog();
    EXPECT_EQ(about.GetDlgItemText(IDC_SUPABOUT_VERSION), "8.01.2615.0002");
    EXPECT_EQ(about.Item<CHyperlinkStatic>(IDC_SUPABOUT_SUPPORT)->Target().left(7), "mailto:");
    auto* list = about.Item<QListWidget>(IDC_SUPABOUT_TECHS);
    ASSERT_EQ(list->count(), 2);

    ui.ExpectMessage("Please select a technician.");
    // Row -1 clears the selection, so the reset must ask for a technician and leave both marks
    // alone.
    list->setCurrentRow(-1);
    about.OnResetTech();
    EXPECT_EQ(OnlineList(), "JD,MS");

    // Row 1 is MS. The reset must drop that name from both the on-line list and the dialog's list,
    // leaving JD in each.
    list->setCurrentRow(1);
    ASSERT_EQ(list->currentItem()->text(), "MS");
    about.OnResetTech();
    EXPECT_EQ(OnlineList(), "JD");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), "JD");
    qvtest::SaveScreenshot(&about, QStringLiteral("SupervisorAbout"));
}

TEST_F(LoggedInSupervisorTest, TheWindowPlacementIsKeptOnlyWhenAllTenNumbersAreThere)
{
    frame->showMaximized();
    // Closing the window is what stores its placement under MainScreen, so the read has to come
    // after it.
    frame->close();
    qv::overseer::WindowPlacement stored;
    ASSERT_TRUE(qv::overseer::ReadWindowPlacement(stored, QStringLiteral("MainScreen")));
    EXPECT_EQ(stored.showCmd, qv::overseer::SW_SHOWMAXIMIZED);
    // Masked because only this one flag matters here; other bits may be set as well.
    EXPECT_EQ(stored.flags & qv::overseer::WPF_RESTORETOMAXIMIZED,
              qv::overseer::WPF_RESTORETOMAXIMIZED);

    QSettings own(qv::data::RegistryFormat(), QSettings::UserScope,
                  QString::fromLatin1(qv::data::kOrganization), QStringLiteral("qvoverseer"));
    // Nine numbers, one short of the ten needed, so the read must fail instead of filling in a
    // partial placement.
    own.setValue(QStringLiteral("MainScreen/WindowPos"), QStringLiteral("0,1,0,0,0,0,10,10,400"));
    // Flushes the value to the store so that the read below meets the short text and not the
    // placement saved by close().
    qv::data::SyncStoreWrites(own);
    EXPECT_FALSE(qv::overseer::ReadWindowPlacement(stored, QStringLiteral("MainScreen")));
}

} // namespace
