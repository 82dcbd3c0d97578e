// What a new user meets: the demo directory that `make run` makes, the desk program started on
// it as each demo technician, and not one box on the way.
#include "CDeskApp.h"
#include "CHowDoIList.h"
#include "CMainFrame.h"
#include "CQvdeskView.h"
#include "DemoDesk.h"
#include "DeskSession.h"
#include "Screenshot.h"
#include "ScriptedUi.h"
#include "SpellDictionaries.h"

#include <QLabel>
#include <QStatusBar>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

class DemoStartTest : public ::testing::Test
{
protected:
    DataEnvironment env;
    PrivateSession session;
    std::string dataDir = (env.dir / "demo").string();

    void SetUp() override { ASSERT_TRUE(MakeDemoDirectory(dataDir)); }
    void TearDown() override { ForgetLogin(); }

    QStringList CountPanes(CMainFrame& frame)
    {
        QStringList texts;
        for (int id = 61204; id < 61208; ++id) {
            auto* pane = frame.statusBar()->findChild<QLabel*>(QStringLiteral("Pane%1").arg(id));
            texts << (pane ? pane->text() : QStringLiteral("(no pane)"));
        }
        return texts;
    }
};

TEST_F(DemoStartTest, EveryDemoTechnicianStartsTheDeskWithoutABoxAndSeesTheDemoCounts)
{
    // Open tickets: 1 (JD, priority 1), 2 (MS, priority 3), 3 (JD, priority 2); 4 is closed.
    const struct
    {
        const char* id;
        const char* password;
        int level;
        QStringList panes;
    } logins[] = {
        {"ADM", "", 0, {"Open 3", "ADM Low 0, High 0", "IT Low 0, High 0", "Unassigned Low 0, High 0"}},
        {"JD", kDemoPassword, 3,
         {"Open 3", "JD Low 0, High 2", "IT Low 0, High 0", "Unassigned Low 0, High 0"}},
        {"MS", kDemoPassword, 5,
         {"Open 3", "MS Low 1, High 0", "SUPPORT Low 0, High 0", "Unassigned Low 0, High 0"}},
    };
    for (const auto& login : logins) {
        SCOPED_TRACE(login.id);
        qvtest::ScriptedUi ui; // no box is expected: any box fails the test
        CDeskApp app;
        AnswerLogin(login.id, login.password);
        ASSERT_TRUE(app.InitInstance());
        CMainFrame* frame = app.MainFrame();
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(frame->isVisible());
        EXPECT_EQ(g_nCurSecurityLevel, login.level);
        EXPECT_EQ(OnlineList(), login.id);
        EXPECT_EQ(CountPanes(*frame), login.panes);
        // The standard views were written into the directory's own views folder.
        EXPECT_TRUE(fs::exists(fs::path(dataDir) / "VIEWS" / (std::string(login.id) + "900.VEW")));
        if (std::string(login.id) == "ADM") {
            // The first tab, "All Tickets", shows every demo ticket with its problem line.
            ASSERT_NE(g_pMainView, nullptr);
            EXPECT_EQ(frame->centralWidget(), g_pMainView);
            EXPECT_EQ(g_pMainView->Tabs()->tabText(0), QStringLiteral("All Tickets"));
            EXPECT_EQ(g_pMainView->DataSource().TicketCount(), 4);
            EXPECT_EQ(g_pMainView->DataSource().rowCount(), 8);
            frame->showNormal(); // the offscreen screen is small; the picture wants room
            frame->resize(1100, 700);
            EXPECT_FALSE(
                qvtest::SaveScreenshot(frame, QStringLiteral("DemoMainFrame")).empty());
        }
        app.ExitInstance();
        EXPECT_EQ(OnlineList(), "");
        EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text.toStdString();
        EXPECT_TRUE(env.boxes.empty()) << env.boxes.front().text;
        EXPECT_TRUE(env.engineMessages.empty()) << env.engineMessages.front();
        env.boxes.clear();
        env.engineMessages.clear();
    }
}

} // namespace

namespace {

TEST_F(DemoStartTest, TheDemoChecksSpellingAndOffersHowDoIQuestions)
{
    qvtest::ScriptedUi ui;
    CDeskApp app;
    AnswerLogin("JD", kDemoPassword);
    ASSERT_TRUE(app.InitInstance());
    EXPECT_NE(g_pSpellChecker, nullptr);
    EXPECT_NE(g_pThesaurus, nullptr);
    CHowDoIList list;
    list.Load();
    ASSERT_NE(g_pHowDoITopics, nullptr);
    EXPECT_NE(list.Find(200, 1300), nullptr);
    EXPECT_EQ(list.Find(200, 1300)->strCaption, "Open a ticket");
    EXPECT_EQ(list.Find(101, 1304)->strCaption, "Close a ticket");
    app.ExitInstance();
    EXPECT_EQ(g_pSpellChecker, nullptr) << "freed at shutdown";
    EXPECT_EQ(g_pHowDoITopics, nullptr);
}

} // namespace
