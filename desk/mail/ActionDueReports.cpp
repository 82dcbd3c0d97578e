/*
 * Walks the ticket table once, keeps a small item for each report a ticket belongs to, sorts the
 * items and prints them as up to three reports in one document. CollectItems must run before
 * PrintReports, which reads the items and the counts it leaves behind. An item holds only the
 * record number and a few values, so PrintReport loads the ticket again for its row. The page
 * state lives in the shared g_ReportLayout, where bPageFull asks for a new header before the next
 * row.
 */
#include "ActionDueReports.h"

#include "CBTick.h"
#include "CTicketFilter.h"
#include "Clock.h"
#include "Cp1252.h"
#include "DateKeys.h"
#include "FieldCaptions.h"
#include "SystemSettings.h"

#include <algorithm>
#include <cstdio>

namespace {

// A row of these reports fills the page once the line position passes this.
constexpr int kRowsEnd = 1800;

// The days a ticket of the priority may stay open; -1 for a priority not in the list.
int ExceptionDays(const std::string& priority)
{
    // Without this test an empty priority would compare as a zero character and could match a list
    // entry whose code is zero.
    if (priority.empty())
        return -1;
    for (const PriorityRecord& p : g_SystemSettings.aPriorities)
        if (p.cCode == priority[0])
            return p.wExceptionDays;
    // CollectItems tests for a limit of at least 0, so -1 keeps the ticket out of the exceptions
    // however old it is.
    return -1;
}

const char* Title(char code)
{
    switch (code) {
    case '1':
        return "Open Priority 1 Tickets";
    case '2':
        return "Due For Review";
    default:
        return "Days Open Exceptions";
    }
}

std::string ShownDate(const std::string& date)
{
    return YYYYMMDDToDisplayDate(date, g_SystemSettings.bInternationalDates != 0);
}

} // namespace

// Items of reports '1' and '2' carry no priority, so they sort ahead of the exceptions and by
// ticket number alone. Ticket numbers compare as text, so "10" comes before "9". The unsigned cast
// puts codes above 127 after the ASCII ones.
bool CActionDueReport::CompareActionDueItems(const ActionDueItem& a, const ActionDueItem& b)
{
    if (a.cPriority != b.cPriority)
        return static_cast<unsigned char>(a.cPriority) < static_cast<unsigned char>(b.cPriority);
    return a.strTicketNr < b.strTicketNr;
}

ReportCollect CActionDueReport::CollectItems(const ActionDueReportOptions& options)
{
    // Items and counts start afresh, so a second call does not add to the first.
    m_Items.clear();
    std::fill(std::begin(m_anCount), std::end(m_anCount), 0);
    // Read once, so all tickets are measured against the same day even when the walk passes
    // midnight.
    const int32_t today = ReportTodayKey();
    CBTick& tickets = g_CBTick();
    CTicketFilter filter;
    const long seen = WalkReportTickets(true, [&](DATA4* t) {
        const std::string status = TicketField(t, CBTick::STATUS);
        const std::string priority = TicketField(t, CBTick::PRIORITY);
        // Anything but exactly "C" counts as open, a blank status included.
        const bool open = status != "C";
        bool passes = true;
        if (options.pFilter) {
            // The filter reads the ticket from the table's record buffer.
            tickets.getCB(t);
            passes = filter.MatchesFilter(*options.pFilter) != 0;
        }
        if (!passes)
            return;
        const int32_t in = YYYYMMDDToDateKey(TicketField(t, CBTick::DATE_IN));
        const int limit = ExceptionDays(priority);
        // The limit day itself counts: with a limit of 10, a ticket that came in 10 days ago is
        // taken and one of 9 days is not. A ticket without a usable date, or with an unlisted
        // priority, never qualifies.
        const bool tooLong = in != kNoDateKey && limit >= 0 && today - in >= limit;
        const int32_t review = YYYYMMDDToDateKey(TicketField(t, CBTick::REVIEWDATE));
        // A review is due from its own day on, which then gives 0 days.
        const bool reviewDue = review != kNoDateKey && today >= review;
        // The code must be '1', '2' or '3', because code - '1' is the index into the three counts.
        auto take = [&](char code, char prio, int days) {
            ActionDueItem item;
            item.cReport = code;
            item.cPriority = prio;
            item.nDays = days;
            item.strTicketNr = TicketField(t, CBTick::TICKETNR);
            item.nRecNo = d4recNoLow(t);
            m_Items.push_back(std::move(item));
            ++m_anCount[code - '1'];
        };
        // The three tests are independent, so one ticket can enter several reports.
        if (options.bHighPriority && open && priority == "1")
            take('1', '\0', 0);
        // This is the one report that can take closed tickets, and only while the setting is 1.
        if (options.bReviewDue && reviewDue
            && (open || g_SystemSettings.bReviewClosedTickets == 1))
            take('2', '\0', today - review);
        // priority[0] exists here: tooLong needs a limit, and ExceptionDays gives none for an
        // empty priority.
        if (options.bOpenTooLong && open && tooLong)
            take('3', priority[0], today - in);
    });
    // The caller can tell a table without tickets from one where no ticket matched.
    if (seen == 0)
        return ReportCollect::EmptyTable;
    if (m_Items.empty())
        return ReportCollect::NothingTaken;
    // A ticket in both reports '1' and '2' gives two equal items; the stable sort keeps them in
    // the order taken.
    std::stable_sort(m_Items.begin(), m_Items.end(), CompareActionDueItems);
    return ReportCollect::Collected;
}

