// Step 6, the supervisor's evening: the supervisor program (a child process, see Evening.h)
// makes its changes while the desks run; the desks log off; it runs its maintenance; the desks'
// next start shows the option and the level's right, the new technician logs in, and Scan
// Archive finds the day's ticket in the archive.
#include "SecondDesk.h"
#include "Steps.h"

#include "CBSync.h"
#include "CMainFrame.h"
#include "CSolutionTreeDlg.h"
#include "CSolutionTreeTicketsDlg.h"
#include "CommandBars.h"
#include "Day.h"
#include "DemoDirectory.h"
#include "Evening.h"
#include "ModalSteps.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <csignal>

namespace {

namespace fs = std::filesystem;
using namespace evening;

bool CommandEnabled(CMainFrame& frame, int id)
{
    frame.Bars().UpdateCommands();
    return frame.Bars().Action(id)->isEnabled();
}

// The status bar's pane of the technician logged in: "<id> Low n, High m".
bool StatusBarNames(CMainFrame& frame, const QString& id)
{
    for (const QLabel* pane : frame.statusBar()->findChildren<QLabel*>())
        if (pane->text().startsWith(id + QStringLiteral(" Low ")))
            return true;
    return false;
}

// Waits for the child's file; a child that never writes it is ended, so that the day goes on to
// report it.
bool Await(qvtest::ChildProcess& child, const fs::path& file)
{
    if (WaitFor([&] { return Exists(file); }))
        return true;
    ::kill(child.pid(), SIGKILL);
    return false;
}

// The archive moved the day's closed ticket and left the one marked "No Archive".
void CheckArchive(const Day& day)
{
    const fs::path dataDir = day.dataDir;
    const auto tickets = Column(dataDir, "CBTICK", "TICKETNR");
    const auto archived = Column(dataDir, "CBARCH", "TICKETNR");
    EXPECT_TRUE(Holds(archived, day.ticket));
    EXPECT_FALSE(Holds(tickets, day.ticket));
    EXPECT_TRUE(Holds(tickets, kKeptTicket));
    EXPECT_FALSE(Holds(archived, kKeptTicket));
    const auto flags = Column(dataDir, "CBTICK", "FLAGS");
    const auto kept = std::find(tickets.begin(), tickets.end(), kKeptTicket);
    ASSERT_NE(kept, tickets.end());
    const std::string& keptFlags = flags[static_cast<size_t>(kept - tickets.begin())];
    EXPECT_EQ(keptFlags.size() > 6 ? keptFlags[6] : ' ', 'Y') << keptFlags;
    // The rename came before the archive, so the archive names only the new location.
    EXPECT_FALSE(Holds(Column(dataDir, "CBARCH", "LOCATION"), kOldLocation));
}

// The Solution Tree's Search Tickets, as the desk's command opens it, scans the archive for
// closed tickets of any classification; the ticket number it shows.
QString ScanArchive(Day& day)
{
    QString found;
    WhenModalShown<CSolutionTreeDlg>([&](CSolutionTreeDlg& tree) {
        WhenModalShown<CSolutionTreeTicketsDlg>([&](CSolutionTreeTicketsDlg& tickets) {
            using Dlg = CSolutionTreeTicketsDlg;
            for (int i = 0; i < 4; ++i)
                tickets.CheckDlgButton(Dlg::IDC_MATCH_CATEGORY + i, BST_UNCHECKED);
            tickets.Item<QAbstractButton>(Dlg::IDC_CLOSED_TICKETS)->click();
            tickets.Item<QPushButton>(Dlg::IDC_SCAN_ARCHIVE)->click();
            found = tickets.GetDlgItemText(Dlg::IDC_TICKET_NR).trimmed();
            day.Snap(&tickets, "6_scan_archive");
            tickets.Item<QPushButton>(IDCANCEL)->click();
        });
        tree.Item<QPushButton>(CSolutionTreeDlg::IDC_SEARCH_TICKETS)->click();
        tree.OnCancel();
    });
    day.Frame()->Bars().Action(kSolutionTreeCommand)->trigger();
    return found;
}

// The desks start again on what the evening left.
void NextStart(Day& day)
{
    ASSERT_TRUE(day.StartDesk("JD", kDemoPassword));
    CMainFrame& jd = *day.Frame();
    EXPECT_FALSE(CommandEnabled(jd, kAddTicketCommand)) << "Add Ticket is off the tool bar";
    EXPECT_TRUE(CommandEnabled(jd, kEditTechniciansCommand)) << "the level's new right";
    day.Snap(&jd, "6_next_start");
    EXPECT_EQ(ScanArchive(day), QString::fromStdString(day.ticket));

    ASSERT_TRUE(day.StartDesk(kNewTechId, kNewTechPassword));
    CMainFrame& kt = *day.Frame();
    EXPECT_STREQ(g_szCurTechID, kNewTechId);
    EXPECT_TRUE(StatusBarNames(kt, kNewTechId));
    EXPECT_FALSE(CommandEnabled(kt, kAddTicketCommand));
    day.Snap(&kt, "6_new_technician");
    day.StopDesk();
}

} // namespace

void LogOffTheDesks(Day& day)
{
    day.StopDesk();
    if (day.secondDesk && day.secondDesk->Running()) {
        ASSERT_TRUE(day.secondDesk->LogOff()) << "MS's desk did not log off";
    }
    CBSync& sync = g_CBSync();
    ASSERT_EQ(sync.SetFolder(day.dataDir), 1);
    EXPECT_EQ(sync.CountOnline(), 0) << "the counter table still marks a technician online";
    sync.Close();
}

void SupervisorsEvening(Day& day)
{
    ASSERT_NE(day.Frame(), nullptr) << "the desk runs as JD";
    ASSERT_FALSE(day.ticket.empty());
    // Before the evening JD may add tickets but not technicians.
    ASSERT_TRUE(CommandEnabled(*day.Frame(), kAddTicketCommand));
    ASSERT_FALSE(CommandEnabled(*day.Frame(), kEditTechniciansCommand));

    qvtest::TempDir handover;
    qvtest::ChildProcess supervisor(
        qvtest::ChildCommand(kChild, {day.store.str(), handover.str()}));
    const bool made = Await(supervisor, handover / kChangesMade)
        && qvtest::ReadFile(handover / kChangesMade) == "ok";
    if (made) {
        ASSERT_NO_FATAL_FAILURE(LogOffTheDesks(day));
    }
    HandOver(handover / kDesksOff, "off");
    Await(supervisor, handover / kEveningOver);
    const qvtest::ProcessResult evening = supervisor.Wait();
    ASSERT_TRUE(made) << "the supervisor's changes:\n" << evening.output;
    ASSERT_EQ(evening.exitCode, 0) << "the supervisor's evening:\n" << evening.output;

    ASSERT_NO_FATAL_FAILURE(CheckArchive(day));
    ASSERT_NO_FATAL_FAILURE(NextStart(day));
    day.CheckQuiet("step 6");
}
