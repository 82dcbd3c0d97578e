/*
 * Builds the three technician reports from one pass over the ticket table. GatherTechnicianTable
 * counts each ticket into the rows of the technicians who took, resolved and are assigned it,
 * creating rows as ids turn up. Before each report PrepareRows sorts the rows and sums them into
 * m_Total, and the report then prints the rows with something to show, followed by the total. Page
 * state is shared through g_ReportLayout: a report resets the page number and sets bPageFull to
 * force a new page, and the header is printed when that flag is found set.
 */
#include "ManagementReports.h"

#include "CBTech.h"
#include "CBTick.h"
#include "Clock.h"
#include "CodedReports.h"
#include "DateKeys.h"
#include "FieldCaptions.h"
#include "SystemSettings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kOpenedPriorityColumns[] = {28, 35, 42, 49, 56};
constexpr int kClosedPriorityColumns[] = {68, 75, 82, 89, 96};
constexpr int kPeriodAverageColumns[] = {14, 21, 28, 35, 42, 49};
constexpr int kOverallAverageColumns[] = {61, 68, 75, 82, 89, 96};
constexpr int kLoadPriorityColumns[] = {32, 39, 46, 53, 60};
constexpr int kAgingColumns[] = {69, 76, 83, 90, 97};

// The priority column of a priority text; -1 for anything but "1" to "5".
int PriorityIndex(std::string_view priority)
{
    if (priority.size() != 1 || priority[0] < '1' || priority[0] > '5')
        return -1;
    return priority[0] - '1';
}

std::string PrintedId(const std::string& id)
{
    if (id == kUnassignedId)
        return "Unassigned";
    if (id == kTotalId)
        return "TOTAL";
    return id;
}

std::string Digit(int i)
{
    return std::string(1, static_cast<char>('1' + i));
}

} // namespace

// Zero and the numbers from 1 to 9999 all take five characters, so cells stay aligned: 7 gives
// three blanks, the digit and a blank, and the dash stands in the digit's place.
std::string ReportCount(long long value)
{
    if (value == 0)
        return "   - ";
    char text[32];
    std::snprintf(text, sizeof text, "%4lld ", value);
    return text;
}

// Finds the row of an id or adds an empty one; a blank id goes to kUnassignedId. The reference
// points into m_Rows and may dangle once another call adds a row, so finish with one row before
// asking for the next.
TechnicianRow& CManagementReport::FindTechnicianRow(const std::string& id)
{
    const std::string key = id.empty() ? std::string(kUnassignedId) : id;
    const auto found = m_index.find(key);
    if (found != m_index.end())
        return m_Rows[found->second];
    m_index.emplace(key, m_Rows.size());
    m_Rows.emplace_back().strId = key;
    return m_Rows.back();
}

// Adds one ticket to the load and aging tables. Status and priority are placed by their position
// in the settings lists, not by the digit as in PriorityIndex; a ticket whose status or priority
// is not found in the entries searched counts in neither table.
void CManagementReport::CountCurrentLoad(TechnicianRow& row, std::string_view status,
                                         std::string_view priority, int32_t dateIn,
                                         int32_t today)
{
    if (status.empty() || priority.empty())
        return;
    int s = -1;
    for (int i = 0; i < TechnicianRow::kStatuses; ++i)
        if (g_SystemSettings.aTicketStatuses[i].cLetter == status[0]) {
            s = i;
            break;
        }
    int q = -1;
    for (int i = 0; i < TechnicianRow::kPriorities; ++i)
        if (g_SystemSettings.aPriorities[i].cCode == priority[0]) {
            q = i;
            break;
        }
    if (s < 0 || q < 0)
        return;
    // Closed tickets are counted here as well; PrintCurrentLoad leaves their status out when
    // printing.
    ++row.anLoad[s][q];
    // An open ticket without an opening date has no age.
    if (status == "C" || dateIn == kNoDateKey)
        return;
    const int32_t age = today - dateIn;
    // Weeks of age: 6 days fall in bucket 0, 7 in 1, 27 in 3, 28 and more in 4. An opening date
    // after today gives a negative age and lands in 0.
    const int bucket = age < 7 ? 0 : age < 14 ? 1 : age < 21 ? 2 : age < 28 ? 3 : 4;
    ++row.anAging[s][bucket];
}

