// The print engine: placing texts and shapes in engine units, headers and footers on every
// page, the page's orientation, and the document going to a PDF file, a printer or the
// preview, whose closing is signalled. No document means no output at all.
#include "VpeEngine.h"
#include "Screenshot.h"
#include "TestSupport.h"

#include <QImage>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSignalSpy>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The text of each page of a PDF, read by poppler's pdftotext.
QStringList PdfPages(const std::filesystem::path& pdf)
{
    // The dash sends the text to standard output, and -layout keeps the arrangement of the page,
    // so text higher on the page comes earlier in the string.
    qvtest::ProcessResult r = qvtest::RunProcess({"pdftotext", "-layout", pdf.string(), "-"});
    // An ASSERT can't be used in a function that returns a value, so a failed run is recorded here
    // and the caller's page count check stops the test.
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // Ligatures the PDF's fonts draw ("fi", "ffi") are read back as their letters.
    QStringList pages
        = QString::fromStdString(r.output).normalized(QString::NormalizationForm_KC).split('\f');
    // Each page ends with a form feed, so splitting leaves one empty piece behind the last page.
    // Only that one piece is removed, which keeps a last page that is really blank.
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Owns one open document for the length of a scope and closes it at the end. The default paper is
// 2150 by 2800 units, where 254 units are an inch. Tests that need to close the document halfway
// open it by hand instead.
class Doc
{
public:
    explicit Doc(long flags = 0x21010, QWidget* parent = nullptr)
        : handle(VpeOpenDoc(parent, "Test", 2150, 2800, flags))
    { }
    ~Doc() { VpeCloseDoc(handle); }
    VpeHandle handle;
};

} // namespace

TEST(VpeEngine, NoDocumentGivesNoOutput)
{
    int asked = 0;
    // The chooser is shared by all documents, and setting one hands back the one before. It has to
    // be put back at the end, because this lambda refers to a local counter that is gone once the
    // test returns.
    VpePrinterChooser previous = VpeSetPrinterChooser([&](QPrinter&, QWidget*) {
        ++asked;
        return true;
    });
    qvtest::TempDir dir;
    VpeHandle closed = VpeOpenDoc(nullptr, "Closed", 2150, 2800, 0x21010);
    VpeCloseDoc(closed);
    // Both ways of having no document are tried: the zero handle, and one that was valid until it
    // was closed. Each call must answer with its empty result instead of touching a document.
    for (VpeHandle doc : {VpeHandle(0), closed}) {
        SCOPED_TRACE(doc);
        EXPECT_FALSE(VpeIsOpen(doc));
        EXPECT_EQ(VpeWrite(doc, 100, 100, 500, VFREE, "text"), 0);
        VpePageBreak(doc);
        EXPECT_EQ(VpeGetPageCount(doc), 0);
        EXPECT_EQ(VpePreviewDoc(doc, nullptr, 1), 0);
        EXPECT_EQ(VpeWindowHandle(doc), nullptr);
        EXPECT_EQ(VpePrintDoc(doc, 1), 0);
        EXPECT_EQ(VpeWriteDoc(doc, QString::fromStdString((dir / "out.pdf").string())), 0);
        EXPECT_FALSE(std::filesystem::exists(dir / "out.pdf"));
    }
    // Printing was requested with setup, yet the chooser must not appear when there is nothing to
    // print.
    EXPECT_EQ(asked, 0);
    VpeSetPrinterChooser(std::move(previous));
}

