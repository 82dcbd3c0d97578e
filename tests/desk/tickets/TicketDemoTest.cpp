// What a technician meets in the demo directory: a ticket opened from the grid's path in the
// ticket dialog, locked while it is open and free again after Cancel, and not one box; a ticket
// added that another desk program notices at its next poll; the frame's Notes and Help Request,
// and its Ticket Add under the supervisor's lock.
#include "CBSync.h"
#include "CDeskApp.h"
#include "CHelpRequestDlg.h"
#include "CMainFrame.h"
#include "CNotesDlg.h"
#include "CQvdeskView.h"
#include "CSearchDlg.h"
#include "CSpellEdit.h"
#include "CTicketDlg.h"
#include "CommandBars.h"
#include "TicketDemoDesk.h"
#include "DemoDirectory.h"
#include "DeskSession.h"
#include "ModalSteps.h"
#include "Screenshot.h"
#include "ScriptedUi.h"
#include "SearchListModel.h"
#include "TicketDialogInstall.h"
#include "TicketOpening.h"

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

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

namespace {

// The frame's Notes and Help Request commands open their windows on the demo's shelves, and
// Make Ticket in the requests opens the ticket dialog on a new ticket of the sender.
TEST(TicketDemo, NotesAndHelpRequestsRunFromTheFrame)
{
    TicketDemoDesk desk;
    ASSERT_TRUE(desk.Start());
    CMainFrame* frame = desk.app.MainFrame();

    QStringList notes;
    WhenModal<CNotesDlg>([&](CNotesDlg* dialog) {
        auto* list = dialog->Item<QListWidget>(CNotesDlg::IDC_LIST);
        for (int i = 0; i < list->count(); ++i)
            notes << list->item(i)->text();
        dialog->OnCancel();
    });
    ASSERT_TRUE(frame->Bars().Action(32836)->isEnabled());
    frame->Bars().Action(32836)->trigger();
    EXPECT_EQ(notes,
              (QStringList {QStringLiteral("Escalation.nts"), QStringLiteral("Phone list.NTS")}));

    QStringList senders;
    QString user, problem;
    WhenModal<CHelpRequestDlg>([&](CHelpRequestDlg* dialog) {
        auto* list = dialog->Item<QTreeWidget>(CHelpRequestDlg::IDC_LIST);
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            senders << list->topLevelItem(i)->text(0);
        list->setCurrentItem(list->topLevelItem(0));
        list->topLevelItem(0)->setSelected(true);
        WhenModal<CTicketDlg>([&](CTicketDlg* ticket) {
            user = ticket->GetDlgItemText(CTicketDlg::IDC_USER_NAME);
            problem = ticket->Sheet().m_ResolutionPage.ProblemEdit()->toPlainText();
            ticket->OnCancel();
        });
        dialog->OnMakeTicket();
        dialog->OnCancel();
    });
    ASSERT_TRUE(frame->Bars().Action(32839)->isEnabled());
    frame->Bars().Action(32839)->trigger();
    // Newest file name first.
    EXPECT_EQ(senders, (QStringList {QStringLiteral("Carl Smith"), QStringLiteral("Ann Baker")}));
    EXPECT_EQ(user, QStringLiteral("Carl Smith"));
    EXPECT_EQ(problem, QStringLiteral("Please install the new label printer driver."));
    EXPECT_TRUE(desk.ui.messages.empty()) << desk.ui.messages.front().text.toStdString();
}

// The frame's Ticket Add while the supervisor holds the files and after he lets go: refused
// with the lock's message and no window, then the user is chosen in the Search dialog and the
// ticket dialog opens on a new ticket of that user.
TEST(TicketDemo, TicketAddFromTheFrameWaitsForTheSupervisorsLock)
{
    TicketDemoDesk desk;
    ASSERT_TRUE(desk.Start());
    QAction* add = desk.app.MainFrame()->Bars().Action(32811);
    const struct
    {
        const char* name;
        bool locked;
        bool opens;
    } cases[] = {
        {"files locked", true, false},
        {"files free", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(g_CBSync().SetLock(c.locked ? 1 : 0, c.locked ? "SUPV" : ""), 0);
        if (c.locked)
            desk.ui.ExpectMessage(
                QStringLiteral("Unable to edit ticket.\n\nFiles have been locked by SUPV"), IDOK);
        // Answers whatever window opens: a user in the Search dialog, Cancel in the ticket
        // dialog, and any other window is closed, so that a wrong one ends the test too.
        std::vector<std::string> shown;
        std::string chosen;
        QString user;
        int isNew = 0;
        QTimer answer;
        answer.setInterval(0);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!modal || !modal->isVisible())
                return;
            shown.push_back(modal->metaObject()->className());
            if (auto* search = qobject_cast<CSearchDlg*>(modal)) {
                if (search->ListModel()->Rows().empty()) {
                    ADD_FAILURE() << "no user to choose";
                    search->reject();
                    return;
                }
                chosen = search->CellText(search->ListModel()->Rows().front(), 0);
                search->List()->selectionModel()->select(search->ListModel()->index(0, 0),
                                                         QItemSelectionModel::ClearAndSelect
                                                             | QItemSelectionModel::Rows);
                search->OnOK();
            } else if (auto* ticket = qobject_cast<CTicketDlg*>(modal)) {
                user = ticket->GetDlgItemText(CTicketDlg::IDC_USER_NAME);
                isNew = ticket->m_bNewTicket;
                ticket->OnCancel();
            } else {
                modal->reject();
            }
        });
        answer.start();
        desk.app.MainFrame()->Bars().UpdateCommands();
        ASSERT_TRUE(add->isEnabled());
        add->trigger();
        answer.stop();
        EXPECT_TRUE(desk.ui.Done());
        if (c.opens) {
            EXPECT_EQ(shown, (std::vector<std::string> {"CSearchDlg", "CTicketDlg"}));
            EXPECT_FALSE(chosen.empty());
            EXPECT_EQ(user.toStdString(), chosen);
            EXPECT_EQ(isNew, 1);
        } else {
            EXPECT_TRUE(shown.empty()) << shown.front();
        }
    }
    EXPECT_EQ(desk.ui.messages.size(), 1u);
}

