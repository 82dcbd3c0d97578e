// The management reports: every ticket counted once into the technician table (opened and
// closed by whom, days to close, the current load by status, priority and age), and the three
// reports printed from it, each on pages of its own.
#include "CodedReportTestUtil.h"
#include "ManagementReports.h"

namespace {

class ManagementReportTest : public CodedReportTest
{
protected:
    const TechnicianRow* Row(const CManagementReport& r, const std::string& id)
    {
        for (const TechnicianRow& row : r.m_Rows)
            if (row.strId == id)
                return &row;
        return nullptr;
    }
};

} // namespace

TEST_F(ManagementReportTest, TicketsCountForWhoOpenedClosedAndHoldsThem)
{
    AddTickets({
        // Opened by A, closed by B the same day: one day.
        {.nr = "000001", .in = "20261203", .out = "20261203", .status = "C", .priority = "2",
         .takenBy = "A", .assignTo = "B", .resolvedBy = "B"},
        // Closed in the period after four days.
        {.nr = "000002", .in = "20261205", .out = "20261208", .status = "C", .priority = "2",
         .takenBy = "A", .assignTo = "B", .resolvedBy = "B"},
        // Opened before the period, closed in it: closed, not opened, in the period.
        {.nr = "000003", .in = "20261120", .out = "20261202", .status = "C", .priority = "1",
         .takenBy = "A", .assignTo = "B", .resolvedBy = "B"},
        // Nobody on it: "Unassigned".
        {.nr = "000004", .in = "20261210", .priority = "3"},
        // A priority outside 1 to 5: opened, in no priority column, and no load.
        {.nr = "000005", .in = "20261210", .priority = "9", .takenBy = "A", .assignTo = "A"},
        // Closed without a closing date: no days, not closed in the period.
        {.nr = "000006", .in = "20261210", .status = "C", .priority = "4", .takenBy = "A",
         .assignTo = "A", .resolvedBy = "A"},
        // Open without an opening date: load, but no age.
        {.nr = "000007", .status = "H", .priority = "5", .takenBy = "A", .assignTo = "A"},
    });
    CManagementReport r;
    r.GatherTechnicianTable();

    const TechnicianRow* a = Row(r, "A");
    const TechnicianRow* b = Row(r, "B");
    const TechnicianRow* none = Row(r, kUnassignedId);
    ASSERT_TRUE(a && b && none);
    EXPECT_EQ(a->nOpened, 4); // 1, 2, 5 and 6
    EXPECT_EQ(a->anOpened[1], 2);
    EXPECT_EQ(a->anOpened[3], 1);
    EXPECT_EQ(a->anOpened[0] + a->anOpened[1] + a->anOpened[2] + a->anOpened[3] + a->anOpened[4],
              3); // ticket 5 is in no column
    EXPECT_EQ(a->nClosed, 0);
    EXPECT_EQ(a->nOverallClosedSum, 0);
    EXPECT_EQ(b->nOpened, 0);
    EXPECT_EQ(b->nClosed, 3);
    EXPECT_EQ(b->anClosed[0], 1);
    EXPECT_EQ(b->anClosed[1], 2);
    EXPECT_EQ(b->anPeriodDays[1], 1 + 4);
    EXPECT_EQ(b->anPeriodClosed[1], 2);
    EXPECT_EQ(b->anOverallDays[0], 13); // 20 November to 2 December
    EXPECT_EQ(b->nOverallDaysSum, 18);
    EXPECT_EQ(b->nOverallClosedSum, 3);
    EXPECT_EQ(none->nOpened, 1);
    EXPECT_EQ(none->anOpened[2], 1);
    // Current load: status index by priority index; the closed ones count under "C".
    EXPECT_EQ(none->anLoad[0][2], 1);
    EXPECT_EQ(none->anAging[0][0], 1);
    EXPECT_EQ(b->anLoad[1][0], 1);
    EXPECT_EQ(b->anLoad[1][1], 2);
    EXPECT_EQ(a->anLoad[2][4], 1); // the ticket without an opening date
    int agedA = 0;
    for (const auto& status : a->anAging)
        for (int n : status)
            agedA += n;
    EXPECT_EQ(agedA, 0);
}

TEST_F(ManagementReportTest, OpenTicketsAgeInWeeks)
{
    struct Case
    {
        const char* opened;
        int bucket;
    };
    // Today is 16 December 2026.
    const Case cases[] = {{"20261216", 0}, {"20261210", 0}, {"20261209", 1}, {"20261203", 1},
                          {"20261202", 2}, {"20261126", 2}, {"20261125", 3}, {"20261119", 3},
                          {"20261118", 4}, {"20250101", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opened);
        CManagementReport r;
        TechnicianRow row;
        r.CountCurrentLoad(row, "O", "2", YYYYMMDDToDateKey(c.opened),
                           YYYYMMDDToDateKey("20261216"));
        for (int b = 0; b < TechnicianRow::kAges; ++b)
            EXPECT_EQ(row.anAging[0][b], b == c.bucket ? 1 : 0) << b;
        EXPECT_EQ(row.anLoad[0][1], 1);
    }
}

