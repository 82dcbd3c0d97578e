/*
 * Prints the rows of a view into a VPE document and shows it inside this dialog, or sends it
 * straight to the printer. The caller must set the view and its rows before the dialog opens,
 * because OnInitDialog does all the printing. PrintView stores the grid's present columns in the
 * view, has LayOutColumns spread them over the page, writes the rows, and adds titles to the
 * finished pages. The open document is kept in m_hDoc, which CloseDocument releases and clears.
 */
#include "CCurrentViewPrintDlg.h"

#include "CViewDef.h"
#include "CViewRows.h"
#include "Clock.h"
#include "Cp1252.h"
#include "DeskPaths.h"
#include "FixedText.h"

#include <QResizeEvent>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Rows begin here; the space above is kept for the title line and the column headings that
// PrintPageTitles adds later.
constexpr int kTableTop = 200;
constexpr int kLeftMargin = 130;
constexpr int kLineHeight = 45;
constexpr long kPortraitFlags = 0x1010;
constexpr long kLandscapeFlags = 0x3010;

unsigned long ColourAt(const CViewDef& view, int offset)
{
    uint32_t colour = 0;
    // Copied bytewise, since the offset into the option bytes need not suit a 32-bit read. Four
    // bytes must follow the offset.
    std::memcpy(&colour, view.printOptions + offset, sizeof colour);
    return colour;
}

} // namespace

CCurrentViewPrintDlg::CCurrentViewPrintDlg(QWidget* parent) : CDialog(parent, 470, 300)
{
    setObjectName(QStringLiteral("CurrentViewPrintDlg"));
    setWindowTitle(QStringLiteral("Print Current View"));
    setSizeGripEnabled(true);
}

CCurrentViewPrintDlg::~CCurrentViewPrintDlg()
{
    // The preview is a child of this window: the document goes first.
    CloseDocument();
}

int CCurrentViewPrintDlg::Landscape(const CViewDef& view)
{
    // An option is on only when its byte is exactly 1; the other switches below follow the same
    // rule.
    return view.printOptions[0] == 1;
}
int CCurrentViewPrintDlg::UseColours(const CViewDef& view)
{
    return view.printOptions[1] == 1;
}
int CCurrentViewPrintDlg::PrintProblem(const CViewDef& view)
{
    return view.printOptions[2] == 1;
}
int CCurrentViewPrintDlg::PrintResolution(const CViewDef& view)
{
    return view.printOptions[3] == 1;
}
unsigned long CCurrentViewPrintDlg::TextColour(const CViewDef& view)
{
    // The three colours take bytes 4 to 15, between the switches at 0 to 3 and those at 16 and 17.
    return ColourAt(view, 4);
}
unsigned long CCurrentViewPrintDlg::ProblemColour(const CViewDef& view)
{
    return ColourAt(view, 8);
}
unsigned long CCurrentViewPrintDlg::ResolutionColour(const CViewDef& view)
{
    return ColourAt(view, 12);
}
int CCurrentViewPrintDlg::WithoutPreview(const CViewDef& view)
{
    return view.printOptions[16] == 1;
}
int CCurrentViewPrintDlg::LegalPaper(const CViewDef& view)
{
    return view.printOptions[17] == 1;
}

void CCurrentViewPrintDlg::CloseDocument()
{
    // Clearing the handle lets this be called again, as the destructor does after a print without
    // preview.
    if (m_hDoc) {
        VpeCloseDoc(m_hDoc);
        m_hDoc = 0;
    }
}

bool CCurrentViewPrintDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_pViewDef || !m_pRows) {
        EndDialog(IDCANCEL);
        return true;
    }
    // Must precede PrintView, which takes the page size and the paper flags from it.
    m_nLandscape = Landscape(*m_pViewDef);
    PrintView(this);
    // Set last, so resize events that arrive while the document is being built are ignored by
    // OnSize.
    m_bReady = 1;
    return true;
}

