// The main frame's exchange with the listener program over the message bus (its greeting
// answered, its closing notice), finding a program by its executable's name, the view tabs'
// menu and the menu's Ctrl keys beside the keys of an edit.
#include "CCustomizeDlg.h"
#include "CProcessWindowFinder.h"
#include "CQvdeskView.h"
#include "CTicketGrid.h"
#include "CViewTabCtrl.h"
#include "DeskSession.h"
#include "FrameCommands.h"
#include "MessageBus.h"
#include "RegistryFile.h"
#include "Screenshot.h"
#include "SystemSettings.h"

#include <QAction>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs the event loop until `done` or ten seconds passed.
template<class F> bool WaitFor(F done)
{
    QDeadlineTimer deadline(10000);
    while (!done() && !deadline.hasExpired())
        QTest::qWait(5);
    return done();
}

// The test program under another file name in a folder of its own, so that a child started
// from it runs as that program.
class RenamedProgram
{
public:
    explicit RenamedProgram(const std::string& name)
    {
        m_folder = qvtest::BuildDir() / "renamed" / (std::to_string(::getpid()) + "-" + name);
        fs::create_directories(m_folder);
        m_path = m_folder / name;
        fs::remove(m_path);
        std::error_code error;
        fs::create_hard_link(fs::read_symlink("/proc/self/exe"), m_path, error);
        if (error)
            fs::copy_file(fs::read_symlink("/proc/self/exe"), m_path);
    }
    ~RenamedProgram() { fs::remove_all(m_folder); }
    std::vector<std::string> Command(const std::vector<std::string>& args) const
    {
        std::vector<std::string> argv = qvtest::ChildCommand("listener", args);
        argv[0] = m_path.string();
        return argv;
    }

private:
    fs::path m_folder;
    fs::path m_path;
};

} // namespace

// A stand-in for the listener: logs the desk program's messages to a file and ends at the
// closing notice. Given the desk program's process id, it greets it first and logs the answer.
QV_TEST_CHILD(listener)
{
    qv::os::MessageBus bus(QString::fromStdString(args.at(0)));
    const std::string log = args.at(1);
    const auto write = [&log](const std::string& line) {
        if (FILE* f = std::fopen(log.c_str(), "a")) {
            std::fprintf(f, "%s\n", line.c_str());
            std::fclose(f);
        }
    };
    QObject::connect(&bus, &qv::os::MessageBus::MessageReceived,
                     [&](quint32 message, qint64, qint64 lParam) {
                         if (message != QvComMessage())
                             return;
                         write(std::to_string(lParam));
                         if (lParam == CMainFrame::kListenerClosing)
                             QCoreApplication::exit(0);
                     });
    if (!bus.Listen())
        return 2;
    if (args.size() > 2) {
        const auto reply = bus.SendTo(std::stoll(args.at(2)), QvComMessage(), 0,
                                      CMainFrame::kListenerHello, 5000);
        write(reply ? "answer=" + std::to_string(reply->result) : "no answer");
    }
    QTimer::singleShot(20000, [] { QCoreApplication::exit(3); });
    return QCoreApplication::exec();
}

