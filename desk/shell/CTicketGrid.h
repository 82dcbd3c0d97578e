// The list of tickets under the view tabs: a table over the grid's data source, configured from
// the current view definition (fonts, colours, widths, grid lines, the problem line under each
// ticket), with the due bars drawn in the elapsed-time column.
#pragma once

#include <QTableView>

struct CViewDef;
class CTicketDataSource;

class CTicketGrid : public QTableView
{
    Q_OBJECT
public:
    explicit CTicketGrid(QWidget* parent = nullptr);
    ~CTicketGrid() override;

    // Fonts, colours, row heights, column widths and lines from the view definition; the
    // problem lines span the whole row in two-line mode.
    void ApplyViewSettings(const CViewDef& view, const CTicketDataSource& source);
    // Columns in the order shown and their widths, by data column.
    void DisplayOrder(std::vector<int>& order, std::vector<int>& widths) const;
    // Makes a grid row the current row (-1: none).
    void GotoRow(long row);
    long CurrentRow() const { return m_nCurrentRow; }
    // Fits the columns to the width of the grid in proportion to their widths.
    void FitToWindow();

private:
    void OnHeadingDoubleClicked(int section);

    long m_nCurrentRow = 0;
    int m_nClickedColumn = -1;
    int m_bAscendingLast = 0;
};
