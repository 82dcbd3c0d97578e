/*
 * Shows the ticket list as a table, paints its cells itself, and turns mouse, key and menu input
 * into opening, moving between, sorting and rearranging tickets and columns. ApplyViewSettings
 * comes first for a view: it keeps the definition that painting and the two-line logic read later.
 * The current row is a number the grid keeps beside Qt's selection, and the cell delegate, the
 * arrow keys and ticket opening work from that number. Row and column data stay in the
 * CTicketDataSource set as the model; the grid asks it to sort, insert, delete or reload, then
 * repaints. Display positions and data columns differ once a heading is dragged, so code that
 * cares about "first" converts through the header.
 */
#include "CTicketGrid.h"

#include "CColumnOptionsDlg.h"
#include "CMainFrame.h"
#include "CQvdeskView.h"
#include "CTicketDataSource.h"
#include "CViewDef.h"
#include "MessageBox.h"
#include "TicketOpening.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cstring>

namespace {

// Red sits in the lowest byte and blue in the third, the reverse of the usual RGB hex order:
// 0x00FF8040 gives red 0x40, green 0x80, blue 0xFF.
QColor FromColorRef(uint32_t c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Starts from the fallback and overrides what the block sets: an empty face, a zero height or a
// weight of 0 or less leaves the fallback's value. Italic and underline are taken over in either
// case.
QFont FontOf(const ViewFontBlock& block, const QFont& fallback)
{
    QFont font = fallback;
    // The length is bounded at 32 because a face name that fills the array has no terminating
    // null.
    const QString face
        = QString::fromLatin1(block.lfFaceName, static_cast<int>(strnlen(block.lfFaceName, 32)));
    if (!face.isEmpty())
        font.setFamily(face);
    // A height may be stored negative, as in Windows font records; its magnitude is used as the
    // pixel size, so -13 and 13 both give 13 pixels.
    if (block.lfHeight != 0)
        font.setPixelSize(block.lfHeight < 0 ? -block.lfHeight : block.lfHeight);
    if (block.lfWeight > 0)
        font.setBold(block.lfWeight >= 700);
    font.setItalic(block.lfItalic != 0);
    font.setUnderline(block.lfUnderline != 0);
    return font;
}

// The marks drawn under an icon: not yet viewed (a blue corner) and bookmarked (a small flag).
QPixmap SecondMark(int kind)
{
    // Slightly larger than the 12 × 12 icon drawn over it, so the mark stays visible along the top
    // and right edges.
    QPixmap pixmap(14, 14);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    if (kind == 1) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x20, 0x50, 0xE0));
        p.drawPolygon(QPolygon({QPoint(6, 0), QPoint(14, 0), QPoint(14, 8)}));
    } else {
        p.setPen(QColor(0x60, 0x30, 0x00));
        p.drawLine(11, 0, 11, 13);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xE0, 0x20, 0x80));
        p.drawPolygon(QPolygon({QPoint(11, 0), QPoint(14, 0), QPoint(14, 5), QPoint(11, 5)}));
    }
    return pixmap;
}

// Draws every cell: the current ticket's lines in the selection colours, icon cells with their
// marks, the problem line as one strip across the row, the due bar of graph cells, and the grid
// lines as right and bottom borders.
class TicketCellDelegate : public QStyledItemDelegate
{
public:
    // The grid is also the QObject parent, so it deletes the delegate, and m_pGrid stays valid for
    // the delegate's life.
    explicit TicketCellDelegate(CTicketGrid* grid) : QStyledItemDelegate(grid), m_pGrid(grid) { }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        // Without a view there are no colours or line mode to paint from, so the standard painting
        // is used.
        const CViewDef* view = m_pGrid->View();
        if (!view) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const bool twoLines = m_pGrid->IsTwoLine();
        const long current = m_pGrid->CurrentRow();
        // In two-line mode rows 2n and 2n+1 belong to one ticket, so current row 5 highlights rows
        // 4 and 5. The test for current >= 0 is needed because -1 / 2 is 0 in C++ and would
        // highlight the first ticket when none is current.
        const bool selected
            = current >= 0 && (twoLines ? index.row() / 2 == current / 2 : index.row() == current);
        const bool problemLine = index.data(CTicketDataSource::kProblemLineRole).toBool();
        const QRect rect = option.rect;
        painter->save();
        // The selection colour wins over a cell's own background; a cell that supplies no valid
        // colour falls back to the view's list colour.
        QColor back = selected ? FromColorRef(view->colours.crSelectedBack)
                               : index.data(Qt::BackgroundRole).value<QColor>();
        if (!back.isValid())
            back = FromColorRef(view->colours.crListBack);
        painter->fillRect(rect, back);

