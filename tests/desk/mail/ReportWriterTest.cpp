// The report writer's page model: line steps against the page's end, the period test, and the
// standard page header with its page numbers on every page of a coded report.
#include "FakeClock.h"
#include "PrintTestUtil.h"

#include <QRegularExpression>

namespace {

// Exercises CReportWriter directly, with the tests setting the shared g_ReportLayout fields that a
// report's print loop works with. OpenReportDoc sets the page measures, line steps move nCurrentY
// and raise bPageFull, and the loop answers that flag with PrintPageHeader, which begins the next
// page. What was printed is read back as text, page by page. The last test covers who owns the
// document and when it closes.
class ReportWriterTest : public PrintTest
{
};

} // namespace

TEST_F(ReportWriterTest, TheLineStepFillsThePageAtItsEnd)
{
    struct Case
    {
        int landscape;
        int startY;
        int full; // after one line step
    };
    // The page is full when the step passes the last line, not when it lands on it: 2560 + 45 =
    // 2605 still fits, 2561 + 45 = 2606 does not. Landscape turns at 1855 in the same way.
    const Case cases[] = {
        {0, 2560, 0}, // reaches 2605, the last line of a portrait page
        {0, 2561, 1},
        {1, 1810, 0}, // reaches 1855
        {1, 1811, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.landscape << " " << c.startY);
        CReportWriter w;
        ASSERT_TRUE(VpeIsOpen(w.OpenReportDoc(nullptr, "Lines", c.landscape)));
        EXPECT_EQ(g_ReportLayout.nPageWidth, c.landscape ? 2750 : 2150);
        EXPECT_EQ(g_ReportLayout.nRightEdge, c.landscape ? 2620 : 2020);
        // Cleared by hand: a print loop relies on the flag being set before its first row, so that
        // the first page gets a header.
        g_ReportLayout.bPageFull = 0;
        g_ReportLayout.nCurrentY = c.startY;
        w.NewLine();
        EXPECT_EQ(g_ReportLayout.nCurrentY, c.startY + 45);
        EXPECT_EQ(g_ReportLayout.bPageFull, c.full);
    }
    // Several steps stop at the first that fills the page; half steps are 22.
    CReportWriter w;
    w.OpenReportDoc(nullptr, "Lines", 0);
    g_ReportLayout.bPageFull = 0;
    // 2500 goes to 2545, 2590 and 2635; the third step passes 2605, so the other seven are not
    // taken.
    g_ReportLayout.nCurrentY = 2500;
    w.NewLines(10);
    EXPECT_EQ(g_ReportLayout.nCurrentY, 2635);
    w.BackHalfLine();
    EXPECT_EQ(g_ReportLayout.nCurrentY, 2613);
    g_ReportLayout.bPageFull = 0;
    w.HalfLine();
    EXPECT_EQ(g_ReportLayout.nCurrentY, 2635);
    EXPECT_EQ(g_ReportLayout.bPageFull, 1);
}