void CCurrentViewPrintDlg::LayOutColumns()
{
    m_columns.clear();
    std::vector<int> order, widths;
    m_pRows->DisplayOrder(order, widths);
    const bool marker = m_pViewDef->bRowHeadings != 0;
    int position = 0;
    // Index i is the display position and order[i] the data column behind it; at most 24 positions
    // are looked at.
    for (size_t i = 0; i < order.size() && i < 24; ++i) {
        // The stored columns follow the grid's order now, with their options.
        const ViewColumnOptions& options = m_pViewDef->columnOptions[i];
        if ((marker && i == 0) || options.cCodeFlags == 4)
            continue;
        const int w = widths[i];
        PrintColumn column;
        column.nDataColumn = order[i];
        // The lowest bit wins: a value with both bits set is aligned right.
        column.nAlign = options.cAlign & 1 ? ALIGN_RIGHT
            : options.cAlign & 2           ? ALIGN_CENTER
                                           : ALIGN_LEFT;
        // Widths 50 and 100 give boxes 0 to 54 and 56 to 160 with the text 2 units inside, and a
        // total of 162.
        column.nBoxStart = position;
        column.nTextStart = position + 2;
        column.nTextEnd = position + w + 2;
        column.nBoxEnd = position + w + 4;
        position += w + 6;
        m_columns.push_back(column);
    }
    // A view with no printed column has nothing to spread over the page.
    if (position <= 0) {
        m_columns.clear();
        return;
    }
    // Columns are stretched or shrunk to fill the width between the margins. On a portrait page
    // with a total of 162 the factor is 1900 / 162, so a box starting at 56 lands at 656 + 130 =
    // 786.
    const double factor = static_cast<double>(m_nPageWidth - 2 * kLeftMargin) / position;
    for (PrintColumn& c : m_columns)
        for (int* x : {&c.nBoxStart, &c.nBoxEnd, &c.nTextStart, &c.nTextEnd})
            *x = static_cast<int>(*x * factor) + kLeftMargin;
}

void CCurrentViewPrintDlg::PrintCell(const PrintColumn& column, int top, const QString& text)
{
    const CViewDef& view = *m_pViewDef;
    VpeSetTextColor(m_hDoc, UseColours(view) ? TextColour(view) : 0);
    VpeSetFontAttr(m_hDoc, column.nAlign, 0, 0, 0);
    VpeWrite(m_hDoc, column.nTextStart, top, column.nTextEnd, top + kLineHeight, text);
}

void CCurrentViewPrintDlg::PrintView(QWidget* parent)
{
    CloseDocument();
    const CViewDef& view = *m_pViewDef;
    const int legal = LegalPaper(view);
    const int longSide = legal ? 3560 : 2750;
    m_nPageWidth = m_nLandscape ? longSide : 2160;
    m_nPageHeight = m_nLandscape ? 2160 : longSide;
    m_nBottomLimit = m_nPageHeight - 100;
    m_nRightEdge = m_nPageWidth - kLeftMargin;

    std::vector<int> order, widths;
    m_pRows->DisplayOrder(order, widths);
    // Must come before LayOutColumns, which reads the column options by display position.
    m_pRows->StoreColumns(m_pViewDef, order, widths);
    LayOutColumns();

    // The paper is given upright in both cases; the flags turn it, while the page width and height
    // above are already swapped for the layout.
    m_hDoc = VpeOpenDoc(parent, qv::os::FromCp1252(FixedText(view.szName)), 2160, longSide,
                        m_nLandscape ? kLandscapeFlags : kPortraitFlags);
    VpeSelectFont(m_hDoc, QStringLiteral("Arial"), 10);

    const int problem = PrintProblem(view);
    const int resolution = PrintResolution(view);
    const int twoLines = view.bProblemLine != 0;
    const long rows = m_pRows->GetRowCount();
    int y = kTableTop;
    for (long r = 0; r < rows; ++r) {
        int index = 0, second = 0;
        // With a second line in the view, a grid row is either a ticket's main row or its text;
        // this yields the ticket index and which of the two it is.
        SplitSortCode(static_cast<int>(r), index, second, twoLines);
        if (!second) {
            // The text rows leave the font at size 8, so it is set again for a main row.
            VpeSelectFont(m_hDoc, QStringLiteral("Arial"), 10);
            // Room for two lines is required: on a landscape page the limit is 2060, so a row at
            // 1971 or lower goes to a new page.
            if (y + 2 * kLineHeight > m_nBottomLimit) {
                VpePageBreak(m_hDoc);
                y = kTableTop;
            }
            for (const PrintColumn& column : m_columns)
                PrintCell(column, y, m_pRows->GetCellContents(column.nDataColumn, r));
            // The shorter step keeps a ticket's text close beneath its row.
            y += problem || resolution ? 33 : kLineHeight;
            continue;
        }
        const int textLeft = kLeftMargin + 100;
        // 1 is the problem and 2 the resolution, also for GetSecondLineText. The extra gap of 11
        // is added only when both are printed.
        for (int which : {1, 2}) {
            if (!(which == 1 ? problem : resolution))
                continue;
            if (which == 2 && problem)
                y += 11;
            VpeSelectFont(m_hDoc, QStringLiteral("Arial"), 8);
            VpeSetFontAttr(m_hDoc, ALIGN_LEFT, 0, 0, 0);
            const unsigned long colour = which == 1 ? ProblemColour(view) : ResolutionColour(view);
            VpeSetTextColor(m_hDoc, UseColours(view) ? colour : 0);
            // The rectangle begins at kTableTop, so long text keeps clear of the space for the
            // titles.
            VpeSetOutRect(m_hDoc, {textLeft, kTableTop, m_nRightEdge, m_nBottomLimit});
            VpeSetDefOutRectSP(m_hDoc, textLeft, kTableTop, m_nRightEdge, m_nBottomLimit);
            QString text;
            m_pRows->GetSecondLineText(index, which, text);
            y = VpeWrite(m_hDoc, textLeft, y, m_nRightEdge, VFREE, text);
        }
        y += 33;
    }

    // Titles wait until all rows are written, because only then are all the pages there to be
    // visited.
    const int pages = VpeGetPageCount(m_hDoc);
    for (int p = 1; p <= pages; ++p) {
        VpeGotoPage(m_hDoc, p);
        PrintPageTitles();
    }
    VpeGotoPage(m_hDoc, 1);
    // Without a preview no window will report its closing, so the document and the dialog are
    // ended here.
    if (WithoutPreview(view)) {
        VpePrintDoc(m_hDoc, 0);
        CloseDocument();
        EndDialog(IDOK);
        return;
    }
    QObject::connect(VpeGetNotifier(m_hDoc), &VpeNotifier::PreviewClosed, this,
                     [this] { OnPreviewClosed(); });
    VpePreviewDoc(m_hDoc, nullptr, 2);
}

