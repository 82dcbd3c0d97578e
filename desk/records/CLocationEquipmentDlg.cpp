/*
 * Ties the shared equipment list to one location: it supplies the owner text that selects the
 * items, the location given to a new item, and a click order that outlives the dialog.
 */
#include "CLocationEquipmentDlg.h"

CLocationEquipmentDlg::SortState& CLocationEquipmentDlg::Sort()
{
    static SortState state; // the run's
    return state;
}

CLocationEquipmentDlg::CLocationEquipmentDlg(QWidget* parent)
    : TEquipmentListPage(IDD, parent, {452, 150, 160, 294, 350, 406})
{
    setObjectName(QStringLiteral("CLocationEquipmentDlg"));
}

bool CLocationEquipmentDlg::IsSaved() const
{
    return m_pLocation && !m_pLocation->bNew;
}

std::optional<std::string> CLocationEquipmentDlg::ItemsOwner()
{
    if (!IsSaved())
        return std::nullopt;
    // The whole id after "@", in any case: "@HQ2" is not an item of "HQ".
    return "@" + m_pLocation->strLocationID;
}

void CLocationEquipmentDlg::AssignNewItem(EquipmentDialogRequest& request) const
{
    request.strAssignLocation = m_pLocation->strLocationID;
}

void CLocationEquipmentDlg::OnColumnClick(int column)
{
    SortState& sort = Sort();
    sort.column = column;
    // Only a repeated click on an ascending column sorts descending; the next finds state 2 and
    // returns to ascending. Three clicks on column 3 give states 1, 2, 1.
    const bool again = sort.state == 1 && column == sort.previous;
    sort.state = again ? 2 : 1;
    sort.previous = column;
    SortList(column, !again);
}
