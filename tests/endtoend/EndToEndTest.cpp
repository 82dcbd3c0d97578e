// A technician's day and a supervisor's evening on one demo directory, step after step: each
// step starts from what the ones before it left in the files.
#include "CMainFrame.h"
#include "Day.h"
#include "DemoDirectory.h"
#include "Steps.h"

#include <gtest/gtest.h>

namespace {

TEST(EndToEnd, ATechniciansDayAndASupervisorsEvening)
{
    Day day;
    ASSERT_TRUE(day.Ready());
    ASSERT_TRUE(day.StartDesk("JD", kDemoPassword));
    day.Snap(day.Frame(), "01_jd_logged_in");
    day.CheckQuiet("login");
    day.ticket = "000001"; // stands in for the call step's new ticket until it is merged

    ASSERT_NO_FATAL_FAILURE(WorkTheTicket(day));
    ASSERT_NO_FATAL_FAILURE(MailTheTicket(day));
    ASSERT_NO_FATAL_FAILURE(CloseTheTicket(day));
}

} // namespace