// One ticket can touch three rows: TAKEN_BY for opened, RESOLVEDBY for closed and the averages,
// ASSIGN_TO for the current load. Each row is fetched only after the work on the one before is
// done, since a fetch may move the rows.
void CManagementReport::CountTicket(DATA4* t, int32_t today)
{
    const ReportLayout& l = g_ReportLayout;
    // The fields are read in place: the record stays current until the ticket is counted.
    const std::string_view dateIn = CCBase::FieldView(t, CBTick::DATE_IN);
    const std::string_view status = CCBase::FieldView(t, CBTick::STATUS);
    const std::string_view priority = CCBase::FieldView(t, CBTick::PRIORITY);
    // A priority outside 1 to 5 counts in the totals, in no priority column.
    const int p = PriorityIndex(priority);
    const int32_t inKey = YYYYMMDDToDateKey(dateIn);

    if (CReportWriter::DateInRange(l.szPeriodStart, l.szPeriodEnd, dateIn)) {
        TechnicianRow& row = FindTechnicianRow(TicketField(t, CBTick::TAKEN_BY));
        ++row.nOpened;
        if (p >= 0)
            ++row.anOpened[p];
    }
    if (status == "C") {
        const std::string_view dateOut = CCBase::FieldView(t, CBTick::DATE_OUT);
        const int32_t outKey = YYYYMMDDToDateKey(dateOut);
        // Without both dates there are no days to average.
        const bool dated = inKey != kNoDateKey && outKey != kNoDateKey;
        // Both end days count: opened on the 3rd and closed on the 5th makes 3 days, and the same
        // day makes 1. The subtraction is widened to 64 bits first.
        const int64_t days = dated ? int64_t(outKey) - inKey + 1 : 0;
        TechnicianRow& row = FindTechnicianRow(TicketField(t, CBTick::RESOLVEDBY));
        // The period is tested on the closing date, so a ticket opened earlier still counts among
        // the closed of this period.
        if (CReportWriter::DateInRange(l.szPeriodStart, l.szPeriodEnd, dateOut)) {
            ++row.nClosed;
            if (p >= 0)
                ++row.anClosed[p];
            if (dated) {
                if (p >= 0) {
                    ++row.anPeriodClosed[p];
                    row.anPeriodDays[p] += days;
                }
                // These sums also take tickets without a priority column, so they can exceed the
                // total of the five columns.
                ++row.nPeriodClosedSum;
                row.nPeriodDaysSum += days;
            }
        }
        if (dated) {
            if (p >= 0) {
                ++row.anOverallClosed[p];
                row.anOverallDays[p] += days;
            }
            ++row.nOverallClosedSum;
            row.nOverallDaysSum += days;
        }
    }
    // Done for each ticket, even a closed one, so a walk that visits any ticket leaves at least
    // one row; BuildManagementReports relies on that when it tests for empty rows.
    TechnicianRow& row = FindTechnicianRow(TicketField(t, CBTick::ASSIGN_TO));
    CountCurrentLoad(row, status, priority, inKey, today);
}

void CManagementReport::GatherTechnicianTable()
{
    // Rows, index and total are reset so that a second run does not add to the first. `today` is
    // read once, so all tickets are aged against the same day.
    m_Rows.clear();
    m_index.clear();
    m_Total = TechnicianRow();
    const int32_t today = ReportTodayKey();
    WalkReportTickets(true, [&](DATA4* t) { CountTicket(t, today); });
}

