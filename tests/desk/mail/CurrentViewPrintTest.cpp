// Print Current View: the columns spread over the page in the grid's proportions, the titles
// and headings on every page, the long texts flowing on over pages, the paper, and the print
// that goes to the printer without a dialog.
#include "CCurrentViewPrintDlg.h"
#include "PrintTestUtil.h"
#include "Screenshot.h"
#include "ViewPrintTestUtil.h"

#include <QImage>
#include <QPrinter>
#include <QRegularExpression>

#include <cmath>

namespace {

// Prints views through the dialog and measures the outcome twice: in layout units from the
// dialog's column boxes, and in points from the PDF written from its document. Each test adds
// tickets, builds a view definition, shows it and hands the view to Print, whose dialog must stay
// alive while its document is read. The PDF tools' output is parsed into words with boxes, so a
// place on paper can be compared with a column's edge. Layout units are tenths of a millimetre,
// 254 to the inch, so the 1,900 units between the margins come to about 539 points.
constexpr double kPointsPerUnit = 72.0 / 254.0;

// Words of a PDF page with their boxes in points, read by pdftotext -bbox.
struct PdfWord
{
    // Counted from 1, like the page numbers printed on the paper.
    int page;
    double xMin, yMin, xMax, yMax;
    QString text;
};

std::vector<PdfWord> PdfWords(const std::filesystem::path& pdf)
{
    // The exit code is only expected, not asserted, so a failed run still returns whatever was
    // parsed, usually nothing; the callers' null checks then report the lost words.
    qvtest::ProcessResult r = qvtest::RunProcess({"pdftotext", "-bbox", pdf.string(), "-"});
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::vector<PdfWord> words;
    int page = 0;
    // Static, so the pattern is compiled once for all calls. The text group stops at the next tag
    // and is kept as the tool writes it, without turning entities back into characters.
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (const QString& line : QString::fromStdString(r.output).split('\n')) {
        // A page's opening tag comes before its words, so the counter is raised first and the
        // words that follow get the right number.
        if (line.contains(QStringLiteral("<page ")))
            ++page;
        const QRegularExpressionMatch m = word.match(line);
        if (m.hasMatch())
            words.push_back({page, m.captured(1).toDouble(), m.captured(2).toDouble(),
                             m.captured(3).toDouble(), m.captured(4).toDouble(), m.captured(5)});
    }
    return words;
}

// Gives the first exact match on that page, or null. The pointer leads into the vector, so it
// holds only while that vector lives unchanged. A heading of several words is found by one of
// them, such as "Ticket" for "Ticket Number".
const PdfWord* FindWord(const std::vector<PdfWord>& words, int page, const QString& text)
{
    for (const PdfWord& w : words)
        if (w.page == page && w.text == text)
            return &w;
    return nullptr;
}

// "Page size: 1008 x 612 pts (legal)" as two numbers.
QSizeF PdfPageSize(const std::filesystem::path& pdf)
{
    qvtest::ProcessResult r = qvtest::RunProcess({"pdfinfo", pdf.string()});
    // The pattern needs one or more blanks after the colon, because pdfinfo pads its labels to
    // line up the values.
    static const QRegularExpression size(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)"));
    const QRegularExpressionMatch m = size.match(QString::fromStdString(r.output));
    // Without a match the invalid size of -1 by -1 comes back, which is near none of the expected
    // sizes, so a failed run shows up in the caller's checks.
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

// Numbering makes each word unique, so a test can tell where the text broke and whether a word was
// lost or repeated. With 2,000 words it is 18,000 characters, nine for each word and its blank.
std::string LongProblem(int words)
{
    std::string text;
    // Room for "word", up to ten digits, the blank and the closing null: exactly 16 characters.
    char word[16];
    for (int i = 1; i <= words; ++i) {
        std::snprintf(word, sizeof word, "word%04d ", i);
        text += word;
    }
    return text;
}

class CurrentViewPrintTest : public ViewFixture
{
protected:
    VpePrinterChooser previousChooser;
    // Stays 0 as long as nothing asks for a printer.
    int chooserAsked = 0;

    void SetUp() override
    {
        ViewFixture::SetUp();
        // The replacement counts the question and answers no, so a test never waits at a real
        // printer dialog. It captures this fixture, so it must not stay installed after the test.
        previousChooser = VpeSetPrinterChooser([this](QPrinter&, QWidget*) {
            ++chooserAsked;
            return false;
        });
    }
    void TearDown() override
    {
        // Put back before the base class takes its part down, while the fixture the chooser points
        // to still exists.
        VpeSetPrinterChooser(std::move(previousChooser));
        ViewFixture::TearDown();
    }

    // Lays the current view out in a preview dialog; the document stays open with it.
    std::unique_ptr<CCurrentViewPrintDlg> Print(CQvdeskView& view)
    {
        auto dialog = std::make_unique<CCurrentViewPrintDlg>();
        // The definition and the rows go in before InitDialog, which takes no arguments and does
        // the layout. Once it returns, the columns and the document can be read, or the dialog has
        // already ended after a direct print.
        dialog->SetViewDef(view.CurrentView());
        dialog->SetRows(&view.Rows());
        dialog->InitDialog();
        return dialog;
    }
    std::filesystem::path WritePdf(const CCurrentViewPrintDlg& dialog, const std::string& name)
    {
        const auto pdf = env.dir / name;
        // The path is returned even when writing fails. A loop that reuses a file name reads the
        // file its own round has just written.
        EXPECT_EQ(VpeWriteDoc(dialog.Document(), QString::fromStdString(pdf.string())), 1);
        return pdf;
    }
};

} // namespace

TEST_F(CurrentViewPrintTest, TwoColumnsFillTheWidthInTheGridsProportion)
{
    AddTicket({.number = "000001", .category = "Printing"});
    AddTicket({.number = "000002", .category = "Network"});
    // The last value of the second column makes it right-aligned, which the ALIGN_RIGHT check
    // below relies on.
    ViewDefPtr def = MakeView("Narrow and wide", {{2, 60}, {9, 180, 0, 1}});
    CQvdeskView& view = Show(*def);
    auto dialog = Print(view);
    ASSERT_EQ(dialog->Columns().size(), 2u);
    const auto& a = dialog->Columns()[0];
    const auto& b = dialog->Columns()[1];
    // 60 + 6 and 180 + 6 grid pixels share the 1,900 units between the margins.
    const double factor = 1900.0 / 252;
    // One grid pixel becomes about 7.54 units. Text starts two pixels into its column, at about
    // 145, and 66 pixels further on for the second, at about 643. The last box ends two pixels
    // short of the full 252, at about 2,015.
    EXPECT_NEAR(a.nBoxStart, 130, 1);
    EXPECT_NEAR(a.nTextStart, 130 + 2 * factor, 1);
    EXPECT_NEAR(b.nTextStart, 130 + 68 * factor, 1);
    EXPECT_NEAR(b.nBoxEnd, 130 + 250 * factor, 1);
    // Text widths keep the 180 to 60 ratio exactly because the six pixels of padding are left out;
    // the full widths, 186 to 66, would give only 2.8. The small tolerance covers rounding to
    // whole units.
    EXPECT_NEAR(double(b.nTextEnd - b.nTextStart) / (a.nTextEnd - a.nTextStart), 3.0, 0.02);
    EXPECT_EQ(b.nAlign, ALIGN_RIGHT);

    // On paper: the headings start at their columns' text starts.
    const auto words = PdfWords(WritePdf(*dialog, "columns.pdf"));
    const PdfWord* number = FindWord(words, 1, "Ticket");
    const PdfWord* category = FindWord(words, 1, "Category");
    ASSERT_NE(number, nullptr);
    ASSERT_NE(category, nullptr);
    EXPECT_NEAR(number->xMin, a.nTextStart * kPointsPerUnit, 2);
    // The right-aligned column's heading ends at its text end.
    EXPECT_NEAR(category->xMax, b.nTextEnd * kPointsPerUnit, 2);
    EXPECT_NE(FindWord(words, 1, "000002"), nullptr);
    EXPECT_NE(FindWord(words, 1, "Network"), nullptr);
}

TEST_F(CurrentViewPrintTest, IconAndMarkerColumnsTakeNoRoom)
{
    AddTicket({});
    const struct
    {
        const char* name;
        // Decides the fate of the same leading column {5, 40, 2}: with 1 it is dropped from the
        // print, with 0 it is printed under its heading.
        int marker;
        std::initializer_list<GridColumnDef> columns;
        // Single words, since FindWord compares one PDF word at a time.
        std::vector<QString> printed, absent;
    } cases[] = {
        {"icon column", 0, {{2, 60}, {5, 40, 4}, {9, 120}}, {"Ticket", "Category"}, {"Status"}},
        {"icon and description", 0, {{2, 60}, {5, 40, 6}}, {"Ticket", "Status"}, {}},
        {"marker column", 1, {{5, 40, 2}, {2, 60}, {9, 120}}, {"Ticket", "Category"}, {"Status"}},
        {"no marker", 0, {{5, 40, 2}, {2, 60}}, {"Status", "Ticket"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ViewDefPtr def = MakeView(c.name, c.columns);
        // Set before Show, so that the view is already shown with the marker setting the print
        // will meet.
        def->bRowHeadings = static_cast<uint8_t>(c.marker);
        CQvdeskView& view = Show(*def);
        auto dialog = Print(view);
        // Asserted, since front and back below must not be called on an empty list.
        ASSERT_EQ(dialog->Columns().size(), c.printed.size());
        // The printed columns still reach from margin to margin.
        EXPECT_EQ(dialog->Columns().front().nBoxStart, 130);
        // The last box stops two scaled grid pixels before the margin. With columns of 60 and 40
        // the factor is 1,900 / 112, about 17, so the box ends near 1,996, within the 40 allowed.
        EXPECT_NEAR(dialog->Columns().back().nBoxEnd, 2030, 40);
        const auto words = PdfWords(WritePdf(*dialog, "kinds.pdf"));
        for (const QString& heading : c.printed)
            EXPECT_NE(FindWord(words, 1, heading), nullptr) << heading.toStdString();
        for (const QString& heading : c.absent)
            EXPECT_EQ(FindWord(words, 1, heading), nullptr) << heading.toStdString();
    }
}

TEST_F(CurrentViewPrintTest, TitlesAndHeadingsAreOnEveryPageAndLongTextsGoOn)
{
    // Far more text than one page holds, so the problem has to break across pages. The second
    // ticket then shows that printing goes on properly after it.
    AddTicket({.number = "000001", .problem = LongProblem(2000)});
    AddTicket({.number = "000002", .problem = "Short one", .resolution = "Replaced the cable"});
    ViewDefPtr def = MakeView("Open Tickets", {{2, 60}, {9, 120}}, 1);
    def->printOptions[2] = 1; // problem
    def->printOptions[3] = 1; // resolution
    CQvdeskView& view = Show(*def);
    auto dialog = Print(view);
    ASSERT_GE(VpeGetPageCount(dialog->Document()), 2);
    const auto pdf = WritePdf(*dialog, "pages.pdf");
    const QStringList pages = PdfPages(pdf);
    // Asserted so that the loop covers exactly the pages the document says it has.
    ASSERT_EQ(pages.size(), VpeGetPageCount(dialog->Document()));
    for (int p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p + 1);
        EXPECT_TRUE(pages[p].contains("Open Tickets"));
        EXPECT_TRUE(pages[p].contains("03/10/2026"));
        EXPECT_TRUE(pages[p].contains(QStringLiteral("Page %1").arg(p + 1)));
        EXPECT_TRUE(pages[p].contains("Ticket Number"));
        EXPECT_TRUE(pages[p].contains("Category"));
    }
    // The first problem starts under its ticket and ends on the next page.
    EXPECT_TRUE(pages[0].contains("PROBLEM: word0001"));
    const auto words = PdfWords(pdf);
    // Stays 0 if the word is missing, and the assertion below then stops the test before last - 1
    // is used as an index.
    int last = 0;
    for (const PdfWord& w : words)
        if (w.text == QLatin1String("word2000"))
            last = w.page;
    ASSERT_GE(last, 2);
    // The first ticket has no resolution, yet its label is printed with "None". It is expected on
    // the page where the problem's last word stands.
    EXPECT_TRUE(pages[last - 1].contains("RESOLUTION: None"));
    EXPECT_TRUE(pages.back().contains("RESOLUTION: Replaced the cable"));
    // Every word is printed once.
    for (const char* w : {"word0001", "word1000", "word1999"}) {
        // Samples from the start, middle and end of the text: 0 would mean a page break swallowed
        // the word, 2 that it was printed on both sides of the break.
        int seen = 0;
        for (const PdfWord& word : words)
            seen += word.text == QLatin1String(w);
        EXPECT_EQ(seen, 1) << w;
    }
    // The text continued on page 2 starts at the table's top, under the headings.
    const PdfWord* heading = FindWord(words, 2, "Category");
    ASSERT_NE(heading, nullptr);
    // Box coordinates grow downwards, so the smallest yMin is the highest word. If page 2 has none
    // of the long text, the huge start value remains and the last position check fails.
    double top = 1e9;
    for (const PdfWord& w : words)
        if (w.page == 2 && w.text.startsWith("word"))
            top = std::min(top, w.yMin);
    EXPECT_GT(top, heading->yMax);
    // 200 units are about 56.7 points; the six points of leeway allow for a word's box not
    // starting at the line's upper edge.
    EXPECT_NEAR(top, 200 * kPointsPerUnit, 6);
    qvtest::SaveScreenshot(dialog.get(), "current-view-print");
}

TEST_F(CurrentViewPrintTest, ProblemAndResolutionPrintInTheirColours)
{
    AddTicket({.problem = "A problem in colour", .resolution = "A resolution in colour"});
    const struct
    {
        int colours;
        bool red, blue; // pixels of the problem and resolution colours
    } cases[] = {{1, true, true}, {0, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colours);
        ViewDefPtr def = MakeView("Colours", {{2, 60}}, 1);
        // Switches the colours on or off. Both texts are printed in either case, so the second
        // round proves that the stored colours are then ignored.
        def->printOptions[1] = static_cast<uint8_t>(c.colours);
        def->printOptions[2] = def->printOptions[3] = 1;
        // Red sits in the lowest byte and blue in the third, the order of a Windows COLORREF and
        // the reverse of Qt's QRgb.
        const uint32_t red = 0x0000FF, blue = 0xFF0000;
        // The options are a plain byte array, so the four-byte colours are copied in rather than
        // written through a cast pointer, which could be misaligned.
        std::memcpy(def->printOptions + 8, &red, 4);
        std::memcpy(def->printOptions + 12, &blue, 4);
        CQvdeskView& view = Show(*def);
        auto dialog = Print(view);
        const QImage page = VpeRenderPage(dialog->Document(), 1, 100);
        bool sawRed = false, sawBlue = false;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QColor p = page.pixelColor(x, y);
                // Only strong colour counts, as smoothed letter edges blend into the white paper:
                // full red (255, 0, 0) passes, half-blended (255, 128, 128) does not. One such
                // pixel anywhere is enough.
                sawRed |= p.red() > 200 && p.green() < 80 && p.blue() < 80;
                sawBlue |= p.blue() > 200 && p.red() < 80 && p.green() < 80;
            }
        EXPECT_EQ(sawRed, c.red);
        EXPECT_EQ(sawBlue, c.blue);
        // Only the coloured page is kept for viewing. The result of save is not checked, so a
        // missing folder does not fail the test.
        if (c.colours)
            page.save(QString::fromStdString(
                (std::filesystem::path(QV_BUILD_DIR) / "screenshots" / "current-view-page.png")
                    .string()));
    }
}

TEST_F(CurrentViewPrintTest, PaperAndOrientationGiveThePageSize)
{
    AddTicket({});
    const struct
    {
        int landscape, legal;
        // The layout widths convert to these: 3,560 units are about 1,009 points, 2,750 about 780
        // and 2,160 about 612.
        double width, height; // points
    } cases[] = {
        {1, 1, 1008, 612},
        {0, 1, 612, 1008},
        {1, 0, 780, 612},
        {0, 0, 612, 780},
    };
    for (const auto& c : cases) {
        // Packs both flags into one number for the failure text: 10 is landscape letter, 1 is
        // upright legal.
        SCOPED_TRACE(c.landscape * 10 + c.legal);
        ViewDefPtr def = MakeView("Paper", {{2, 60}, {9, 100}});
        def->printOptions[0] = static_cast<uint8_t>(c.landscape);
        def->printOptions[17] = static_cast<uint8_t>(c.legal);
        CQvdeskView& view = Show(*def);
        auto dialog = Print(view);
        EXPECT_EQ(dialog->PageWidth(), c.landscape ? (c.legal ? 3560 : 2750) : 2160);
        const QSizeF size = PdfPageSize(WritePdf(*dialog, "paper.pdf"));
        // Letter's long side here is the 2,750 units of the layout or the paper's 792 points.
        EXPECT_NEAR(size.width(), c.width, c.width == 780 ? 13 : 3);
        EXPECT_NEAR(size.height(), c.height, c.height == 780 ? 13 : 3);
        // The right column ends near the right margin of the wide page.
        EXPECT_NEAR(dialog->Columns().back().nBoxEnd, dialog->PageWidth() - 130, 60);
    }
}

TEST_F(CurrentViewPrintTest, AViewWithoutPrintableColumnsPrintsTitlesAndTexts)
{
    AddTicket({.problem = "Only the problem is printed"});
    // Both columns show icons only, so no widths are left to share the page. The layout has to
    // cope with an empty column list and still print the rest.
    ViewDefPtr def = MakeView("Icons only", {{5, 40, 4}, {4, 40, 4}}, 1);
    def->printOptions[2] = 1;
    CQvdeskView& view = Show(*def);
    auto dialog = Print(view);
    EXPECT_TRUE(dialog->Columns().empty());
    const QStringList pages = PdfPages(WritePdf(*dialog, "empty.pdf"));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains("Icons only"));
    EXPECT_TRUE(pages[0].contains("Page 1"));
    EXPECT_TRUE(pages[0].contains("PROBLEM: Only the problem is printed"));
}