TEST(VpeEngine, TextsTellWhereTheyEnd)
{
    Doc doc;
    // VpePrint returns the bottom of the text, so taking off the top of 100 leaves the height of
    // one line. The cases below are stated in that measure, since the exact height depends on the
    // installed font.
    const int line = VpePrint(doc.handle, 100, 100, "Hg") - 100;
    EXPECT_GT(line, 30); // ten points are 35 units
    EXPECT_LT(line, 60);
    const QString words = QString("word ").repeated(80);
    // One placement and the range in which its bottom and right edges must end up. Equal limits
    // ask for an exact value; the wider ranges allow for differences between fonts.
    struct Case
    {
        const char* name;
        int x1, y1, x2, y2;
        QString text;
        int minBottom, maxBottom; // of the object
        int minRight, maxRight;
    };
    const Case cases[] = {
        {"a given bottom is kept", 100, 200, 900, 700, "short", 700, 700, 900, 900},
        {"a free bottom takes one line", 100, 200, 900, VFREE, "short", 200 + line, 200 + line, 900,
         900},
        {"a long text wraps at the right edge", 100, 200, 900, VFREE, words, 200 + 5 * line,
         200 + 40 * line, 900, 900},
        {"a free right edge keeps one line", 100, 200, VFREE, VFREE, "short", 200 + line,
         200 + line, 120, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int bottom = VpeWrite(doc.handle, c.x1, c.y1, c.x2, c.y2, c.text);
        // VpeGet reports on the object placed last, so it must be read before anything else is
        // written.
        EXPECT_EQ(bottom, VpeGet(doc.handle, VPE_BOTTOM));
        EXPECT_GE(bottom, c.minBottom);
        EXPECT_LE(bottom, c.maxBottom);
        EXPECT_GE(VpeGet(doc.handle, VPE_RIGHT), c.minRight);
        EXPECT_LE(VpeGet(doc.handle, VPE_RIGHT), c.maxRight);
    }
    // A larger font needs more room.
    VpeSelectFont(doc.handle, "Arial", 30);
    // Thirty points against the ten used before make a line about three times as high; asking for
    // more than twice leaves slack for the change of font.
    EXPECT_GT(VpePrint(doc.handle, 100, 100, "Hg") - 100, 2 * line);
}

TEST(VpeEngine, HeadersAndFootersAreOnEveryPage)
{
    qvtest::TempDir dir;
    Doc doc;
    VpeWrite(doc.handle, 100, 400, 2000, VFREE, "body one");
    // The header and footer are defined after the first body text and must still appear on page
    // one, as well as on the pages added later.
    VpeDefineHeader(doc.handle, 100, 100, 2000, VFREE, "HEADLINE");
    VpeDefineFooter(doc.handle, 100, 2600, 2000, VFREE, "FOOTLINE");
    VpePageBreak(doc.handle);
    VpeWrite(doc.handle, 100, 400, 2000, VFREE, "body two");
    VpePageBreak(doc.handle);
    VpeWrite(doc.handle, 100, 400, 2000, VFREE, "body three");
    ASSERT_EQ(VpeGetPageCount(doc.handle), 3);
    const auto pdf = dir / "pages.pdf";
    ASSERT_EQ(VpeWriteDoc(doc.handle, QString::fromStdString(pdf.string())), 1);
    const QStringList pages = PdfPages(pdf);
    ASSERT_EQ(pages.size(), 3);
    const char* bodies[] = {"body one", "body two", "body three"};
    // The three parts stand at 100, 400 and 2600 units, so their order in the extracted text shows
    // their order down the page.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(pages[i].contains("HEADLINE")) << i;
        EXPECT_TRUE(pages[i].contains("FOOTLINE")) << i;
        EXPECT_TRUE(pages[i].contains(bodies[i])) << i;
        // The header stands above the body, the footer below it.
        EXPECT_LT(pages[i].indexOf("HEADLINE"), pages[i].indexOf(bodies[i])) << i;
        EXPECT_GT(pages[i].indexOf("FOOTLINE"), pages[i].indexOf(bodies[i])) << i;
    }
}

TEST(VpeEngine, LandscapeTurnsThePaper)
{
    for (long flags : {0x21010L, 0x23010L}) {
        Doc doc(flags);
        // Pages count from 1 here, and the last argument is the resolution. Twenty dots to the
        // inch is coarse but enough to compare width with height.
        const QImage page = VpeRenderPage(doc.handle, 1, 20);
        const bool wide = page.width() > page.height();
        EXPECT_EQ(wide, (flags & VPE_LANDSCAPE) != 0) << std::hex << flags;
    }
}