// Sorts by id, points m_index at the new positions and adds up a fresh total. As the sums start
// from an empty row, each report can call this again with the same outcome.
void CManagementReport::PrepareRows()
{
    std::stable_sort(m_Rows.begin(), m_Rows.end(),
                     [](const TechnicianRow& a, const TechnicianRow& b) {
                         return CompareReportKeys(a.strId, b.strId) < 0;
                     });
    m_index.clear();
    for (size_t i = 0; i < m_Rows.size(); ++i)
        m_index.emplace(m_Rows[i].strId, i);
    TechnicianRow t;
    t.strId.assign(kTotalId, sizeof kTotalId - 1);
    t.bPrinted = 1;
    // All rows are summed, printed or not. A row that a report leaves out is one whose counts
    // there are zero, so the total still matches the printed lines.
    for (const TechnicianRow& r : m_Rows) {
        for (int s = 0; s < TechnicianRow::kStatuses; ++s) {
            for (int q = 0; q < TechnicianRow::kPriorities; ++q)
                t.anLoad[s][q] += r.anLoad[s][q];
            for (int a = 0; a < TechnicianRow::kAges; ++a)
                t.anAging[s][a] += r.anAging[s][a];
        }
        for (int p = 0; p < TechnicianRow::kPriorities; ++p) {
            t.anOverallDays[p] += r.anOverallDays[p];
            t.anOverallClosed[p] += r.anOverallClosed[p];
            t.anPeriodDays[p] += r.anPeriodDays[p];
            t.anPeriodClosed[p] += r.anPeriodClosed[p];
            t.anOpened[p] += r.anOpened[p];
            t.anClosed[p] += r.anClosed[p];
        }
        t.nOverallDaysSum += r.nOverallDaysSum;
        t.nOverallClosedSum += r.nOverallClosedSum;
        t.nPeriodDaysSum += r.nPeriodDaysSum;
        t.nPeriodClosedSum += r.nPeriodClosedSum;
        t.nOpened += r.nOpened;
        t.nClosed += r.nClosed;
    }
    m_Total = std::move(t);
}

std::string CManagementReport::TechnicianName(const std::string& id) const
{
    CTechnicianRecord record;
    if (!g_CBTech().FindAndLoad(id, record))
        return {};
    return record.strName;
}

VpeHandle CManagementReport::BuildManagementReports(QWidget* parent,
                                                    const ManagementReportOptions& options)
{
    GatherTechnicianTable();
    const VpeHandle doc = OpenReportDoc(parent, "Management Reports", 1);
    g_ReportLayout.bFirstPage = 1;
    // Without tickets nothing was counted, and the document stays empty.
    if (m_Rows.empty())
        return doc;
    if (options.bTechSummary)
        PrintActivitySummary(options);
    if (options.bTechEfficiency)
        PrintEfficiencySummary(options);
    if (options.bTechLoad)
        PrintCurrentLoad(options);
    return doc;
}

void CManagementReport::PrintActivitySummary(const ManagementReportOptions& options)
{
    ReportLayout& l = g_ReportLayout;
    l.nPageNumber = 0;
    l.bPageFull = 1; // each report begins on a page of its own
    PrepareRows();
    const std::string title = "Activity Summary By Technician";
    std::vector<std::pair<int, int>> rule = {{3, 8}, {11, 8}, {19, 8}};
    for (int c : kOpenedPriorityColumns)
        rule.emplace_back(c, 6);
    for (int c : kClosedPriorityColumns)
        rule.emplace_back(c, 6);
    const auto header = [&] {
        PrintPageHeader(78, l.szPeriodStart, l.szPeriodEnd, title, 0);
        WriteAtColumn("Priority Opened ", 34, 0);
        WriteAtColumn("Priority Closed ", 74, 0);
        NewLine();
        WriteAtColumn("Tech", 3, 0);
        WriteAtColumn("Opened ", 11, 0);
        WriteAtColumn("Closed ", 19, 0);
        for (int i = 0; i < 5; ++i) {
            WriteAtColumn(Digit(i), kOpenedPriorityColumns[i], 0);
            WriteAtColumn(Digit(i), kClosedPriorityColumns[i], 0);
        }
        HalfLine();
        PrintRule(*this, rule);
        NewLine();
    };
    const auto row = [&](const TechnicianRow& r) {
        WriteAtColumn(PrintedId(r.strId), 3, 0);
        WriteAtColumn(ReportCount(r.nOpened), 11, 0);
        WriteAtColumn(ReportCount(r.nClosed), 19, 0);
        for (int p = 0; p < 5; ++p) {
            WriteAtColumn(ReportCount(r.anOpened[p]), kOpenedPriorityColumns[p], 0);
            WriteAtColumn(ReportCount(r.anClosed[p]), kClosedPriorityColumns[p], 0);
        }
        NewLine();
    };
    for (TechnicianRow& r : m_Rows) {
        r.bPrinted = r.nOpened != 0 || r.nClosed != 0;
        if (!r.bPrinted)
            continue;
        if (l.bPageFull)
            header();
        if (options.bIncludeTechNames && r.strId != kUnassignedId) {
            HalfLine();
            WriteAtColumn(TechnicianName(r.strId), 0, 0);
            NewLine();
        }
        row(r);
    }
    // Still set when no row was printed, and possibly set again by the last row; the total then
    // needs a header first.
    if (l.bPageFull)
        header();
    PrintRule(*this, rule);
    NewLine();
    row(m_Total);
}