// A line from a pipe; empty when none comes within two minutes, so that a child that broke
// fails the test instead of stopping it.
std::string ReadLine(int fd)
{
    std::string line;
    for (;;) {
        pollfd ready {fd, POLLIN, 0};
        char c = 0;
        if (::poll(&ready, 1, 120000) <= 0 || ::read(fd, &c, 1) != 1 || c == '\n')
            return line;
        line += c;
    }
}

bool WriteLine(const std::string& pipe, const std::string& text)
{
    const int fd = ::open(pipe.c_str(), O_WRONLY);
    if (fd < 0)
        return false;
    const std::string line = text + "\n";
    const bool written = ::write(fd, line.data(), line.size()) == ssize_t(line.size());
    ::close(fd);
    return written;
}

} // namespace

// A second desk program on another machine (its own configuration and bus folders), MS logged
// in: it tells the open-count pane to pipe args[3], waits for a line on pipe args[4], polls as
// its timer does and tells the pane again with the boxes the poll showed.
QV_TEST_CHILD(second_desk)
{
    qvtest::ScopedEnv runtime("XDG_RUNTIME_DIR", args.at(1));
    qvtest::ScopedEnv config("XDG_CONFIG_HOME", args.at(2));
    if (!RegisterDataDirectory(args.at(0)))
        return 4;
    qvtest::ScriptedUi ui;
    CDeskApp app;
    AnswerLogin("MS", kDemoPassword);
    if (!app.InitInstance())
        return 5;
    auto* pane = app.MainFrame()->findChild<QLabel*>(QStringLiteral("Pane61204"));
    if (!pane || !WriteLine(args.at(3), pane->text().toStdString()))
        return 6;
    const int go = ::open(args.at(4).c_str(), O_RDONLY);
    const std::string word = go >= 0 ? ReadLine(go) : std::string();
    if (go >= 0)
        ::close(go);
    // The demo's technicians ask to be told of new tickets.
    ui.ExpectMessage(QStringLiteral("New tickets on file"), IDOK);
    app.MainFrame()->RestartPollTimer(1);
    std::string after = pane->text().toStdString();
    for (const auto& shown : ui.messages)
        after += " | " + shown.text.toStdString();
    const bool told = WriteLine(args.at(3), after);
    app.ExitInstance();
    return word == "poll" && told ? 0 : 7;
}

namespace {

// JD adds a ticket through the dialog while MS's desk runs in another process: MS's open count
// stays until its next poll and shows the new ticket then.
TEST(TicketDemo, ASecondDeskSeesTheNewTicketAtItsNextPoll)
{
    TicketDemoDesk desk;
    ASSERT_TRUE(desk.Start());
    const int openBefore = g_CBSync().GetOpenCount(0);

    const std::string tell = (desk.session.home / "tell").string();
    const std::string go = (desk.session.home / "go").string();
    ASSERT_EQ(::mkfifo(tell.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(go.c_str(), 0600), 0);
    // Held open for reading and writing, so that neither side's open waits for the other.
    const int tellFd = ::open(tell.c_str(), O_RDWR);
    const int goFd = ::open(go.c_str(), O_RDWR);
    ASSERT_GE(tellFd, 0);
    ASSERT_GE(goFd, 0);
    qvtest::TempDir otherMachine;
    std::filesystem::create_directories(otherMachine / "run");
    std::filesystem::permissions(otherMachine / "run", std::filesystem::perms::owner_all);
    std::filesystem::create_directories(otherMachine / "config");
    qvtest::ChildProcess second(
        qvtest::ChildCommand("second_desk",
                             {desk.dataDir, (otherMachine / "run").string(),
                              (otherMachine / "config").string(), tell, go}));
    EXPECT_EQ(ReadLine(tellFd), "Open " + std::to_string(openBefore));

    const std::string expected = g_CBSync().NextTicketNumber(0);
    {
        CTicketDlg dialog(1, 1, desk.app.MainFrame());
        ASSERT_TRUE(dialog.InitDialog());
        dialog.Sheet().m_ResolutionPage.ProblemEdit()->setPlainText(
            QStringLiteral("Keyboard misses keys."));
        dialog.OnOK();
        EXPECT_EQ(dialog.ModalResult(), IDOK);
        EXPECT_EQ(dialog.m_Ticket.strTicketNr, expected);
    }
    g_pMainView->LoadView(g_pMainView->CurrentDescriptor(), 1, nullptr, 1);
    bool shown = false;
    for (int row = 0; row < g_pMainView->DataSource().TicketCount(); ++row)
        if (const TicketRowData* data = g_pMainView->DataSource().TicketRow(row))
            shown |= expected == data->szTicketNr;
    EXPECT_TRUE(shown) << "the grid shows the new ticket " << expected;

    ASSERT_EQ(::write(goFd, "poll\n", 5), 5);
    EXPECT_EQ(ReadLine(tellFd),
              "Open " + std::to_string(openBefore + 1) + " | New tickets on file");
    const auto result = second.Wait();
    EXPECT_EQ(result.exitCode, 0) << result.output;
    ::close(tellFd);
    ::close(goFd);
    EXPECT_TRUE(desk.ui.messages.empty()) << desk.ui.messages.front().text.toStdString();
}

} // namespace
