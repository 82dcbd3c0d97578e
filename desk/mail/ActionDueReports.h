// The action-due reports: the tickets that need attention now, collected once from the ticket
// table, then "Open Priority 1 Tickets", "Due For Review" and "Days Open Exceptions" printed
// into one landscape document, each row with the ticket's whole problem text.
#pragma once

#include "CodedReports.h"

#include <string>
#include <vector>

class QWidget;

struct ActionDueItem
{
    char cReport = '1'; // '1' open priority 1, '2' due for review, '3' days open exceptions
    char cPriority = '\0'; // the ticket's priority for '3', else none
    int nDays = 0; // '2': days since the review date; '3': days open
    std::string strTicketNr;
    long nRecNo = 0;
};

struct ActionDueReportOptions
{
    int bHighPriority = 1;
    int bReviewDue = 1;
    int bOpenTooLong = 1;
    // The report filter's block, or null for no filter.
    const ViewFilterBlock* pFilter = nullptr;
};

class CActionDueReport : public CReportWriter
{
public:
    // Collects the items of the chosen reports (today from the clock).
    ReportCollect CollectItems(const ActionDueReportOptions& options);
    // Priority, then ticket number.
    static bool CompareActionDueItems(const ActionDueItem& a, const ActionDueItem& b);

    // Opens the landscape document "Daily Reports" and prints the chosen reports that have
    // items, each numbered from 1. The document.
    VpeHandle PrintReports(QWidget* parent, const ActionDueReportOptions& options);

    std::vector<ActionDueItem> m_Items;
    int m_anCount[3] = {};

private:
    void PrintReport(char code, const ActionDueReportOptions& options);
    void PrintHeader(char code, char priority, int filtered);
    // The ticket's whole problem text from `column` to the right edge; the line position moves
    // below it.
    void WriteProblem(const std::string& problem, int column);
};
