// The grid of the Import dialog: one row per data line of the file, one column per value
// position. The administrator names each column's field, skips, sorts, edits, pastes, fills and
// converts, then validates; the rows, the checks and the writing are ImportGridData's, and the
// grid shows them and turns the clicks and menu commands into its steps.
#pragma once

#include "CDialog.h"
#include "ImportGridData.h"

#include <QString>
#include <QTableView>

#include <vector>

class QHeaderView;

// The date form chosen in "Date Format": 1 to 8, -1 none.
extern int g_nImportDateFormat;

namespace qv::overseer {

class CImportGridModel;
class CImportSideHeader;

class CImportGrid : public QTableView
{
    Q_OBJECT
public:
    // Menu items of the cell and heading menus.
    enum {
        ID_CUT = 1101,
        ID_COPY = 1102,
        ID_PASTE = 1103,
        ID_PASTE_BLANKS = 1104,
        ID_EDIT = 1105,
        ID_DELETE_SKIPPED = 1106,
        ID_SELECT_CONTENTS = 1107,
        ID_INSERT_COLUMN = 1108,
        ID_DELETE_COLUMN = 1109,
        ID_REFORMAT_DATES = 1110,
        ID_POPULATE = 1111,
        ID_SELECT_LOCATION = 1112,
        ID_NEW_LOCATION = 1113
    };
    enum class Section { Cell, TopHeading, SideHeading, Corner };
    struct MenuEntry
    {
        int id; // 0 a separator
        QString text;
    };

    explicit CImportGrid(QWidget* parent = nullptr);
    ~CImportGrid() override;

    // Fills the grid from a read file whose columns are named against the set.
    void Setup(const ImportFile& file, int set);

    ImportGridData& Data() { return m_data; }
    const ImportGridData& Data() const { return m_data; }
    ImportRowInfo& GetRowInfo(int row);
    ImportColumnInfo& GetColumnInfo(int col);
    ImportCellInfo& GetCellInfo(int col, int row);
    int GetColumnField(int col) const { return m_data.GetColumnField(col); }
    int Rows() const { return static_cast<int>(m_data.rows.size()); }
    int Columns() const { return static_cast<int>(m_data.columns.size()); }
    QString CellText(int col, int row) const;
    // The heading texts as shown.
    QString ColumnHeading(int col) const;
    QString RowHeading(int row) const;
    QString NewHeading(int row) const;
    // Colours as shown.
    QColor CellColour(int col, int row) const;
    QColor HeadingTextColour(int col) const;
    QColor NewHeadingColour(int row) const;
    // The side heading's width and that of its second column.
    int SideHeadingWidth() const;
    int NewColumnWidth() const;

    void RenumberRows();
    void MarkNotValidated();
    void MarkValidated();
    bool IsValidated() const { return m_data.bValidated != 0; }

    // The "Validate" button: 1 passed, 0 failed.
    int Validate();
    void ToggleSkip(int row);
    // A double click on a top heading: ascending, the same column again toggles.
    void SortColumn(int col);
    int SortedColumn() const { return m_nSortColumn; }
    bool SortedAscending() const { return m_bSortAscending; }

    void StartEdit(int col, int row);
    // The end of an edit: false, after the box, when the text is longer than the column's field
    // allows (the editor stays open); otherwise the cell takes the text.
    bool FinishEdit(int col, int row, const QString& text, bool cancelled);
    // Whether a text fits the column's field.
    bool EditFits(int col, const QString& text) const;
    QString GetHint(int col, int row) const;

    // The menu of a place in the grid; empty for none.
    std::vector<MenuEntry> OnMenuStart(int col, int row, Section section) const;
    void OnMenuCommand(int col, int row, Section section, int item);

    // Writes the grid to a text file; 1 written.
    int SaveAs();

Q_SIGNALS:
    // The grid's content was changed (false) or passed a validation (true).
    void ValidationChanged(bool validated);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void Refresh();
    void SetColumnWidths(int from);
    void SetCellText(int col, int row, const std::string& text);
    bool PasteInto(int col, int row);
    void InsertColumn(int col);
    void DeleteColumn(int col);
    void DeleteSkippedRows();
    void ShowMenu(const QPoint& global, int col, int row, Section section);

    ImportGridData m_data;
    CImportGridModel* m_pModel = nullptr;
    CImportSideHeader* m_pSide = nullptr;
    std::vector<int> m_longest; // the longest value of each column of the file
    bool m_bShowNew = false; // the second side heading, from the first validation on
    int m_nSortColumn = -1;
    bool m_bSortAscending = true;

    friend class CImportGridModel;
    friend class CImportSideHeader;
};

// "Field Select": the field a column carries, or Skip.
class CFieldSelectDlg : public CDialog
{
    Q_OBJECT
public:
    enum { IDC_FIELDS = 3559 };
    CFieldSelectDlg(int set, int currentRow, QWidget* parent = nullptr);
    bool OnInitDialog() override;
    void OnOK() override;
    // The chosen ImportFieldTable row, 0 for Skip.
    int m_nRow = 0;

private:
    int m_nSet;
};

// "Create new location": a skeleton location under a new id.
class CNewLocationDlg : public CDialog
{
    Q_OBJECT
public:
    enum { IDC_LOCATION_ID = 3570, IDC_HELP = 9 };
    CNewLocationDlg(const QString& proposed, QWidget* parent = nullptr);
    void OnOK() override;
    QString m_strLocationId;
};

// "Date Format": the form of the dates of a column.
class CDateFormatDlg : public CDialog
{
    Q_OBJECT
public:
    enum { IDC_FIRST_FORMAT = 3561 }; // 3561 to 3568 for forms 1 to 8
    explicit CDateFormatDlg(QWidget* parent = nullptr);
    bool OnInitDialog() override;
    void OnOK() override;
};

} // namespace qv::overseer
