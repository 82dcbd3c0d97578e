// The main frame after a scripted login: its bars, panes and status panes, the commands that
// wait for their dialogs, and the layout and placement that a restart brings back.
#include "CBSync.h"
#include "CDeskApp.h"
#include "CMainFrame.h"
#include "DeskFixture.h"
#include "DeskSession.h"
#include "Screenshot.h"
#include "TechProfile.h"

#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

namespace {

// Runs the whole program, logs JD in with prepared answers and inspects the frame through its Qt
// children and command actions. Start returns the live frame, or null when start-up fails, and
// Stop closes the frame before it ends the run, because closing is when the frame puts its state
// into the profile. The restart tests run two programs one after the other in the same private
// session, so what the second one shows has come through the stored profile.
class MainFrameTest : public DeskFixture
{
protected:
    PrivateSession session;

    void SetUp() override
    {
        DeskFixture::SetUp();
        AddSetting(1, "Main", dataDir, "", kSettingDefault);
    }

    // Logs JD in and returns the running program's frame.
    CMainFrame* Start(CDeskApp& app)
    {
        // The answers are laid ready first, because the login runs inside InitInstance, which
        // returns after it.
        AnswerLogin("JD", "secret");
        if (!app.InitInstance())
            return nullptr;
        return app.MainFrame();
    }
    // Closes the frame as the person would and ends the run.
    static void Stop(CDeskApp& app)
    {
        app.MainFrame()->close();
        app.ExitInstance();
    }
    // The status labels are found by object name, "Pane" and the id. A missing label gives a text
    // that fails the comparison instead of a null pointer that ends the run.
    static std::string PaneText(CMainFrame* frame, int id)
    {
        auto* pane = frame->findChild<QLabel*>(QStringLiteral("Pane%1").arg(id));
        return pane ? pane->text().toStdString() : "<no pane>";
    }
};

TEST_F(MainFrameTest, AfterLoginTheFrameShowsItsBarsPanesAndCountPanes)
{
    CDeskApp app;
    CMainFrame* frame = Start(app);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(g_pMainFrame, frame);
    EXPECT_EQ(frame->windowTitle(), "Quorvane");
    EXPECT_TRUE(frame->isMaximized()) << "no placement saved yet";
    EXPECT_EQ(PaneText(frame, 61205), "JD Low 0, High 0");
    // The first two slots make the high sum and the last three the low one: {1, 1, 2, 0, 1} reads
    // as High 2, Low 3.
    const int own[5] = {1, 1, 2, 0, 1}, dept[5] = {0, 4, 0, 0, 0}, none[5] = {0, 0, 0, 6, 0};
    ASSERT_TRUE(SetAssignCounts(kSyncTypeTech, "JD", own));
    ASSERT_TRUE(SetAssignCounts(kSyncTypeDept, "IT", dept));
    ASSERT_TRUE(SetAssignCounts(kSyncTypeUnassigned, "", none));
    // The open count is a number of its own: 14 is shown although the three sets of counts add up
    // to 15.
    g_CBSync().SetOpenCount(14);
    frame->UpdateStatusPanes();

    QStringList menus;
    for (QAction* a : frame->menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus.join('|'),
              "&File|Edit|&View|&Search|&Ticket|&Profiles|&Reports|Modules|"
              "Help|How Do I...");
    ASSERT_NE(frame->findChild<QToolBar*>("Standard Toolbar"), nullptr);
    ASSERT_NE(frame->findChild<QToolBar*>("External Programs"), nullptr);
    EXPECT_EQ(frame->findChild<QToolBar*>("External Programs")->actions().size(), 8);

    struct PaneCase
    {
        int id;
        const char* caption;
        bool visible;
    };
    for (const PaneCase& c :
         {PaneCase {32003, "View List", false}, PaneCase {32002, "View Actions", false},
          PaneCase {32004, "Frequent Tasks", true}}) {
        SCOPED_TRACE(c.id);
        QDockWidget* pane = frame->Pane(c.id);
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane->windowTitle(), c.caption);
        EXPECT_EQ(pane->isVisible(), c.visible);
    }
    // Without the closable feature the dock has no close button, so the person cannot close this
    // pane from its title bar.
    EXPECT_FALSE(frame->Pane(32003)->features() & QDockWidget::DockWidgetClosable);

    EXPECT_EQ(PaneText(frame, 61204), "Open 14");
    EXPECT_EQ(PaneText(frame, 61205), "JD Low 3, High 2");
    EXPECT_EQ(PaneText(frame, 61206), "IT Low 0, High 4");
    EXPECT_EQ(PaneText(frame, 61207), "Unassigned Low 6, High 0");

