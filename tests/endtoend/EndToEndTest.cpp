// A technician's day and a supervisor's evening on one demo directory, step after step: each
// step starts from what the ones before it left in the files.
#include "CBTick.h"
#include "CMainFrame.h"
#include "Day.h"
#include "DemoDirectory.h"
#include "Steps.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

// Closes a ticket today through the data layer; its number.
std::string CloseTicketToday(const std::string& number)
{
    CBTick& tickets = g_CBTick();
    EXPECT_EQ(tickets.FindNumber(number), 1) << number;
    CTicketRecord record;
    const long n = tickets.GetRecNo();
    EXPECT_EQ(tickets.LoadRecord(n, record), 1);
    const QDateTime now = QDateTime::currentDateTime();
    record.strStatus = "C";
    record.strResolvedBy = "JD";
    record.dtOut = COleDateTime(now.date().year(), now.date().month(), now.date().day(),
                                now.time().hour(), now.time().minute(), 0);
    record.bChanged = 1;
    EXPECT_EQ(tickets.SaveRecord(n, record), 1);
    return number;
}

TEST(EndToEnd, ATechniciansDayAndASupervisorsEvening)
{
    Day day;
    ASSERT_TRUE(day.Ready());
    ASSERT_NO_FATAL_FAILURE(TakeTheCall(day));
    ASSERT_NO_FATAL_FAILURE(SecondDeskSeesTheTicket(day));
    // Stands in for steps 3 to 5 until they are merged: the day's ticket closed today.
    CloseTicketToday(day.ticket);
    ASSERT_NO_FATAL_FAILURE(SupervisorsEvening(day));
    ASSERT_NO_FATAL_FAILURE(ReportsTemplatesAndAudits(day));
}

} // namespace