std::string CManagementReport::AverageText(int64_t days, int64_t count)
{
    // Also guards the division against a zero count. A days sum of zero or less, possible when
    // closing dates lie before opening dates, prints as a dash.
    if (count == 0 || days <= 0)
        return "   - ";
    // Tenths are computed in whole numbers and cut, not rounded: 20 days over 3 tickets give 66,
    // printed as 6.6.
    const int64_t tenths = days * 10 / count;
    char text[48];
    std::snprintf(text, sizeof text, "%4lld.%lld ", static_cast<long long>(tenths / 10),
                  static_cast<long long>(tenths % 10));
    return text;
}

void CManagementReport::PrintAverageDays(int64_t days, int64_t count, int column)
{
    // The dash text is 5 characters and a usual number text 7, so the dash starts 2 columns
    // further on to end in the same place. This test must stay equal to the one in AverageText.
    const bool none = count == 0 || days <= 0;
    WriteAtColumn(AverageText(days, count), none ? column + 2 : column, 0);
}

void CManagementReport::PrintEfficiencySummary(const ManagementReportOptions& options)
{
    ReportLayout& l = g_ReportLayout;
    l.nPageNumber = 0;
    l.bPageFull = 1;
    PrepareRows();
    const std::string title = "Technician Efficiency Summary";
    std::vector<std::pair<int, int>> rule = {{3, 8}};
    for (int c : kPeriodAverageColumns)
        rule.emplace_back(c, 6);
    for (int c : kOverallAverageColumns)
        rule.emplace_back(c, 6);
    const auto header = [&] {
        PrintPageHeader(78, l.szPeriodStart, l.szPeriodEnd, title, 0);
        WriteAtColumn("Current Period", 35, 0);
        WriteAtColumn("Overall", 85, 0);
        NewLine();
        WriteAtColumn("Days by Priority ", 35, 0);
        WriteAtColumn("Days by Priority ", 82, 0);
        NewLine();
        WriteAtColumn("Tech", 3, 0);
        for (int i = 0; i < 5; ++i) {
            WriteAtColumn(Digit(i), kPeriodAverageColumns[i], 0);
            WriteAtColumn(Digit(i), kOverallAverageColumns[i], 0);
        }
        WriteAtColumn("   Avg ", kPeriodAverageColumns[5], 0);
        WriteAtColumn("   Avg ", kOverallAverageColumns[5], 0);
        HalfLine();
        PrintRule(*this, rule);
        NewLine();
    };
    const auto row = [&](const TechnicianRow& r) {
        WriteAtColumn(PrintedId(r.strId), 3, 0);
        for (int p = 0; p < 5; ++p) {
            PrintAverageDays(r.anPeriodDays[p], r.anPeriodClosed[p], kPeriodAverageColumns[p]);
            PrintAverageDays(r.anOverallDays[p], r.anOverallClosed[p], kOverallAverageColumns[p]);
        }
        // The Avg column divides the sums rather than averaging the five columns: one ticket of 10
        // days and four of 10 days together give 20 / 5 = 4.0, not the mean of 10.0 and 2.5.
        PrintAverageDays(r.nPeriodDaysSum, r.nPeriodClosedSum, kPeriodAverageColumns[5]);
        PrintAverageDays(r.nOverallDaysSum, r.nOverallClosedSum, kOverallAverageColumns[5]);
        NewLine();
    };
    for (TechnicianRow& r : m_Rows) {
        // A closed ticket counts here only when both its dates are known, so a technician may
        // appear in the activity report and not in this one.
        r.bPrinted = r.nPeriodClosedSum != 0 || r.nOverallClosedSum != 0;
        if (!r.bPrinted)
            continue;
        if (l.bPageFull)
            header();
        if (options.bIncludeTechNames && r.strId != kUnassignedId) {
            HalfLine();
            WriteAtColumn(TechnicianName(r.strId), 0, 0);
            NewLine();
        }
        row(r);
    }
    if (l.bPageFull)
        header();
    PrintRule(*this, rule);
    NewLine();
    row(m_Total);
}