void CCurrentViewPrintDlg::PrintPageTitles()
{
    const CViewDef& view = *m_pViewDef;
    VpeSelectFont(m_hDoc, QStringLiteral("Arial"), 10);
    VpeSetTextColor(m_hDoc, TextColour(view));
    // The titles stand at 200 - 135 = 65 and the column headings at 200 - 45 = 155, both above the
    // first row.
    const int y = kTableTop - 3 * kLineHeight;
    const std::tm now = qv::os::CurrentClock().LocalNow();
    char date[32];
    std::snprintf(date, sizeof date, "%02d/%02d/%4d", now.tm_mon + 1, now.tm_mday,
                  now.tm_year + 1900);
    char page[32];
    std::snprintf(page, sizeof page, "Page %d", VpeGetCurrentPage(m_hDoc));
    const QString name = qv::os::FromCp1252(FixedText(view.szName));
    // Name, date and page number share one line across the full width; their alignment alone keeps
    // them apart.
    VpeSetFontAttr(m_hDoc, ALIGN_CENTER, 1, 0, 0);
    VpeWrite(m_hDoc, kLeftMargin, y, m_nRightEdge, VFREE, name);
    VpeSetFontAttr(m_hDoc, ALIGN_LEFT, 1, 0, 0);
    VpeWrite(m_hDoc, kLeftMargin, y, m_nRightEdge, VFREE, QString::fromLatin1(date));
    VpeSetFontAttr(m_hDoc, ALIGN_RIGHT, 1, 0, 0);
    VpeWrite(m_hDoc, kLeftMargin, y, m_nRightEdge, VFREE, QString::fromLatin1(page));

    const int heading = kTableTop - kLineHeight;
    VpeSetPen(m_hDoc, 3, 0, 0);
    // Row -1 yields a column's heading. The same column positions as in PrintCell keep headings
    // and cells in line.
    for (const PrintColumn& column : m_columns) {
        VpeSetFontAttr(m_hDoc, column.nAlign, 1, 0, 0);
        VpeWrite(m_hDoc, column.nTextStart, heading + 2, column.nTextEnd, heading + 44,
                 m_pRows->GetCellContents(column.nDataColumn, -1));
        VpeLine(m_hDoc, column.nTextStart, heading + 44, column.nTextEnd, heading + 44);
    }
    VpeSetFontAttr(m_hDoc, ALIGN_LEFT, 0, 0, 0);
}

void CCurrentViewPrintDlg::OnSize()
{
    if (!m_bReady)
        return;
    // The preview is resized to fill the dialog; without a preview window there is nothing to do.
    if (QWidget* preview = VpeWindowHandle(m_hDoc))
        preview->setGeometry(0, 0, width(), height());
}

void CCurrentViewPrintDlg::resizeEvent(QResizeEvent* event)
{
    CDialog::resizeEvent(event);
    OnSize();
}

void CCurrentViewPrintDlg::OnPreviewClosed()
{
    EndDialog(IDCANCEL);
}
