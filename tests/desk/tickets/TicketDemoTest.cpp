// What a technician meets in the demo directory: a ticket opened from the grid's path in the
// ticket dialog, locked while it is open and free again after Cancel, and not one box.
#include "CDeskApp.h"
#include "CMainFrame.h"
#include "CQvdeskView.h"
#include "CBSync.h"
#include "CSpellEdit.h"
#include "CTicketDlg.h"
#include "DemoDirectory.h"
#include "DeskSession.h"
#include "Screenshot.h"
#include "ScriptedUi.h"
#include "TicketDialogInstall.h"
#include "TicketOpening.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(TicketDemo, JDOpensTheFirstDemoTicketAndCancels)
{
    DataEnvironment env;
    PrivateSession session;
    const std::string dataDir = (env.dir / "demo").string();
    std::string error;
    ASSERT_TRUE(CreateDemoDirectory(dataDir, error)) << error;
    ASSERT_TRUE(RegisterDataDirectory(dataDir));

    qvtest::ScriptedUi ui; // no box is expected: any box fails the test
    CDeskApp app;
    AnswerLogin("JD", kDemoPassword);
    ASSERT_TRUE(app.InitInstance());
    InstallTicketDialog();
    std::string lockWhileOpen;
    QString problem;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<CTicketDlg*>(w); dialog && dialog->isVisible()) {
                lockWhileOpen = g_CBTick().GetEditBy(1);
                problem = dialog->Sheet().m_ResolutionPage.ProblemEdit()->toPlainText();
                qvtest::SaveScreenshot(dialog, QStringLiteral("DemoTicketDlg"));
                dialog->Item<QPushButton>(IDCANCEL)->click();
                return;
            }
        ADD_FAILURE() << "no ticket dialog";
    });
    TicketDialogOutcome outcome;
    EXPECT_EQ(OpenExistingTicket(app.MainFrame(), 1, outcome), 1);
    EXPECT_EQ(outcome.nResult, IDCANCEL);
    EXPECT_EQ(lockWhileOpen, "JD");
    EXPECT_EQ(problem, QStringLiteral("Printer on the second floor jams on every page."));
    EXPECT_EQ(g_CBTick().GetEditBy(1), "");
    SetTicketDialogRunner({});
    app.ExitInstance();
    g_CBSync().Close();
    g_szCurTechID[0] = g_szCurDept[0] = '\0';
    g_nCurSecurityLevel = -1;
}

} // namespace

namespace {

// Previous and next in the demo's first view: the top says so, and a changed ticket is not
// left without asking.
void MovingAsksBeforeLeavingChanges(qvtest::ScriptedUi& ui, QWidget* frame)
{
    CTicketGrid* grid = g_pMainView->Grid();
    grid->GotoRow(0);
    {
        CTicketDlg dialog(0, -1, frame);
        dialog.m_nTicketRecNo = 1;
        ASSERT_TRUE(dialog.InitDialog());
        ASSERT_EQ(dialog.m_bReadOnly, 0);
        const std::string first = dialog.m_Ticket.strTicketNr;

        ui.ExpectMessage(QStringLiteral("Reached top of view."), IDOK, MB_ICONERROR);
        dialog.OnMoveToAdjacent(1);
        EXPECT_EQ(dialog.m_Ticket.strTicketNr, first);
        EXPECT_EQ(g_CBTick().GetEditBy(1), "JD");

        dialog.Sheet().m_ResolutionPage.ProblemEdit()->setPlainText(
            QStringLiteral("Printer on the second floor jams on every page. Toner low."));
        const QString question = QStringLiteral(
            "Would you like to save your information?\n\nNote: To avoid the message in the "
            "future click the OK button to save your information.");
        ui.ExpectMessage(question, IDCANCEL);
        dialog.OnMoveToAdjacent(-1);
        EXPECT_EQ(dialog.m_nTicketRecNo, 1) << "cancel stays on the ticket";

        ui.ExpectMessage(question, IDYES);
        dialog.OnMoveToAdjacent(-1);
        EXPECT_NE(dialog.m_nTicketRecNo, 1);
        EXPECT_EQ(g_CBTick().GetEditBy(1), "");
        EXPECT_EQ(g_CBTick().GetEditBy(dialog.m_nTicketRecNo), "JD");
        CTicketRecord saved;
        ASSERT_EQ(g_CBTick().LoadRecord(1, saved), 1);
        EXPECT_EQ(saved.strProblem, "Printer on the second floor jams on every page. Toner low.");
        dialog.OnCancel();
    }
    EXPECT_TRUE(ui.Done());
}

} // namespace

namespace {

// JD adds a ticket for a demo user through the dialog: it gets the next number, the grid shows
// it after the reload, and the counts another desk program polls have risen.
TEST(TicketDemo, JDAddsATicketAndTheGridShowsIt)
{
    DataEnvironment env;
    PrivateSession session;
    const std::string dataDir = (env.dir / "demo").string();
    std::string error;
    ASSERT_TRUE(CreateDemoDirectory(dataDir, error)) << error;
    ASSERT_TRUE(RegisterDataDirectory(dataDir));

    qvtest::ScriptedUi ui;
    CDeskApp app;
    AnswerLogin("JD", kDemoPassword);
    ASSERT_TRUE(app.InitInstance());
    ASSERT_NE(g_pMainView, nullptr);
    const int before = g_pMainView->DataSource().TicketCount();
    const std::string expected = g_CBSync().NextTicketNumber(0);
    const int openBefore = g_CBSync().GetOpenCount(0);
    {
        CTicketDlg dialog(1, 1, app.MainFrame());
        ASSERT_TRUE(dialog.InitDialog());
        dialog.Sheet().m_ResolutionPage.ProblemEdit()->setPlainText(
            QStringLiteral("Monitor flickers after lunch."));
        qvtest::SaveScreenshot(&dialog, QStringLiteral("DemoNewTicketDlg"));
        dialog.OnOK();
        ASSERT_EQ(dialog.ModalResult(), IDOK);
        EXPECT_EQ(dialog.m_Ticket.strTicketNr, expected);
    }
    g_pMainView->LoadView(g_pMainView->CurrentDescriptor(), 1, nullptr, 1);
    EXPECT_EQ(g_pMainView->DataSource().TicketCount(), before + 1);
    EXPECT_EQ(g_CBSync().GetOpenCount(0), openBefore + 1);
    EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text.toStdString();
    MovingAsksBeforeLeavingChanges(ui, app.MainFrame());
    app.ExitInstance();
    g_CBSync().Close();
    g_szCurTechID[0] = g_szCurDept[0] = '\0';
    g_nCurSecurityLevel = -1;
}

} // namespace

