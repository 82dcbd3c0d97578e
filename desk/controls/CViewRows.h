// The rows the main view shows, as the windows that print, graph or mail them read them: the
// program hands its grid's rows to them.
#pragma once

#include <QString>

#include <vector>

struct CViewDef;
struct TicketRowData;

class CViewRows
{
public:
    virtual ~CViewRows() = default;

    // The data column of each column as the grid shows them, left to right, with its width.
    virtual void DisplayOrder(std::vector<int>& order, std::vector<int>& widths) const = 0;
    // Writes the columns, in that order and with those widths, into the definition.
    virtual void StoreColumns(CViewDef* view, const std::vector<int>& order,
                              const std::vector<int>& widths) const = 0;
    // Grid rows (two a ticket in two-line mode), their cells' texts (row -1: the heading) and
    // the record number of each row's ticket (-1 none).
    virtual long GetRowCount() = 0;
    virtual QString GetCellContents(int col, long row) = 0;
    virtual long GetRecordNumber(long row) = 0;
    // The tickets listed, each with every field group read, and the long texts under them.
    virtual int TicketCount() const = 0;
    virtual int LoadFullRows() = 0;
    virtual const TicketRowData* TicketRow(long ticket) = 0;
    virtual int GetSecondLineText(long ticket, int which, QString& text) = 0;
};
