// "Technicians": every technician of the technician table in a list that sorts by a clicked
// column, with Add New, Delete and editing by double-click. Changes are written by the editor
// and the delete at once; OK and Cancel only close the list.
#pragma once

#include "CDialog.h"
#include "SupervisorHelpers.h"

#include <QString>

class QTreeWidget;

namespace qv::overseer {

struct TechListRow;

// The sort direction of the technicians list: 1 ascending, -1 descending.
extern int g_nTechListSortDir;

class CTechniciansDlg : public CDialog, public CDeskHelpers
{
    Q_OBJECT
public:
    enum { IDD = 162, IDC_LIST = 3320, IDC_ADD_NEW = 3500, IDC_DELETE = 3508, IDC_HELP = 9 };
    static constexpr int kColumns = 9;

    explicit CTechniciansDlg(QWidget* parent = nullptr);
    ~CTechniciansDlg() override;

    bool OnInitDialog() override;
    // Reads the technician table anew and fills the list from it.
    void RefreshList();
    // A click on a heading: a new column sorts ascending, the same one flips the direction.
    void OnHeaderClick(int column);
    void SortList();
    // Orders two rows of the list by a column, times the sort direction; 0 for equal values.
    static int CompareRows(int rowA, int rowB, int column);
    void EditSelected();
    void OnAddNew();
    void OnDelete();
    void OnHelp();

    // The headings and widths of the list's columns, for any list of technicians.
    static void InsertColumns(QTreeWidget* list);
    // The text a row shows in a column.
    static QString ColumnText(const TechListRow& row, int column);
    // A technician of a level numbered below the logged-in supervisor's: listed, never changed.
    static bool IsAboveOwnLevel(const TechListRow& row);

    QTreeWidget* List() const { return m_pList; }
    int SortColumn() const { return m_nSortColumn; }

private:
    // The list row of the selected item, -1 when none.
    int SelectedRow() const;
    // Refuses a technician above the supervisor's own level; true when refused.
    bool RefuseHigherLevel(const TechListRow& row);

    QTreeWidget* m_pList = nullptr;
    int m_nSortColumn = -1;
};

// Installs the Technicians command's dialog.
void InstallTechnicianDialogs();

} // namespace qv::overseer
