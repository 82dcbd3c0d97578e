/*
 * Shows and edits the import lines as a table. m_data holds the columns, the rows and the state of
 * the cells; the model, side header and delegate keep no data and ask the grid for texts, colours
 * and widths. Edits, skips and menu commands change m_data, tell the model and withdraw the
 * validation, which a passing Validate grants again. The cells and cellInfo of a row match
 * m_data.columns index by index, and so does m_longest, so a column change must touch them all.
 * The dialogs at the end supply the menu commands with a field, a location ID or a date format.
 */
#include "CImportGrid.h"

#include "CSelectLocationDlg.h"
#include "Cp1252.h"
#include "ExchangeDialogs.h"
#include "ExchangeFormat.h"
#include "Paths.h"
#include "PeopleTables.h"
#include "SystemSettings.h"
#include "UiHost.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>

#include <algorithm>
#include <fstream>

// The layout last chosen in CDateFormatDlg, 1 to 8 in the order of its buttons; it starts at -1,
// before a choice was made.
int g_nImportDateFormat = -1;

namespace qv::overseer {

using qv::os::FromCp1252;
using qv::os::ToCp1252;

namespace {

const QColor kWhite(255, 255, 255);
const QColor kSkippedGrey(128, 128, 128);
const QColor kFailedRed(255, 196, 196);
const QColor kSkipColumnGrey(196, 196, 196);
const QColor kFromDatabaseBlue(230, 230, 255);
const QColor kUnmatchedRed(255, 32, 32);

constexpr int kSideWidth = 50;
// With kNewWidth taken off, 80 leaves 40 for the row number.
constexpr int kSideWidthValidated = 80;
constexpr int kNewWidth = 40;
constexpr int kRowHeight = 18;

// Row 0 means a column without a field, so the callers test for 0 first. A row outside the table
// makes at() throw.
const ImportField& FieldRow(int row)
{
    return ImportFieldTable().at(static_cast<size_t>(row));
}

// Gives the width in pixels from the longest text and the heading, whichever needs more. A longest
// text of 10 gives 8 * 10 + 5 = 85, one of 3 gives 43 and one of 20 gives 125; but a heading of 18
// characters needs 149 and wins over all three.
int ColumnWidth(int longest, const QString& heading)
{
    const int width = longest > 15 ? 125 : longest < 5 ? 43 : 8 * longest + 5;
    return std::max(width, 8 * static_cast<int>(heading.size()) + 5);
}

} // namespace

// ---- the model over the grid's data

class CImportGridModel : public QAbstractTableModel
{
public:
    explicit CImportGridModel(CImportGrid* grid) : QAbstractTableModel(grid), m_grid(grid) { }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // Qt asks this for cells too. A cell has no children, and answering with the row count
        // would make the table look like a tree.
        return parent.isValid() ? 0 : m_grid->Rows();
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : m_grid->Columns();
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            // The grid's methods take the column before the row, the reverse of index(row,
            // column). Both are int, so the compiler does not notice a swap.
            return m_grid->CellText(index.column(), index.row());
        case Qt::BackgroundRole:
            return m_grid->CellColour(index.column(), index.row());
        case Qt::ToolTipRole: {
            const QString hint = m_grid->GetHint(index.column(), index.row());
            // An empty QVariant means no tip at all.
            return hint.isEmpty() ? QVariant() : QVariant(hint);
        }
        default:
            return {};
        }
    }
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (!index.isValid() || role != Qt::EditRole)
            return false;
        // False for a text that is too long, in which case the cell keeps its old text.
        return m_grid->FinishEdit(index.column(), index.row(), value.toString(), false);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal) {
            if (role == Qt::DisplayRole)
                return m_grid->ColumnHeading(section);
            if (role == Qt::ForegroundRole)
                return m_grid->HeadingTextColour(section);
        } else if (role == Qt::DisplayRole) {
            return m_grid->RowHeading(section);
        }
        return {};
    }
    // Makes the views forget their state and ask for everything again, as is needed when the
    // number of rows or columns has changed. The current cell is lost with it.
    void Reset()
    {
        beginResetModel();
        endResetModel();
    }
    void RowHeadingsChanged()
    {
        // Without rows the last section would be -1, which is no valid range to announce.
        if (rowCount() > 0)
            Q_EMIT headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
    }
    void CellsChanged()
    {
        if (rowCount() > 0 && columnCount() > 0)
            Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }

private:
    CImportGrid* m_grid;
};

// ---- the side heading: the row number or "Skip", and after a validation "NEW"