        QColor text;
        if (problemLine)
            text = FromColorRef(selected ? view->colours.crSelectedProblemText
                                         : view->colours.crProblemText);
        else
            text = selected ? FromColorRef(view->colours.crSelectedText)
                            : index.data(Qt::ForegroundRole).value<QColor>();
        painter->setPen(text);

        if (problemLine) {
            painter->setFont(m_pGrid->ProblemFont());
            // The text is indented 60 pixels from the row's left edge. It is not elided, so the
            // clip to the cell is what cuts a long problem off.
            const QRect strip = rect.adjusted(60, 1, 0, 0);
            painter->setClipRect(rect);
            painter->drawText(strip, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                              index.data(Qt::DisplayRole).toString());
        } else {
            painter->setFont(option.font);
            int left = 2;
            const QVariant icon = index.data(Qt::DecorationRole);
            if (icon.isValid()) {
                const int mark = index.data(CTicketDataSource::kSecondMarkRole).toInt();
                // The mark goes first so that the icon covers it; swapping the two calls would
                // paint the mark over the icon.
                if (mark)
                    painter->drawPixmap(rect.left() + 2, rect.top() + 1, SecondMark(mark));
                painter->drawPixmap(rect.left() + 2, rect.top() + 3,
                                    icon.value<QIcon>().pixmap(12, 12));
                // Text starts after the icon: 2 pixels of margin, 12 of icon and 4 of gap.
                left = 18;
            }
            const QVariant due = index.data(CTicketDataSource::kDueRole);
            // Closed tickets (-1) and those without a due value (0) take the text branch. A
            // positive value draws a bar in place of the text.
            if (due.isValid() && due.toInt() > 0) {
                static const QColor colours[]
                    = {QColor(0xFF, 0, 0), QColor(0xFF, 0x80, 0), QColor(0xFF, 0xFF, 0),
                       QColor(0, 0xFF, 0), QColor(0, 0x80, 0)};
                const int value = due.toInt();
                // The thousands pick the colour and the rest is the percentage: 3075 is digit 3,
                // yellow, at 75 percent. A bare percentage such as 75 gives digit 0 and the blue
                // bar.
                const int digit = value / 1000;
                const int percent = std::clamp(value % 1000, 0, 100);
                const QColor colour
                    = digit >= 1 && digit <= 5 ? colours[digit - 1] : QColor(0, 0, 0xFF);
                QRect bar = rect.adjusted(1, 2, -1, -2);
                // Integer arithmetic rounds down: a cell 100 pixels wide leaves 98 for the bar,
                // and 75 percent of that is 73.
                bar.setWidth(bar.width() * percent / 100);
                painter->fillRect(bar, colour);
            } else {
                const auto align = Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt());
                const QRect area = rect.adjusted(left, 0, -2, 0);
                // Measured against the space left after the icon and right margin, so a text that
                // does not fit ends in an ellipsis and stays out of the next column.
                const QString shown = option.fontMetrics.elidedText(
                    index.data(Qt::DisplayRole).toString(), Qt::ElideRight, area.width());
                painter->drawText(area, align | Qt::TextSingleLine, shown);
            }
        }
        if (view->bGridLines) {
            // Lifts the clip set for a problem line. The borders come last, otherwise the
            // background fill or a bar would cover them.
            painter->setClipping(false);
            painter->setPen(QPen(FromColorRef(view->colours.crGridLines), 1));
            painter->drawLine(rect.topRight(), rect.bottomRight());
            painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        }
        painter->restore();
    }

    // Best Fit Column reaches this through resizeColumnToContents. For a cell with an icon, the
    // width comes from its text plus one "X" and 8 pixels instead of the standard hint; the height
    // stays the standard one.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (index.data(Qt::DecorationRole).isValid())
            size.setWidth(option.fontMetrics.horizontalAdvance(
                              index.data(Qt::DisplayRole).toString() + QLatin1Char('X'))
                          + 8);
        return size;
    }

