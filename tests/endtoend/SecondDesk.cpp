/*
 * Runs a second desk in a child process and lets the test steer it through two files in one
 * folder. SecondDesk writes a numbered command, the child's timer picks it up, carries it out and
 * writes back a report, and the parent polls that report until a condition holds. Two counters
 * keep the sides in step: the serial tells a new report from one already read, and the done number
 * tells which command has been carried out. Start has to come first, since it launches the child
 * and sets both counters back; LogOff ends the run and checks what it left behind.
 */
#include "SecondDesk.h"

#include "CBSync.h"
#include "CDeskApp.h"
#include "CMainFrame.h"
#include "CPathSettings.h"
#include "CQvdeskView.h"
#include "CRegistryKey.h"
#include "CViewTabCtrl.h"
#include "DemoDirectory.h"
#include "DeskCommands.h"
#include "DeskPaths.h"
#include "DeskSession.h"
#include "GridTestUtil.h"
#include "Handover.h"
#include "Screenshot.h"
#include "ScriptedUi.h"
#include "TechProfile.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The talk between the day and the second desk: the desk's report and the day's command, each
// handed over whole.
const char kReportFile[] = "seen";
const char kCommandFile[] = "command";
// The limit holds for one WaitUntil, so LogOff, which waits twice, can spend up to 60 seconds in
// its waits.
constexpr int kDeadlineMs = 30000;

// A box's text on one line.
std::string OneLine(QString text)
{
    // ReadSeen takes the report line by line, so a raw line break in a box's text would cut the
    // text off there and turn the rest into a line of its own.
    return text.replace(QLatin1Char('\n'), QStringLiteral("\\n")).toStdString();
}

// The texts of the status bar's count panes.
QStringList CountPanes(const CMainFrame& frame)
{
    QStringList texts;
    // Looks up Pane61204 to Pane61207. A pane that is not found adds nothing, so the list holds at
    // most four texts, as many as Seen::panes has room for.
    for (int i = 0; i < 4; ++i)
        if (const auto* pane = frame.findChild<QLabel*>(QStringLiteral("Pane%1").arg(61204 + i)))
            texts << pane->text();
    return texts;
}

// The report of the desk in this process: its panes, view tab, grid and boxes.
std::string Report(int serial, int done, bool ended, const qvtest::ScriptedUi& ui)
{
    std::ostringstream out;
    out << "serial=" << serial << "\ndone=" << done << "\nended=" << (ended ? 1 : 0) << '\n';
    // Once the run has ended, the window's lines are left out. ReadSeen fills a fresh Seen, so
    // loggedIn is false again in the final report.
    if (CMainFrame* frame = g_pMainFrame; frame && !ended) {
        out << "loggedIn=1\n";
        const QStringList panes = CountPanes(*frame);
        for (int i = 0; i < panes.size(); ++i)
            out << "pane" << i << '=' << panes[i].toStdString() << '\n';
    }
    if (g_pMainView && !ended) {
        if (const CViewTabCtrl* tabs = g_pMainView->Tabs())
            out << "tab=" << tabs->tabText(tabs->currentIndex()).toStdString() << '\n';
        for (const std::string& number : ListedTickets())
            out << "row=" << number << '\n';
    }
    // The boxes are written in the final report too, because LogOff judges them after the program
    // has ended.
    for (const auto& box : ui.messages)
        out << "box=" << OneLine(box.text) << '\n';
    return out.str();
}

// The technician's My Preferences: the counter table polled every second, so that the next
// poll comes soon.
bool PollEverySecond(const std::string& dataDir, const std::string& id)
{
    for (char* folder : {g_szDataDir, g_szTableDir})
        std::snprintf(folder, sizeof g_szDataDir, "%s", dataDir.c_str());
    return EditTechProfile(id.c_str(), [](TechProfile& profile) { profile.wPollSeconds = 1; });
}

} // namespace

