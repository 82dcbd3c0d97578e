/*
 * Supplies the data of the dialog's lists and paints their cells. The models hold pointers to
 * records they don't own, so a record must leave the model before it is destroyed.
 * CSearchListModel asks the search core for a cell's text whenever a view wants it, while
 * CComponentListModel reads the record's fields itself. The delegate picks the colours and, in the
 * main list, draws a work-load bar in place of text in a technician column that has no search key.
 */
#include "SearchListModel.h"

#include "Cp1252.h"
#include "GdiTypes.h"
#include "TechProfile.h"

#include <QAbstractItemView>
#include <QPainter>

#include <unordered_map>

using qv::os::FromCp1252;

CSearchListModel::CSearchListModel(const CSearchCore& core, QObject* parent)
    : QAbstractTableModel(parent), m_core(core)
{ }

void CSearchListModel::SetColumns(const QStringList& captions)
{
    beginResetModel();
    m_captions = captions;
    endResetModel();
}

// A reset makes attached views drop their selection and current row. Use Reorder to sort rows that
// are already shown.
void CSearchListModel::SetRows(std::vector<SearchRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

// Lets the callback rearrange the rows while persistent indexes follow their entries. The callback
// must only permute: an entry it dropped would be looked up as missing below and get row 0.
void CSearchListModel::Reorder(const std::function<void(std::vector<SearchRow>&)>& reorder)
{
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Read after the signal because selection models create their persistent indexes in answer to
    // it; taken earlier, the list would miss them.
    const QModelIndexList before = persistentIndexList();
    // Row numbers lose their meaning once the callback has run, so each index is remembered by the
    // address of its entry.
    std::vector<const void*> entries;
    entries.reserve(static_cast<size_t>(before.size()));
    for (const QModelIndex& index : before)
        entries.push_back(std::visit([](auto* e) -> const void* { return e; }, RowAt(index.row())));
    reorder(m_rows);
    // Selection and current row follow their entries to the new places.
    if (!before.isEmpty()) {
        // A map from entry to new row avoids a scan of all rows for each index, which would be
        // slow with a large selection.
        std::unordered_map<const void*, int> place;
        place.reserve(m_rows.size());
        for (size_t r = 0; r < m_rows.size(); ++r)
            place[std::visit([](auto* e) -> const void* { return e; }, m_rows[r])]
                = static_cast<int>(r);
        QModelIndexList after;
        after.reserve(before.size());
        // An index at row 0, column 1 whose entry moved to row 2 becomes row 2, column 1; the
        // column is kept.
        for (qsizetype i = 0; i < before.size(); ++i)
            after.push_back(index(place[entries[static_cast<size_t>(i)]], before[i].column()));
        // Has to precede layoutChanged, on which views and selection models read their persistent
        // indexes again.
        changePersistentIndexList(before, after);
    }
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Takes the row out of this list only; the entry stays alive in whatever owns it. A row out of
// range is ignored.
void CSearchListModel::RemoveRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    // The begin and end calls must enclose the erase so that views can move the selection and
    // indexes below the row up by one.
    beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
}

int CSearchListModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a table have no children. Without the test a view
    // could take the table for a tree.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int CSearchListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_captions.size());
}

QVariant CSearchListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    // The text is built anew on each call and not kept here, so a changed entry shows its new
    // values at the next repaint. Record strings are code page 1252 and need converting.
    return FromCp1252(m_core.CellText(RowAt(index.row()), index.column()));
}

QVariant CSearchListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0
        || section >= m_captions.size())
        return {};
    return m_captions[section];
}

CComponentListModel::CComponentListModel(QObject* parent) : QAbstractTableModel(parent) { }

void CComponentListModel::SetColumns(const QStringList& captions)
{
    beginResetModel();
    m_captions = captions;
    endResetModel();
}

// The pointers must not be null, since data() dereferences them unchecked, and must stay valid
// until the next SetRows.
void CComponentListModel::SetRows(std::vector<const CComponentRecord*> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int CComponentListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int CComponentListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_captions.size());
}

QVariant CComponentListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    const CComponentRecord& c = *m_rows[static_cast<size_t>(index.row())];
    // This order fixes what each column shows, so the captions given to SetColumns must follow it:
    // equipment id, description, type, component id, serial number. A sixth or later column stays
    // blank.
    const std::string* fields[] = {&c.strEquipID, &c.strDesc, &c.strType, &c.strCID, &c.strSerNo};
    return index.column() < 5 ? FromCp1252(*fields[index.column()]) : QVariant();
}

QVariant CComponentListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0
        || section >= m_captions.size())
        return {};
    return m_captions[section];
}