private:
    CTicketGrid* m_pGrid;
};

} // namespace

CTicketGrid::CTicketGrid(QWidget* parent) : QTableView(parent)
{
    setObjectName(QStringLiteral("TicketGrid"));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    // Qt's own grid is off because the delegate draws the lines, in the view's colour and when the
    // view asks for them.
    setShowGrid(false);
    setItemDelegate(new TicketCellDelegate(this));
    verticalHeader()->setVisible(false);
    QHeaderView* header = horizontalHeader();
    header->setSectionsMovable(true);
    // A single click on a heading does nothing; a double-click sorts.
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setMinimumSectionSize(10);
    // With this policy the header emits a signal for a right click, which lets the heading menu
    // differ from the one over the cells. A click past the last heading gives column -1 and shows
    // no menu.
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QHeaderView::sectionDoubleClicked, this, &CTicketGrid::OnHeadingDClicked);
    connect(header, &QHeaderView::sectionMoved, this, &CTicketGrid::OnSectionMoved);
    connect(header, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const int col = horizontalHeader()->logicalIndexAt(pos);
        if (col >= 0)
            ShowMenu(col, true, horizontalHeader()->mapToGlobal(pos));
    });
    // The whole viewport is repainted because the highlight follows m_nCurrentRow, and in two-line
    // mode it covers a row that Qt's selection does not include.
    connect(this, &QTableView::clicked, this, [this](const QModelIndex& index) {
        m_nCurrentRow = index.row();
        viewport()->update();
    });
    connect(this, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { OnDClicked(index.column(), index.row()); });
}

CTicketGrid::~CTicketGrid() = default;

// Null while no model is set or when the model is of another type, so callers test it.
CTicketDataSource* CTicketGrid::Source() const
{
    return qobject_cast<CTicketDataSource*>(model());
}

// False while no view has been applied. When true, even grid rows are fields lines and odd ones
// problem lines.
bool CTicketGrid::IsTwoLine() const
{
    return m_pView && m_pView->bProblemLine;
}

