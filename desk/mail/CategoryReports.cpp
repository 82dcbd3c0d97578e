/*
 * Collects tickets of the report period and prints them as a summary with counts per group, as a
 * detail list, or as both in one landscape document. CollectItems must run first: it fills and
 * sorts m_Summary and m_Detail, which PrintReports then walks. The period comes from the shared
 * g_ReportLayout and has to be set before collecting. Printing relies on the sort order, because a
 * group or location is closed as soon as a different one follows. Page breaks follow the layout's
 * bPageFull flag, and the summary also starts a new page for each location.
 */
#include "CategoryReports.h"

#include "CBTick.h"
#include "CTicketFilter.h"
#include "DateKeys.h"
#include "FieldCaptions.h"
#include "SystemSettings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <tuple>

namespace {

// Byte order, as the texts are stored.
bool BytesLess(const std::string& a, const std::string& b)
{
    // Compared as unsigned bytes, so accented letters (0x80 and up) sort after "z"; as signed
    // characters they could come before "A".
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
        });
}

std::string StatusName(const std::string& code)
{
    if (code.empty())
        return {};
    // Only the first character of the code is looked up; an unknown code gives an empty name.
    for (const StatusListEntry& e : g_SystemSettings.aTicketStatuses)
        if (e.cLetter == code[0])
            return std::string(e.szDescription, strnlen(e.szDescription, sizeof e.szDescription));
    return {};
}

} // namespace

// Orders by the first field that differs, and equal items give false, as the standard sort
// requires. Location comes first, so PrintSummary meets each location in one run. Summary items
// leave the last three fields empty and so tie on them.
bool CCategoryReport::CompareCategoryItems(const CategoryItem& a, const CategoryItem& b)
{
    const std::string* fa[] = {&a.strLocation, &a.strCategory, &a.strProduct, &a.strSymptom,
                               &a.strStatus, &a.strPriority, &a.strAssignTo, &a.strTicketNr,
                               &a.strDateIn};
    const std::string* fb[] = {&b.strLocation, &b.strCategory, &b.strProduct, &b.strSymptom,
                               &b.strStatus, &b.strPriority, &b.strAssignTo, &b.strTicketNr,
                               &b.strDateIn};
    for (size_t i = 0; i < std::size(fa); ++i) {
        if (BytesLess(*fa[i], *fb[i]))
            return true;
        if (BytesLess(*fb[i], *fa[i]))
            return false;
    }
    return false;
}

ReportCollect CCategoryReport::CollectItems(const CategoryReportOptions& options)
{
    m_Summary.clear();
    m_Detail.clear();
    const ReportLayout& l = g_ReportLayout;
    CBTick& tickets = g_CBTick();
    CTicketFilter filter;
    long taken = 0;
    const long seen = WalkReportTickets(true, [&](DATA4* t) {
        const std::string dateIn = TicketField(t, CBTick::DATE_IN);
        if (!DateInRange(l.szPeriodStart, l.szPeriodEnd, dateIn))
            return;
        const std::string status = TicketField(t, CBTick::STATUS);
        // Closed tickets are recognized by the exact status "C".
        if (status == "C" && !options.bIncludeClosed)
            return;
        if (options.pFilter) {
            // MatchesFilter gets only the filter block, so the ticket has to be handed to the
            // table object with getCB first.
            tickets.getCB(t);
            if (!filter.MatchesFilter(*options.pFilter))
                return;
        }
        ++taken;
        CategoryItem item;
        item.strLocation = TicketField(t, CBTick::LOCATION);
        item.strCategory = TicketField(t, CBTick::CATEGORY);
        item.strProduct = TicketField(t, CBTick::PRODUCT);
        item.strSymptom = TicketField(t, CBTick::SYMPTOM);
        item.strStatus = status;
        item.strPriority = TicketField(t, CBTick::PRIORITY);
        if (options.bDetail) {
            // The copy for the detail list must be made before the item is moved into the summary
            // below.
            CategoryItem detail = item;
            detail.strAssignTo = TicketField(t, CBTick::ASSIGN_TO);
            detail.strTicketNr = TicketField(t, CBTick::TICKETNR);
            detail.strDateIn = dateIn;
            m_Detail.push_back(std::move(detail));
        }
        if (options.bSummary)
            m_Summary.push_back(std::move(item));
    });
    // No tickets in the table and no tickets that passed the tests are reported as different
    // outcomes.
    if (seen == 0)
        return ReportCollect::EmptyTable;
    if (taken == 0)
        return ReportCollect::NothingTaken;
    std::stable_sort(m_Summary.begin(), m_Summary.end(), CompareCategoryItems);
    std::stable_sort(m_Detail.begin(), m_Detail.end(), CompareCategoryItems);
    return ReportCollect::Collected;
}