// The second machine's desk program: args are the data directory, the machine's folder, the
// technician and the password. It runs until the day's command "logoff", or until the day's
// process is gone.
QV_TEST_CHILD(second_desk_machine)
{
    const std::string& dataDir = args.at(0);
    const fs::path machine = args.at(1);
    // Both variables are set before CDeskApp is built, so that the program finds this machine's
    // folders from its start and not those of the user running the test.
    qvtest::ScopedEnv runtime("XDG_RUNTIME_DIR", (machine / "run").string());
    qvtest::ScopedEnv config("XDG_CONFIG_HOME", (machine / "config").string());
    SetRegistryFolder((machine / "registry").string());
    CPathSettings::SetOldIniFile(machine / "registry" / "Quorvane.ini");
    if (!RegisterDataDirectory(dataDir))
        return 4;
    InstallDeskCommands();
    ShowDataMessages();
    qvtest::ScriptedUi ui; // no box is expected: each one is reported
    if (!PollEverySecond(dataDir, args.at(2)))
        return 5;
    CDeskApp app;
    AnswerLogin(QString::fromStdString(args.at(2)), QString::fromStdString(args.at(3)));
    // The serial is raised before each report, so the first one carries 1 and passes the parent's
    // starting value of 0.
    int serial = 0, done = 0;
    const auto report
        = [&](bool ended) { HandOver(machine / kReportFile, Report(++serial, done, ended, ui)); };
    if (!app.InitInstance()) {
        report(true);
        return 6;
    }
    CMainFrame* frame = app.MainFrame();
    frame->showNormal();
    frame->resize(1100, 700);
    report(false);

    // A process whose parent dies is given another parent, so a changed getppid() means that the
    // day is gone.
    const pid_t day = getppid();
    // This starts empty, so the first tick reports again as soon as there are panes to show.
    QStringList shownPanes;
    size_t shownBoxes = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (getppid() != day) {
            QApplication::exit(3);
            return;
        }
        // A change of the counts is a poll that found something new.
        const QStringList panes = CountPanes(*frame);
        // Only the panes and the number of boxes are compared. A change in the grid or the tab
        // alone sends no report and travels with the next one.
        bool changed = panes != shownPanes || ui.messages.size() != shownBoxes;
        shownPanes = panes;
        shownBoxes = ui.messages.size();
        std::ifstream in(machine / kCommandFile);
        int number = 0;
        std::string verb, name;
        // The command file stays in place after it is read, so the number makes a command run
        // once: with done at 1, "2 refresh" runs and sets done to 2, and the next tick skips it. A
        // missing or empty file fails the read and counts as no command.
        if (in >> number >> verb && number > done) {
            std::getline(in >> std::ws, name);
            if (verb == "refresh") {
                // A disabled QAction ignores trigger(), so the state of the commands is brought up
                // to date first.
                frame->Bars().UpdateCommands();
                frame->Bars().Action(32822)->trigger();
            } else if (verb == "snap") {
                qvtest::SaveScreenshot(frame,
                                       QStringLiteral("endtoend/") + QString::fromStdString(name));
            } else if (verb == "logoff") {
                // No further tick is wanted once the window closes. This one still goes on to
                // report the command as done, and the ended report follows after exec() returns.
                watch.stop();
                // Closing the last window ends the program's run, as it does for the user.
                frame->close();
            }
            done = number;
            changed = true;
        }
        if (changed)
            report(false);
    });
    watch.start(20);
    const int rc = QApplication::exec();
    // The exit work comes before the last report, so a parent that reads ended=1 knows that it is
    // over.
    app.ExitInstance();
    report(true);
    return rc;
}

SecondDesk::SecondDesk(std::string dataDir) : m_dataDir(std::move(dataDir)) { }

// Members go in reverse order of declaration, so m_child is destroyed before m_machine, the folder
// the child works in.
SecondDesk::~SecondDesk() = default;

bool SecondDesk::Start(const std::string& id, const std::string& password)
{
    // The old child has to go before its files are removed, or it could write a report that the
    // new run would take for its own.
    m_child.reset();
    m_id = id;
    // A new child counts its reports from 1 again. With the old serial kept, say 40, ReadSeen
    // would ignore its first 40 reports.
    m_seen = Seen {};
    m_commands = 0;
    // A leftover "3 logoff" would be carried out by the new child, whose done starts at 0.
    for (const char* name : {kReportFile, kCommandFile})
        fs::remove(m_machine / name);
    for (const char* folder : {"run", "config", "registry"})
        fs::create_directories(m_machine / folder);
    // The XDG runtime directory is meant to be accessible to its owner alone.
    fs::permissions(m_machine / "run", fs::perms::owner_all);
    m_child = std::make_unique<qvtest::ChildProcess>(
        qvtest::ChildCommand("second_desk_machine", {m_dataDir, m_machine.str(), id, password}));
    // Accepting an ended run here keeps WaitUntil from adding its general failure, so the check
    // below can report the child's own output.
    if (!WaitUntil([](const Seen& seen) { return seen.loggedIn || seen.ended; }, "the login"))
        return false;
    if (!m_seen.loggedIn) {
        ADD_FAILURE() << id << " could not log in to the second desk: " << m_child->Wait().output;
        m_child.reset();
        return false;
    }
    m_first = m_seen;
    return true;
}