// The source should be the grid's model with its columns already loaded, since the widths are
// applied to existing header sections. Fonts 4, 5 and 6 of the view go to the cells, the problem
// lines and the headings. Nothing is sorted here; the arrow is only placed.
void CTicketGrid::ApplyViewSettings(const CViewDef& view, const CTicketDataSource& source)
{
    // A pointer is kept, not a copy: the definition must outlive its use by the grid. It is set
    // before ResetSpans, which reads the line mode from it.
    m_pView = &view;
    const QFont base = QApplication::font(this);
    setFont(FontOf(view.fonts[4], base));
    m_ProblemFont = FontOf(view.fonts[5], base);
    QHeaderView* header = horizontalHeader();
    header->setFont(FontOf(view.fonts[6], base));
    header->setStyleSheet(QStringLiteral("QHeaderView::section { color: %1; background: %2; "
                                         "padding-left: 2px; border: 0px; border-right: 1px "
                                         "solid #a0a0a0; border-bottom: 1px solid #a0a0a0; }")
                              .arg(FromColorRef(view.colours.crHeaderText).name(),
                                   FromColorRef(view.colours.crHeaderBack).name()));
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette p = palette();
    p.setColor(QPalette::Base, FromColorRef(view.colours.crListBack));
    p.setColor(QPalette::Text, FromColorRef(view.colours.crListText));
    p.setColor(QPalette::Highlight, FromColorRef(view.colours.crSelectedBack));
    p.setColor(QPalette::HighlightedText, FromColorRef(view.colours.crSelectedText));
    setPalette(p);
    // The row marker column.
    verticalHeader()->setVisible(view.bRowHeadings != 0);
    verticalHeader()->setFixedWidth(view.bRowHeadings ? 18 : 0);
    verticalHeader()->setDefaultSectionSize(18);
    verticalHeader()->setMinimumSectionSize(10);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    header->setFixedHeight(20);
    for (int c = 0; c < source.GetColumnCount(); ++c)
        setColumnWidth(c, source.Column(c)->nWidth);
    ResetSpans(source);
    // The Ticket Number column counts as sorted ascending until a heading is double-clicked.
    m_nClickedColumn = -1;
    m_bArrowAscending = 1;
    header->setSortIndicatorShown(false);
    for (int c = 0; c < source.GetColumnCount(); ++c)
        if (source.Column(c)->nViewColumn == 2) {
            m_nClickedColumn = c;
            header->setSortIndicatorShown(true);
            header->setSortIndicator(c, Qt::AscendingOrder);
            break;
        }
}

// Makes each problem line one cell across all columns, so rows 1, 3, 5 and so on are spanned. A
// span stores its column count, so this has to run again after a column is added or removed. With
// a single column there is nothing to join.
void CTicketGrid::ResetSpans(const CTicketDataSource& source)
{
    clearSpans();
    if (IsTwoLine() && source.GetColumnCount() > 1)
        for (int row = 1; row < source.rowCount(); row += 2)
            setSpan(row, 0, 1, source.GetColumnCount());
}

// Walks the headings from left to right and gives the data column and width at each position, the
// form StoreColumns takes. With three columns and the last dragged to the middle, the order is 0,
// 2, 1.
void CTicketGrid::DisplayOrder(std::vector<int>& order, std::vector<int>& widths) const
{
    order.clear();
    widths.clear();
    const QHeaderView* header = horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        order.push_back(logical);
        widths.push_back(header->sectionSize(logical));
    }
}

// Sets the grid's own current row together with Qt's selection and scrolls to it. A row outside
// the list is still stored but clears the selection, so -1 serves as "no ticket".
void CTicketGrid::GotoRow(long row)
{
    m_nCurrentRow = row;
    if (row < 0 || !model() || row >= model()->rowCount()) {
        clearSelection();
        viewport()->update();
        return;
    }
    const QModelIndex index = model()->index(static_cast<int>(row), 0);
    selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
    viewport()->update();
}

// Scales the columns in proportion to their present widths. The total is taken before the first
// width changes, so each share is worked out from the old layout.
void CTicketGrid::FitToWindow()
{
    const QHeaderView* header = horizontalHeader();
    const int count = header->count();
    if (count == 0)
        return;
    long total = 0;
    for (int c = 0; c < count; ++c)
        total += header->sectionSize(c);
    const int room = viewport()->width();
    if (total <= 0 || room <= 0)
        return;
    int used = 0;
    for (int visual = 0; visual < count; ++visual) {
        const int logical = header->logicalIndex(visual);
        // The multiplication comes before the division to keep precision: three columns of 100 in
        // a room of 400 give 133, 133, and 134 for the last, which takes what rounding left over.
        int width
            = static_cast<int>(header->sectionSize(logical) * static_cast<long>(room) / total);
        if (visual == count - 1)
            width = room - used;
        setColumnWidth(logical, std::max(10, width));
        used += width;
    }
}

