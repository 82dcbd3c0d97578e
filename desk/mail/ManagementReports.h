// The management reports: every ticket counted once into a table of technicians (tickets
// opened and closed in the period, days to close, the current load by status, priority and
// age), then "Activity Summary By Technician", "Technician Efficiency Summary" and "Current
// Technician Load" printed from it into one landscape document.
#pragma once

#include "CReportWriter.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class QWidget;

inline constexpr char kUnassignedId[] = "@@@@";
inline constexpr char kTotalId[] = "!";

struct TechnicianRow
{
    static constexpr int kStatuses = 10; // the first entries of the ticket status list
    static constexpr int kPriorities = 5;
    static constexpr int kAges = 5; // 0-6 days, 7-13, 14-20, 21-27, 28 and more

    std::string strId;
    int bPrinted = 0;
    int32_t anLoad[kStatuses][kPriorities] = {};
    int32_t anAging[kStatuses][kAges] = {};
    // Days to close and the tickets they were counted over, by priority and their sum.
    int64_t anOverallDays[kPriorities] = {};
    int64_t nOverallDaysSum = 0;
    int32_t anOverallClosed[kPriorities] = {};
    int32_t nOverallClosedSum = 0;
    int64_t anPeriodDays[kPriorities] = {};
    int64_t nPeriodDaysSum = 0;
    int32_t anPeriodClosed[kPriorities] = {};
    int32_t nPeriodClosedSum = 0;
    int32_t nOpened = 0;
    int32_t anOpened[kPriorities] = {};
    int32_t nClosed = 0;
    int32_t anClosed[kPriorities] = {};
};

struct ManagementReportOptions
{
    int bTechSummary = 1;
    int bTechLoad = 1;
    int bTechEfficiency = 1;
    int bIncludeTechNames = 0;
};

class CManagementReport : public CReportWriter
{
public:
    // Counts every ticket of the ticket table into the technician table (the period is that of
    // the report layout; ages are counted from today).
    void GatherTechnicianTable();
    // Counts the ticket in the current record of `table`.
    void CountTicket(DATA4* table, int32_t today);
    void CountCurrentLoad(TechnicianRow& row, std::string_view status, std::string_view priority,
                          int32_t dateIn, int32_t today);
    // The row of the id (an empty id is "Unassigned"); a new row when the id is not there yet.
    TechnicianRow& FindTechnicianRow(const std::string& id);

    // Gathers, opens the landscape document "Management Reports" and prints the chosen
    // reports, each on pages of its own numbered from 1. The document.
    VpeHandle BuildManagementReports(QWidget* parent, const ManagementReportOptions& options);

    void PrintActivitySummary(const ManagementReportOptions& options);
    void PrintEfficiencySummary(const ManagementReportOptions& options);
    void PrintCurrentLoad(const ManagementReportOptions& options);
    // An average in tenths of days as "   3.4 "; "   - " two columns further right when there
    // is nothing to average.
    void PrintAverageDays(int64_t days, int64_t count, int column);
    static std::string AverageText(int64_t days, int64_t count);

    // The rows met, in the order met until a report sorts them; the totals of the last report.
    std::vector<TechnicianRow> m_Rows;
    TechnicianRow m_Total;

private:
    // Sorts the rows by id and sums the columns a report prints into the total row.
    void PrepareRows();
    std::string TechnicianName(const std::string& id) const;
    std::unordered_map<std::string, size_t> m_index; // rows by id, for the counting
};

// A count as printed: "%4d " or, for 0, "   - ".
std::string ReportCount(long long value);
