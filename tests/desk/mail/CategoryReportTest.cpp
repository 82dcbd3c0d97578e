// The category reports: the summary's groups and pages per location, the detail list, closed
// tickets left out or shown as "Closed", locations that sort after every letter, and the two
// empty messages.
#include "CategoryReports.h"
#include "CodedReportTestUtil.h"
#include "ReportDialogs.h"

namespace {

// Builds the category report from tickets stored in real tables and checks the text of its pages.
// Each test adds tickets, chooses the summary or the detail through the options, and passes the
// built document to Pages(), whose text is then searched by line. The base fixture supplies the
// tables, the clock, the status names and the period of December 2026, so a ticket dated outside
// that month must stay out. The captions for category, product and symptom are set here on top of
// it.
class CategoryReportTest : public CodedReportTest
{
protected:
    void SetUp() override
    {
        // The base comes first: it prepares the data folder, the tables and the settings that
        // these tests work with.
        CodedReportTest::SetUp();
        SetFieldCaption(2010, "Category", 0);
        SetFieldCaption(2009, "Product", 0);
        SetFieldCaption(2011, "Symptom", 0);
    }
};

// One byte, 0xD6, as the tables hold it. It is greater than the byte for "z" when compared
// unsigned, so this location sorts last; on the page it is expected as the Unicode letter.
const char kOelwerk[] = "\xd6lwerk"; // after "zzzzzzzz" in byte order

} // namespace

TEST_F(CategoryReportTest, TheSummaryCountsEachGroupOnAPagePerLocation)
{
    AddTickets({
        // Differ only in status: two lines of one each.
        {.nr = "000001", .in = "20261205", .status = "O", .priority = "2", .location = "HQ",
         .category = "Printer", .product = "Laser", .symptom = "Jam"},
        {.nr = "000002", .in = "20261206", .status = "H", .priority = "2", .location = "HQ",
         .category = "Printer", .product = "Laser", .symptom = "Jam"},
        // The same group twice: one line of two.
        {.nr = "000003", .in = "20261207", .status = "O", .priority = "1", .location = "HQ",
         .category = "Network", .product = "Switch", .symptom = "Down"},
        {.nr = "000004", .in = "20261208", .status = "O", .priority = "1", .location = "HQ",
         .category = "Network", .product = "Switch", .symptom = "Down"},
        {.nr = "000005", .in = "20261209", .status = "O", .priority = "3", .location = "BR1",
         .category = "Email", .product = "Client", .symptom = "Slow"},
        {.nr = "000006", .in = "20261210", .status = "O", .priority = "3", .location = kOelwerk,
         .category = "zzzzzzzzz", .product = "Pump", .symptom = "Leak"},
        // Outside the period.
        {.nr = "000007", .in = "20261130", .status = "O", .priority = "3", .location = "HQ",
         .category = "Printer", .product = "Laser", .symptom = "Jam"},
    });
    CCategoryReport r;
    CategoryReportOptions options;
    // Switches the detail list off, so the page count below covers the summary alone.
    options.bDetail = 0;
    const QStringList pages = Pages(BuildCategoryDocument(r, nullptr, options));
    ASSERT_EQ(pages.size(), 3);
    // The order of the pages, not that of the tickets: HQ was added first but BR1 sorts before it.
    const char* const locations[] = {"BR1", "HQ", "\u00d6lwerk"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(locations[i]);
        EXPECT_TRUE(pages[i].contains("Category Summary"));
        EXPECT_TRUE(pages[i].contains(QString::fromUtf8(locations[i])));
        // The word boundary keeps "Page 1" from matching a page numbered 10 or higher.
        EXPECT_TRUE(pages[i].contains(QRegularExpression(QString("Page\\s+%1\\b").arg(i + 1))));
    }
    const QStringList printer = LinesWith(pages[1], "Printer");
    // Two lines, one for each status. The November ticket in the same category would show up as
    // another line or as a higher count.
    ASSERT_EQ(printer.size(), 2);
    // H comes before O although the open ticket was entered first, so the lines are sorted by
    // status letter within the group.
    EXPECT_TRUE(printer[0].contains("H On Hold"));
    EXPECT_TRUE(printer[1].contains("O Open"));
    // The count stands at the end of the line; numbers before it, such as the priority, are passed
    // over by taking the last one.
    for (const QString& line : printer)
        EXPECT_EQ(LineNumbers(line).back(), 1) << line.toStdString();
    const QStringList network = LinesWith(pages[1], "Network");
    ASSERT_EQ(network.size(), 1);
    // Tickets 000003 and 000004 agree in every grouped field and differ only in number and date,
    // so they add up to 2.
    EXPECT_EQ(LineNumbers(network[0]).back(), 2);
    // The last location's group is printed too.
    EXPECT_EQ(LineNumbers(LinesWith(pages[2], "Pump").value(0)).back(), 1);
}