void CTicketGrid::OnSectionMoved(int logical, int oldVisual, int newVisual)
{
    // moveSection emits sectionMoved again, so undoing a move would re-enter this method and undo
    // itself without end. Adding a column sets the same flag around its own move.
    if (m_bMovingBack)
        return;
    // The first column stays first: it cannot move, and nothing takes its place.
    if (oldVisual == 0 || newVisual == 0) {
        m_bMovingBack = true;
        horizontalHeader()->moveSection(newVisual, oldVisual);
        m_bMovingBack = false;
    }
    Q_UNUSED(logical);
    viewport()->update();
}

// Opening a ticket

void CTicketGrid::OpenTicketAt(long row, bool fromKey)
{
    CTicketDataSource* source = Source();
    // Also turns away the -1 that Enter passes when no ticket is current.
    if (!source || row < 0 || row >= source->rowCount())
        return;
    // Looked up by grid row, so the fields line and the problem line of a ticket open the same
    // record.
    const long recNo = source->GetRecordNumber(row);
    TicketDialogOutcome outcome;
    if (!OpenExistingTicket(this, recNo, outcome))
        return;
    // Enter reloads whenever the ticket changed; a double-click as the view asks.
    const bool reload = fromKey
        ? outcome.bChanged != 0
        : (outcome.nResult == IDOK || outcome.bChanged) && m_pView && m_pView->bAutoRefresh;
    if (reload)
        ReloadView();
    // The row is checked again because a reload may have left a shorter list.
    if (!fromKey && row < source->rowCount())
        source->ReloadRow(row);
    viewport()->update();
    if (fromKey)
        setFocus();
    else if (g_pMainFrame)
        g_pMainFrame->UpdateStatusPanes();
}

void CTicketGrid::OnDClicked(int col, long row)
{
    if (col < 0 || row < 0)
        return;
    OpenTicketAt(row, false);
}

void CTicketGrid::OnEnter()
{
    OpenTicketAt(m_nCurrentRow, true);
}

void CTicketGrid::ReloadView()
{
    if (!g_pMainView)
        return;
    // Copied into a local first, so the argument does not depend on what LoadView does to the
    // view's current descriptor.
    const ViewTreeEntry descriptor = g_pMainView->CurrentDescriptor();
    g_pMainView->LoadView(descriptor, 1, nullptr, 1);
}

// Keys

void CTicketGrid::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OnEnter();
        return;
    case Qt::Key_Up:
        OnKeyUp();
        return;
    case Qt::Key_Down:
        OnKeyDown();
        return;
    default:
        QTableView::keyPressEvent(event);
    }
}

// In two-line mode a problem line steps back by two, so row 3 goes to row 1. A fields line steps
// back by one, so row 2 also goes to row 1, the previous ticket's problem line. Rows 0 and 1 of
// that mode both end at "Top".
void CTicketGrid::OnKeyUp()
{
    const long row = m_nCurrentRow;
    long to = -1;
    if (IsTwoLine() && (row & 1))
        to = row > 1 ? row - 2 : -1;
    else
        to = row > 0 ? row - 1 : -1;
    if (to < 0) {
        AfxMessageBox(QStringLiteral("Top"), MB_OK);
        return;
    }
    GotoRow(to);
    setFocus();
}

// From a fields line in two-line mode the step goes to the ticket's own problem line (0 to 1), and
// from there to the next problem line (1 to 3). With no current row, -1 counts as odd, so the
// first press lands on row 1, or on row 0 in one-line mode.
void CTicketGrid::OnKeyDown()
{
    const long rows = model() ? model()->rowCount() : 0;
    const long row = m_nCurrentRow;
    const long to = IsTwoLine() && (row & 1) ? row + 2 : row + 1;
    if (to >= rows) {
        AfxMessageBox(QStringLiteral("Bottom"), MB_OK);
        return;
    }
    GotoRow(to);
    setFocus();
}