class CImportSideHeader : public QHeaderView
{
public:
    explicit CImportSideHeader(CImportGrid* grid) : QHeaderView(Qt::Vertical, grid), m_grid(grid)
    {
        setSectionResizeMode(QHeaderView::Fixed);
        setDefaultSectionSize(kRowHeight);
        setMinimumSectionSize(kRowHeight);
        setDefaultAlignment(Qt::AlignCenter);
        setSectionsClickable(true);
        setContextMenuPolicy(Qt::CustomContextMenu);
    }
    // The table takes the width of its side heading from here, so a change of SideHeadingWidth
    // shows after updateGeometry, which Refresh calls.
    QSize sizeHint() const override
    {
        return {m_grid->SideHeadingWidth(), QHeaderView::sizeHint().height()};
    }

protected:
    // Splits the section in two once a validation has run. With a width of 80 and 40 for the right
    // part, the base class paints the number in pixels 0 to 39, and "NEW" or a blank goes into 40
    // to 79. Before that the right part is 0 wide and the base class paints the whole section.
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        const int newWidth = m_grid->NewColumnWidth();
        QRect first = rect;
        first.setWidth(rect.width() - newWidth);
        painter->save();
        QHeaderView::paintSection(painter, first, logicalIndex);
        painter->restore();
        if (newWidth <= 0)
            return;
        const QRect second(first.right() + 1, rect.top(), newWidth, rect.height());
        painter->save();
        painter->fillRect(second, m_grid->NewHeadingColour(logicalIndex));
        painter->setPen(palette().color(QPalette::Mid));
        painter->drawLine(second.topLeft(), second.bottomLeft());
        painter->drawLine(second.bottomLeft(), second.bottomRight());
        painter->setPen(palette().color(QPalette::ButtonText));
        painter->drawText(second, Qt::AlignCenter, m_grid->NewHeading(logicalIndex));
        painter->restore();
    }

private:
    CImportGrid* m_grid;
};

// ---- the cell editor: an over-long text keeps the editor open

