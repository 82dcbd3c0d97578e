/*
 * Keeps each open document as lists of placed items and turns them into output only when a
 * preview, printer, PDF file or picture is asked for. Placing an object copies the current style
 * into its item, so later style changes leave it alone. TextItem measures a text, Flow spreads a
 * long one over pages, and Place stores the item and remembers its rectangle for VpeGet. Render
 * wraps the document in a PrintDocument whose page callback comes back through Find and DrawPage.
 * A change of font must end with InternFont, because measuring reads the metrics that it selects.
 */
#include "VpeEngine.h"

#include "PrintDocument.h"

#include <QFontMetricsF>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTextLayout>
#include <QtMath>
#include <map>
#include <memory>
#include <vector>

namespace {

// Engine units are tenths of a millimetre; the pages are drawn in 1/96 inch.
constexpr double kUnitsPerInch = 254.0;
// Shrinks engine units to page units: 96 / 254 is about 0.378, so an inch of 254 units becomes 96.
constexpr double kPageScale = qv::print::PrintDocument::kUnitsPerInch / kUnitsPerInch;

// The drawing state of a document and, by copy, of each item; the setters change only the
// document's.
struct Style
{
    QFont font;
    int align = ALIGN_LEFT;
    QColor text = Qt::black;
    QColor background = Qt::white;
    bool transparent = true;
    QPen pen;
};

// Which fields count depends on the kind: a Picture uses only its rectangle and image, while
// framed and wrap matter to Text alone.
struct Item
{
    enum Kind { Text, Line, Box, Picture } kind = Text;
    // For a line this holds the two end points, so its width or height may be negative.
    QRectF rect;
    QString text;
    Style style;
    bool framed = false;
    bool wrap = false;
    QImage image;
};

// The pages' output lives as long as the preview that shows it.
class PagesHolder : public QObject
{
public:
    using QObject::QObject;
    std::unique_ptr<qv::print::PrintDocument> pages;
};

// All state behind one handle. The map owns it through a pointer, so its address, and that of the
// notifier inside it, stays the same until the document is closed.
struct Document
{
    // Turns null by itself when the widget is destroyed before the document.
    QPointer<QWidget> parent;
    QString title;
    // Tenths of a millimetre: 2150 by 2800 is 215 by 280 mm.
    int width = 2150;
    int height = 2800;
    long flags = 0;
    Style style;
    // Starts with one empty page, and pages are only ever added, so current remains a valid index.
    std::vector<std::vector<Item>> pages {1};
    std::vector<Item> headers; // headers and footers, on every page
    QRectF last;
    // Counted from 1 and read by the preview alone; flowing text and page breaks move current but
    // not this.
    int gotoPage = 1;
    size_t current = 0; // the page output goes on
    bool hasOutRect = false;
    bool hasDefOutRect = false;
    // Flow reads only the top and bottom of this one, and only the top of defOutRect; the width
    // comes from the text's own x1 and x2.
    VpeRect outRect;
    VpeRect defOutRect;
    // Every font the document has used, so that items of one style share one font object and
    // with it the font's measurements and the painter's font engine, instead of a copy each.
    std::vector<QFont> fonts;
    // Runs parallel to fonts: fontIndex picks both a font and its measurements.
    std::vector<QFontMetricsF> metrics;
    size_t fontIndex = 0;
    VpeNotifier notifier;
    QPointer<QPrintPreviewDialog> preview;
};

std::map<VpeHandle, std::unique_ptr<Document>>& Documents()
{
    static std::map<VpeHandle, std::unique_ptr<Document>> documents;
    return documents;
}

// Raised before it is used, so the first handle is 1, and a closed document's number is not given
// out again.
VpeHandle& LastHandle()
{
    static VpeHandle handle = 0;
    return handle;
}

// Must hold a function whenever VpePrintDoc runs with setup, which calls it without a test; the
// printer hook may be empty.
VpePrinterChooser& Chooser()
{
    static VpePrinterChooser chooser = [](QPrinter& printer, QWidget* parent) {
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    return chooser;
}

VpePrinterHook& PrinterHook()
{
    static VpePrinterHook hook;
    return hook;
}

Document* Find(VpeHandle doc)
{
    auto it = Documents().find(doc);
    return it == Documents().end() ? nullptr : it->second.get();
}

// Red sits in the lowest byte: 0x00FF8000 gives red 0, green 128 and blue 255.
QColor FromColorRef(unsigned long colour)
{
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

// Makes the current font the document's shared object of that font.
void InternFont(Document& d)
{
    // An equal font already stored replaces the style's own copy. Otherwise the font and its
    // metrics are added together, which keeps the two lists in step.
    for (size_t i = 0; i < d.fonts.size(); ++i) {
        if (d.fonts[i] == d.style.font) {
            d.style.font = d.fonts[i];
            d.fontIndex = i;
            return;
        }
    }
    d.fonts.push_back(d.style.font);
    d.metrics.emplace_back(d.style.font);
    d.fontIndex = d.fonts.size() - 1;
}

// Right only after InternFont has seen the current font; VpeOpenDoc does this for the first one.
const QFontMetricsF& CurrentMetrics(const Document& d)
{
    return d.metrics[d.fontIndex];
}

// The size is set in pixels because one pixel stands for one engine unit before scaling: 10 points
// give 10 * 254 / 72 = 35.3, rounded to 35. The floor of 1 keeps the size valid for zero or
// negative points.
QFont EngineFont(const QString& face, int points)
{
    QFont font(face);
    // Sizes are points; one point is 254/72 engine units.
    font.setPixelSize(qMax(1, qRound(points * kUnitsPerInch / 72.0)));
    return font;
}

// Alignment 3 has no named constant and justifies the text; an unknown value falls back to left.
int TextFlags(int align, bool wrap)
{
    int flags = align == ALIGN_RIGHT ? Qt::AlignRight
        : align == ALIGN_CENTER      ? Qt::AlignHCenter
        : align == 3                 ? Qt::AlignJustify
                                     : Qt::AlignLeft;
    return flags | Qt::AlignTop | (wrap ? Qt::TextWordWrap : Qt::TextSingleLine);
}

// A line as a range of the source text, with its height in engine units.
struct LineSpan
{
    int start;
    int length;
    double height;
};

std::vector<LineSpan> LayOut(const Style& style, double width, const QString& text)
{
    QString laid = text;
    // QTextLayout breaks lines at the separator, not at a plain newline. One character replaces
    // one, so the resulting positions also index the original text.
    laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laid, style.font);
    QTextOption option;
    // A word wider than the line is broken inside instead of sticking out.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    std::vector<LineSpan> lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines.push_back({line.textStart(), line.textLength(), line.height()});
    }
    layout.endLayout();
    return lines;
}

// Places a text and gives its rectangle: wrapped at x2 unless x2 is free, as high as it needs
// unless y2 is given.
Item TextItem(const Document& d, int x1, int y1, int x2, int y2, const QString& text)
{
    Item item;
    item.kind = Item::Text;
    item.text = text;
    item.style = d.style;
    const QFontMetricsF& metrics = CurrentMetrics(d);
    // An x2 that is not to the right of x1 counts as free too and gives a single line.
    item.wrap = x2 != VFREE && x2 > x1;
    double right = x2;
    double needed;
    if (item.wrap) {
        // The height of 1e7 is just room to grow, so the bounds come out as high as the wrapped
        // text.
        QRectF bounds = metrics.boundingRect(QRectF(x1, y1, x2 - x1, 1e7),
                                             TextFlags(d.style.align, true), text);
        needed = bounds.height();
    } else {
        right = x1 + metrics.horizontalAdvance(text);
        needed = metrics.height();
    }
    // An empty text still takes the height of one line.
    needed = qMax(needed, metrics.height());
    const double bottom = y2 == VFREE ? y1 + needed : y2;
    item.rect = QRectF(QPointF(x1, y1), QPointF(right, bottom));
    // A box shows the lines that fit in it, at least the first; the rest is not drawn at all.
    if (item.wrap && y2 != VFREE && needed > y2 - y1 + 0.5) {
        const std::vector<LineSpan> lines = LayOut(d.style, x2 - x1, text);
        double height = 0;
        int end = 0;
        for (const LineSpan& line : lines) {
            // With lines of 40 in a box 100 high, 80 fits but 120 exceeds 100.5, so two lines
            // stay. The half unit absorbs rounding, and the test on end lets the first line
            // through whatever its height.
            if (end > 0 && height + line.height > y2 - y1 + 0.5)
                break;
            height += line.height;
            end = line.start + line.length;
        }
        item.text = text.left(end);
    }
    return item;
}

// Adds the item to the current page and returns its bottom rounded up, 140.2 as 141, so an object
// placed at that position does not overlap it.
int Place(Document& d, Item item)
{
    // Taken before the item is moved into the page.
    d.last = item.rect;
    const int bottom = qCeil(item.rect.bottom());
    d.pages[d.current].push_back(std::move(item));
    return bottom;
}

// Uses the following page if there is one, so text flowing on from an earlier page joins what
// already stands there; a page is added only after the last.
void NextPage(Document& d)
{
    if (d.current + 1 == d.pages.size())
        d.pages.emplace_back();
    ++d.current;
    d.last = QRectF();
}

// A text with a free bottom that runs past the flow area's bottom, placed page by page.
int Flow(Document& d, int x1, int y1, int x2, const QString& text)
{
    const std::vector<LineSpan> lines = LayOut(d.style, x2 - x1, text);
    const int nextTop = d.hasDefOutRect ? d.defOutRect.top : d.outRect.top;
    const double limit = d.outRect.bottom;
    double top = y1;
    size_t first = 0;
    int bottom = y1;
    // For an area from 100 to 500, a start at 420 and lines of 40, two lines end at 500 and the
    // third would reach 540, so it opens the next page. Each later page starts fresh and takes a
    // line, so the loop ends.
    while (first < lines.size()) {
        // A fresh page takes at least one line, so a line taller than the area still moves on.
        const bool fresh = top <= nextTop;
        double height = 0;
        size_t end = first;
        while (end < lines.size()) {
            const bool fits = top + height + lines[end].height <= limit + 0.5;
            if (!fits && !(fresh && end == first))
                break;
            height += lines[end].height;
            ++end;
        }
        // When not even one line fits below y1, nothing is placed here and the text begins on the
        // next page.
        if (end > first) {
            const int from = lines[first].start;
            const int to = lines[end - 1].start + lines[end - 1].length;
            Item item;
            item.kind = Item::Text;
            item.text = text.mid(from, to - from);
            // The range includes the break that ended its last line; the rectangle keeps the
            // measured height.
            while (item.text.endsWith(QLatin1Char('\n')) || item.text.endsWith(QLatin1Char('\r')))
                item.text.chop(1);
            item.style = d.style;
            item.wrap = true;
            item.rect = QRectF(QPointF(x1, top), QPointF(x2, top + height));
            bottom = Place(d, std::move(item));
        }
        first = end;
        if (first < lines.size()) {
            NextPage(d);
            top = nextTop;
        }
    }
    return bottom;
}

// What the painter holds already: a page's items mostly share their font and colour, and every
// state change is recorded into the page and played back into the output again.
struct PainterState
{
    // The painter's starting state is not read, so the first font, pen and brush are passed on
    // whatever they are. The saved values hold only while nothing else sets these three on the
    // painter.
    explicit PainterState(QPainter& painter) : p(painter) { }