TEST_F(ManagementReportTest, AveragesArePrintedInTenths)
{
    struct Case
    {
        int64_t days, count;
        const char* text;
    };
    const Case cases[] = {
        {17, 5, "   3.4 "}, {1, 1, "   1.0 "}, {1, 3, "   0.3 "}, {0, 4, "   - "},
        {5, 0, "   - "},    {250000, 2, "125000.0 "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CManagementReport::AverageText(c.days, c.count), c.text) << c.days << "/" << c.count;
    EXPECT_EQ(ReportCount(0), "   - ");
    EXPECT_EQ(ReportCount(7), "   7 ");
    EXPECT_EQ(ReportCount(12345), "12345 ");
}

TEST_F(ManagementReportTest, RowsSortByTheLocalesCollation)
{
    struct Case
    {
        const char* a;
        const char* b;
        int sign;
    };
    // Byte order would put "Zed" before "anne" and "ÉVA" after both.
    const Case cases[] = {{"anne", "Zed", -1},
                          {"\xc9VA", "Zed", -1},
                          {"BOB", "BOB", 0},
                          {"carl", "BOB", 1},
                          // Only the first 31 characters are compared.
                          {"0123456789012345678901234567890A", "0123456789012345678901234567890B", 0}};
    for (const Case& c : cases) {
        const int r = CompareReportKeys(c.a, c.b);
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " " << c.b;
    }
}

TEST_F(ManagementReportTest, TheTechnicianTableGrowsWithoutDroppingARow)
{
    std::vector<TicketSpec> specs;
    for (int i = 0; i < 200; ++i) {
        char id[8];
        std::snprintf(id, sizeof id, "T%03d", i);
        char nr[8];
        std::snprintf(nr, sizeof nr, "%06d", i + 1);
        specs.push_back({.nr = nr, .in = "20261210", .out = "20261211", .status = "C",
                         .priority = "1", .takenBy = id, .assignTo = id, .resolvedBy = id});
    }
    AddTickets(specs);
    CManagementReport r;
    const VpeHandle doc = r.BuildManagementReports(nullptr, ManagementReportOptions());
    EXPECT_EQ(r.m_Rows.size(), 200u);
    const QString text = Pages(doc).join('\n');
    for (const char* id : {"T000", "T150", "T199"}) {
        // Each technician is in the activity and efficiency reports; closed tickets are no load.
        EXPECT_EQ(text.count(QRegularExpression(QString("\\b%1\\b").arg(id))), 2) << id;
    }
    const QStringList totals = LinesWith(text, "TOTAL");
    ASSERT_EQ(totals.size(), 3);
    // Activity: 200 opened, 200 closed, all of priority 1; efficiency: 2.0 days everywhere.
    const std::vector<int> activity = LineNumbers(totals[0]);
    ASSERT_GE(activity.size(), 3u);
    EXPECT_EQ(activity[0], 200);
    EXPECT_EQ(activity[1], 200);
    EXPECT_EQ(activity[2], 200);
    EXPECT_TRUE(totals[1].contains("2.0")) << totals[1].toStdString();
}

TEST_F(ManagementReportTest, TheThreeReportsPrintEachOnPagesNumberedFromOne)
{
    SetFieldCaption(2452, "Priority", 0);
    SetFieldCaption(2005, "Status", 0);
    AddTechnician("A", "Ann Archer");
    AddTickets({
        {.nr = "000001", .in = "20261203", .out = "20261203", .status = "C", .priority = "2",
         .takenBy = "A", .assignTo = "B", .resolvedBy = "B"},
        {.nr = "000002", .in = "20261210", .priority = "1", .takenBy = "A", .assignTo = "A"},
        {.nr = "000003", .in = "20261209", .priority = "1", .takenBy = "A", .assignTo = "A"},
        {.nr = "000004", .in = "20261211", .priority = "3"},
    });
    CManagementReport r;
    ManagementReportOptions options;
    options.bIncludeTechNames = 1;
    const QStringList pages = Pages(r.BuildManagementReports(nullptr, options), "mgmt.pdf");
    ASSERT_EQ(pages.size(), 3);
    const char* const titles[]
        = {"Activity Summary By Technician", "Technician Efficiency Summary", "Current Technician Load"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(titles[i]);
        EXPECT_TRUE(pages[i].contains(titles[i]));
        EXPECT_TRUE(pages[i].contains("Acme Help Desk"));
        EXPECT_TRUE(pages[i].contains(QRegularExpression("Page\\s+1\\b")));
        EXPECT_TRUE(pages[i].contains("TOTAL"));
    }
    EXPECT_TRUE(pages[0].contains("For the Period 12/01/2026 - 12/31/2026"));
    EXPECT_FALSE(pages[2].contains("For the Period"));
    EXPECT_TRUE(pages[0].contains("Unassigned"));
    EXPECT_TRUE(pages[0].contains("Ann Archer"));
    // A: three opened (two of priority 1, one of 2), none closed; B: one closed.
    const std::vector<int> a = LineNumbers(RowOf(pages[0], "A"));
    EXPECT_EQ(a, (std::vector<int> {3, 0, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
    const std::vector<int> b = LineNumbers(RowOf(pages[0], "B"));
    EXPECT_EQ(b, (std::vector<int> {0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}));
    // Closed the day it was opened: one day.
    EXPECT_TRUE(RowOf(pages[1], "B").contains("1.0"));
    // The load: A holds two open tickets of priority 1, aged 6 and 7 days.
    EXPECT_TRUE(pages[2].contains("Cur"));
    const QString open = RowOf(pages[2], "A");
    EXPECT_TRUE(open.contains("Open")) << open.toStdString();
    EXPECT_EQ(LineNumbers(open), (std::vector<int> {2, 0, 0, 0, 0, 1, 1, 0, 0, 0}))
        << open.toStdString();
}

TEST_F(ManagementReportTest, AnEmptyTicketTableLeavesTheDocumentEmpty)
{
    CManagementReport r;
    const VpeHandle doc = r.BuildManagementReports(nullptr, ManagementReportOptions());
    EXPECT_TRUE(VpeIsOpen(doc));
    EXPECT_TRUE(r.m_Rows.empty());
    EXPECT_EQ(g_ReportLayout.nPageNumber, 0);
}