namespace {

class CImportCellDelegate : public QStyledItemDelegate
{
public:
    explicit CImportCellDelegate(CImportGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) { }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        // Opening the editor already withdraws the validation, so Import is hidden while a text is
        // being changed, even if the edit is then cancelled.
        m_grid->StartEdit(index.column(), index.row());
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

protected:
    // Catches the ways in which an edit would be committed, before the base class sees them. If
    // the text fits, the event passes on and the base class commits through setData; if not, it is
    // swallowed here and the editor stays open with the text.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* editor = qobject_cast<QLineEdit*>(object);
        const QModelIndex index = m_grid->currentIndex();
        if (editor && index.isValid()) {
            const int key
                = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event)->key() : 0;
            const bool commitKey = key == Qt::Key_Return || key == Qt::Key_Enter
                || key == Qt::Key_Tab || key == Qt::Key_Backtab;
            if (commitKey) {
                if (!m_grid->EditFits(index.column(), editor->text())) {
                    // Called for its message box: the text is known not to fit, so nothing is
                    // stored.
                    m_grid->FinishEdit(index.column(), index.row(), editor->text(), false);
                    return true;
                }
            } else if (event->type() == QEvent::FocusOut
                       && !m_grid->EditFits(index.column(), editor->text())) {
                // The box that explains it takes the focus; the editor stays.
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    CImportGrid* m_grid;
};

} // namespace

// ---- the grid

CImportGrid::CImportGrid(QWidget* parent) : QTableView(parent)
{
    setObjectName(QStringLiteral("importGrid"));
    m_pModel = new CImportGridModel(this);
    m_pSide = new CImportSideHeader(this);
    setVerticalHeader(m_pSide);
    setModel(m_pModel);
    // A view does not own its delegate; the grid, given as the parent, deletes it.
    setItemDelegate(new CImportCellDelegate(this));
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Qt's own sorting would go through the model's sort(), which is not implemented here.
    // SortColumn orders the rows instead, on a double click.
    setSortingEnabled(false);
    QHeaderView* top = horizontalHeader();
    top->setSectionsClickable(true);
    top->setSectionResizeMode(QHeaderView::Interactive);
    top->setContextMenuPolicy(Qt::CustomContextMenu);
    top->setHighlightSections(false);
    // A left click on a heading only redraws: it neither selects the column nor turns the
    // sort arrow, which follows the last double click.
    disconnect(top, &QHeaderView::sectionPressed, this, &QTableView::selectColumn);
    connect(top, &QHeaderView::sectionClicked, this, [this] {
        if (m_nSortColumn >= 0)
            horizontalHeader()->setSortIndicator(
                m_nSortColumn, m_bSortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
        viewport()->update();
    });
    connect(top, &QHeaderView::sectionDoubleClicked, this, &CImportGrid::SortColumn);
    connect(top, &QHeaderView::customContextMenuRequested, this, [this](const QPoint& pos) {
        const int col = horizontalHeader()->logicalIndexAt(pos);
        // A row of -1 marks a heading menu, and OnMenuCommand's cell test fails on it.
        if (col >= 0)
            ShowMenu(horizontalHeader()->mapToGlobal(pos), col, -1, Section::TopHeading);
    });
    // Qt reports one request per click, so each right click toggles once.
    connect(m_pSide, &QHeaderView::customContextMenuRequested, this, [this](const QPoint& pos) {
        const int row = m_pSide->logicalIndexAt(pos);
        if (row >= 0)
            ToggleSkip(row);
    });
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    setFont(font);
    top->setFont(font);
    m_pSide->setFont(font);
    top->setFixedHeight(kRowHeight + 4);
}

CImportGrid::~CImportGrid() = default;

// Replaces the whole content with the lines of a file. The sort arrow and the "NEW" column belong
// to the previous content and are switched off.
void CImportGrid::Setup(const ImportFile& file, int set)
{
    m_data.Setup(file, set);
    m_longest.assign(m_data.columns.size(), 0);
    // The file's statistics cover kMaxImportColumns columns; any beyond that keep 0 and get their
    // width from the heading.
    for (size_t c = 0; c < m_longest.size() && c < kMaxImportColumns; ++c)
        m_longest[c] = file.stats.nLongest[c];
    m_bShowNew = false;
    m_nSortColumn = -1;
    horizontalHeader()->setSortIndicatorShown(false);
    Refresh();
    // Has to follow Refresh, since the header must know the new columns before their widths can be
    // set.
    SetColumnWidths(0);
    RenumberRows();
    // Refresh dropped the current cell, so it is set after it. An empty grid has no cell to
    // choose.
    if (Rows() > 0 && Columns() > 0)
        setCurrentIndex(m_pModel->index(0, 0));
    MarkNotValidated();
}

// The reference points into the row vector, so it must not be kept across a sort or a deletion of
// rows.
ImportRowInfo& CImportGrid::GetRowInfo(int row)
{
    return m_data.rows.at(static_cast<size_t>(row)).info;
}

ImportColumnInfo& CImportGrid::GetColumnInfo(int col)
{
    return m_data.columns.at(static_cast<size_t>(col));
}

ImportCellInfo& CImportGrid::GetCellInfo(int col, int row)
{
    return m_data.rows.at(static_cast<size_t>(row)).cellInfo.at(static_cast<size_t>(col));
}

QString CImportGrid::CellText(int col, int row) const
{
    // Cells are stored as code page 1252 bytes, the form in which they are read, sorted, measured
    // and saved, and become QString for display.
    return FromCp1252(m_data.rows.at(static_cast<size_t>(row)).cells.at(static_cast<size_t>(col)));
}

QString CImportGrid::ColumnHeading(int col) const
{
    const ImportColumnInfo& column = m_data.columns.at(static_cast<size_t>(col));
    // An assigned field wins over bUnmatched. "Error" remains for a name that found no field,
    // "Skip" for a column without one.
    if (column.nField != 0)
        return FromCp1252(FieldRow(column.nField).szCaption);
    return column.bUnmatched ? QStringLiteral("Error") : QStringLiteral("Skip");
}

QString CImportGrid::RowHeading(int row) const
{
    const ImportRowInfo& info = m_data.rows.at(static_cast<size_t>(row)).info;
    if (info.bSkip || info.nKind != kLineData)
        return QStringLiteral("Skip");
    // The number is the present position counted from 1, not a property of the line: after a sort
    // the first row is again 1.
    return QString::number(row + 1);
}

QString CImportGrid::NewHeading(int row) const
{
    if (!m_bShowNew)
        return {};
    // A record number of -1 marks a line without an existing record. Before the first validation
    // that says nothing yet, so the heading stays blank.
    return m_data.rows.at(static_cast<size_t>(row)).info.nRecNo == -1 ? QStringLiteral("NEW")
                                                                      : QString();
}

QColor CImportGrid::CellColour(int col, int row) const
{
    const ImportGridRow& line = m_data.rows.at(static_cast<size_t>(row));
    // The row's skip flag is tested before the shade of the cell, so a skipped row is grey
    // whatever its cells carry.
    if (line.info.bSkip)
        return kSkippedGrey;
    switch (line.cellInfo.at(static_cast<size_t>(col)).shade) {
    case ImportShade::Skipped:
        return kSkippedGrey;
    case ImportShade::Failed:
        return kFailedRed;
    case ImportShade::SkipColumn:
        return kSkipColumnGrey;
    case ImportShade::FromDatabase:
        return kFromDatabaseBlue;
    case ImportShade::Plain:
        break;
    }
    return kWhite;
}

QColor CImportGrid::HeadingTextColour(int col) const
{
    const ImportColumnInfo& column = m_data.columns.at(static_cast<size_t>(col));
    return column.nField == 0 && column.bUnmatched ? kUnmatchedRed : QColor(Qt::black);
}

QColor CImportGrid::NewHeadingColour(int row) const
{
    if (m_data.rows.at(static_cast<size_t>(row)).info.bFailed)
        return kFailedRed;
    return palette().color(QPalette::Button);
}

int CImportGrid::SideHeadingWidth() const
{
    return m_bShowNew ? kSideWidthValidated : kSideWidth;
}

int CImportGrid::NewColumnWidth() const
{
    return m_bShowNew ? kNewWidth : 0;
}

// The geometry is updated as well as the model because the side heading may just have grown from
// 50 to 80 pixels.
void CImportGrid::Refresh()
{
    m_pModel->Reset();
    m_pSide->updateGeometry();
    updateGeometries();
    viewport()->update();
}

void CImportGrid::SetColumnWidths(int from)
{
    // A validation can add columns that m_longest does not know. They get 0, so their heading or
    // the minimum of 43 decides the width.
    m_longest.resize(m_data.columns.size(), 0);
    for (int c = from; c < Columns(); ++c)
        setColumnWidth(c, ColumnWidth(m_longest[static_cast<size_t>(c)], ColumnHeading(c)));
}

// Stores the text and redraws the cell, nothing more. The shade, the validation and the column
// width are left to the caller.
void CImportGrid::SetCellText(int col, int row, const std::string& text)
{
    m_data.rows.at(static_cast<size_t>(row)).cells.at(static_cast<size_t>(col)) = text;
    const QModelIndex index = m_pModel->index(row, col);
    Q_EMIT m_pModel->dataChanged(index, index);
}

void CImportGrid::RenumberRows()
{
    m_pModel->RowHeadingsChanged();
    m_pSide->viewport()->update();
}

// The data and the signal must change together: the data gates the import itself, the signal
// switches the dialog's buttons.
void CImportGrid::MarkNotValidated()
{
    m_data.MarkNotValidated();
    Q_EMIT ValidationChanged(false);
}

void CImportGrid::MarkValidated()
{
    m_data.bValidated = 1;
    Q_EMIT ValidationChanged(true);
}

// Checks all lines and shows the outcome in colours and side headings. Returns non-zero if the
// lines passed.
int CImportGrid::Validate()
{
    m_bShowNew = true;
    const int before = Columns();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int passed = m_data.Validate();
    QApplication::restoreOverrideCursor();
    Refresh();
    // Starts at the old column count, so widths are worked out for newly added columns and not for
    // those that were there before.
    SetColumnWidths(before);
    if (m_data.nAddedColumns > 0)
        AfxMessageBox(QString::fromLatin1(kAddedColumnsMessage), MB_ICONINFORMATION);
    if (passed)
        MarkValidated();
    else
        MarkNotValidated();
    return passed;
}

void CImportGrid::ToggleSkip(int row)
{
    if (row < 0 || row >= Rows())
        return;
    ImportGridRow& line = m_data.rows[static_cast<size_t>(row)];
    // A line that is not data stays skipped for good; its heading says "Skip" whatever the flag
    // is.
    if (line.info.nKind != kLineData)
        return;
    line.info.bSkip = line.info.bSkip ? 0 : 1;
    // Taking a row back in gives plain cells, not the colours it had before. The next validation
    // works them out afresh.
    for (ImportCellInfo& cell : line.cellInfo)
        cell.shade = line.info.bSkip ? ImportShade::Skipped : ImportShade::Plain;
    m_pModel->CellsChanged();
    RenumberRows();
    MarkNotValidated();
}

// The first double click on a column sorts it ascending and each further one turns the direction.
// Whole rows move, so the skip flags, record numbers and shades stay with their lines, and the
// validation is kept.
void CImportGrid::SortColumn(int col)
{
    if (col < 0 || col >= Columns())
        return;
    if (col != m_nSortColumn) {
        m_nSortColumn = col;
        m_bSortAscending = true;
    } else {
        m_bSortAscending = !m_bSortAscending;
    }
    const size_t c = static_cast<size_t>(col);
    const bool ascending = m_bSortAscending;
    // Bytes as stored (std::string compares them unsigned); an empty cell after any text in
    // both directions; equal cells keep their order.
    std::stable_sort(m_data.rows.begin(), m_data.rows.end(),
                     [c, ascending](const ImportGridRow& a, const ImportGridRow& b) {
                         const std::string& left = a.cells[c];
                         const std::string& right = b.cells[c];
                         // True when just the right cell is empty. Two empty cells compare as
                         // equal, which std::stable_sort needs for a consistent order. From "B",
                         // "", "A" this gives A, B, empty when ascending and B, A, empty when
                         // descending.
                         if (left.empty() || right.empty())
                             return !left.empty() && right.empty();
                         return ascending ? left < right : right < left;
                     });
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(col, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    Refresh();
}

void CImportGrid::StartEdit(int, int)
{
    MarkNotValidated();
}

// The limit counts code page 1252 bytes, as stored. For a field with nMaxLen 30, a text of 30
// bytes fits and one of 31 does not; a column without a field has no limit.
bool CImportGrid::EditFits(int col, const QString& text) const
{
    const int field = GetColumnField(col);
    return field == 0 || static_cast<int>(ToCp1252(text).size()) <= FieldRow(field).nMaxLen;
}

// Ends an edit and reports whether the editor may close. A cancelled edit changes nothing and
// counts as done; a text that is too long brings up a box and returns false.
bool CImportGrid::FinishEdit(int col, int row, const QString& text, bool cancelled)
{
    if (cancelled)
        return true;
    if (!EditFits(col, text)) {
        MessageBox(this,
                   QStringLiteral("Edited field exceeds allowed length.\nHit ESC to cancel edit."),
                   QStringLiteral("Input error"), MB_ICONEXCLAMATION);
        return false;
    }
    // The old colour judged the old text, so it goes when the text is replaced.
    GetCellInfo(col, row).shade = ImportShade::Plain;
    SetCellText(col, row, ToCp1252(text));
    MarkNotValidated();
    return true;
}

QString CImportGrid::GetHint(int col, int row) const
{
    const ImportGridRow& line = m_data.rows.at(static_cast<size_t>(row));
    const uint32_t bits = line.cellInfo.at(static_cast<size_t>(col)).nError;
    if (!bits)
        return {};
    const int field = GetColumnField(col);
    // A column without a field has no table row to take the length from, so 0 is passed.
    return FromCp1252(ImportErrorHint(bits, field ? FieldRow(field).nMaxLen : 0));
}

// Builds the entries that suit the place of the click; an id of 0 stands for a separator. The list
// is empty for a column outside the grid, and ShowMenu then shows no menu. That check also lets
// the column commands in OnMenuCommand use col without testing it again.
std::vector<CImportGrid::MenuEntry> CImportGrid::OnMenuStart(int col, int, Section section) const
{
    std::vector<MenuEntry> items;
    if (col < 0 || col >= Columns())
        return items;
    const int field = GetColumnField(col);
    if (section == Section::Cell) {
        items = {{ID_EDIT, QStringLiteral("Edit this item")},
                 {ID_CUT, QStringLiteral("Cut this item")},
                 {ID_COPY, QStringLiteral("Copy this item")},
                 {ID_PASTE, QStringLiteral("Paste here")},
                 {ID_PASTE_BLANKS, QStringLiteral("Paste in all blank cells in this column")},
                 {0, {}},
                 {ID_DELETE_SKIPPED, QStringLiteral("Delete skipped records")}};
        // The location entries appear for a column whose field is looked up among the locations;
        // both put a location ID into the cell.
        if (field != 0 && FieldRow(field).chLookup == 'L') {
            items.push_back({0, {}});
            items.push_back({ID_SELECT_LOCATION, QStringLiteral("Select an existing location")});
            items.push_back({ID_NEW_LOCATION, QStringLiteral("Create a new location")});
        }
    } else if (section == Section::TopHeading) {
        items
            = {{ID_SELECT_CONTENTS, QStringLiteral("Select column contents")},
               {0, {}},
               {ID_INSERT_COLUMN, QStringLiteral("Insert new column")},
               {ID_DELETE_COLUMN, QStringLiteral("Delete this column")},
               {0, {}},
               {ID_POPULATE, QStringLiteral("Populate blank cells in this column from Database")}};
        if (field != 0 && FieldRow(field).chType == 'D') {
            items.push_back({0, {}});
            items.push_back(
                {ID_REFORMAT_DATES, QStringLiteral("Reformat the dates in this column")});
        }
    }
    return items;
}

void CImportGrid::contextMenuEvent(QContextMenuEvent* event)
{
    const QModelIndex index = indexAt(viewport()->mapFrom(this, event->pos()));
    if (!index.isValid())
        return;
    setCurrentIndex(index);
    ShowMenu(event->globalPos(), index.column(), index.row(), Section::Cell);
}

void CImportGrid::ShowMenu(const QPoint& global, int col, int row, Section section)
{
    const std::vector<MenuEntry> items = OnMenuStart(col, row, section);
    if (items.empty())
        return;
    QMenu menu(this);
    for (const MenuEntry& entry : items) {
        if (entry.id == 0)
            menu.addSeparator();
        else
            menu.addAction(entry.text)->setData(entry.id);
    }
    // exec returns null if the menu is closed without a choice, and then the validation is left
    // alone.
    if (QAction* chosen = menu.exec(global))
        OnMenuCommand(col, row, section, chosen->data().toInt());
}

bool CImportGrid::PasteInto(int col, int row)
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime || !mime->hasText())
        return false;
    QString text = mime->text();
    // Text copied from a spreadsheet or an editor often ends in a line break, so "ABC\r\n" is
    // stored as "ABC". Breaks inside the text stay.
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    GetCellInfo(col, row).shade = ImportShade::Plain;
    SetCellText(col, row, ToCp1252(text));
    return true;
}

// Puts an empty column without a field in front of col. The columns, the lengths and both vectors
// of every row grow at the same position; missing one would shift texts against their fields.
void CImportGrid::InsertColumn(int col)
{
    const size_t c = static_cast<size_t>(col);
    m_data.columns.insert(m_data.columns.begin() + col, ImportColumnInfo {});
    m_longest.insert(m_longest.begin() + col, 0);
    for (ImportGridRow& row : m_data.rows) {
        row.cells.insert(row.cells.begin() + static_cast<std::ptrdiff_t>(c), std::string());
        row.cellInfo.insert(row.cellInfo.begin() + static_cast<std::ptrdiff_t>(c),
                            ImportCellInfo {});
    }
    // The remembered sort column is an index, and may now point at another column. Clearing it
    // also makes the next double click sort ascending.
    m_nSortColumn = -1;
    horizontalHeader()->setSortIndicatorShown(false);
    Refresh();
    SetColumnWidths(0);
}

void CImportGrid::DeleteColumn(int col)
{
    const auto c = static_cast<std::ptrdiff_t>(col);
    // The same four containers as in InsertColumn shrink together here.
    m_data.columns.erase(m_data.columns.begin() + c);
    m_longest.erase(m_longest.begin() + c);
    for (ImportGridRow& row : m_data.rows) {
        row.cells.erase(row.cells.begin() + c);
        row.cellInfo.erase(row.cellInfo.begin() + c);
    }
    m_nSortColumn = -1;
    horizontalHeader()->setSortIndicatorShown(false);
    Refresh();
    SetColumnWidths(0);
}

void CImportGrid::DeleteSkippedRows()
{
    // Lines that are not data go too, though their skip flag may be clear, because they are headed
    // "Skip" like the others.
    std::erase_if(m_data.rows, [](const ImportGridRow& row) {
        return row.info.bSkip || row.info.nKind != kLineData;
    });
    Refresh();
}

// Carries out a chosen entry for cell and heading menus alike. Commands on a single cell test cell
// first; the column commands need col alone.
void CImportGrid::OnMenuCommand(int col, int row, Section, int item)
{
    const bool cell = row >= 0 && row < Rows() && col >= 0 && col < Columns();
    const QString noClipboard = QStringLiteral("Error-No contents in the clipboard");
    switch (item) {
    case ID_EDIT:
        if (cell) {
            setCurrentIndex(m_pModel->index(row, col));
            edit(currentIndex());
        }
        break;
    case ID_CUT:
    case ID_COPY:
        if (cell) {
            // Cut and Copy share this step, and Cut then empties the cell.
            QGuiApplication::clipboard()->setText(CellText(col, row));
            if (item == ID_CUT)
                SetCellText(col, row, {});
        }
        break;
    case ID_PASTE:
        if (cell && !PasteInto(col, row))
            AfxMessageBox(noClipboard, MB_ICONSTOP);
        break;
    case ID_PASTE_BLANKS: {
        const QModelIndex remembered = currentIndex();
        for (int r = 0; r < Rows(); ++r) {
            const ImportGridRow& line = m_data.rows[static_cast<size_t>(r)];
            // Skipped lines keep their blanks, since they are neither validated for import nor
            // saved.
            if (line.info.bSkip || line.info.nKind != kLineData)
                continue;
            if (!line.cells[static_cast<size_t>(col)].empty())
                continue;
            if (!PasteInto(col, r)) {
                AfxMessageBox(noClipboard, MB_ICONSTOP);
                // Leaves the loop, not the switch: the clipboard would fail for every further row
                // too, and one message is enough.
                break;
            }
        }
        setCurrentIndex(remembered);
        break;
    }
    case ID_DELETE_SKIPPED:
        DeleteSkippedRows();
        RenumberRows();
        break;
    case ID_SELECT_LOCATION:
        if (cell) {
            CSelectLocationDlg dialog(this);
            if (dialog.DoModal() == IDOK)
                SetCellText(col, row, ToCp1252(dialog.m_szLocationId));
        }
        break;
    case ID_NEW_LOCATION:
        if (cell) {
            // The cell's text becomes the proposal for the new ID, cut to the 30 characters that
            // the dialog accepts.
            const std::string text
                = m_data.rows[static_cast<size_t>(row)].cells[static_cast<size_t>(col)];
            CNewLocationDlg dialog(FromCp1252(text.substr(0, 30)), this);
            if (dialog.DoModal() == IDOK)
                SetCellText(col, row, ToCp1252(dialog.m_strLocationId));
        }
        break;
    case ID_SELECT_CONTENTS: {
        CFieldSelectDlg dialog(m_data.nSet, GetColumnField(col), this);
        if (dialog.DoModal() == IDOK) {
            GetColumnInfo(col) = {dialog.m_nRow, 0};
            // The cell texts are unchanged by a new field, so redrawing this one heading is
            // enough.
            Q_EMIT m_pModel->headerDataChanged(Qt::Horizontal, col, col);
        }
        break;
    }
    case ID_INSERT_COLUMN:
        InsertColumn(col);
        break;
    case ID_DELETE_COLUMN:
        DeleteColumn(col);
        break;
    case ID_REFORMAT_DATES: {
        CDateFormatDlg dialog(this);
        if (dialog.DoModal() == IDOK) {
            // OK has just set the global to a value from 1 to 8, so the initial -1 does not get
            // here.
            m_data.ReformatDateColumn(col, g_nImportDateFormat);
            Refresh();
        }
        break;
    }
    case ID_POPULATE:
        m_data.PopulateColumnFromDatabase(col);
        Refresh();
        break;
    default:
        break;
    }
    // Reached by every command, even Copy or a dialog that was cancelled, so any chosen entry
    // calls for a new validation.
    MarkNotValidated();
}

// Writes the grid as an exchange file: the set line, the field names, then one line for each kept
// row in the order now shown. Returns 1 if written, 0 if cancelled or failed. It does not ask for
// a validation first, so unfinished work can be saved and read in again.
int CImportGrid::SaveAs()
{
    const QString path = WithDefaultExtension(qv::ui::AskSaveFileName(
        this, QStringLiteral("Save As"), QString(), QString::fromLatin1(kExchangeFileFilter)));
    if (path.isEmpty())
        return 0;
    // Binary mode keeps the explicit "\r\n" as it is; text mode on Windows would turn it into
    // "\r\r\n".
    std::ofstream out(qv::os::HostPath(path.toStdString()), std::ios::binary | std::ios::trunc);
    if (!out) {
        AfxMessageBox(QStringLiteral("Unable to create the file %1").arg(path), MB_ICONSTOP);
        return 0;
    }
    // Indexes of the columns that have a field. Names and values both follow this list, so the
    // n-th value in a line belongs to the n-th name. With fields in columns 0 and 2 and none in 1,
    // it holds 0 and 2.
    std::vector<size_t> kept;
    std::string names;
    for (size_t c = 0; c < m_data.columns.size(); ++c) {
        if (m_data.columns[c].nField == 0)
            continue;
        kept.push_back(c);
        AppendExchangeValue(names, FieldRow(m_data.columns[c].nField).szCaption, false);
    }
    out << "Set=" << ExchangeSetCode(m_data.nSet) << "\r\n"
        << "FldNames=" << names << "\r\n";
    for (const ImportGridRow& row : m_data.rows) {
        if (row.info.bSkip || row.info.nKind != kLineData)
            continue;
        std::string line;
        for (size_t c : kept)
            AppendExchangeValue(line, row.cells[c], false);
        out << line << "\r\n";
    }
    // Closing flushes the buffer, so a full disk may show up only here. The stream is therefore
    // tested after the close and before success is reported.
    out.close();
    if (!out) {
        AfxMessageBox(QStringLiteral("Unable to write the file %1").arg(path), MB_ICONSTOP);
        return 0;
    }
    AfxMessageBox(QStringLiteral("File written successfully!"), MB_ICONINFORMATION);
    return 1;
}

// ---- Field Select

CFieldSelectDlg::CFieldSelectDlg(int set, int currentRow, QWidget* parent)
    : CDialog(parent, 150, 160), m_nRow(currentRow), m_nSet(set)
{
    setWindowTitle(QStringLiteral("Field Select"));
    AddControl<QListWidget>(IDC_FIELDS, 7, 7, 136, 125);
    AddButton(IDOK, QStringLiteral("OK"), 29, 139, 54, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 89, 139, 54, 14);
    connect(Item<QListWidget>(IDC_FIELDS), &QListWidget::itemDoubleClicked, this,
            [this] { OnOK(); });
}

bool CFieldSelectDlg::OnInitDialog()
{
    auto* list = Item<QListWidget>(IDC_FIELDS);
    auto* skip = new QListWidgetItem(QStringLiteral("Skip"), list);
    skip->setData(Qt::UserRole, 0);
    // "Skip" is the choice unless the loop below meets the current row in this set.
    list->setCurrentItem(skip);
    const auto& table = ImportFieldTable();
    for (size_t i = 1; i < table.size() && table[i].nSet != kSetEnd; ++i) {
        if (table[i].nSet != m_nSet)
            continue;
        auto* item = new QListWidgetItem(FromCp1252(table[i].szCaption), list);
        // The list shows one set, so its positions differ from the table's. The item carries the
        // table index: the second entry of the list may well stand for table row 40.
        item->setData(Qt::UserRole, static_cast<int>(i));
        if (static_cast<int>(i) == m_nRow)
            list->setCurrentItem(item);
    }
    return true;
}

void CFieldSelectDlg::OnOK()
{
    QListWidgetItem* item = Item<QListWidget>(IDC_FIELDS)->currentItem();
    // Without a current item the result is 0, the same as "Skip".
    m_nRow = item ? item->data(Qt::UserRole).toInt() : 0;
    EndDialog(IDOK);
}

// ---- Create new location

CNewLocationDlg::CNewLocationDlg(const QString& proposed, QWidget* parent)
    : CDialog(parent, 220, 90)
{
    setWindowTitle(QStringLiteral("Create new location"));
    auto* text = AddStatic(QStringLiteral("Enter the location ID for the new location. This will "
                                          "create a new skeleton location record in the database."),
                           7, 7, 206, 24);
    text->setWordWrap(true);
    auto* edit = AddControl<QLineEdit>(IDC_LOCATION_ID, 7, 34, 150, 12);
    edit->setMaxLength(30);
    edit->setText(proposed.left(30));
    AddStatic(QStringLiteral("Location ID size is limited to 30 characters"), 7, 50, 206, 8);
    AddButton(IDOK, QStringLiteral("OK"), 39, 69, 54, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 99, 69, 54, 14);
    AddButton(IDC_HELP, QStringLiteral("Help"), 159, 69, 54, 14);
    connect(Item<QPushButton>(IDC_HELP), &QPushButton::clicked, this,
            [this] { ShowExchangeHelp(this, 12057, "lHelp_SUPER_NewLocation"); });
}

// Adds a minimal location record and hands its ID to the caller. A duplicate or a failed append
// leaves the dialog open, with m_strLocationId untouched.
void CNewLocationDlg::OnOK()
{
    const std::string id = ToCp1252(GetDlgItemText(IDC_LOCATION_ID)).substr(0, 30);
    CBLoc& locations = g_CBLoc();
    if (locations.FindID(id) == 1) {
        AfxMessageBox(QStringLiteral("Location is already on file"), MB_ICONSTOP);
        return;
    }
    CLocationRecord record;
    record.strLocationID = id;
    record.strCompany = id;
    record.strPriority = "3";
    // The first status with a letter becomes the status of the record; if none has one, strStatus
    // keeps the value it was constructed with.
    for (const StatusListEntry& entry : g_SystemSettings.aLocationStatuses) {
        if (entry.cLetter != '\0') {
            const char code[2] = {entry.cLetter, '\0'};
            record.strStatus = code;
            break;
        }
    }
    // AppendRecord returns 0 for success, unlike FindID above, where 1 means found.
    if (locations.AppendRecord(record) != 0) {
        AfxMessageBox(QStringLiteral("Unable to add the location %1").arg(FromCp1252(id)),
                      MB_ICONSTOP);
        return;
    }
    m_strLocationId = FromCp1252(id);
    EndDialog(IDOK);
}

// ---- Date Format

CDateFormatDlg::CDateFormatDlg(QWidget* parent) : CDialog(parent, 200, 120)
{
    setWindowTitle(QStringLiteral("Date Format"));
    auto* text = AddStatic(QStringLiteral("A column containing dates has been included. Please "
                                          "select the date format used."),
                           7, 7, 186, 18);
    text->setWordWrap(true);
    static const char* const kForms[] = {"yyyymmdd", "yyyy/mm/dd", "mmddyyyy", "mm/dd/yyyy",
                                         "yymmdd",   "yy/mm/dd",   "mmddyy",   "mm/dd/yy"};
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 8; ++i) {
        // Two columns of four: button 5 has 5 / 4 = 1 and 5 % 4 = 1, so it stands at x 84 and y
        // 44. The ids run on from IDC_FIRST_FORMAT, which lets OnOK find the format by counting.
        auto* radio = AddControl<QRadioButton>(IDC_FIRST_FORMAT + i, 14 + (i / 4) * 70,
                                               30 + (i % 4) * 14, 64, 10);
        radio->setText(QString::fromLatin1(kForms[i]));
        group->addButton(radio, IDC_FIRST_FORMAT + i);
    }
    AddButton(IDOK, QStringLiteral("OK"), 79, 99, 54, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 139, 99, 54, 14);
}

bool CDateFormatDlg::OnInitDialog()
{
    // The first format is preset on each opening; the last choice is not carried over.
    CheckDlgButton(IDC_FIRST_FORMAT, BST_CHECKED);
    return true;
}

void CDateFormatDlg::OnOK()
{
    for (int i = 0; i < 8; ++i)
        if (IsDlgButtonChecked(IDC_FIRST_FORMAT + i))
            g_nImportDateFormat = i + 1;
    EndDialog(IDOK);
}

} // namespace qv::overseer