TEST_F(ReportWriterTest, DatesAreTestedAgainstThePeriodWithBothEndsIn)
{
    struct Case
    {
        const char* start;
        const char* end;
        const char* value;
        int in;
    };
    // An empty date is outside even the widest period. The days right before and after December,
    // 20261130 and 20270101, show that each bound is tested.
    const Case cases[] = {
        {"00000000", "99999999", "19000101", 1}, {"00000000", "99999999", "", 0},
        {"20261201", "20261231", "20261201", 1}, {"20261201", "20261231", "20261231", 1},
        {"20261201", "20261231", "20261130", 0}, {"20261201", "20261231", "20270101", 0},
        {"20261201", "99999999", "20991231", 1}, {"00000000", "20261231", "20000101", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CReportWriter::DateInRange(c.start, c.end, c.value), c.in)
            << c.start << " " << c.end << " " << c.value;
}

TEST_F(ReportWriterTest, EveryPageOfAReportCarriesTheHeaderWithItsNumber)
{
    qvtest::FakeClock clock {2026, 12, 16, 9, 5};
    std::strcpy(g_SystemSettings.szOrganization, "Acme Help Desk");
    CReportWriter w;
    const VpeHandle doc = w.OpenReportDoc(nullptr, "Open Tickets", 0);
    // bFirstPage keeps the first header from starting a new page, and counting from 0 makes that
    // header say page 1.
    g_ReportLayout.bFirstPage = 1;
    g_ReportLayout.nPageNumber = 0;
    // 120 steps of 45 units make 5400, far more than the 2605 of one portrait page, so the loop
    // must turn pages.
    for (int row = 1; row <= 120; ++row) {
        // Tested before a row is written, not after the step, so a page filled by the last row
        // does not bring an empty page with it.
        if (g_ReportLayout.bPageFull)
            w.PrintPageHeader(78, "20261201", "20261231", "Open Tickets", 1);
        w.WriteAtColumn("row " + std::to_string(row), 0, 0);
        w.WriteAtColumn("right", 30, 1);
        w.NewLine();
    }
    const int pages = g_ReportLayout.nPageNumber;
    ASSERT_GE(pages, 2);
    EXPECT_EQ(VpeGetPageCount(doc), pages); // no break before the first header

    const QStringList text = Pages(doc);
    ASSERT_EQ(text.size(), pages);
    for (int i = 0; i < pages; ++i) {
        SCOPED_TRACE(i + 1);
        const QString& page = text[i];
        EXPECT_TRUE(page.contains("Acme Help Desk"));
        EXPECT_TRUE(page.contains("12/16/2026"));
        EXPECT_TRUE(page.contains("09:05"));
        // The word boundary keeps page 1 from matching page 10 or higher, and \s+ allows for
        // whatever gap the text extraction leaves.
        EXPECT_TRUE(page.contains(QRegularExpression(QString("Page\\s+%1\\b").arg(i + 1))));
        EXPECT_TRUE(page.contains("Open Tickets"));
        EXPECT_TRUE(page.contains("Filtered"));
        EXPECT_TRUE(page.contains("For the Period 12/01/2026 - 12/31/2026"));
        // The header stands above the page's rows.
        EXPECT_LT(page.indexOf("Open Tickets"), page.indexOf("row "));
    }
    EXPECT_TRUE(text[0].contains(QRegularExpression("\\brow 1\\b")));
    EXPECT_TRUE(text.back().contains("row 120"));
}

TEST_F(ReportWriterTest, ThePeriodLineFollowsThePeriod)
{
    struct Case
    {
        const char* start;
        const char* end;
        const char* expected; // empty: no period line
    };
    const Case cases[] = {
        {"20261216", "20261216", "For the Date 12/16/2026"},
        {"20261201", "20261215", "For the Period 12/01/2026 - 12/15/2026"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        CReportWriter w;
        const VpeHandle doc = w.OpenReportDoc(nullptr, "Period", 0);
        g_ReportLayout.bFirstPage = 1;
        w.PrintPageHeader(78, c.start, c.end, "Period", 0);
        const QStringList text = Pages(doc);
        ASSERT_EQ(text.size(), 1);
        EXPECT_FALSE(text[0].contains("Filtered"));
        if (*c.expected)
            EXPECT_TRUE(text[0].contains(c.expected)) << text[0].toStdString();
        else
            EXPECT_FALSE(text[0].contains("For the")) << text[0].toStdString();
    }
}

TEST_F(ReportWriterTest, AWriterClosesItsDocumentWhenDone)
{
    VpeHandle first = 0;
    VpeHandle second = 0;
    {
        CReportWriter w;
        first = w.OpenReportDoc(nullptr, "One", 0);
        // A new report of the same writer ends the earlier document.
        second = w.OpenReportDoc(nullptr, "Two", 0);
        EXPECT_FALSE(VpeIsOpen(first));
        EXPECT_TRUE(VpeIsOpen(second));
    }
    EXPECT_FALSE(VpeIsOpen(second));
    // The shared handle is reset with the close, so g_ReportLayout does not go on naming a closed
    // document.
    EXPECT_EQ(g_ReportLayout.hDoc, 0);
    // With no document the preview shows nothing.
    CReportWriter w;
    EXPECT_EQ(w.ShowPreview(), 0);
    EXPECT_EQ(VpeWindowHandle(second), nullptr);
}
