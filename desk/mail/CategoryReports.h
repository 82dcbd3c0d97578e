// The category reports: the tickets of a period broken down by location and by their three
// problem classifications. "Category Summary" counts each combination with its status and
// priority, a page per location; "Category Detail By Location" lists the tickets one by one.
#pragma once

#include "CodedReports.h"

#include <string>
#include <vector>

class QWidget;

struct CategoryItem
{
    std::string strLocation, strCategory, strProduct, strSymptom, strStatus, strPriority;
    // Detail items only.
    std::string strAssignTo, strTicketNr, strDateIn;
};

struct CategoryReportOptions
{
    int bSummary = 1;
    int bDetail = 1;
    int bIncludeClosed = 0;
    const ViewFilterBlock* pFilter = nullptr;
};

class CCategoryReport : public CReportWriter
{
public:
    // Collects the tickets opened in the report layout's period.
    ReportCollect CollectItems(const CategoryReportOptions& options);
    // Byte order of location, category, product, symptom, then the remaining fields.
    static bool CompareCategoryItems(const CategoryItem& a, const CategoryItem& b);

    // Opens the landscape document "Category Reports" and prints the chosen reports, each
    // numbered from 1. The document.
    VpeHandle PrintReports(QWidget* parent, const CategoryReportOptions& options);
    void PrintSummary(int filtered);
    void PrintDetail(int filtered);

    std::vector<CategoryItem> m_Summary;
    std::vector<CategoryItem> m_Detail;

private:
    void PrintSummaryHeader(const std::string& location, int filtered);
    void PrintSummaryLine(const CategoryItem& group, int count);
    void PrintDetailHeader(int filtered);
};
