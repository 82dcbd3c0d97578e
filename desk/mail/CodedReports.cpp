/*
 * Supplies what several reports have in common: a walk over the ticket table, today's date and
 * ticket fields in the form the reports compare, and the drawing of headings, rules and centred
 * lines. The walk calls back into the report for each live record, which reads its fields through
 * TicketField or in place. The drawing helpers work from the line the report has reached, so the
 * order of calls sets the order on the page.
 */
#include "CodedReports.h"

#include "CBTick.h"
#include "CViewDef.h"
#include "Clock.h"
#include "Cp1252.h"
#include "DateKeys.h"

#include <cstdio>

long WalkReportTickets(bool backward, const std::function<void(DATA4*)>& visit)
{
    CBTick& tickets = g_CBTick();
    if (!tickets.EnsureOpen())
        return 0;
    const std::string tag = tickets.CurrentTag();
    tickets.SelectTag(nullptr);
    DATA4* t = tickets.Table();
    d4refresh(t);
    long visited = 0;
    const int step = backward ? -1 : 1;
    int rc = backward ? d4bottom(t) : d4top(t);
    while (rc == 0 && !d4eof(t) && !d4bof(t)) {
        if (!d4deleted(t)) {
            ++visited;
            visit(t);
        }
        // The step starts from the current record, so `visit` must leave the table where it found
        // it.
        rc = d4skip(t, step);
    }
    tickets.SelectTag(tag.c_str());
    return visited;
}

const ViewFilterBlock* ActiveReportFilter(const CViewDef* filter)
{
    return filter && filter->filter.bFilterSet ? &filter->filter : nullptr;
}

int32_t ReportTodayKey()
{
    const std::tm now = qv::os::CurrentClock().LocalNow();
    char text[40];
    // tm_year counts from 1900 and tm_mon from 0: 5 March 2024 arrives as 124, 2, 5 and becomes
    // "20240305".
    std::snprintf(text, sizeof text, "%04d%02d%02d", now.tm_year + 1900, now.tm_mon + 1,
                  now.tm_mday);
    return YYYYMMDDToDateKey(text);
}

std::string TicketField(DATA4* table, int field)
{
    return std::string(CCBase::FieldView(table, field));
}

void PrintHeadings(CReportWriter& writer, const std::vector<ReportHeading>& headings)
{
    for (const ReportHeading& h : headings)
        writer.WriteAtColumn(h.text, h.column, 0);
    writer.HalfLine();
    for (const ReportHeading& h : headings)
        writer.WriteAtColumn(std::string(h.text.size(), '_'), h.column, 0);
    writer.NewLine();
}

void PrintRule(CReportWriter& writer, const std::vector<std::pair<int, int>>& columnsAndWidths)
{
    for (const auto& [column, width] : columnsAndWidths)
        writer.WriteAtColumn(std::string(static_cast<size_t>(width), '_'), column, 0);
}

void PrintCentredBold(const std::string& text)
{
    ReportLayout& l = g_ReportLayout;
    VpeSetAlign(l.hDoc, ALIGN_CENTER);
    VpeSetBold(l.hDoc, 1);
    l.nCurrentY = VpeWrite(l.hDoc, l.nLeftMargin, l.nCurrentY, l.nRightEdge, VFREE,
                           qv::os::FromCp1252(text));
    VpeSetBold(l.hDoc, 0);
    VpeSetAlign(l.hDoc, ALIGN_LEFT);
}
