#include "CTicketGrid.h"

#include "CTicketDataSource.h"
#include "CViewDef.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

#include <cstring>

namespace {

QColor FromColorRef(uint32_t c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

QFont FontOf(const ViewFontBlock& block, const QFont& fallback)
{
    QFont font = fallback;
    const QString face
        = QString::fromLatin1(block.lfFaceName, static_cast<int>(strnlen(block.lfFaceName, 32)));
    if (!face.isEmpty())
        font.setFamily(face);
    if (block.lfHeight != 0)
        font.setPixelSize(block.lfHeight < 0 ? -block.lfHeight : block.lfHeight);
    if (block.lfWeight > 0)
        font.setBold(block.lfWeight >= 700);
    font.setItalic(block.lfItalic != 0);
    font.setUnderline(block.lfUnderline != 0);
    return font;
}

// Draws the due bar of a graph cell: the first digit of the value picks the colour, the rest is
// the share of the cell filled.
class DueBarDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const QVariant due = index.data(CTicketDataSource::kDueRole);
        if (!due.isValid() || due.toInt() <= 0) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyledItemDelegate::paint(painter, option, index);
        const int value = due.toInt();
        static const QColor colours[]
            = {QColor(0xFF, 0, 0), QColor(0xFF, 0x80, 0), QColor(0xFF, 0xFF, 0), QColor(0, 0xFF, 0),
               QColor(0, 0x80, 0)};
        const int digit = value / 1000;
        const int percent = std::clamp(value % 1000, 0, 100);
        const QColor colour = digit >= 1 && digit <= 5 ? colours[digit - 1] : QColor(0, 0, 0xFF);
        QRect bar = option.rect.adjusted(1, 2, -1, -2);
        bar.setWidth(bar.width() * percent / 100);
        painter->fillRect(bar, colour);
    }
};

} // namespace

CTicketGrid::CTicketGrid(QWidget* parent) : QTableView(parent)
{
    setObjectName(QStringLiteral("TicketGrid"));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setItemDelegate(new DueBarDelegate(this));
    verticalHeader()->setVisible(false);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setMinimumSectionSize(10);
    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            &CTicketGrid::OnHeadingDoubleClicked);
    connect(this, &QTableView::clicked, this,
            [this](const QModelIndex& index) { m_nCurrentRow = index.row(); });
}

CTicketGrid::~CTicketGrid() = default;

void CTicketGrid::ApplyViewSettings(const CViewDef& view, const CTicketDataSource& source)
{
    const QFont base = font();
    setFont(FontOf(view.fonts[4], base));
    horizontalHeader()->setFont(FontOf(view.fonts[6], base));
    QPalette p = palette();
    p.setColor(QPalette::Base, FromColorRef(view.colours.crListBack));
    p.setColor(QPalette::Text, FromColorRef(view.colours.crListText));
    p.setColor(QPalette::Highlight, FromColorRef(view.colours.crSelectedBack));
    p.setColor(QPalette::HighlightedText, FromColorRef(view.colours.crSelectedText));
    setPalette(p);
    setShowGrid(view.bGridLines != 0);
    verticalHeader()->setVisible(view.bRowHeadings != 0);
    verticalHeader()->setDefaultSectionSize(18);
    verticalHeader()->setMinimumSectionSize(10);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setFixedHeight(20);
    for (int c = 0; c < source.GetColumnCount(); ++c)
        setColumnWidth(c, source.Column(c)->nWidth);
    clearSpans();
    if (view.bProblemLine && source.GetColumnCount() > 1)
        for (int row = 1; row < source.rowCount(); row += 2)
            setSpan(row, 0, 1, source.GetColumnCount());
    m_nClickedColumn = -1;
}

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

void CTicketGrid::GotoRow(long row)
{
    m_nCurrentRow = row;
    if (row < 0 || !model() || row >= model()->rowCount()) {
        clearSelection();
        return;
    }
    const QModelIndex index = model()->index(static_cast<int>(row), 0);
    selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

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
        int width
            = static_cast<int>(header->sectionSize(logical) * static_cast<long>(room) / total);
        if (visual == count - 1)
            width = room - used;
        setColumnWidth(logical, std::max(10, width));
        used += width;
    }
}

void CTicketGrid::OnHeadingDoubleClicked(int section)
{
    auto* source = qobject_cast<CTicketDataSource*>(model());
    if (!source)
        return;
    // Ascending the first time, then alternating while the same heading is double-clicked.
    const int descending = section == m_nClickedColumn && m_bAscendingLast;
    m_nClickedColumn = section;
    m_bAscendingLast = descending ? 0 : 1;
    source->SortRows(section, descending ? 2 : 1);
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(section,
                                         descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    viewport()->update();
}