// Moves the grid to the previous (1) or next (2) ticket and returns its record number. Returns -1
// at either end, leaving the current row as it was. Another direction moves nothing and returns
// the current ticket's number.
long CTicketGrid::MoveToAdjacentTicket(int direction)
{
    CTicketDataSource* source = Source();
    if (!source)
        return -1;
    const long rows = source->rowCount();
    const long row = m_nCurrentRow;
    const bool problemLine = IsTwoLine() && (row & 1);
    long to = row;
    if (direction == 1) {
        if (row <= 0 || (problemLine && row == 1))
            return -1;
        to = problemLine ? row - 2 : row - 1;
    } else if (direction == 2) {
        // In two-line mode the row under a fields line is its own problem line; Next goes on
        // to the following ticket.
        to = problemLine || IsTwoLine() ? row + 2 : row + 1;
        if (to >= rows)
            return -1;
    }
    if (to != row) {
        GotoRow(to);
        setFocus();
    }
    return source->GetRecordNumber(m_nCurrentRow);
}

// Sorting

void CTicketGrid::OnHeadingDClicked(int col)
{
    // Ascending the first time, then alternating while the same heading is double-clicked.
    const bool descending = col == m_nClickedColumn && m_bAscendingLast;
    // A heading other than the last one sorted gives ascending, whichever way the last sort went.
    SortColumn(col, !descending);
}

// Shared by the heading double-click and the menu. It records the column and direction, so a
// double-click after "Sort Column Ascending" on the same heading sorts descending.
void CTicketGrid::SortColumn(int col, bool ascending)
{
    CTicketDataSource* source = Source();
    if (!source || col < 0)
        return;
    m_bArrowAscending = ascending ? 1 : 0;
    m_bAscendingLast = ascending ? 1 : 0;
    m_nClickedColumn = col;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The source takes the direction as flag bits: 2 sets bit 1, which means descending.
        source->SortRows(col, ascending ? 1 : 2);
        QApplication::restoreOverrideCursor();
    }
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(col, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    viewport()->update();
}

// The context menu

std::vector<std::pair<int, QString>> CTicketGrid::MenuItems(int col, bool heading) const
{
    // Compares the display position, not the data column. The first displayed column cannot be
    // edited, removed, sorted or fitted from the menu, and a click on a cell offers no column
    // items at all.
    const bool notFirst = heading && horizontalHeader()->visualIndex(col) != 0;
    std::vector<std::pair<int, QString>> items;
    const auto add = [&](bool when, int id, const char* text, bool separator = false) {
        if (!when)
            return;
        items.emplace_back(id, QString::fromLatin1(text));
        if (separator)
            items.emplace_back(0, QString());
    };
    add(notFirst, kEditColumn, "Edit Column Contents", true);
    add(heading, kAddColumn, "Add Column");
    add(notFirst, kRemoveColumn, "Remove Column", true);
    add(notFirst, kSortAscending, "Sort Column Ascending");
    add(notFirst, kSortDescending, "Sort Column Descending");
    // Closes the column group here because both sort items are missing on the first heading, and a
    // separator tied to them would be missing too.
    if (heading)
        items.emplace_back(0, QString());
    add(true, kAddTab, "Add Tab");
    add(true, kRemoveTab, "Remove Tab", true);
    add(notFirst, kBestFit, "Best Fit Column");
    add(true, kFitToWindow, "Fit to Window", true);
    if (m_bTipsOff)
        add(true, kTipsOn, "Tool Tips On", true);
    else
        add(true, kTipsOff, "Tool Tips Off", true);
    add(true, kPrintView, "Print View");
    add(true, kGraphView, "Graph View", true);
    add(true, kEditView, "Edit View");
    add(true, kSelectViewForTab, "Select View for this Tab");
    add(true, kRefreshView, "Refresh View");
    return items;
}