TEST_F(CurrentViewPrintTest, WithoutPreviewTheViewGoesToThePrinterWithoutADialog)
{
    AddTicket({.number = "000007", .category = "Straight to paper"});
    ViewDefPtr def = MakeView("No Preview", {{2, 60}, {9, 120}});
    // Skips the preview: InitDialog prints at once and ends the dialog.
    def->printOptions[16] = 1;
    CQvdeskView& view = Show(*def);
    const auto pdf = env.dir / "printer.pdf";
    int printed = 0;
    // Called with the printer before the output starts, it sends the job into a PDF file. It
    // captures locals by reference, so it may only stay installed while they exist.
    VpePrinterHook previous = VpeSetPrinterHook([&](QPrinter& printer) {
        ++printed;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
    });
    auto dialog = Print(view);
    // The job has run inside Print, so the hook can be taken out before anything is checked.
    VpeSetPrinterHook(std::move(previous));
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(chooserAsked, 0);
    EXPECT_TRUE(dialog->IsEnded());
    EXPECT_EQ(dialog->ModalResult(), IDOK);
    // The document is already closed, so WritePdf cannot be used here and the pages are read from
    // the file the hook chose.
    EXPECT_EQ(dialog->Document(), 0);
    const QStringList pages = PdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains("Straight to paper"));
    EXPECT_TRUE(pages[0].contains("No Preview"));
}

TEST_F(CurrentViewPrintTest, ThePreviewFillsTheWindowUntilItIsClosed)
{
    AddTicket({});
    ViewDefPtr def = MakeView("Preview", {{2, 60}, {9, 120}});
    CQvdeskView& view = Show(*def);
    auto dialog = Print(view);
    QWidget* preview = VpeWindowHandle(dialog->Document());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->parentWidget(), dialog.get());
    // Shown before resizing, because Qt holds back the resize event of a hidden widget and the
    // preview would not yet have followed.
    dialog->show();
    dialog->resize(900, 700);
    EXPECT_EQ(preview->size(), QSize(900, 700));
    EXPECT_FALSE(dialog->IsEnded());
    // Sends the signal the preview gives on closing. The dialog must end on it, with IDCANCEL,
    // whereas a direct print ends with IDOK.
    Q_EMIT VpeGetNotifier(dialog->Document())->PreviewClosed(dialog->Document());
    EXPECT_TRUE(dialog->IsEnded());
    EXPECT_EQ(dialog->ModalResult(), IDCANCEL);
}