    // The frame's own commands run; the rest wait for the dialogs that carry them out.
    g_SystemSettings.aSecurityLevels[g_nCurSecurityLevel].abRights[4] = 1; // the reports' right
    // The enabled states are worked out here, so the right has to be granted before this call.
    frame->Bars().UpdateCommands();
    for (const auto& [id, enabled] : std::vector<std::pair<int, bool>> {{57665, true},
                                                                        {10175, true},
                                                                        {10337, true},
                                                                        {10076, true},
                                                                        {10077, true},
                                                                        {59393, true},
                                                                        {32811, false},
                                                                        {32816, true},
                                                                        {10020, false},
                                                                        {10021, true},
                                                                        {10022, true},
                                                                        {10023, true},
                                                                        {10024, true},
                                                                        {32902, true}}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(frame->Bars().Action(id)->isEnabled(), enabled);
    }
    // Show Panels reveals a pane that began hidden, and Hide Panels hides one that began visible,
    // so neither check could pass without its command. The panels are then shown again for the
    // picture.
    frame->Bars().Action(10076)->trigger();
    EXPECT_TRUE(frame->Pane(32003)->isVisible()) << "Show Panels";
    frame->Bars().Action(10077)->trigger();
    EXPECT_FALSE(frame->Pane(32004)->isVisible()) << "Hide Panels";
    frame->Bars().Action(10076)->trigger();
    frame->resize(1100, 700);
    qvtest::SaveScreenshot(frame, "main-frame");
    Stop(app);
}

TEST_F(MainFrameTest, TheOldStyleMenuIsBuiltWhenTheProfileAsksForIt)
{
    {
        CDeskApp app;
        ASSERT_NE(Start(app), nullptr);
        // The menu of the running frame is already built. The switch has to pass through the
        // stored profile and take effect at the next start.
        g_pTechProfile->bOldStyleMenu = 1;
        Stop(app);
    }
    CDeskApp app;
    CMainFrame* frame = Start(app);
    ASSERT_NE(frame, nullptr);
    // The second menu tells the two styles apart: it reads "Edit" in the normal menu bar.
    EXPECT_EQ(frame->menuBar()->actions().at(1)->text(), "&Find");
    Stop(app);
}

TEST_F(MainFrameTest, PlacementAndLayoutSurviveARestart)
{
    struct Case
    {
        const char* name;
        bool maximized;
        uint32_t showCmd, flags;
    };
    for (const Case& c : {Case {"normal", false, 1, 0}, Case {"maximised", true, 3, 2}}) {
        SCOPED_TRACE(c.name);
        const QRect normal(120, 90, 900, 640);
        {
            CDeskApp app;
            CMainFrame* frame = Start(app);
            ASSERT_NE(frame, nullptr);
            // A frame without a saved placement starts maximised, so it is made normal before it
            // gets its rectangle. Maximising afterwards keeps that rectangle as the one to restore
            // to.
            frame->showNormal();
            frame->setGeometry(normal);
            if (c.maximized)
                frame->showMaximized();
            // All three differ from a first start, where pane 32003 is hidden and the other two
            // are visible. A restart that ignored the saved layout would fail the checks below.
            frame->Pane(32003)->show();
            frame->Pane(32004)->hide();
            frame->findChild<QToolBar*>("External Programs")->hide();
            Stop(app);
        }
        CDeskApp app;
        CMainFrame* frame = Start(app);
        ASSERT_NE(frame, nullptr);
        const ProfileWindowPlacement& p = g_pTechProfile->placement;
        // The record follows the Windows WINDOWPLACEMENT structure, whose size is 44 bytes.
        EXPECT_EQ(p.length, 44u);
        EXPECT_EQ(p.showCmd, c.showCmd);
        EXPECT_EQ(p.flags, c.flags);
        // Right minus left must give 900 in the maximised case too, since the record keeps the
        // normal rectangle and not the one on screen.
        EXPECT_EQ(p.rcNormalPosition[2] - p.rcNormalPosition[0], normal.width());
        EXPECT_EQ(frame->isMaximized(), c.maximized);
        // A maximised frame fills the screen, so its live size says nothing about the saved
        // rectangle.
        if (!c.maximized) {
            EXPECT_EQ(frame->geometry().size(), normal.size());
        }
        EXPECT_TRUE(frame->Pane(32003)->isVisible());
        EXPECT_FALSE(frame->Pane(32004)->isVisible());
        EXPECT_FALSE(frame->findChild<QToolBar*>("External Programs")->isVisible());
        Stop(app);
    }
}

} // namespace