TEST(VpeEngine, BoxesFillWithTheBackgroundUnlessTransparent)
{
    struct Case
    {
        int transparent;
        QRgb expected;
    };
    for (const Case& c : {Case {0, qRgb(255, 0, 0)}, Case {1, qRgb(255, 255, 255)}}) {
        Doc doc;
        VpeSetTransparentMode(doc.handle, c.transparent);
        // Windows colour values hold red in the lowest byte and blue in the third, the reverse of
        // QRgb. That is why 0xFF is red here and 0xFF0000, used for the pen, is blue.
        VpeSetBkgColor(doc.handle, 0x000000FF); // red as a Windows colour value
        VpeSetPen(doc.handle, 10, 0, 0x00FF0000); // blue
        VpeBox(doc.handle, 254, 254, 762, 762);
        // At 50 dots to the inch the box from 254 to 762 units covers pixels 50 to 150. Pixel
        // (100, 100) is its centre, and (50, 100) lies on the left frame line, which is about two
        // pixels wide.
        const QImage page = VpeRenderPage(doc.handle, 1, 50);
        // One inch in: the frame's line; two inches in: the inside.
        EXPECT_EQ(page.pixel(100, 100), c.expected) << c.transparent;
        // The frame gets ranges instead of an exact colour, as smoothing may blend the line with
        // what lies beside it.
        EXPECT_GE(qBlue(page.pixel(50, 100)), 200);
        EXPECT_LT(qRed(page.pixel(50, 100)), 60);
    }
}

TEST(VpeEngine, PrintingGoesToTheChosenPrinter)
{
    qvtest::TempDir dir;
    const auto pdf = dir / "printed.pdf";
    // The refusal has to come first: the accepted run leaves the file behind, and the existence
    // check would then fail for a refusal.
    for (bool accept : {false, true}) {
        Doc doc;
        VpeWrite(doc.handle, 100, 100, 2000, VFREE, "printed text");
        // The printer is fully set up even when the answer is no, so a missing file shows that the
        // result of the chooser decides, not the state of the printer.
        VpePrinterChooser previous = VpeSetPrinterChooser([&](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(pdf.string()));
            return accept;
        });
        EXPECT_EQ(VpePrintDoc(doc.handle, 1), accept ? 1 : 0);
        // Put back before the ASSERT below, which may leave the test while the lambda's captured
        // variables are going out of scope.
        VpeSetPrinterChooser(std::move(previous));
        ASSERT_EQ(std::filesystem::exists(pdf), accept);
    }
    const QStringList pages = PdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains("printed text"));
}

TEST(VpeEngine, ThePreviewFillsItsParentAndSignalsItsClosing)
{
    QWidget parent;
    parent.resize(640, 480);
    VpeHandle doc = VpeOpenDoc(&parent, "Preview", 2150, 2800, 0x21010);
    VpeWrite(doc, 100, 100, 2000, VFREE, "previewed");
    VpePageBreak(doc);
    VpeWrite(doc, 100, 100, 2000, VFREE, "second page");
    // The spy must be in place before the preview closes, since it records only signals sent after
    // it was made.
    QSignalSpy closed(VpeGetNotifier(doc), &VpeNotifier::PreviewClosed);
    VpeGotoPage(doc, 1);
    ASSERT_EQ(VpePreviewDoc(doc, nullptr, 1), 1);
    // A QPointer turns null when its widget is deleted, which the last check relies on; a plain
    // pointer would dangle there.
    QPointer<QWidget> preview = VpeWindowHandle(doc);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->parentWidget(), &parent);
    // The preview is a child inside its parent, not a window of its own, so its geometry is in the
    // parent's coordinates and can be compared with rect().
    EXPECT_FALSE(preview->isWindow());
    EXPECT_EQ(preview->geometry(), parent.rect());
    EXPECT_FALSE(qvtest::SaveScreenshot(&parent, "vpe-preview").empty());

    // Rejecting ends the dialog as Esc does. It must give exactly one signal, carrying the handle
    // of the document.
    qobject_cast<QPrintPreviewDialog*>(preview.data())->reject();
    ASSERT_EQ(closed.count(), 1);
    EXPECT_EQ(closed.at(0).at(0).value<VpeHandle>(), doc);

    // Closing the document takes its preview along.
    VpeCloseDoc(doc);
    // Deferred deletions wait for their events to be delivered, and no event loop is running here.
    // Without this call a preview released through deleteLater would still exist at the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(preview.isNull());
}