    void SetFont(const QFont& font)
    {
        if (hasFont && font == this->font)
            return;
        this->font = font;
        hasFont = true;
        p.setFont(font);
    }
    void SetPen(const QPen& pen)
    {
        if (hasPen && pen == this->pen)
            return;
        this->pen = pen;
        hasPen = true;
        p.setPen(pen);
    }
    void SetBrush(const QBrush& brush)
    {
        if (hasBrush && brush == this->brush)
            return;
        this->brush = brush;
        hasBrush = true;
        p.setBrush(brush);
    }

    QPainter& p;
    QFont font;
    QPen pen;
    QBrush brush;
    bool hasFont = false;
    bool hasPen = false;
    bool hasBrush = false;
};

// The order within a text matters: background, then frame, then letters, as each covers what was
// drawn before it.
void Draw(PainterState& state, const Item& item)
{
    QPainter& p = state.p;
    const Style& s = item.style;
    switch (item.kind) {
    case Item::Line:
        state.SetPen(s.pen);
        // These corners are the end points as placed, so a line rising to the right keeps its
        // slope.
        p.drawLine(item.rect.topLeft(), item.rect.bottomRight());
        return;
    case Item::Box:
        state.SetPen(s.pen);
        state.SetBrush(s.transparent ? QBrush(Qt::NoBrush) : QBrush(s.background));
        p.drawRect(item.rect);
        return;
    case Item::Picture:
        p.drawImage(item.rect, item.image);
        return;
    case Item::Text:
        if (!s.transparent)
            p.fillRect(item.rect, s.background);
        if (item.framed) {
            state.SetPen(s.pen);
            state.SetBrush(Qt::NoBrush);
            p.drawRect(item.rect);
        }
        state.SetFont(s.font);
        // Letters take their colour from the pen, which the frame or an earlier item may have left
        // different.
        state.SetPen(QPen(s.text));
        // A single line is not clipped to the width it was measured in.
        p.drawText(item.wrap ? item.rect : QRectF(item.rect.topLeft(), QSizeF(1e6, 1e6)),
                   TextFlags(item.wrap ? s.align : ALIGN_LEFT, item.wrap), item.text);
        return;
    }
}

// The size is given upright and the orientation turns it: 2150 by 2800 in landscape is 280 mm
// wide. Margins are zero because items are placed from the paper's corner.
QPageLayout PageLayout(const Document& d)
{
    QPageSize size(QSizeF(d.width / 10.0, d.height / 10.0), QPageSize::Millimeter, QString(),
                   QPageSize::FuzzyMatch);
    return QPageLayout(size,
                       d.flags & VPE_LANDSCAPE ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

// Headers go first, so the page's own objects cover them where they overlap. The index must be
// below the page count, which Render's callback checks.
void DrawPage(const Document& d, size_t index, QPainter& p)
{
    p.scale(kPageScale, kPageScale);
    PainterState state(p);
    for (const Item& item : d.headers)
        Draw(state, item);
    for (const Item& item : d.pages[index])
        Draw(state, item);
}

// The output of a document: its pages are drawn straight onto the target when it asks for
// them. The document is found by its handle each time; one closed meanwhile draws nothing.
std::unique_ptr<qv::print::PrintDocument> Render(VpeHandle doc, const Document& d)
{
    auto out = std::make_unique<qv::print::PrintDocument>(PageLayout(d));
    out->SetTitle(d.title);
    out->SetPages(static_cast<int>(d.pages.size()), [doc](QPainter& p, int index) {
        // The page count was fixed when Render ran, but items are read now: objects added since
        // then appear when their page is drawn again, added pages do not.
        const Document* current = Find(doc);
        if (current && static_cast<size_t>(index) < current->pages.size())
            DrawPage(*current, static_cast<size_t>(index), p);
    });
    return out;
}

} // namespace

// The pointer belongs to the document and must not be used after VpeCloseDoc.
VpeNotifier* VpeGetNotifier(VpeHandle doc)
{
    Document* d = Find(doc);
    return d ? &d->notifier : nullptr;
}

VpeHandle VpeOpenDoc(QWidget* parent, const QString& title, int width, int height, long flags)
{
    auto d = std::make_unique<Document>();
    d->parent = parent;
    d->title = title;
    d->width = width;
    d->height = height;
    d->flags = flags;
    d->style.font = EngineFont(QStringLiteral("Arial"), 10);
    // Fills the font and metrics lists before a text can be measured; CurrentMetrics would
    // otherwise index an empty list.
    InternFont(*d);
    d->style.pen = QPen(Qt::black, 5, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    const VpeHandle handle = ++LastHandle();
    Documents().emplace(handle, std::move(d));
    return handle;
}

void VpeCloseDoc(VpeHandle doc)
{
    auto it = Documents().find(doc);
    if (it == Documents().end())
        return;
    if (QPrintPreviewDialog* preview = it->second->preview) {
        // Cut off first, so closing the document raises no PreviewClosed.
        preview->disconnect();
        preview->hide();
        // Deletion waits for the event loop, since this call may come from a handler of the dialog
        // itself. The dialog's page callback then finds no document.
        preview->deleteLater();
    }
    Documents().erase(it);
}

bool VpeIsOpen(VpeHandle doc)
{
    return Find(doc) != nullptr;
}

int VpeWrite(VpeHandle doc, int x1, int y1, int x2, int y2, const QString& text)
{
    Document* d = Find(doc);
    if (!d)
        return 0;
    Item item = TextItem(*d, x1, y1, x2, y2, text);
    // The text is measured whole first, and only a wrapped one with a free bottom can flow. The
    // item made here is then dropped, as Flow builds one for each page.
    if (d->hasOutRect && y2 == VFREE && item.wrap && item.rect.bottom() > d->outRect.bottom)
        return Flow(*d, x1, y1, x2, text);
    return Place(*d, std::move(item));
}

// Does not flow: a framed text stays on the current page even when it passes the flow area's
// bottom.
int VpeWriteBox(VpeHandle doc, int x1, int y1, int x2, int y2, const QString& text)
{
    Document* d = Find(doc);
    if (!d)
        return 0;
    Item item = TextItem(*d, x1, y1, x2, y2, text);
    item.framed = true;
    return Place(*d, std::move(item));
}

int VpePrint(VpeHandle doc, int x, int y, const QString& text)
{
    return VpeWrite(doc, x, y, VFREE, VFREE, text);
}

int VpePrintBox(VpeHandle doc, int x, int y, const QString& text)
{
    return VpeWriteBox(doc, x, y, VFREE, VFREE, text);
}

void VpeLine(VpeHandle doc, int x1, int y1, int x2, int y2)
{
    if (Document* d = Find(doc)) {
        Item item;
        item.kind = Item::Line;
        item.style = d->style;
        item.rect = QRectF(QPointF(x1, y1), QPointF(x2, y2));
        Place(*d, std::move(item));
    }
}

void VpeBox(VpeHandle doc, int x1, int y1, int x2, int y2)
{
    if (Document* d = Find(doc)) {
        Item item;
        item.kind = Item::Box;
        item.style = d->style;
        item.rect = QRectF(QPointF(x1, y1), QPointF(x2, y2));
        Place(*d, std::move(item));
    }
}

int VpePicture(VpeHandle doc, int x1, int y1, int x2, int y2, const QString& file)
{
    Document* d = Find(doc);
    if (!d)
        return 0;
    QImageReader reader(file);
    QImage image = reader.read();
    // An unreadable picture leaves the page and the last rectangle as they were.
    if (image.isNull())
        return 0;
    Item item;
    item.kind = Item::Picture;
    item.image = image;
    // Without a usable x2 the picture is taken as 96 pixels to the inch: 192 pixels become 508
    // units. A free y2 then keeps the proportions, so 192 by 96 pixels give a height of 254.
    const double width = x2 > x1 ? x2 - x1 : image.width() * kUnitsPerInch / 96.0;
    const double height = y2 == VFREE ? width * image.height() / qMax(1, image.width()) : y2 - y1;
    item.rect = QRectF(x1, y1, width, height);
    return Place(*d, std::move(item));
}

// The text is stored once with the style of this moment and drawn at output, so it also appears on
// pages made earlier. It does not go through Place, so VpeGet still reports the object before it.
void VpeDefineHeader(VpeHandle doc, int x1, int y1, int x2, int y2, const QString& text)
{
    if (Document* d = Find(doc))
        d->headers.push_back(TextItem(*d, x1, y1, x2, y2, text));
}

// Only the position makes a footer; both share one list.
void VpeDefineFooter(VpeHandle doc, int x1, int y1, int x2, int y2, const QString& text)
{
    VpeDefineHeader(doc, x1, y1, x2, y2, text);
}

// Like the other style setters, this affects only what is placed afterwards.
void VpeSetAlign(VpeHandle doc, int align)
{
    if (Document* d = Find(doc))
        d->style.align = align;
}

void VpeSetBold(VpeHandle doc, int on)
{
    if (Document* d = Find(doc)) {
        d->style.font.setBold(on != 0);
        InternFont(*d);
    }
}

void VpeSetItalic(VpeHandle doc, int on)
{
    if (Document* d = Find(doc)) {
        d->style.font.setItalic(on != 0);
        InternFont(*d);
    }
}

void VpeSetUnderlined(VpeHandle doc, int on)
{
    if (Document* d = Find(doc)) {
        d->style.font.setUnderline(on != 0);
        InternFont(*d);
    }
}

void VpeSelectFont(VpeHandle doc, const QString& face, int size)
{
    if (Document* d = Find(doc)) {
        QFont font = EngineFont(face, size);
        // Bold, italic and underline carry over from the old font, so only face and size change.
        font.setBold(d->style.font.bold());
        font.setItalic(d->style.font.italic());
        font.setUnderline(d->style.font.underline());
        d->style.font = font;
        InternFont(*d);
    }
}

void VpeSetTextColor(VpeHandle doc, unsigned long colour)
{
    if (Document* d = Find(doc))
        d->style.text = FromColorRef(colour);
}

void VpeSetBkgColor(VpeHandle doc, unsigned long colour)
{
    if (Document* d = Find(doc))
        d->style.background = FromColorRef(colour);
}

void VpeSetTransparentMode(VpeHandle doc, int on)
{
    if (Document* d = Find(doc))
        d->style.transparent = on != 0;
}

void VpeSetPen(VpeHandle doc, int width, int /*style*/, unsigned long colour)
{
    if (Document* d = Find(doc)) {
        d->style.pen.setWidthF(qMax(0, width));
        d->style.pen.setColor(FromColorRef(colour));
        // Qt draws a pen of width 0 as a hairline, so a width of 0 or less has to switch the pen
        // off to draw no line.
        d->style.pen.setStyle(width > 0 ? Qt::SolidLine : Qt::NoPen);
    }
}

// Edges are rounded up, and both are 0 on a page just begun, where the last rectangle has been
// cleared.
int VpeGet(VpeHandle doc, int what)
{
    Document* d = Find(doc);
    if (!d)
        return 0;
    if (what == VPE_RIGHT)
        return qCeil(d->last.right());
    if (what == VPE_BOTTOM)
        return qCeil(d->last.bottom());
    return 0;
}

// Adds the page after the last one even when output stands on an earlier page, unlike NextPage.
void VpePageBreak(VpeHandle doc)
{
    if (Document* d = Find(doc)) {
        d->pages.emplace_back();
        d->current = d->pages.size() - 1;
        d->last = QRectF();
    }
}

int VpeGetPageCount(VpeHandle doc)
{
    Document* d = Find(doc);
    return d ? static_cast<int>(d->pages.size()) : 0;
}

void VpeGotoPage(VpeHandle doc, int page)
{
    if (Document* d = Find(doc)) {
        // Out-of-range numbers go to the nearest page: with 3 pages, 7 gives 3 and 0 gives 1.
        d->gotoPage = qBound(1, page, static_cast<int>(d->pages.size()));
        d->current = static_cast<size_t>(d->gotoPage - 1);
    }
}

int VpeGetCurrentPage(VpeHandle doc)
{
    Document* d = Find(doc);
    return d ? static_cast<int>(d->current) + 1 : 0;
}

void VpeSetFontAttr(VpeHandle doc, int align, int bold, int underlined, int italic)
{
    if (Document* d = Find(doc)) {
        d->style.align = align;
        d->style.font.setBold(bold != 0);
        d->style.font.setUnderline(underlined != 0);
        d->style.font.setItalic(italic != 0);
        // Called once after all three changes, so the combinations in between are not stored as
        // fonts.
        InternFont(*d);
    }
}

void VpeSetOutRect(VpeHandle doc, const VpeRect& rect)
{
    if (Document* d = Find(doc)) {
        d->outRect = rect;
        // A rectangle without height turns flowing off.
        d->hasOutRect = rect.bottom > rect.top;
    }
}

void VpeSetDefOutRectSP(VpeHandle doc, int x1, int y1, int x2, int y2)
{
    if (Document* d = Find(doc)) {
        d->defOutRect = {x1, y1, x2, y2};
        d->hasDefOutRect = y2 > y1;
    }
}

int VpePreviewDoc(VpeHandle doc, const QRect* rect, int /*showHint*/)
{
    Document* d = Find(doc);
    if (!d)
        return 0;
    if (d->preview) {
        // Disconnected before deletion, so replacing a preview does not report it as closed.
        d->preview->disconnect();
        delete d->preview.data();
    }
    auto* holder = new PagesHolder;
    holder->pages = Render(doc, *d);
    QPrintPreviewDialog* preview = holder->pages->MakePreview(d->parent);
    // As a child of the dialog the holder is destroyed with it, which keeps the PrintDocument
    // alive as long as the dialog may ask for pages.
    holder->setParent(preview);
    d->preview = preview;
    // The notifier is the receiver, so the connection ends when the document goes.
    QObject::connect(preview, &QDialog::finished, &d->notifier,
                     [notifier = &d->notifier, doc] { Q_EMIT notifier->PreviewClosed(doc); });
    if (d->parent) {
        // Inside the parent's client area, not a window of its own.
        preview->setWindowFlags(Qt::Widget);
        // The dialog is a plain child by now, so the rectangle is in the parent's coordinates.
        preview->setGeometry(rect ? *rect : d->parent->rect());
    }
    // Has to follow the change of window flags, which hides a widget.
    preview->show();
    if (auto* widget = preview->findChild<QPrintPreviewWidget*>()) {
        // Generates the pages before one of them is selected.
        widget->updatePreview();
        widget->setCurrentPage(d->gotoPage);
    }
    return 1;
}

int VpePrintDoc(VpeHandle doc, int setup)
{
    Document* d = Find(doc);
    if (!d)
        return 0;
    std::unique_ptr<qv::print::PrintDocument> pages = Render(doc, *d);
    QPrinter printer(QPrinter::HighResolution);
    // Set before the choice, so the chooser already sees the document's paper and name; the hook
    // runs last and can override what was chosen.
    printer.setPageLayout(pages->Layout());
    printer.setDocName(d->title);
    if (setup && !Chooser()(printer, d->parent))
        return 0;
    if (PrinterHook())
        PrinterHook()(printer);
    return pages->Print(printer) ? 1 : 0;
}

QWidget* VpeWindowHandle(VpeHandle doc)
{
    Document* d = Find(doc);
    return d ? d->preview.data() : nullptr;
}

int VpeWriteDoc(VpeHandle doc, const QString& file)
{
    Document* d = Find(doc);
    return d && Render(doc, *d)->WritePdf(file) ? 1 : 0;
}

// Pages count from 1 here and from 0 in PrintDocument.
QImage VpeRenderPage(VpeHandle doc, int page, int dpi)
{
    Document* d = Find(doc);
    if (!d)
        return QImage();
    return Render(doc, *d)->RenderPage(page - 1, dpi);
}

VpePrinterChooser VpeSetPrinterChooser(VpePrinterChooser chooser)
{
    // Moved out and refilled at once; the caller gets the former chooser and can put it back
    // later.
    VpePrinterChooser previous = std::move(Chooser());
    Chooser() = std::move(chooser);
    return previous;
}

VpePrinterHook VpeSetPrinterHook(VpePrinterHook hook)
{
    VpePrinterHook previous = std::move(PrinterHook());
    PrinterHook() = std::move(hook);
    return previous;
}
