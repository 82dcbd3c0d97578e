// The print engine the reports draw through: documents of pages in engine units (0.1 mm, the
// paper's top-left corner at 0, 0), texts, lines, boxes and pictures placed with the current
// font, pen and colours, headers and footers repeated on every page, then a preview window, a
// printer or a PDF file. A document is known by its handle; handle 0 is no document, and every
// operation on it does nothing.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QImage;
class QPrinter;
class QRect;
class QWidget;

using VpeHandle = long;

// Open flags the engine acts on; the others are kept and have no effect here.
inline constexpr long VPE_LANDSCAPE = 0x2000;

// VpeGet: the right edge and the bottom of the last object placed.
inline constexpr int VPE_RIGHT = -3;
inline constexpr int VPE_BOTTOM = -7;
// An x2 or y2 of -1: as wide or as high as the text needs.
inline constexpr int VFREE = -1;

// Alignments of texts.
inline constexpr int ALIGN_LEFT = 0;
inline constexpr int ALIGN_RIGHT = 1;
inline constexpr int ALIGN_CENTER = 2;

// The signal side of a document: the preview window's closing.
class VpeNotifier : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
Q_SIGNALS:
    void PreviewClosed(VpeHandle doc);
};

// The document's own signals; null for no document.
VpeNotifier* VpeGetNotifier(VpeHandle doc);

// A new document of width × height engine units (landscape swaps them on the paper) with the
// engine's defaults: Arial 10 points, left aligned, black text, transparent, pen 5 wide.
VpeHandle VpeOpenDoc(QWidget* parent, const QString& title, int width, int height, long flags);
// Ends the document: its preview window goes with it, the handle means nothing afterwards.
void VpeCloseDoc(VpeHandle doc);
bool VpeIsOpen(VpeHandle doc);

// A text in the rectangle, wrapped at x2 (x2 of -1: one line as long as it needs); the bottom
// of the text when y2 is -1, else y2. 0 for no document.
int VpeWrite(VpeHandle doc, int x1, int y1, int x2, int y2, const QString& text);
// The same inside a frame of the current pen on the background colour.
int VpeWriteBox(VpeHandle doc, int x1, int y1, int x2, int y2, const QString& text);
// One line of text from x, y; its bottom.
int VpePrint(VpeHandle doc, int x, int y, const QString& text);
int VpePrintBox(VpeHandle doc, int x, int y, const QString& text);
void VpeLine(VpeHandle doc, int x1, int y1, int x2, int y2);
void VpeBox(VpeHandle doc, int x1, int y1, int x2, int y2);
// A picture file scaled into the rectangle (y2 of -1 keeps its proportions); 0 when it cannot
// be read.
int VpePicture(VpeHandle doc, int x1, int y1, int x2, int y2, const QString& file);
void VpeDefineHeader(VpeHandle doc, int x1, int y1, int x2, int y2, const QString& text);
void VpeDefineFooter(VpeHandle doc, int x1, int y1, int x2, int y2, const QString& text);

void VpeSetAlign(VpeHandle doc, int align);
void VpeSetBold(VpeHandle doc, int on);
void VpeSetItalic(VpeHandle doc, int on);
void VpeSetUnderlined(VpeHandle doc, int on);
void VpeSelectFont(VpeHandle doc, const QString& face, int size);
// Colours are Windows colour values 0x00BBGGRR; a palette-relative top byte is passed over.
void VpeSetTextColor(VpeHandle doc, unsigned long colour);
void VpeSetBkgColor(VpeHandle doc, unsigned long colour);
void VpeSetTransparentMode(VpeHandle doc, int on);
void VpeSetPen(VpeHandle doc, int width, int style, unsigned long colour);

int VpeGet(VpeHandle doc, int what);
void VpePageBreak(VpeHandle doc);
int VpeGetPageCount(VpeHandle doc);
// Makes an existing page (1 is the first) the one that later output goes on, and the one the
// preview opens at.
void VpeGotoPage(VpeHandle doc, int page);
// The page that output goes on, 1 for the first; 0 for no document.
int VpeGetCurrentPage(VpeHandle doc);
// Alignment and the three font attributes at once.
void VpeSetFontAttr(VpeHandle doc, int align, int bold, int underlined, int italic);

// The area a long text flows in: a text written with a free bottom that runs past the
// rectangle's bottom goes on at the top of the next page (made when there is none) until all of
// it is placed; the bottom of its last part is returned. The default rectangle gives the top on
// the following pages; without one the text continues at the area's own top.
struct VpeRect
{
    int left = 0, top = 0, right = 0, bottom = 0;
};
void VpeSetOutRect(VpeHandle doc, const VpeRect& rect);
void VpeSetDefOutRectSP(VpeHandle doc, int x1, int y1, int x2, int y2);

// The preview window, a child of the document's parent filling it (or a window of its own
// without a parent); closing it raises PreviewClosed. 0 for no document.
int VpePreviewDoc(VpeHandle doc, const QRect* rect, int showHint);
// Prints every page; with `setup` 1 the printer choice is offered first. 0 when not printed.
int VpePrintDoc(VpeHandle doc, int setup);
// The preview window, null while none is shown.
QWidget* VpeWindowHandle(VpeHandle doc);
// Writes the document to a PDF file; 0 when it cannot be written.
int VpeWriteDoc(VpeHandle doc, const QString& file);
// One page (1 is the first) as a picture at `dpi`.
QImage VpeRenderPage(VpeHandle doc, int page, int dpi);

// Where VpePrintDoc asks for the printer: given the printer set up for the document and the
// parent, true to print. The default runs the system's print dialog; tests answer in advance.
using VpePrinterChooser = std::function<bool(QPrinter&, QWidget*)>;
VpePrinterChooser VpeSetPrinterChooser(VpePrinterChooser chooser);
// Sees the printer of every VpePrintDoc just before the pages go to it, chosen or not; tests
// point it at a file. None by default.
using VpePrinterHook = std::function<void(QPrinter&)>;
VpePrinterHook VpeSetPrinterHook(VpePrinterHook hook);
