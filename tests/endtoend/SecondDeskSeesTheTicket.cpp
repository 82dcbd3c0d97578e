// Step 2: the call's ticket as the tickets table holds it, and MS's desk on the other machine
// showing it at its next poll: the counts in its status bar, then the ticket in its grid.
#include "CBSync.h"
#include "CBTick.h"
#include "Day.h"
#include "SecondDesk.h"
#include "Steps.h"
#include "TheCall.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace thecall;

namespace {

// The status bar's count panes as a desk of this technician and department shows them now.
std::vector<QString> CountPanes(const std::string& techId, const std::string& department)
{
    CBSync& sync = g_CBSync();
    const auto sums = [](const std::string& who, int high, int low) {
        return QStringLiteral("%1 Low %2, High %3")
            .arg(QString::fromStdString(who))
            .arg(low)
            .arg(high);
    };
    int high = 0, low = 0;
    std::vector<QString> panes {QStringLiteral("Open %1").arg(sync.GetOpenCount(0))};
    sync.GetTechPrioSums(techId, high, low);
    panes.push_back(sums(techId, high, low));
    sync.GetDeptPrioSums(department, high, low);
    panes.push_back(sums(department, high, low));
    sync.GetUnassignedPrioSums(high, low);
    panes.push_back(sums("Unassigned", high, low));
    return panes;
}

std::vector<QString> Panes(const SecondDesk::Seen& seen)
{
    return {std::begin(seen.panes), std::end(seen.panes)};
}

} // namespace

void SecondDeskSeesTheTicket(Day& day)
{
    ASSERT_FALSE(day.ticket.empty());
    ASSERT_TRUE(day.secondDesk && day.secondDesk->Running());

    // The counter moved once, for this ticket, and the ticket is on file as JD wrote it.
    EXPECT_EQ(g_CBSync().NextTicketValue(0), std::stoi(day.ticket) + 1);
    ASSERT_EQ(g_CBTick().FindNumber(day.ticket), 1);
    CTicketRecord saved;
    ASSERT_EQ(g_CBTick().LoadRecord(g_CBTick().GetRecNo(), saved), 1);
    EXPECT_EQ(saved.strTicketNr, day.ticket);
    EXPECT_EQ(saved.strProblem, kProblem);
    EXPECT_EQ(saved.strUserNumber, kCallerNumber);
    EXPECT_EQ(saved.strUserName, kCaller);
    EXPECT_EQ(saved.strLocation, kCallerLocation);
    EXPECT_EQ(saved.strAssignTo, "JD");
    EXPECT_EQ(saved.strStatus, "O");
    EXPECT_EQ(saved.strEquipNr, kCallerItem);

    // MS's next poll: one more open ticket than at MS's login, and the counts of the table.
    SecondDesk& ms = *day.secondDesk;
    const QString openAtLogin = ms.FirstSeen().panes[0];
    const std::vector<QString> expected = CountPanes("MS", "SUPPORT");
    EXPECT_EQ(openAtLogin, QStringLiteral("Open %1").arg(g_CBSync().GetOpenCount(0) - 1));
    ms.WaitUntil([&](const SecondDesk::Seen& seen) { return Panes(seen) == expected; },
                 "the counts after the new ticket");
    EXPECT_EQ(Panes(ms.LastSeen()), expected);

    // MS refreshes the view: its first tab lists every ticket, the new one among them.
    ASSERT_TRUE(ms.RefreshView());
    const SecondDesk::Seen& seen = ms.LastSeen();
    EXPECT_EQ(seen.tab, QStringLiteral("All Tickets"));
    const std::set<std::string> listed(seen.rows.begin(), seen.rows.end());
    EXPECT_TRUE(listed.contains(day.ticket));
    EXPECT_EQ(listed, TicketsOnFile([](const CTicketRecord&) { return true; }));
    EXPECT_TRUE(ms.Snap(QStringLiteral("2_ms_desk")));
    EXPECT_EQ(ms.LastSeen().boxes, std::vector<std::string> {}) << "MS's desk showed boxes";

    // Both technicians count as on line.
    std::string online;
    g_CBSync().GetOnlineList(online, ",");
    for (const char* id : {"JD", "MS"})
        EXPECT_NE(("," + online + ",").find(std::string(",") + id + ","), std::string::npos)
            << id << " is not on line: " << online;
    day.CheckQuiet("step 2");
}