// An id of 0 stands for a separator, so no command may use 0. Each action remembers the clicked
// column and passes it on with its id when triggered.
QMenu* CTicketGrid::BuildContextMenu(int col, bool heading, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("GridMenu"));
    for (const auto& [id, text] : MenuItems(col, heading)) {
        if (id == 0) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(text);
        action->setData(id);
        connect(action, &QAction::triggered, this, [this, col, id] { OnMenuCommand(col, id); });
    }
    return menu;
}

void CTicketGrid::ShowMenu(int col, bool heading, const QPoint& globalPos)
{
    QMenu* menu = BuildContextMenu(col, heading, this);
    // popup returns at once while the menu is still open, so the menu deletes itself on closing;
    // otherwise each right click would leave one more child on the grid.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

void CTicketGrid::contextMenuEvent(QContextMenuEvent* event)
{
    // indexAt expects viewport coordinates. A click below the rows or beyond the columns gives no
    // index and becomes column -1.
    const QModelIndex index = indexAt(viewport()->mapFromGlobal(event->globalPos()));
    ShowMenu(index.isValid() ? index.column() : -1, false, event->globalPos());
}

void CTicketGrid::OnMenuCommand(int col, int item)
{
    switch (item) {
    case kSortAscending:
    case kSortDescending:
        SortColumn(col, item == kSortAscending);
        break;
    case kAddColumn: {
        CTicketDataSource* source = Source();
        if (!source)
            break;
        // Holds back painting until the column is inserted, sized, moved and spanned, so the steps
        // in between do not show.
        setUpdatesEnabled(false);
        const int added = source->InsertColumn();
        setColumnWidth(added, 20);
        QHeaderView* header = horizontalHeader();
        // The new column takes the clicked column's place, never the first one's.
        const int at = std::max(1, header->visualIndex(col));
        // Stops OnSectionMoved from treating this move as a user's drag.
        m_bMovingBack = true;
        header->moveSection(header->visualIndex(added), at);
        m_bMovingBack = false;
        ResetSpans(*source);
        setUpdatesEnabled(true);
        break;
    }
    case kRemoveColumn:
        // The checks run from left to right: the first displayed column is refused before
        // DeleteColumn is called, and the spans are rebuilt after a column has really gone.
        if (CTicketDataSource* source = Source();
            source && horizontalHeader()->visualIndex(col) > 0 && source->DeleteColumn(col))
            ResetSpans(*source);
        break;
    case kEditColumn:
        EditColumn(col);
        break;
    case kTipsOn:
        m_bTipsOff = 0;
        break;
    case kTipsOff:
        m_bTipsOff = 1;
        break;
    case kBestFit:
        resizeColumnToContents(col);
        break;
    case kFitToWindow:
        FitToWindow();
        viewport()->update();
        break;
    case kRefreshView:
        ReloadView();
        viewport()->update();
        break;
    case kEditView:
    case kPrintView:
    case kGraphView:
    case kAddTab:
    case kRemoveTab:
    case kSelectViewForTab:
        // The main frame's commands of the same name.
        if (g_pMainFrame)
            if (QAction* action = g_pMainFrame->Bars().Action(item))
                action->trigger();
        break;
    default:
        break;
    }
}

// The dialog works on a copy of the descriptor. Cancelling drops the copy and leaves the column
// untouched; OK hands it to SetColumn, which looks up the field and remakes the cells.
void CTicketGrid::EditColumn(int col)
{
    CTicketDataSource* source = Source();
    if (!source || !source->Column(col))
        return;
    GridColumn column = *source->Column(col);
    CColumnOptionsDlg dialog(this);
    dialog.m_pColumn = &column;
    if (dialog.DoModal() != IDOK)
        return;
    source->SetColumn(col, column);
    viewport()->update();
}

// Reporting the tool tip event as handled keeps the base class from showing a tip; other events
// pass through unchanged.
bool CTicketGrid::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && m_bTipsOff)
        return true;
    return QTableView::viewportEvent(event);
}