bool SecondDesk::ReadSeen()
{
    std::ifstream in(m_machine / kReportFile);
    if (!in)
        return false;
    Seen seen;
    std::string line;
    while (std::getline(in, line)) {
        // The split is at the first '=', so a value may contain more of them: "box=a=b" gives the
        // key "box" and the value "a=b".
        const size_t at = line.find('=');
        if (at == std::string::npos)
            continue;
        const std::string key = line.substr(0, at), value = line.substr(at + 1);
        // For a pane the fifth character is the index, so "pane2" fills panes[2]. Report writes no
        // index above 3, which keeps this inside the array.
        if (key == "serial")
            seen.serial = std::stoi(value);
        else if (key == "done")
            seen.done = std::stoi(value);
        else if (key == "ended")
            seen.ended = value == "1";
        else if (key == "loggedIn")
            seen.loggedIn = value == "1";
        else if (key.size() == 5 && key.starts_with("pane"))
            seen.panes[key[4] - '0'] = QString::fromStdString(value);
        else if (key == "tab")
            seen.tab = QString::fromStdString(value);
        else if (key == "row")
            seen.rows.push_back(value);
        else if (key == "box")
            seen.boxes.push_back(value);
    }
    // The same file is read many times between reports. Only a higher serial replaces m_seen, and
    // then as a whole, so values of two reports do not mix.
    if (seen.serial <= m_seen.serial)
        return false;
    m_seen = std::move(seen);
    return true;
}

bool SecondDesk::WaitUntil(const std::function<bool(const Seen&)>& until, const char* what)
{
    if (!m_child) {
        ADD_FAILURE() << "no second desk runs to wait for " << what;
        return false;
    }
    // The wait also stops when the desk ends, so the condition is tested once more to tell success
    // from an early end. What was read last counts even when no new report has come.
    const bool met = WaitFor(
                         [&] {
                             ReadSeen();
                             return until(m_seen) || m_seen.ended;
                         },
                         kDeadlineMs)
        && until(m_seen);
    if (!met) {
        std::string panes;
        for (const QString& pane : m_seen.panes)
            panes += " [" + pane.toStdString() + "]";
        ADD_FAILURE() << "the second desk did not show " << what << "; it showed" << panes
                      << " on tab " << m_seen.tab.toStdString() << " with " << m_seen.rows.size()
                      << " rows" << (m_seen.ended ? ", then ended" : "");
    }
    return met;
}

bool SecondDesk::Command(const std::string& verb)
{
    // The file holds one command at a time, and waiting for its number keeps the next from
    // overwriting it. The report that carries the number is written after the work, so LastSeen()
    // then shows the command's effect.
    const int number = ++m_commands;
    HandOver(m_machine / kCommandFile, std::to_string(number) + ' ' + verb + '\n');
    return WaitUntil([number](const Seen& seen) { return seen.done >= number; }, verb.c_str());
}

bool SecondDesk::RefreshView()
{
    return Command("refresh");
}

bool SecondDesk::Snap(const QString& name)
{
    return Command("snap " + name.toStdString());
}

bool SecondDesk::LogOff()
{
    if (!m_child)
        return false;
    // The final report carries the done number too, so the first wait is met even if the parent
    // reads nothing before the end.
    const bool ended = Command("logoff")
        && WaitUntil([](const Seen& seen) { return seen.ended; }, "the end of its run");
    if (!ended)
        return false;
    const qvtest::ProcessResult result = m_child->Wait();
    m_child.reset();
    EXPECT_EQ(result.exitCode, 0) << result.output;
    for (const std::string& box : m_seen.boxes)
        ADD_FAILURE() << "the second desk showed the unexpected box \"" << box << '"';
    // The counter table no longer counts the technician on line.
    CBSync sync;
    sync.SetFolder(m_dataDir);
    std::string online;
    EXPECT_GE(sync.GetOnlineList(online, ","), 0);
    sync.Close();
    // The commas around both strings make the search match whole entries: "MS" is found in
    // ",JD,MS," but not in ",JD,MSX,".
    EXPECT_EQ(("," + online + ",").find("," + m_id + ","), std::string::npos)
        << m_id << " is still on line: " << online;
    return result.exitCode == 0 && m_seen.boxes.empty();
}