TEST(VpeEngine, PicturesScaleIntoTheirRectangle)
{
    qvtest::TempDir dir;
    QImage green(20, 10, QImage::Format_RGB32);
    green.fill(qRgb(0, 200, 0));
    const QString file = QString::fromStdString((dir / "logo.png").string());
    ASSERT_TRUE(green.save(file));
    Doc doc;
    // Two inches wide, the height kept in proportion.
    EXPECT_EQ(VpePicture(doc.handle, 254, 254, 762, VFREE, file), 508);
    EXPECT_EQ(VpeGet(doc.handle, VPE_RIGHT), 762);
    EXPECT_EQ(VpePicture(doc.handle, 254, 1000, 762, VFREE,
                         QString::fromStdString((dir / "missing.png").string())),
              0);
    // At this resolution the picture covers pixels 50 to 150 across and 50 to 100 down: (100, 75)
    // is its middle and (100, 110) is the paper just below it.
    const QImage page = VpeRenderPage(doc.handle, 1, 50);
    EXPECT_EQ(page.pixel(100, 75), qRgb(0, 200, 0));
    EXPECT_EQ(page.pixel(100, 110), qRgb(255, 255, 255));
}

TEST(VpeEngine, OutputGoesOnThePageGoneTo)
{
    qvtest::TempDir dir;
    Doc doc;
    VpeWrite(doc.handle, 100, 400, 2000, VFREE, "first body");
    VpePageBreak(doc.handle);
    VpePageBreak(doc.handle);
    EXPECT_EQ(VpeGetCurrentPage(doc.handle), 3);
    // The order goes back, further back and then forward past a page, so a title that landed on
    // the last page or on the next one would be found out.
    for (int page : {2, 1, 3}) {
        VpeGotoPage(doc.handle, page);
        EXPECT_EQ(VpeGetCurrentPage(doc.handle), page);
        VpeWrite(doc.handle, 100, 100, 2000, VFREE, QStringLiteral("title of %1").arg(page));
    }
    // A page break from an earlier page still adds a page at the end.
    VpeGotoPage(doc.handle, 1);
    VpePageBreak(doc.handle);
    EXPECT_EQ(VpeGetPageCount(doc.handle), 4);
    EXPECT_EQ(VpeGetCurrentPage(doc.handle), 4);
    const auto pdf = dir / "goto.pdf";
    ASSERT_EQ(VpeWriteDoc(doc.handle, QString::fromStdString(pdf.string())), 1);
    const QStringList pages = PdfPages(pdf);
    // Page four is blank but must count: four form feeds split the text into five pieces, and
    // PdfPages drops only the last.
    ASSERT_EQ(pages.size(), 4);
    for (int p = 1; p <= 3; ++p) {
        // The engine counts pages from 1 and the list from 0.
        EXPECT_TRUE(pages[p - 1].contains(QStringLiteral("title of %1").arg(p))) << p;
        EXPECT_EQ(pages[p - 1].count("title of"), 1) << p;
    }
    EXPECT_TRUE(pages[0].contains("first body"));
}

