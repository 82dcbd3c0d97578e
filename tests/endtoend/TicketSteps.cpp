/*
 * Finds the day's ticket by its number in the shared ticket table and works from the record number
 * found there, which loads the stored ticket and picks the grid row to double-click. FindNumber
 * has to succeed before GetRecNo, which reports the record it found. The equipment history is
 * matched by ticket number instead.
 */
#include "TicketSteps.h"

#include "CBEqHist.h"
#include "CQvdeskView.h"
#include "CTicketDlg.h"
#include "CTicketGrid.h"
#include "Day.h"
#include "ModalSteps.h"

#include <gtest/gtest.h>

long DayTicketRecNo(const Day& day)
{
    if (g_CBTick().FindNumber(day.ticket) != 1) {
        ADD_FAILURE() << "no ticket " << day.ticket;
        return 0;
    }
    return g_CBTick().GetRecNo();
}

CTicketRecord StoredDayTicket(const Day& day)
{
    CTicketRecord ticket;
    const long recNo = DayTicketRecNo(day);
    // After a failed lookup the record stays default-constructed, so the caller gets an empty
    // ticket along with the recorded failure.
    if (recNo > 0) {
        EXPECT_EQ(g_CBTick().LoadRecord(recNo, ticket), 1);
    }
    return ticket;
}

void OpenDayTicketFromGrid(Day& day, std::function<void(CTicketDlg&)> steps)
{
    ASSERT_NE(g_pMainView, nullptr);
    const long recNo = DayTicketRecNo(day);
    ASSERT_GT(recNo, 0);
    CTicketDataSource& source = g_pMainView->DataSource();
    long row = -1;
    for (long r = 0; r < source.rowCount() && row < 0; ++r)
        if (source.GetRecordNumber(r) == recNo)
            row = r;
    ASSERT_GE(row, 0) << "the grid does not list ticket " << day.ticket;
    bool shown = false;
    // Set up before the double-click, because the dialog opens and closes inside that call. The
    // captured references stay valid only while this function runs.
    WhenModal<CTicketDlg>([&](CTicketDlg* dialog) {
        shown = true;
        steps(*dialog);
    });
    g_pMainView->Grid()->OnDClicked(0, row);
    EXPECT_TRUE(shown) << "ticket " << day.ticket << " did not open";
}

std::vector<std::string> TicketEvents(const Day& day, const std::string& equipment)
{
    std::vector<CEquipHistoryRecord> events;
    EXPECT_NE(g_CBEqHist().ListEvents(
                  CBEqHist::ListKey::EquipmentID,
                  [&](std::string_view id) { return id == equipment; }, events),
              0);
    std::vector<std::string> kinds;
    for (const CEquipHistoryRecord& event : events)
        if (event.strTicketNr == day.ticket)
            kinds.push_back(event.strEventType);
    return kinds;
}