void CManagementReport::PrintCurrentLoad(const ManagementReportOptions& options)
{
    ReportLayout& l = g_ReportLayout;
    l.nPageNumber = 0;
    l.bPageFull = 1;
    PrepareRows();
    const std::string title = "Current Technician Load";
    std::vector<std::pair<int, int>> rule = {{0, 10}, {12, 18}};
    for (int c : kLoadPriorityColumns)
        rule.emplace_back(c, 6);
    for (int c : kAgingColumns)
        rule.emplace_back(c, 6);
    const auto header = [&] {
        PrintPageHeader(78, "", "", title, 0);
        NewLine();
        WriteAtColumn(GetFieldCaption(2452, 0), 46, 0);
        WriteAtColumn("Aging", 83, 0);
        NewLine();
        WriteAtColumn("Technician", 0, 0);
        WriteAtColumn(GetFieldCaption(2005, 0), 12, 0);
        for (int i = 0; i < 5; ++i)
            WriteAtColumn(Digit(i), kLoadPriorityColumns[i], 0);
        // These match the buckets of CountCurrentLoad: "Cur" is under 7 days, "7" is 7 to 13,
        // "28>" is 28 and over.
        const char* const ages[] = {"Cur ", "7 ", "14 ", "21 ", "28> "};
        for (int i = 0; i < 5; ++i)
            WriteAtColumn(ages[i], kAgingColumns[i], 0);
        HalfLine();
        PrintRule(*this, rule);
        NewLine();
    };
    // The statuses a load line is printed for: the first ten of the list, but not closed.
    const auto shown = [](int s) {
        const char letter = g_SystemSettings.aTicketStatuses[s].cLetter;
        return letter != '\0' && letter != 'C';
    };
    const auto hasCounts = [](const TechnicianRow& r, int s) {
        for (int i = 0; i < 5; ++i)
            if (r.anLoad[s][i] || r.anAging[s][i])
                return true;
        return false;
    };
    const auto row = [&](const TechnicianRow& r) {
        if (l.bPageFull)
            header();
        else
            NewLine();
        if (options.bIncludeTechNames && r.strId != kUnassignedId && r.strId != kTotalId) {
            HalfLine();
            WriteAtColumn(TechnicianName(r.strId), 0, 0);
            NewLine();
        }
        // No line step follows, so the first status line shares the line with the id; later ones
        // stand below without repeating it.
        WriteAtColumn(PrintedId(r.strId), 0, 0);
        for (int s = 0; s < TechnicianRow::kStatuses; ++s) {
            if (!shown(s) || !hasCounts(r, s))
                continue;
            for (int i = 0; i < 5; ++i) {
                WriteAtColumn(ReportCount(r.anLoad[s][i]), kLoadPriorityColumns[i], 0);
                WriteAtColumn(ReportCount(r.anAging[s][i]), kAgingColumns[i], 0);
            }
            const StatusListEntry& e = g_SystemSettings.aTicketStatuses[s];
            WriteAtColumn(std::string(1, e.cLetter) + " ", 10, 0);
            WriteAtColumn(std::string(e.szDescription, strnlen(e.szDescription,
                                                               sizeof e.szDescription)),
                          12, 0);
            NewLine();
            // The page can fill between two statuses of one technician; the rest then goes on
            // under a new header.
            if (l.bPageFull)
                header();
        }
    };
    for (TechnicianRow& r : m_Rows) {
        r.bPrinted = 0;
        for (int s = 0; s < TechnicianRow::kStatuses; ++s)
            if (shown(s) && hasCounts(r, s))
                r.bPrinted = 1;
        if (r.bPrinted)
            row(r);
    }
    // The total goes through the same code and is printed even when no technician was.
    row(m_Total);
}