TEST(VpeEngine, LongTextsFlowOnInTheOutputArea)
{
    // Zero padding makes all words equally long, so none is part of another; without it a search
    // for "w1" would also find "w10".
    QString text;
    for (int i = 1; i <= 600; ++i)
        text += QStringLiteral("w%1 ").arg(i, 3, 10, QLatin1Char('0'));
    const struct
    {
        const char* name;
        bool area; // an output area set
        int top; // where the text starts
        int pages; // at least
    } cases[] = {
        {"no area: one page, past the area", false, 200, 1},
        {"area: on over pages", true, 800, 3},
        {"starting below the area: all on the next pages", true, 1250, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qvtest::TempDir dir;
        Doc doc;
        VpeSelectFont(doc.handle, "Arial", 10);
        if (c.area) {
            // The first rectangle starts at 200 and the second at 300, with the same bottom of
            // 1200. The bottom check further down uses 300 as the lower limit, because by then the
            // text has run on to a later page.
            VpeSetOutRect(doc.handle, {300, 200, 1500, 1200});
            VpeSetDefOutRectSP(doc.handle, 300, 300, 1500, 1200);
        }
        const int bottom = VpeWrite(doc.handle, 300, c.top, 1500, VFREE, text);
        const int count = VpeGetPageCount(doc.handle);
        if (c.area) {
            EXPECT_GE(count, c.pages);
        } else {
            EXPECT_EQ(count, 1);
        }
        // Flowing text leaves the engine on the page where the text ends, so later output follows
        // it there.
        EXPECT_EQ(VpeGetCurrentPage(doc.handle), count);
        if (c.area) {
            EXPECT_LE(bottom, 1200);
            EXPECT_GT(bottom, 300);
        }
        const auto pdf = dir / "flow.pdf";
        ASSERT_EQ(VpeWriteDoc(doc.handle, QString::fromStdString(pdf.string())), 1);
        const QStringList pages = PdfPages(pdf);
        ASSERT_EQ(pages.size(), count);
        const QString all = pages.join(' ');
        // Every word once, in order.
        int last = -1;
        // Steps of 37 sample 17 words, from w001 and w038 up to w593. Searching the joined pages
        // also shows that no word is lost or doubled at a page change; the last word, w600, is
        // looked for separately.
        for (int i = 1; i <= 600; i += 37) {
            const QString word = QStringLiteral("w%1").arg(i, 3, 10, QLatin1Char('0'));
            EXPECT_EQ(all.count(word), 1) << word.toStdString();
            EXPECT_GT(all.indexOf(word), last) << word.toStdString();
            last = all.indexOf(word);
        }
        // Only the case starting at 1250 lies below the area's bottom of 1200; its first page
        // stays without text.
        EXPECT_EQ(pages[0].contains("w001"), c.top < 1200);
        EXPECT_TRUE(pages.back().contains("w600"));
    }
}

TEST(VpeEngine, ABoxShowsTheLinesThatFitInIt)
{
    qvtest::TempDir dir;
    Doc doc;
    VpeSetFontAttr(doc.handle, ALIGN_LEFT, 0, 0, 0);
    // One line high and narrow: the words of the first line only.
    VpeWrite(doc.handle, 100, 100, 700, 145, "alpha beta gamma delta epsilon zeta eta theta iota");
    // High enough for all.
    VpeWrite(doc.handle, 100, 300, 700, 800, "kappa lambda mu nu xi omicron pi rho sigma tau");
    const auto pdf = dir / "box.pdf";
    ASSERT_EQ(VpeWriteDoc(doc.handle, QString::fromStdString(pdf.string())), 1);
    const QStringList pages = PdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    // The first box is 145 - 100 = 45 units high: room for a line of ten points, about 35 units,
    // but not for two. The first word shows and the last is cut off instead of running out of the
    // box.
    EXPECT_TRUE(pages[0].contains("alpha"));
    EXPECT_FALSE(pages[0].contains("iota"));
    EXPECT_TRUE(pages[0].contains("kappa"));
    EXPECT_TRUE(pages[0].contains("tau"));
}

TEST(VpeEngine, PrintingWithoutSetupAsksForNoPrinter)
{
    qvtest::TempDir dir;
    const auto pdf = dir / "direct.pdf";
    int asked = 0, hooked = 0;
    VpePrinterChooser previous = VpeSetPrinterChooser([&](QPrinter&, QWidget*) {
        ++asked;
        return false;
    });
    // The hook gets the printer when no setup is asked for. Here it sends the output to a file, so
    // that the test never reaches a real printer.
    VpePrinterHook previousHook = VpeSetPrinterHook([&](QPrinter& printer) {
        ++hooked;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
    });
    {
        Doc doc;
        VpeWrite(doc.handle, 100, 100, 2000, VFREE, "straight out");
        EXPECT_EQ(VpePrintDoc(doc.handle, 0), 1);
        // A printer choice that is refused prints nothing.
        EXPECT_EQ(VpePrintDoc(doc.handle, 1), 0);
    }
    VpeSetPrinterHook(std::move(previousHook));
    VpeSetPrinterChooser(std::move(previous));
    // The one question comes from the second print, whose setup argument is 1. The one hook call
    // comes from the first, so a refused choice doesn't reach the hook.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(hooked, 1);
    const QStringList pages = PdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains("straight out"));
}