VpeHandle CCategoryReport::PrintReports(QWidget* parent, const CategoryReportOptions& options)
{
    const VpeHandle doc = OpenReportDoc(parent, "Category Reports", 1);
    // Set once for the document and not per report: after a summary it is 0, so the first detail
    // header breaks to a new page.
    g_ReportLayout.bFirstPage = 1;
    const int filtered = options.pFilter != nullptr;
    if (options.bSummary && !m_Summary.empty())
        PrintSummary(filtered);
    if (options.bDetail && !m_Detail.empty())
        PrintDetail(filtered);
    return doc;
}

void CCategoryReport::PrintSummaryHeader(const std::string& location, int filtered)
{
    PrintPageHeader(78, "", "", "Category Summary", filtered);
    PrintCentredBold(location);
    NewLine();
    PrintHeadings(*this, {{GetFieldCaption(2010, 0), 0},
                          {GetFieldCaption(2009, 0), 20},
                          {GetFieldCaption(2011, 0), 40},
                          {GetFieldCaption(2005, 0), 70},
                          {GetFieldCaption(2003, 0), 90},
                          {"Total", 97}});
}

void CCategoryReport::PrintSummaryLine(const CategoryItem& group, int count)
{
    WriteAtColumn(group.strCategory, 0, 0);
    WriteAtColumn(group.strProduct, 20, 0);
    WriteAtColumn(group.strSymptom, 40, 0);
    // The code is printed with its description, or with just a blank after it when the status is
    // unknown.
    WriteAtColumn(group.strStatus + " " + StatusName(group.strStatus), 70, 0);
    WriteAtColumn("   " + group.strPriority + " ", 90, 0);
    char text[24];
    std::snprintf(text, sizeof text, "%4d", count);
    WriteAtColumn(text, 97, ALIGN_RIGHT);
    NewLine();
}

void CCategoryReport::PrintSummary(int filtered)
{
    ReportLayout& l = g_ReportLayout;
    // Page numbers restart with each report, so the detail list after a summary begins at page 1
    // again.
    l.nPageNumber = 0;
    l.bPageFull = 1;
    const auto sameGroup = [](const CategoryItem& a, const CategoryItem& b) {
        // Location is left out because the loop tests it before calling this.
        return std::tie(a.strCategory, a.strProduct, a.strSymptom, a.strStatus, a.strPriority)
            == std::tie(b.strCategory, b.strProduct, b.strSymptom, b.strStatus, b.strPriority);
    };
    const CategoryItem* group = nullptr;
    int count = 0;
    for (const CategoryItem& item : m_Summary) {
        if (!group || item.strLocation != group->strLocation) {
            // The previous location's last group is written before the new header, so that it
            // lands on its own location's page.
            if (group && count > 0)
                PrintSummaryLine(*group, count);
            // Each location begins a page of its own.
            PrintSummaryHeader(item.strLocation, filtered);
            // The group is a pointer to its first item in m_Summary, which must not change during
            // the loop.
            group = &item;
            count = 0;
        } else if (!sameGroup(item, *group)) {
            if (l.bPageFull)
                PrintSummaryHeader(item.strLocation, filtered);
            // A line is printed only when the next group appears: items A, A, B print A with 2
            // when B arrives, and B with 1 after the loop.
            PrintSummaryLine(*group, count);
            group = &item;
            count = 0;
        }
        ++count;
    }
    // The last group ends with the items.
    if (group && count > 0)
        PrintSummaryLine(*group, count);
}

void CCategoryReport::PrintDetailHeader(int filtered)
{
    PrintPageHeader(78, "", "", "Category Detail By Location", filtered);
    NewLine();
    PrintHeadings(*this, {{GetFieldCaption(2008, 0), 0},
                          {GetFieldCaption(2010, 0), 18},
                          {GetFieldCaption(2009, 0), 36},
                          {GetFieldCaption(2011, 0), 54},
                          {GetFieldCaption(2003, 0), 80},
                          {"Tech", 86},
                          {GetFieldCaption(2001, 0), 91},
                          {GetFieldCaption(2014, 0), 98}});
}

void CCategoryReport::PrintDetail(int filtered)
{
    ReportLayout& l = g_ReportLayout;
    l.nPageNumber = 0;
    l.bPageFull = 1;
    for (const CategoryItem& item : m_Detail) {
        // Checked before each row, so a header is printed only when a row follows it.
        if (l.bPageFull)
            PrintDetailHeader(filtered);
        WriteAtColumn(item.strLocation, 0, 0);
        WriteAtColumn(item.strCategory, 18, 0);
        WriteAtColumn(item.strProduct, 36, 0);
        WriteAtColumn(item.strSymptom, 54, 0);
        // A closed ticket shows "Closed" in the priority column instead of its priority.
        WriteAtColumn(item.strStatus == "C" ? std::string("Closed") : item.strPriority, 80, 0);
        WriteAtColumn(item.strAssignTo, 86, 0);
        WriteAtColumn(item.strTicketNr, 91, 0);
        WriteAtColumn(YYYYMMDDToDisplayDate(item.strDateIn,
                                            g_SystemSettings.bInternationalDates != 0),
                      98, 0);
        NewLine();
    }
}
