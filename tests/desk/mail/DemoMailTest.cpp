// The demo directory has e-mail on: a demo technician who logs in may write a message, and the
// blast over the first view shows every demo ticket ready to mail with the demo template.
#include "CDeskApp.h"
#include "CEmailBlastDlg.h"
#include "CEmailMessageDlg.h"
#include "DemoDesk.h"
#include "DeskSession.h"
#include "MailCommands.h"
#include "Screenshot.h"
#include "ScriptedUi.h"
#include "SystemSettings.h"

#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Logs in to a freshly made demo directory and checks each technician's mail settings, then opens
// the blast and compose windows from the main frame. AnswerLogin has to come before InitInstance,
// which meets the login, and ExitInstance closes each session. The windows are modal, so they are
// examined by a zero timer queued before the call that opens them; it fires inside the window's
// own event loop and closes it, which lets the call return.
class DemoMail : public ::testing::Test
{
protected:
    DataEnvironment env;
    PrivateSession session;
    std::string dataDir = (env.dir / "demo").string();

    void SetUp() override { ASSERT_TRUE(MakeDemoDirectory(dataDir)); }
    void TearDown() override { ForgetLogin(); }
};

TEST_F(DemoMail, EveryDemoTechnicianHasMailOnWithTheirOwnAddress)
{
    const struct
    {
        const char* id;
        const char* password;
        const char* address;
    } logins[] = {
        {"ADM", "", "alex.admin@example.org"},
        {"JD", kDemoPassword, "jane.doe@example.org"},
        {"MS", kDemoPassword, "max.support@example.org"},
    };
    for (const auto& login : logins) {
        SCOPED_TRACE(login.id);
        qvtest::ScriptedUi ui;
        // Built anew for each login, so the settings checked below are loaded for this technician.
        CDeskApp app;
        AnswerLogin(login.id, login.password);
        ASSERT_TRUE(app.InitInstance());
        EXPECT_EQ(g_SystemSettings.bUseEmail, 1);
        EXPECT_TRUE(IsMailEnabled());
        EXPECT_STREQ(ProfileMailSettings().szSenderAddress, login.address);
        EXPECT_EQ(ProfileMailSettings().bUseMapi, 0);
        app.ExitInstance();
    }
}

TEST_F(DemoMail, TheTicketBlastShowsTheDemoTicketsReadyToMail)
{
    qvtest::ScriptedUi ui;
    CDeskApp app;
    AnswerLogin("JD", kDemoPassword);
    ASSERT_TRUE(app.InitInstance());
    // Shows that the timer ran and found the window. The checks inside the callback alone would
    // pass unnoticed if it were never called.
    bool shown = false;
    QTimer::singleShot(0, [&shown] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* blast = qobject_cast<CEmailBlastDlg*>(modal);
        EXPECT_NE(blast, nullptr) << "no blast window";
        if (blast) {
            shown = true;
            // Jane Doe chose her own blast template in the demo.
            EXPECT_EQ(blast->TemplateCombo()->currentText(), QStringLiteral("Ticket closed.TES"));
            EXPECT_EQ(blast->Rows().size(), 4u);
            for (const EmailBlastRow& row : blast->Rows()) {
                EXPECT_EQ(row.checked, 1);
                EXPECT_EQ(row.valid, 1);
                EXPECT_NE(row.address.find('@'), std::string::npos) << row.address;
            }
            blast->resize(900, 300);
            qvtest::SaveScreenshot(blast, QStringLiteral("demo_email_blast"));
        }
        // Whatever came up goes away again, so that a failure never blocks the run.
        if (modal)
            modal->close();
    });
    OpenTicketBlast(app.MainFrame());
    EXPECT_TRUE(shown);

    // Reset, or the blast's success would count for the compose window too.
    shown = false;
    QTimer::singleShot(0, [&shown] {
        QWidget* modal = QApplication::activeModalWidget();
        shown = qobject_cast<CEmailMessageDlg*>(modal) != nullptr;
        if (modal)
            modal->close();
    });
    OpenComposeWindow(app.MainFrame(), nullptr, "ann.baker@example.org");
    EXPECT_TRUE(shown);
    app.ExitInstance();
    // The text after the check is evaluated only when it fails, so front is never called on an
    // empty list.
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text.toStdString();
}

} // namespace
