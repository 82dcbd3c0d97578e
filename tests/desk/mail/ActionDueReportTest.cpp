// The action-due reports: which tickets each report takes (priority 1, review due, open too
// long), the report filter, the two empty messages, and rows whose long problem texts wrap.
#include "ActionDueReports.h"
#include "CViewDef.h"
#include "CViewFilter.h"
#include "CodedReportTestUtil.h"
#include "ReportDialogs.h"

namespace {

class ActionDueReportTest : public CodedReportTest
{
protected:
    // The ticket numbers a report took, in order.
    static std::vector<std::string> Taken(const CActionDueReport& r, char code)
    {
        std::vector<std::string> numbers;
        for (const ActionDueItem& item : r.m_Items)
            if (item.cReport == code)
                numbers.push_back(item.strTicketNr);
        return numbers;
    }
};

using Numbers = std::vector<std::string>;

} // namespace

TEST_F(ActionDueReportTest, EachReportTakesTheTicketsThatNeedAttention)
{
    // Today is 16 December 2026; priority 3 may stay open 5 days, priority 2 three.
    AddTickets({
        {.nr = "000010", .in = "20261211", .priority = "3"}, // open exactly 5 days: exception
        {.nr = "000011", .in = "20261212", .priority = "3"}, // 4 days: not yet
        {.nr = "000012", .in = "20261216", .priority = "1", .review = "20261216"}, // due today
        {.nr = "000013", .in = "20261216", .priority = "1", .review = "20261217"}, // tomorrow
        {.nr = "000014", .in = "20261216", .priority = "2"}, // no review date: never due
        {.nr = "000015", .in = "20261101", .out = "20261102", .status = "C", .priority = "1",
         .review = "20261110"}, // closed with a past review
        {.nr = "000016", .in = "20261101", .priority = "2"}, // open 45 days
        {.nr = "000017", .in = "", .priority = "2"}, // no opening date: never too long
        {.nr = "000018", .in = "20261101", .priority = "7"}, // no such priority
    });
    struct Case
    {
        int reviewClosed;
        Numbers priority1, review, exceptions;
    };
    // Ticket 000012 is in two lists, since a ticket can need attention for more than one reason.
    // 000015 has priority 1 but is closed, so it is missing from the first list, and only the
    // setting brings it into the second. 000016 comes before 000010 because priority 2 sorts ahead
    // of priority 3, whatever the numbers.
    const Case cases[] = {
        {0, {"000012", "000013"}, {"000012"}, {"000016", "000010"}},
        {1, {"000012", "000013"}, {"000012", "000015"}, {"000016", "000010"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reviewClosed);
        g_SystemSettings.bReviewClosedTickets = static_cast<uint8_t>(c.reviewClosed);
        CActionDueReport r;
        // Default options choose all three reports.
        ASSERT_EQ(r.CollectItems(ActionDueReportOptions()), ReportCollect::Collected);
        EXPECT_EQ(Taken(r, '1'), c.priority1);
        EXPECT_EQ(Taken(r, '2'), c.review);
        // Sorted by priority, then number.
        EXPECT_EQ(Taken(r, '3'), c.exceptions);
    }
    // A report not chosen takes nothing.
    g_SystemSettings.bReviewClosedTickets = 0;
    CActionDueReport r;
    ActionDueReportOptions options;
    // Only the review report is left on. With closed tickets switched off again just above, 000015
    // drops out and 000012 remains.
    options.bHighPriority = options.bOpenTooLong = 0;
    r.CollectItems(options);
    EXPECT_TRUE(Taken(r, '1').empty());
    EXPECT_TRUE(Taken(r, '3').empty());
    // 000012 also has priority 1, yet it is taken once, under the one report that was chosen.
    EXPECT_EQ(Taken(r, '2'), Numbers {"000012"});
}

TEST_F(ActionDueReportTest, TheFilterIsAppliedAndNamedOnlyOnceItIsDefined)
{
    AddTickets({
        {.nr = "000001", .in = "20261216", .status = "O", .priority = "1", .problem = "Open one"},
        {.nr = "000002", .in = "20261216", .status = "H", .priority = "1", .problem = "Held one"},
    });
    ViewDefPtr filter = CViewFilter::NewViewDef();
    // Brings the filter to its neutral state first, so the status criterion set below is the only
    // one in force.
    CViewFilter::ResetFilter(filter.get());
    // The flag puts the criterion to use and `szStatuses` says which statuses pass. Here that is
    // H, the held ticket.
    filter->filter.use.bUseStatuses = 1;
    std::strcpy(filter->filter.szStatuses, "H");
    struct Case
    {
        int defined; // the filter editor switched the filter on
        Numbers taken;
    };
    const Case cases[] = {{0, {"000001", "000002"}}, {1, {"000002"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.defined);
        filter->filter.bFilterSet = static_cast<uint8_t>(c.defined);
        CActionDueReport r;
        ActionDueReportOptions options;
        // The same criteria are passed in both cases and only `bFilterSet` differs. While it is 0
        // both tickets are taken and the page does not say it is filtered.
        options.pFilter = ActiveReportFilter(filter.get());
        const QStringList pages = Pages(BuildActionDueDocument(r, nullptr, options));
        EXPECT_EQ(Taken(r, '1'), c.taken);
        // An assertion and not an expectation, because the checks below read the first page.
        ASSERT_EQ(pages.size(), 1);
        EXPECT_TRUE(pages[0].contains("Open Priority 1 Tickets"));
        EXPECT_EQ(pages[0].contains("Filtered"), c.defined == 1);
        EXPECT_EQ(pages[0].contains("Open one"), c.defined == 0);
        EXPECT_TRUE(pages[0].contains("Held one"));
    }
}

TEST_F(ActionDueReportTest, EmptyReportsSayIt)
{
    struct Case
    {
        bool tickets;
    };
    // The first round runs on a table without tickets. The second has one ticket of priority 3,
    // opened today and without a review date, so it exists but belongs in none of the three
    // reports.
    for (const Case& c : {Case {false}, Case {true}}) {
        SCOPED_TRACE(c.tickets);
        if (c.tickets)
            AddTickets({{.nr = "000001", .in = "20261216", .priority = "3"}});
        qvtest::ScriptedUi ui;
        // The answer must be in place before the document is built, because the message comes up
        // during the build. Done() then confirms that it was really shown.
        ui.ExpectMessage("Report is empty;", IDOK, MB_OK | MB_ICONERROR);
        CActionDueReport r;
        BuildActionDueDocument(r, nullptr, ActionDueReportOptions());
        EXPECT_TRUE(ui.Done());
        // The empty document is still there to show.
        EXPECT_TRUE(VpeIsOpen(g_ReportLayout.hDoc));
    }
}

TEST_F(ActionDueReportTest, ALongProblemWrapsAndPushesTheNextRowDown)
{
    std::string longText;
    // Sixty numbered words and a last one that occurs nowhere else make a text too long for one
    // line, with a beginning and an end that can be found again in the page.
    for (int i = 1; i <= 60; ++i)
        longText += "word" + std::to_string(i) + " ";
    longText += "LASTWORD";
    AddTickets({
        {.nr = "000001", .in = "20261216", .priority = "1", .user = "Ann", .problem = longText},
        {.nr = "000002", .in = "20261216", .priority = "1", .user = "Bob", .problem = "Short"},
    });
    CActionDueReport r;
    ActionDueReportOptions options;
    // Leaves just the priority 1 report, so both tickets stand one below the other on a single
    // page.
    options.bReviewDue = options.bOpenTooLong = 0;
    const QStringList pages = Pages(BuildActionDueDocument(r, nullptr, options));
    ASSERT_EQ(pages.size(), 1);
    const QStringList lines = pages[0].split('\n');
    int first = -1, last = -1, next = -1;
    for (int i = 0; i < lines.size(); ++i) {
        // The space after "word1" keeps word10 to word19 from matching, so only the line where the
        // text begins is found.
        if (lines[i].contains("word1 "))
            first = i;
        if (lines[i].contains("LASTWORD"))
            last = i;
        if (lines[i].contains("000002"))
            next = i;
    }
    // All three positions start at -1. Once the first is known to be found, the two comparisons
    // below also fail if either of the others was not.
    ASSERT_GE(first, 0);
    EXPECT_GT(last, first); // wrapped over several lines
    EXPECT_GT(next, last); // the next row comes below the whole text
    EXPECT_TRUE(lines[next].contains("Short"));
}

TEST_F(ActionDueReportTest, ExceptionsBeginAPageForEachPriority)
{
    // The priority 3 ticket is numbered between the two of priority 2. Pages started in ticket
    // order would come to three; sorted by priority first, 000001 and 000003 share page one and
    // 000002 begins page two.
    AddTickets({
        {.nr = "000001", .in = "20261101", .priority = "2", .problem = "Two"},
        {.nr = "000002", .in = "20261101", .priority = "3", .problem = "Three"},
        {.nr = "000003", .in = "20261101", .priority = "2", .problem = "Two again"},
    });
    CActionDueReport r;
    ActionDueReportOptions options;
    options.bHighPriority = options.bReviewDue = 0;
    const QStringList pages = Pages(BuildActionDueDocument(r, nullptr, options));
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains("Priority 2"));
    EXPECT_TRUE(pages[0].contains("Two again"));
    EXPECT_TRUE(pages[1].contains("Priority 3"));
    // The page number runs on across priorities. The word boundary keeps a number such as 20 from
    // passing for 2.
    EXPECT_TRUE(pages[1].contains(QRegularExpression("Page\\s+2\\b")));
    // Days open: 1 November to 16 December.
    EXPECT_TRUE(RowOf(pages[1], "000002").contains(" 45 "));
}