VpeHandle CActionDueReport::PrintReports(QWidget* parent, const ActionDueReportOptions& options)
{
    const VpeHandle doc = OpenReportDoc(parent, "Daily Reports", 1);
    g_ReportLayout.bFirstPage = 1;
    // Same order as m_anCount, so index 2 stands for code '3'. A chosen report without items
    // prints nothing, not even a header.
    const int chosen[3] = {options.bHighPriority, options.bReviewDue, options.bOpenTooLong};
    for (int i = 0; i < 3; ++i)
        if (chosen[i] && m_anCount[i] > 0)
            PrintReport(static_cast<char>('1' + i), options);
    return doc;
}

void CActionDueReport::PrintHeader(char code, char priority, int filtered)
{
    PrintPageHeader(78, "", "", Title(code), filtered);
    std::vector<ReportHeading> headings;
    // The numbers are the columns at which PrintReport writes the values; change both together, or
    // the headings no longer stand above their data.
    switch (code) {
    case '1':
        headings = {{GetFieldCaption(2001, 0), 0}, {"Tech", 6}, {GetFieldCaption(2014, 0), 11},
                    {GetFieldCaption(2007, 0), 19}, {GetFieldCaption(2008, 0), 39},
                    {GetFieldCaption(2021, 0), 55}};
        break;
    case '2':
        NewLines(2);
        headings = {{GetFieldCaption(2001, 0), 0}, {"Tech", 6}, {GetFieldCaption(2019, 0), 11},
                    {GetFieldCaption(2007, 0), 20}, {GetFieldCaption(2008, 0), 40},
                    {GetFieldCaption(2021, 0), 56}};
        break;
    default:
        PrintCentredBold("Priority " + std::string(1, priority));
        headings = {{GetFieldCaption(2001, 0), 0}, {"Tech", 6}, {GetFieldCaption(2014, 0), 11},
                    {"Days", 19}, {GetFieldCaption(2003, 0), 24}, {GetFieldCaption(2007, 0), 32},
                    {GetFieldCaption(2021, 0), 52}};
        break;
    }
    PrintHeadings(*this, headings);
}

void CActionDueReport::WriteProblem(const std::string& problem, int column)
{
    ReportLayout& l = g_ReportLayout;
    // A column is 25 units wide, so column 55 begins 1375 units right of the left margin.
    const int x = l.nLeftMargin + 25 * column;
    const int bottom = VpeWrite(l.hDoc, x, l.nCurrentY, l.nRightEdge, VFREE,
                                qv::os::FromCp1252(problem));
    // The position never moves up, whatever bottom the write returns.
    l.nCurrentY = std::max(bottom, l.nCurrentY);
}

void CActionDueReport::PrintReport(char code, const ActionDueReportOptions& options)
{
    ReportLayout& l = g_ReportLayout;
    // Page numbers start again for this report, and the page marked full makes its first row print
    // a header.
    l.nPageNumber = 0;
    l.bPageFull = 1;
    const int filtered = options.pFilter != nullptr;
    char lastPriority = 0;
    bool first = true;
    CBTick& tickets = g_CBTick();
    for (const ActionDueItem& item : m_Items) {
        // The list holds all reports mixed by the sort, so the rows of the others are passed over.
        if (item.cReport != code)
            continue;
        // Each priority of the exceptions begins a page of its own.
        if (code == '3' && (first || item.cPriority != lastPriority))
            l.bPageFull = 1;
        first = false;
        lastPriority = item.cPriority;
        if (l.bPageFull)
            PrintHeader(code, item.cPriority, filtered);
        CTicketRecord ticket;
        // A record that cannot be loaded gives no row.
        if (!tickets.LoadRecord(item.nRecNo, ticket))
            continue;
        const std::string dateIn = CCBase::StoredDate(ticket.dtIn);
        char days[16];
        std::snprintf(days, sizeof days, "%4d", item.nDays);
        int problemColumn = 55;
        WriteAtColumn(ticket.strTicketNr, 0, 0);
        WriteAtColumn(ticket.strAssignTo, 6, 0);
        switch (code) {
        case '1':
            WriteAtColumn(ShownDate(dateIn), 11, 0);
            WriteAtColumn(ticket.strUserName, 19, 0);
            WriteAtColumn(ticket.strLocation, 39, 0);
            break;
        case '2':
            WriteAtColumn(ShownDate(CCBase::StoredDate(ticket.dtReview)), 11, 0);
            WriteAtColumn(ticket.strUserName, 20, 0);
            WriteAtColumn(ticket.strLocation, 40, 0);
            problemColumn = 56;
            break;
        default:
            WriteAtColumn(ShownDate(dateIn), 11, 0);
            WriteAtColumn(days, 19, 0);
            WriteAtColumn(ticket.strPriority, 24, 0);
            WriteAtColumn(ticket.strUserName, 32, 0);
            problemColumn = 52;
            break;
        }
        // Written last, because it moves the line position below the text and the other columns
        // belong on the row's first line.
        WriteProblem(ticket.strProblem, problemColumn);
        NewLine();
        // Only marks the page; the header waits for a next item, so no empty page follows the last
        // row.
        if (l.nCurrentY > kRowsEnd)
            l.bPageFull = 1;
    }
}
