#include "CUserEquipmentDlg.h"

CUserEquipmentDlg::SortState& CUserEquipmentDlg::Sort()
{
    static SortState state; // the run's
    return state;
}

CUserEquipmentDlg::CUserEquipmentDlg(QWidget* parent)
    : TEquipmentListPage(IDD, parent, {292, 86, 94, 134, 188, 242})
{
    setObjectName(QStringLiteral("CUserEquipmentDlg"));
}

bool CUserEquipmentDlg::IsSaved() const
{
    return m_pUser && m_pUser->nRecNo >= 1;
}

std::optional<std::string> CUserEquipmentDlg::ItemsOwner()
{
    // The name is the one the user had at the page's first load.
    if (m_bFirstFill) {
        m_bFirstFill = false;
        m_strUserName = m_pUser ? m_pUser->strName : std::string();
    }
    // Items of a location keep "@" and its id in USER, so they never equal a user's name.
    if (!IsSaved())
        return std::nullopt;
    return m_strUserName;
}

void CUserEquipmentDlg::AssignNewItem(EquipmentDialogRequest& request) const
{
    request.strAssignUser = m_pUser->strName;
}

void CUserEquipmentDlg::ListFilled()
{
    const SortState sort = Sort();
    SortList(sort.column, sort.ascending);
}

void CUserEquipmentDlg::OnColumnClick(int column)
{
    SortState& sort = Sort();
    if (sort.column == column) {
        sort.ascending = !sort.ascending;
    } else {
        sort.column = column;
        sort.ascending = true;
    }
    SortList(sort.column, sort.ascending);
}
