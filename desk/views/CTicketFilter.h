// Whether the ticket in the ticket table's record buffer belongs in a view: the rights, the
// history and quick-find lists, the view's kind switches and its filter with relative dates,
// which are resolved against the clock whenever they are used.
#pragma once

#include "CViewFilter.h"

#include <cstdint>
#include <string_view>

struct TicketLoadRequest;

class CTicketFilter : public CViewFilter
{
public:
    // 1 when the ticket belongs in the view, else 0.
    int MatchesView(const CViewDef* view);
    int MatchesFilter(const ViewFilterBlock& filter);
    int MatchesQuickFind();
    int IsActionDue();
    int IsReviewDue();
    int MatchesWords(const ViewFilterBlock& filter);
    // A ticket without the date fails; otherwise from <= day <= to.
    int DateInRange(const ViewDateBound* from, const ViewDateBound* to, int32_t day);
    // The day number of a bound today; 0 (after a message) for a kind it does not know.
    int32_t ResolveDateBound(const ViewDateBound* bound);
    static int IsWordChar(char c);

    // A new list load begins: a bound of an unknown kind is reported again, once.
    void StartLoad() { m_bBadKindShown = 0; }

private:
    int32_t TodayKey();

    int m_bBegWeekShown = 0;
    int m_bBadKindShown = 0;
    int64_t m_nTodayMinute = -1; // the minute m_nToday was taken in
    int32_t m_nToday = 0;
};

// 1 when the logged-in technician may see a ticket of the department in any ticket list: not
// with right 27 and another department than the technician's own, nor with right 28 and the
// level's special department.
int DepartmentVisible(std::string_view department);

// The main view's filter, used by the ticket list load.
CTicketFilter& g_TicketFilter();

// Makes the main view's filter the request's view filter for one list load.
void UseTicketFilter(TicketLoadRequest& request);