// "qvlisten.exe" is found whatever the case of the program's name and whatever its folder.
TEST(ProcessWindowFinder, FindsTheListenerByItsProgramNameOnly)
{
    qvtest::TempDir dir;
    const QString folder = QString::fromStdString((dir / "bus").string());
    qv::os::MessageBus bus(folder);
    const struct
    {
        const char* program;
        bool found;
    } cases[] = {
        {"qvlisten", true},    {"QvListen", true}, {"QVLISTEN.EXE", true},
        {"qvlistener", false}, {"listen", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        RenamedProgram program(c.program);
        qvtest::ChildProcess child(
            program.Command({folder.toStdString(), (dir / "log.txt").string()}));
        ASSERT_TRUE(WaitFor([&] { return bus.Peers().size() == 1; }));
        CProcessWindowFinder finder(bus);
        EXPECT_EQ(finder.FindWindowByExe("qvlisten.exe"), c.found ? child.pid() : 0);
        ASSERT_TRUE(bus.PostTo(child.pid(), QvComMessage(), 0, CMainFrame::kListenerClosing));
        EXPECT_EQ(child.Wait().exitCode, 0);
        ASSERT_TRUE(WaitFor([&] { return bus.Peers().empty(); }));
    }
    CProcessWindowFinder finder(bus);
    EXPECT_EQ(finder.FindWindowByExe("qvlisten.exe"), 0) << "nobody runs";
}

namespace {

class MainFrameListenerTest : public LoggedInTest
{
protected:
    // The login writes the technician's standard views there, so the grid has a view.
    MainFrameListenerTest() { fs::create_directories(fs::path(dataDir) / "VIEWS"); }
};

// What the stand-in logged so far; empty before it wrote anything.
std::string Log(const fs::path& path)
{
    return fs::exists(path) ? qvtest::ReadFile(path) : std::string();
}

} // namespace

// The listener's greeting is answered with 1 and a reply to the listener alone; another lParam
// posts nothing; closing the frame tells the listener.
TEST_F(MainFrameListenerTest, TheListenerIsAnsweredAndToldOfTheClose)
{
    const QString folder = qv::os::MessageBus::DefaultFolder();
    qv::os::MessageBus bus(folder);
    const fs::path listenerLog = session.home / "listener.txt";
    const fs::path otherLog = session.home / "other.txt";
    RenamedProgram listener("qvlisten");
    qvtest::ChildProcess other(
        qvtest::ChildCommand("listener", {folder.toStdString(), otherLog.string()}));
    ASSERT_TRUE(WaitFor([&] { return bus.Peers().size() == 1; }));
    qvtest::ChildProcess child(
        listener.Command({folder.toStdString(), listenerLog.string(), std::to_string(::getpid())}));
    ASSERT_TRUE(WaitFor([&] { return Log(listenerLog).find("11114") != std::string::npos; }));

    EXPECT_EQ(frame->OnQvCom(0, 5), 1);
    EXPECT_EQ(frame->OnQvCom(0, CMainFrame::kListenerClosing), 1);
    frame->close();
    ASSERT_TRUE(WaitFor([&] { return Log(listenerLog).find("11112") != std::string::npos; }));
    EXPECT_EQ(child.Wait().exitCode, 0);
    EXPECT_EQ(Log(listenerLog), "answer=1\n11114\n11112\n");

    // The other program on the bus heard nothing from the frame.
    ASSERT_TRUE(bus.PostTo(other.pid(), QvComMessage(), 0, CMainFrame::kListenerClosing));
    EXPECT_EQ(other.Wait().exitCode, 0);
    EXPECT_EQ(Log(otherLog), "11112\n");
}

// Without a listener the frame still answers 1 and posts nothing.
TEST_F(MainFrameListenerTest, WithoutAListenerNothingIsPosted)
{
    EXPECT_EQ(frame->OnQvCom(0, CMainFrame::kListenerHello), 1);
    EXPECT_FALSE(frame->PostToListener(CMainFrame::kListenerClosing));
}

namespace {

QStringList Captions(const QMenu& menu)
{
    QStringList captions;
    for (QAction* action : menu.actions())
        captions << action->text();
    return captions;
}

} // namespace

// A right click over the selected tab offers its view's commands; over another tab only Add
// Tab. The click on the real tab control opens the same menu.
TEST_F(MainFrameListenerTest, TheTabMenuDependsOnTheTabUnderTheMouse)
{
    CViewTabCtrl* tabs = g_pMainView->Tabs();
    ASSERT_NE(tabs, nullptr);
    while (tabs->count() < 2)
        tabs->AddTab(QStringLiteral("Second"), "SECOND", 0);
    tabs->setCurrentIndex(0);
    const QStringList full = {"Add Tab",     "Remove Tab", "",          "Print View",
                              "Graph View",  "",           "Edit View", "Select View for this Tab",
                              "Refresh View"};
    const struct
    {
        const char* name;
        QPoint at;
        QStringList captions;
    } cases[] = {
        {"selected tab", tabs->tabRect(0).center(), full},
        {"other tab", tabs->tabRect(1).center(), {"Add Tab"}},
        {"beside the tabs", QPoint(tabs->width() - 2, tabs->height() / 2), {"Add Tab"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QMenu> menu = frame->BuildTabMenu(c.at);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(Captions(*menu), c.captions);
        ASSERT_NE(menu->defaultAction(), nullptr);
        EXPECT_EQ(menu->defaultAction()->text(), QStringLiteral("Add Tab"));
    }

    frame->show();
    QStringList shown;
    QTimer::singleShot(0, [&shown] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            shown = Captions(*menu);
            menu->close();
        }
    });
    QTest::mouseClick(tabs, Qt::RightButton, {}, tabs->tabRect(0).center());
    EXPECT_EQ(shown, full);

    // Remove Tab of the menu removes the selected tab.
    const int before = tabs->count();
    std::unique_ptr<QMenu> menu = frame->BuildTabMenu(tabs->tabRect(0).center());
    menu->actions().at(1)->trigger();
    EXPECT_EQ(tabs->count(), before - 1);
}

namespace {

// The calls and Ticket Add, with stand-ins so that a test sees which ran.
const int kKeyed[] = {32807, 32808, 32809, 32810, 32811};

class MenuKeysTest : public MainFrameListenerTest
{
protected:
    std::vector<int> ran;

    void SetUp() override
    {
        for (int id : kKeyed)
            RegisterFrameCommand(id, [this, id](QWidget*) { ran.push_back(id); });
        MainFrameListenerTest::SetUp();
        g_SystemSettings.bUseEquipment = 1;
        g_SystemSettings.aSecurityLevels[g_nCurSecurityLevel].abRights[6] = 1; // Ticket Add
        frame->show();
        QApplication::setActiveWindow(frame);
        frame->activateWindow();
        frame->Bars().UpdateCommands();
    }
    void TearDown() override
    {
        for (int id : kKeyed)
            RegisterFrameCommand(id, {});
        MainFrameListenerTest::TearDown();
    }
};

} // namespace

// The menu's Ctrl keys run their commands from the grid; in an edit Ctrl+C stays Copy.
TEST_F(MenuKeysTest, CtrlKeysRunTheirCommandsButNeverOverAnEditsOwnKeys)
{
    auto* edit = new QLineEdit(QStringLiteral("copied text"), frame);
    frame->statusBar()->addWidget(edit);
    edit->show();
    QWidget* grid = g_pMainView->Grid();
    ASSERT_NE(grid, nullptr);
    const struct
    {
        const char* name;
        QWidget* focus;
        Qt::Key key;
        std::vector<int> ran;
        bool copied;
    } cases[] = {
        {"Ctrl+U from the grid", grid, Qt::Key_U, {32807}, false},
        {"Ctrl+L from the grid", grid, Qt::Key_L, {32808}, false},
        {"Ctrl+E from the grid", grid, Qt::Key_E, {32809}, false},
        {"Ctrl+C from the grid", grid, Qt::Key_C, {32810}, false},
        {"Ctrl+T from the grid", grid, Qt::Key_T, {32811}, false},
        {"Ctrl+C in an edit", edit, Qt::Key_C, {}, true},
        {"Ctrl+T in an edit", edit, Qt::Key_T, {32811}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ran.clear();
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        c.focus->setFocus();
        edit->selectAll();
        QTest::keyClick(c.focus, c.key, Qt::ControlModifier);
        EXPECT_EQ(ran, c.ran);
        EXPECT_EQ(QGuiApplication::clipboard()->text(),
                  c.copied ? QStringLiteral("copied text") : QStringLiteral("before"));
    }
}

// Customize (35001), from the bars' context menu: the commands by the categories of the menu,
// and the options applied to the tool bars and kept with the bars' layout.
TEST_F(MainFrameListenerTest, CustomizeListsTheMenusCommandsAndKeepsItsOptions)
{
    std::unique_ptr<QMenu> context(frame->createPopupMenu());
    ASSERT_FALSE(context->actions().isEmpty());
    QAction* customize = context->actions().last();
    EXPECT_EQ(customize->text(), QStringLiteral("Customize..."));

    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* sheet = qobject_cast<CCustomizeDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(sheet, nullptr);
        shown = true;
        EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Customize"));
        EXPECT_EQ(sheet->Categories(),
                  (QStringList {"File", "Edit", "View", "Search", "Ticket", "Profiles", "Reports",
                                "Modules", "Help", "How Do I...", "All Commands", "Built-in Menus",
                                "New Menu"}));
        EXPECT_EQ(sheet->CommandsOf(3),
                  (QStringList {"Quick Find", "User Call", "Location Call", "Equipment Call",
                                "Component Call"}));
        const QStringList all = sheet->CommandsOf(10);
        EXPECT_TRUE(all.contains(QStringLiteral("Refresh View")));
        EXPECT_EQ(all.count(QStringLiteral("Print Current View")), 1) << "listed once";
        EXPECT_EQ(sheet->CommandsOf(11).size(), 10);
        EXPECT_EQ(sheet->CommandsOf(12), QStringList {"New Menu"});
        sheet->CheckDlgButton(CCustomizeDlg::IDC_LARGE_ICONS, 1);
        qvtest::SaveScreenshot(sheet, QStringLiteral("CustomizeDlg"));
        sheet->OnOK();
    });
    customize->trigger();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(frame->BarOptions().bLargeIcons);
    for (QToolBar* bar : frame->findChildren<QToolBar*>())
        EXPECT_EQ(bar->iconSize(), QSize(32, 32)) << bar->objectName().toStdString();

    frame->close();
    const auto store = qv::data::OpenUserStore();
    EXPECT_TRUE(store->value(QStringLiteral("CommandBars/Options/LargeIcons")).toBool());
}
