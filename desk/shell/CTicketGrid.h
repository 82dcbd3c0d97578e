// The list of tickets under the view tabs: a table over the grid's data source, configured from
// the current view definition (fonts, colours, widths, grid lines, the problem line under each
// ticket), with icon cells, due bars, sorting by a heading, a context menu of column, tab and
// view commands, keys that move by ticket, and opening a ticket.
#pragma once

#include <QFont>
#include <QString>
#include <QTableView>

#include <utility>
#include <vector>

struct CViewDef;
class CTicketDataSource;
class QMenu;

class CTicketGrid : public QTableView
{
    Q_OBJECT
public:
    // Context menu commands.
    enum MenuCommand {
        kSortAscending = 1001,
        kSortDescending = 1002,
        kAddColumn = 1003,
        kRemoveColumn = 1005,
        kTipsOn = 1006,
        kTipsOff = 1007,
        kEditView = 1008,
        kEditColumn = 1009,
        kBestFit = 1010,
        kFitToWindow = 1011,
        kRefreshView = 1012,
        kPrintView = 10020,
        kGraphView = 10040,
        kAddTab = 10355,
        kRemoveTab = 10357,
        kSelectViewForTab = 10359,
    };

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

    // Opens the ticket of a data row; nothing on a heading.
    void OnDClicked(int col, long row);
    // Enter: opens the current row's ticket.
    void OnEnter();
    // The Up and Down keys: by ticket in two-line mode, "Top" and "Bottom" at the ends.
    void OnKeyUp();
    void OnKeyDown();
    // Previous (1) and next (2) of the ticket dialog: the record number of the ticket moved to,
    // -1 at an end.
    long MoveToAdjacentTicket(int direction);

    // A double-click on a heading: ascending, then alternating on the same heading.
    void OnHeadingDClicked(int col);
    // Sorts by a data column and shows the arrow.
    void SortColumn(int col, bool ascending);
    int SortedColumn() const { return m_nClickedColumn; }
    bool SortedAscending() const { return m_bArrowAscending != 0; }

    // The context menu's items for a data column, on a heading or a cell: (id, text), id 0 a
    // separator.
    std::vector<std::pair<int, QString>> MenuItems(int col, bool heading) const;
    QMenu* BuildContextMenu(int col, bool heading, QWidget* parent);
    void OnMenuCommand(int col, int item);
    // Column Options on a data column's descriptor; the grid redraws after OK.
    void EditColumn(int col);
    int TipsOff() const { return m_bTipsOff; }

    // Fonts of the problem line, for the cells that draw it.
    const QFont& ProblemFont() const { return m_ProblemFont; }
    const CViewDef* View() const { return m_pView; }
    bool IsTwoLine() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    CTicketDataSource* Source() const;
    // In two-line mode each problem line is one cell across every column.
    void ResetSpans(const CTicketDataSource& source);
    void OpenTicketAt(long row, bool fromKey);
    void ReloadView();
    void ShowMenu(int col, bool heading, const QPoint& globalPos);
    void OnSectionMoved(int logical, int oldVisual, int newVisual);

    const CViewDef* m_pView = nullptr;
    QFont m_ProblemFont;
    long m_nCurrentRow = 0;
    int m_bTipsOff = 0;
    int m_nClickedColumn = -1;
    // The heading toggle: the next double-click on the sorted heading sorts descending.
    int m_bAscendingLast = 1;
    int m_bArrowAscending = 1;
    bool m_bMovingBack = false;
};
