/*
 * Checks print documents through what they produce: rendered page images, PDF files and the
 * preview dialog. The tests draw the same two sample pages, either recorded through painters from
 * NewPage or drawn on request by a callback. Ink then measures where dark pixels landed, while PDF
 * files are searched as text for page and paper entries. Page coordinates run at 96 units to the
 * inch, so an expected pixel position is the inch position times the rendering resolution.
 */
#include "PrintDocument.h"
#include "Screenshot.h"
#include "TestSupport.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

using qv::print::PrintDocument;

namespace {

// The bounding box of the dark pixels in a part of an image.
QRect Ink(const QImage& image, const QRect& area)
{
    // A default QRect is null, and uniting it with a one-pixel rectangle gives just that pixel, so
    // an area without dark pixels returns QRect(). The area must lie inside the image, as each of
    // its pixels is read.
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // The middle grey as threshold keeps the faint edges of smoothed shapes out of the
            // box.
            if (qGray(image.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// Two pages: a one-inch square an inch from the corner, and a line of 36-point capitals (in
// page units, 48, when `inPageUnits`).
void DrawSamplePage(QPainter& p, int index, bool inPageUnits = false)
{
    // Index 0 gives the square and every other index the text. The baseline at 192 is two inches
    // down, and capitals have no descenders, so the lower edge of the ink is the baseline itself.
    if (index == 0) {
        p.fillRect(QRectF(96, 96, 96, 96), Qt::black);
        return;
    }
    QFont font("DejaVu Sans");
    // A pixel size counts in the painter's own units, while a point size is converted through the
    // paint device's resolution. At 96 units to the inch, 36 points are 36 * 96 / 72 = 48 units.
    if (inPageUnits)
        font.setPixelSize(48);
    else
        font.setPointSizeF(36);
    p.setFont(font);
    p.drawText(QPointF(96, 192), "HHHH");
}

void DrawSample(PrintDocument& doc)
{
    DrawSamplePage(doc.NewPage(), 0);
    DrawSamplePage(doc.NewPage(), 1);
}

} // namespace

TEST(PrintDocument, PagesKeepTheirSizesAtEveryResolution)
{
    PrintDocument doc;
    DrawSample(doc);
    ASSERT_EQ(doc.PageCount(), 2);
    EXPECT_EQ(doc.PageRect(), QRectF(0, 0, 816, 1056)); // Letter

    for (int dpi : {72, 150, 300}) {
        QImage square = doc.RenderPage(0, dpi);
        // Width is 8.5 inches: 612, 1275 and 2550 pixels at the three resolutions.
        EXPECT_EQ(square.size(), QSize(qRound(8.5 * dpi), 11 * dpi)) << dpi;
        QRect box = Ink(square, QRect(0, 0, 3 * dpi, 3 * dpi));
        EXPECT_NEAR(box.left(), dpi, 1) << dpi;
        EXPECT_NEAR(box.width(), dpi, 1) << dpi;

        // 36 points of capitals are about half an inch high (cap height ~0.73 em).
        QImage text = doc.RenderPage(1, dpi);
        QRect letters = Ink(text, QRect(0, 0, 4 * dpi, 3 * dpi));
        // At 300 dpi this expects 36 * 0.73 * 300 / 72 = 109.5 pixels, give or take 15, which
        // leaves room for rounding and for the font's real cap height.
        EXPECT_NEAR(letters.height(), 36 * 0.73 * dpi / 72, dpi / 20.0) << dpi;
        EXPECT_NEAR(letters.bottom(), 2 * dpi, dpi / 50.0 + 1) << dpi;
    }
    EXPECT_EQ(Ink(doc.RenderPage(5, 72), QRect(0, 0, 100, 100)), QRect()); // no such page: blank
}

TEST(PrintDocument, PagesDrawnOnRequestLandWhereRecordedPagesDo)
{
    PrintDocument recorded;
    DrawSamplePage(recorded.NewPage(), 0, true);
    DrawSamplePage(recorded.NewPage(), 1, true);
    PrintDocument drawn;
    std::vector<int> asked;
    // The callback keeps a reference to the list and logs each page number it is asked for, so the
    // test can tell when drawing really happens.
    drawn.SetPages(2, [&asked](QPainter& p, int index) {
        asked.push_back(index);
        DrawSamplePage(p, index, true);
    });
    ASSERT_EQ(drawn.PageCount(), 2);
    for (int dpi : {72, 150, 300}) {
        for (int page : {0, 1}) {
            const QRect area(0, 0, 4 * dpi, 3 * dpi);
            const QRect want = Ink(recorded.RenderPage(page, dpi), area);
            const QRect got = Ink(drawn.RenderPage(page, dpi), area);
            ASSERT_FALSE(want.isEmpty()) << dpi << " page " << page;
            // Only the first element names std::pair, which fixes the type of the whole list; the
            // braces after it convert to that type.
            for (auto [a, b] : {std::pair {got.left(), want.left()},
                                {got.top(), want.top()},
                                {got.right(), want.right()},
                                {got.bottom(), want.bottom()}})
                // Text is laid out at the device's resolution here, not at the recording's.
                EXPECT_NEAR(a, b, dpi / 100.0 + 1) << dpi << " page " << page;
        }
    }
    // Each rendering calls the callback once, for its own page only: two pages at three
    // resolutions make six calls, and nothing was drawn ahead of a request.
    EXPECT_EQ(asked, (std::vector<int> {0, 1, 0, 1, 0, 1}));
    EXPECT_EQ(Ink(drawn.RenderPage(2, 72), QRect(0, 0, 100, 100)), QRect()); // no such page
}

TEST(PrintDocument, APdfHoldsEveryPageAtThePaperSize)
{
    qvtest::TempDir dir;
    QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF());
    PrintDocument doc(a4);
    doc.SetTitle("View report");
    DrawSample(doc);
    doc.NewPage().drawText(QPointF(96, 96), "third");
    // Kept in the build folder for a reviewer to open.
    auto path = qvtest::BuildDir() / "screenshots" / "print-sample.pdf";
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(doc.WritePdf(QString::fromStdString(path.string())));
    std::string pdf = qvtest::ReadFile(path);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    // Latin-1 turns every byte into one character, so the binary streams in the PDF can't upset
    // the conversion and the page entries stay searchable.
    QString text = QString::fromLatin1(pdf.data(), static_cast<qsizetype>(pdf.size()));
    // The word boundary keeps the page tree's own "/Pages" entry out of the count.
    EXPECT_EQ(text.count(QRegularExpression("/Type\\s*/Page\\b(?!s)")), 3);
    // A4 landscape in points: 842 x 595.
    EXPECT_EQ(text.count(QRegularExpression(
                  "/MediaBox\\s*\\[\\s*0\\s+0\\s+842(\\.0+)?\\s+595(\\.0+)?\\s*\\]")),
              3)
        << "media box";
    EXPECT_TRUE(text.contains("/Title")) << "title";

    // The folder is never created, so the file can't be opened, and WritePdf has to report that by
    // its result.
    EXPECT_FALSE(doc.WritePdf(QString::fromStdString((dir / "missing" / "x.pdf").string())));
}

TEST(PrintDocument, APrinterGetsThePagesAtItsResolution)
{
    qvtest::TempDir dir;
    PrintDocument doc;
    DrawSample(doc);
    QPrinter printer(QPrinter::HighResolution);
    // PDF output lets the printing path run without a real printer.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString((dir / "printed.pdf").string()));
    ASSERT_TRUE(doc.Print(printer));
    std::string pdf = qvtest::ReadFile(dir / "printed.pdf");
    QString text = QString::fromLatin1(pdf.data(), static_cast<qsizetype>(pdf.size()));
    EXPECT_EQ(text.count(QRegularExpression("/Type\\s*/Page\\b(?!s)")), 2);
    // Letter paper in points: 8.5 * 72 = 612 by 11 * 72 = 792.
    EXPECT_EQ(text.count(QRegularExpression(
                  "/MediaBox\\s*\\[\\s*0\\s+0\\s+612(\\.0+)?\\s+792(\\.0+)?\\s*\\]")),
              2);
}

TEST(PrintDocument, ThePreviewShowsThePages)
{
    PrintDocument doc;
    doc.SetTitle("Preview");
    DrawSample(doc);
    QWidget owner;
    QPrintPreviewDialog* preview = doc.MakePreview(&owner);
    ASSERT_EQ(preview->parent(), &owner);
    int painted = 0;
    // This counter only listens beside the document's own drawing; at least one request shows that
    // the preview asked for its pages.
    QObject::connect(preview, &QPrintPreviewDialog::paintRequested, [&] { ++painted; });
    preview->resize(700, 600);
    auto file = qvtest::SaveScreenshot(preview, "print-preview");
    EXPECT_GE(painted, 1);
    ASSERT_FALSE(file.empty());
    auto* pages = preview->findChild<QPrintPreviewWidget*>();
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->pageCount(), 2);
    preview->close();
}
