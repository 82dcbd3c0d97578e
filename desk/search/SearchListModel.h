// The Search dialog's two lists as table models: the main list shows cache rows through the
// search core's cell texts, the second list of mode 7 the components of the chosen item. The
// delegate draws every cell itself: the search-by column shaded, selection colours that follow
// the list's focus, and the technicians' work-load bars.
#pragma once

#include "CSearchCore.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <QStyledItemDelegate>

#include <functional>

#include <vector>

class QAbstractItemView;

class CSearchListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    CSearchListModel(const CSearchCore& core, QObject* parent);

    void SetColumns(const QStringList& captions);
    // Replaces every row (the rows point into the cache of the search's kind).
    void SetRows(std::vector<SearchRow> rows);
    // Puts the rows into a new order; the rows themselves stay the same.
    void Reorder(const std::function<void(std::vector<SearchRow>&)>& reorder);
    void RemoveRow(int row);
    const std::vector<SearchRow>& Rows() const { return m_rows; }
    const SearchRow& RowAt(int row) const { return m_rows[static_cast<size_t>(row)]; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const CSearchCore& m_core;
    QStringList m_captions;
    std::vector<SearchRow> m_rows;
};

// The components of one equipment item: id, description, type, component id, serial number.
class CComponentListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit CComponentListModel(QObject* parent);

    void SetColumns(const QStringList& captions);
    void SetRows(std::vector<const CComponentRecord*> rows);
    const std::vector<const CComponentRecord*>& Rows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList m_captions;
    std::vector<const CComponentRecord*> m_rows;
};

class CSearchRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // mainList: the list whose search-by column is shaded and whose work-load cells are bars.
    CSearchRowDelegate(const CSearchCore& core, QAbstractItemView* view, bool mainList);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    // The background and text colours of a cell.
    struct CellColors
    {
        QColor background;
        QColor text;
    };
    CellColors ColorsOf(int column, bool selected) const;

private:
    void PaintWorkLoad(QPainter* painter, const QRect& cell, const CTechnicianSummary& row) const;

    const CSearchCore& m_core;
    QAbstractItemView* m_view;
    bool m_bMainList;
};

// The background of the search-by column's unselected cells.
inline constexpr QRgb kSearchByShade = qRgb(247, 247, 247);