namespace {

// A COLORREF keeps red in its lowest byte, the reverse of Qt's packed colour, so the parts are
// passed separately; handing the number over whole would swap red and blue.
QColor FromColorRef(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// The technician's colour for data texts.
QColor DataTextColor(const QPalette& palette)
{
    // Without a loaded profile the view's normal text colour serves.
    return g_pTechProfile ? FromColorRef(g_pTechProfile->crData) : palette.color(QPalette::Text);
}

} // namespace

CSearchRowDelegate::CSearchRowDelegate(const CSearchCore& core, QAbstractItemView* view,
                                       bool mainList)
    : QStyledItemDelegate(view), m_core(core), m_view(view), m_bMainList(mainList)
{ }

// Selection takes precedence over the search column's shade, so a selected row has one background
// across all its columns.
CSearchRowDelegate::CellColors CSearchRowDelegate::ColorsOf(int column, bool selected) const
{
    const QPalette& palette = m_view->palette();
    if (selected) {
        // A list without the focus shows its selection in the button colours.
        if (m_view->hasFocus())
            return {palette.color(QPalette::Active, QPalette::Highlight),
                    palette.color(QPalette::Active, QPalette::HighlightedText)};
        return {palette.color(QPalette::Button), palette.color(QPalette::WindowText)};
    }
    // The search column is looked up at paint time, so changing it takes effect on screen only
    // when the view repaints.
    const QColor background = m_bMainList && column == m_core.m_nSearchBy
        ? QColor(kSearchByShade)
        : palette.color(QPalette::Base);
    return {background, DataTextColor(palette)};
}

// Draws the whole cell itself without calling the base class, so style extras such as a focus
// rectangle don't appear.
void CSearchRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    const CellColors colors = ColorsOf(index.column(), selected);
    const QRect cell = option.rect;
    // The painter is shared by all cells of the view. Saving and restoring keeps this cell's clip,
    // pen and font from leaking into the next, and the clip stops long text from running into the
    // neighbouring column.
    painter->save();
    painter->setClipRect(cell);
    painter->fillRect(cell, colors.background);
    // The cast gives null for any other model, such as the component list's; those cells are drawn
    // as text.
    const auto* model = qobject_cast<const CSearchListModel*>(index.model());
    const CTechnicianSummary* tech = nullptr;
    if (m_bMainList && model && m_core.Kind() == SearchKind::Technicians
        && m_core.IsKeylessColumn(index.column()))
        tech = std::get<CTechnicianSummary*>(model->RowAt(index.row()));
    if (tech) {
        PaintWorkLoad(painter, cell, *tech);
    } else {
        painter->setPen(colors.text);
        painter->setFont(option.font);
        const QRect text = cell.adjusted(2, 0, 0, 0);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
    }
    painter->restore();
}

void CSearchRowDelegate::PaintWorkLoad(QPainter* painter, const QRect& cell,
                                       const CTechnicianSummary& row) const
{
    // The frame: the cell less 1 pixel on the left, 2 on the right and 1 at the bottom.
    const QRect frame(cell.left() + 1, cell.top(), cell.width() - 3, cell.height() - 1);
    // A cell 100 wide and 20 high gives a frame of 97 by 19. A column dragged very narrow leaves
    // no room for an outline, so nothing is drawn.
    if (frame.width() < 2 || frame.height() < 2)
        return;
    painter->fillRect(frame, QColor(224, 224, 224));
    painter->setPen(m_view->palette().color(QPalette::Dark));
    // With a one-pixel pen, drawRect covers one pixel more than the rectangle's width and height,
    // so the rectangle is shrunk by one to keep the outline on the frame's edge.
    painter->drawRect(frame.adjusted(0, 0, -1, -1));
    const WorkLoadSegments bar = m_core.WorkLoadBar(row, cell.width());
    // The segments start one pixel inside the frame and are two pixels lower than it, so the
    // outline stays visible above and below them: a frame 19 high gets segments of 17.
    const int top = frame.top() + 1;
    const int height = frame.height() - 2;
    int x = frame.left() + 1;
    // Segments are laid end to end from the left. Red 10, yellow 0 and green 5 put green 10 pixels
    // after the start of red, because an empty segment takes up no room.
    for (const auto& [width, color] :
         {std::pair {bar.red, QColor(255, 0, 0)}, std::pair {bar.yellow, QColor(255, 255, 0)},
          std::pair {bar.green, QColor(0, 255, 0)}}) {
        if (width <= 0)
            continue;
        painter->fillRect(QRect(x, top, width, height), color);
        x += width;
    }
}
