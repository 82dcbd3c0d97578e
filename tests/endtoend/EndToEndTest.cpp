// A technician's day and a supervisor's evening on one demo directory, step after step: each
// step starts from what the ones before it left in the files and the running programs.
#include "Day.h"
#include "Steps.h"

#include <gtest/gtest.h>

namespace {

TEST(EndToEnd, ATechniciansDayAndASupervisorsEvening)
{
    Day day;
    ASSERT_TRUE(day.Ready());
    ASSERT_NO_FATAL_FAILURE(TakeTheCall(day));
    ASSERT_NO_FATAL_FAILURE(SecondDeskSeesTheTicket(day));
    ASSERT_NO_FATAL_FAILURE(WorkTheTicket(day));
    ASSERT_NO_FATAL_FAILURE(MailTheTicket(day));
    ASSERT_NO_FATAL_FAILURE(CloseTheTicket(day));
    ASSERT_NO_FATAL_FAILURE(SupervisorsEvening(day));
    ASSERT_NO_FATAL_FAILURE(ReportsTemplatesAndAudits(day));
}

} // namespace
