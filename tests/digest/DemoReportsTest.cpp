// What a new user meets: the reports program started on the demo directory, logged in as a
// demo technician, and its report tree, without one box on the way.
#include "CDeskApp.h"
#include "CReportsApp.h"
#include "CReportsDlg.h"
#include "DemoDirectory.h"
#include "DeskSession.h"
#include "Screenshot.h"
#include "ScriptedUi.h"

#include <QApplication>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class DemoReportsTest : public ::testing::Test
{
protected:
    DataEnvironment env;
    PrivateSession session;
    qvtest::ScriptedUi ui;
    std::string dataDir = (env.dir / "demo").string();

    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(CreateDemoDirectory(dataDir, error)) << error;
        ASSERT_TRUE(RegisterDataDirectory(dataDir));
    }
    void TearDown() override
    {
        g_CBSync().Close();
        g_szCurTechID[0] = g_szCurDept[0] = '\0';
        g_nCurSecurityLevel = -1;
    }
};

} // namespace

TEST_F(DemoReportsTest, ADemoTechnicianSeesTheReportTreeAndLeavesNoOnlineMark)
{
    AnswerLogin(QStringLiteral("JD"), QStringLiteral("demo"));
    QStringList seen;
    // Waits for the report dialog in the event loop of whichever modal run is current.
    QTimer watcher;
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<CReportsDlg*>(w);
            if (!dialog || !dialog->isVisible())
                continue;
            watcher.stop();
            EXPECT_EQ(OnlineList(), "JD") << "marked online while the reports show";
            dialog->Tree()->expandAll();
            for (int g = 0; g < dialog->Tree()->topLevelItemCount(); ++g)
                seen << dialog->Tree()->topLevelItem(g)->text(0);
            qvtest::SaveScreenshot(dialog, QStringLiteral("qvdigest-demo"));
            dialog->accept();
            return;
        }
    });
    watcher.start();
    CReportsApp app;
    EXPECT_TRUE(app.InitInstance());
    EXPECT_EQ(seen,
              QStringList({QStringLiteral("1000 - 1099  Ticket Reports"),
                           QStringLiteral("2000 - 2099  Management Reports"),
                           QStringLiteral("3000 - 3099  Inventory Reports")}));
    EXPECT_EQ(OnlineList(), "");
    EXPECT_TRUE(ui.Done());
}