TEST_F(CategoryReportTest, TheDetailListsEachTicketAndClosedOnesOnlyWhenAsked)
{
    AddTickets({
        {.nr = "000001", .in = "20261205", .status = "O", .priority = "2", .assignTo = "JD",
         .location = "HQ", .category = "Printer"},
        {.nr = "000002", .in = "20261206", .out = "20261207", .status = "C", .priority = "4",
         .assignTo = "MS", .location = "HQ", .category = "Network"},
    });
    struct Case
    {
        int includeClosed;
        bool closedListed;
    };
    for (const Case& c : {Case {0, false}, Case {1, true}}) {
        SCOPED_TRACE(c.includeClosed);
        CCategoryReport r;
        CategoryReportOptions options;
        // Switches the summary off. Both tickets belong to HQ, so the detail fits on the single
        // page expected below.
        options.bSummary = 0;
        options.bIncludeClosed = c.includeClosed;
        const QStringList pages = Pages(BuildCategoryDocument(r, nullptr, options));
        ASSERT_EQ(pages.size(), 1);
        EXPECT_TRUE(pages[0].contains("Category Detail By Location"));
        const QString open = LinesWith(pages[0], "000001").value(0);
        EXPECT_TRUE(open.contains("JD"));
        // The stored 20261205 appears in the American form because the base fixture sets that
        // locale.
        EXPECT_TRUE(open.contains("12/05/2026"));
        // value(0) gives an empty string when no line matches, so the case without closed tickets
        // can be checked without indexing into an empty list.
        const QString closed = LinesWith(pages[0], "000002").value(0);
        EXPECT_EQ(!closed.isEmpty(), c.closedListed);
        if (c.closedListed) {
            EXPECT_TRUE(closed.contains("Closed"));
            // The ticket has priority 4, which must not be printed once it is closed. The spaces
            // around the digit keep it from matching inside a date or a number.
            EXPECT_FALSE(closed.contains(" 4 "));
        }
    }
}

TEST_F(CategoryReportTest, EmptyReportsSayItWithTheirOwnIcons)
{
    struct Case
    {
        bool tickets;
        const char* text;
        unsigned type;
    };
    // No tickets at all gives the text with the semicolon and the error icon; tickets that are all
    // left out give the plain text and a warning. The order matters, because the second case adds
    // a ticket to the same table and the first needs it empty.
    const Case cases[] = {
        {false, "Report is empty;", MB_OK | MB_ICONERROR},
        {true, "Report is empty", MB_OK | MB_ICONWARNING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.tickets) // only a closed ticket, which is left out
            AddTickets({{.nr = "000001", .in = "20261205", .out = "20261205", .status = "C"}});
        qvtest::ScriptedUi ui;
        ui.ExpectMessage(c.text, IDOK, c.type);
        CCategoryReport r;
        // The default options leave closed tickets out, which is what makes the second case empty.
        BuildCategoryDocument(r, nullptr, CategoryReportOptions());
        EXPECT_TRUE(ui.Done());
        // The document stays open after the message, even though the report has nothing to list.
        EXPECT_TRUE(VpeIsOpen(g_ReportLayout.hDoc));
    }
}
