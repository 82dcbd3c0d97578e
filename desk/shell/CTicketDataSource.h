// The ticket grid's data source: the current view's columns, one light row per listed ticket
// read lazily by the field groups the columns need, the texts, hints and tips of the cells, and
// the sort of the rows.
#pragma once

#include "CViewDef.h"
#include "GridColumn.h"
#include "TicketListRow.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

class CQvdeskView;
struct FieldCatalogEntry;

class CTicketDataSource : public QAbstractTableModel
{
    Q_OBJECT
public:
    // The due value of a graph cell (priority digit × 1000 + percentage), for the grid's bar.
    static constexpr int kDueRole = Qt::UserRole + 1;
    // True on the problem line of a ticket in two-line mode.
    static constexpr int kProblemLineRole = Qt::UserRole + 2;
    // The mark drawn under an icon cell's icon: 1 not yet viewed (priority), 2 bookmarked
    // (status).
    static constexpr int kSecondMarkRole = Qt::UserRole + 3;

    // Field-group bits of the columns beyond the row's own groups.
    static constexpr uint32_t kUserFields = 0x10000000;
    static constexpr uint32_t kLocationFields = 0x20000000;

    explicit CTicketDataSource(QObject* parent = nullptr);
    ~CTicketDataSource() override;

    // Makes sure the ticket, user and location tables are open; -1.
    int OpenTables();
    void SetView(CQvdeskView* owner, CViewDef* view);
    const CViewDef* View() const { return m_pView; }
    void SetReady(int ready) { m_bReady = ready; }
    int IsReady() const { return m_bReady; }

    // The columns of the current view definition and the field groups they need.
    void LoadColumns();
    // Writes the columns, in the order and widths the grid shows them, into the definition.
    // `order` holds the data column of each grid position, `widths` their widths.
    void StoreColumns(CViewDef* view, const std::vector<int>& order,
                      const std::vector<int>& widths) const;
    // Lists the view's tickets; the rows are read when first shown.
    void LoadRows();
    // Drops the rows (and their texts); the next GetRowCount lists them again.
    void ResetRows();
    // Grid rows: the ticket count, doubled in two-line mode; 0 while not ready. Lists the rows
    // first when there are none.
    long GetRowCount();
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    const GridColumn* Column(int col) const;
    uint32_t ColumnFlags() const { return m_nColumnFlags; }

    // Appends a blank column without a field; its data column.
    int InsertColumn();
    // Removes a column from the view; 0 when there is none.
    int DeleteColumn(int col);
    // Takes a column's edited descriptor: its field is looked up again (an unknown one shows
    // like the Blank column), the groups it needs join the load's, and its cells are made anew.
    // 0 when there is no such column.
    int SetColumn(int col, const GridColumn& column);

    QString GetColumnCaption(int col) const;
    // The text of a cell (row -1: the heading).
    QString GetCellContents(int col, long row);
    // The tip of a data cell; 1 when there is one.
    int GetCellTip(int col, long row, QString& text);
    // The due value of a graph cell: -1 closed, 0 none, else 1001..5100 or a bare percentage.
    int GetDueValue(long row);
    // The record number of a grid row's ticket, -1 when there is none.
    long GetRecordNumber(long row);
    // Reads the grid row's ticket again; 1.
    int ReloadRow(long row);
    // Sorts the tickets by a column: flags bit 1 descending. 0 for a column without a field.
    int SortRows(int col, int flags);
    // Cells whose text follows the clock (elapsed time, due bars) are told to repaint.
    void RefreshTimeColumns();

    // A load replaces every row and column: the grid is told before and after.
    void BeginReload() { beginResetModel(); }
    void EndReload() { endResetModel(); }

    int TicketCount() const { return static_cast<int>(m_rows.size()); }

    // Every field group of every row, for printing and graphs; 1.
    int LoadFullRows();
    // The long text under a ticket (its index in the list): 1 "PROBLEM: " and the whole problem,
    // 2 "RESOLUTION: " and the whole resolution ("RESOLUTION: None" without one). 0 for an index
    // outside the list.
    int GetSecondLineText(long ticket, int which, QString& text);
    // The row data of a ticket (its index in the list) with the groups read so far; null outside
    // the list or when the record cannot be read.
    const TicketRowData* TicketRow(long ticket);

    // QAbstractTableModel
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    struct GridRow : TicketListRow
    {
        std::vector<QString> texts; // the fields line's texts, made on first display
        std::vector<uint8_t> made;
        QString problem;
        bool bProblemMade = false;
    };

    GridRow* RowAt(long gridRow, int& line);
    // Reads the groups the columns need into the row when it lacks any.
    void LoadRowItem(GridRow& row);
    void ReadGroups(GridRow& row, uint32_t groups);
    const char* FieldText(GridRow& row, const FieldCatalogEntry& entry);
    // The value of a column: mode 0 for display, 1 raw (sorting, tips).
    std::string DisplayValue(GridRow& row, const GridColumn& column, int mode);
    std::string CellText(GridRow& row, const GridColumn& column, bool firstColumn);
    QString ProblemLine(GridRow& row);
    int DueValue(const GridRow& row) const;
    bool DependsOnNow(const GridColumn& column) const;
    uint32_t SortGroups(const FieldCatalogEntry& entry) const;

    int m_nProblemIndex = -1;
    int m_bReady = 0;
    bool m_bRowsLoaded = false;
    std::vector<GridColumn> m_columns;
    uint32_t m_nColumnFlags = 0;
    CQvdeskView* m_pOwner = nullptr;
    CViewDef* m_pView = nullptr;
    std::vector<GridRow> m_rows;
    QIcon m_aMarks[8]; // the marks of the icon columns, made on first use
};

// The span from a stored date and time ("YYYYMMDD", "HHMM") to another, in whole minutes; false
// when a date does not form one. An empty time counts as midnight.
bool MinutesBetween(std::string_view dateFrom, std::string_view timeFrom, std::string_view dateTo,
                    std::string_view timeTo, long& minutes);
// Now as a stored date and time, from the program's clock.
void StoredNow(std::string& date, std::string& time);
// The elapsed-time text of a span: raw "%06d%02d%02d", days only "%6d", else "1 D 02 H 05 M".
std::string FormatElapsed(long minutes, int style, int raw);
