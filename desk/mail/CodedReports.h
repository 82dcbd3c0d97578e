// What the coded reports (management, action-due, category and ticket reports) share: the walk
// over the ticket table in record-number order, the outcome of collecting, and the heading rows.
#pragma once

#include "CReportWriter.h"
#include "d4all.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct CViewDef;

// How collecting ended; the dialogs turn it into their messages.
enum class ReportCollect {
    Collected, // at least one ticket was taken
    EmptyTable, // the ticket table holds no live ticket
    NothingTaken, // tickets, but none qualified
};

// The messages of the coded reports.
inline constexpr char kReportEmptyError[] = "Report is empty;";
inline constexpr char kReportEmptyWarning[] = "Report is empty";

// Walks the live tickets in record-number order, from the last to the first (backward) or from
// the first to the last, on fresh data; `visit` reads the current record's fields in place. The
// table's order is put back afterwards. The number of tickets visited.
long WalkReportTickets(bool backward, const std::function<void(DATA4*)>& visit);

// The filter block a report must apply, or null: the report filter when it exists and its own
// filter switch is on.
const ViewFilterBlock* ActiveReportFilter(const CViewDef* filter);

// Today's day number, from the clock.
int32_t ReportTodayKey();

// A text of the ticket's field in the current record (trailing blanks cut).
std::string TicketField(DATA4* table, int field);

// Column headings on one line, then half a line lower a row of "_" under each (as wide as its
// heading), then a line step.
struct ReportHeading
{
    std::string text;
    int column;
};
void PrintHeadings(CReportWriter& writer, const std::vector<ReportHeading>& headings);
// A row of "_" of the given widths at the given columns, on the current line.
void PrintRule(CReportWriter& writer, const std::vector<std::pair<int, int>>& columnsAndWidths);
// A text centred and bold across the page; the line position moves below it.
void PrintCentredBold(const std::string& text);
