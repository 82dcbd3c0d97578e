// The User dialog's Equipment page: the items whose USER is the user's name; the list keeps the
// run's sort on every load.
#pragma once

#include "CUserPages.h"
#include "TEquipmentListPage.h"

class CUserEquipmentDlg : public TEquipmentListPage<CUserPage>
{
    Q_OBJECT
public:
    enum { IDD = 172 };

    // The sort of the list, kept for the whole run: the column (-1 none) and its direction.
    struct SortState
    {
        int column = -1;
        bool ascending = true;
    };
    static SortState& Sort();

    explicit CUserEquipmentDlg(QWidget* parent = nullptr);

    void OnColumnClick(int column) override;

protected:
    bool IsSaved() const override;
    std::optional<std::string> ItemsOwner() override;
    void AssignNewItem(EquipmentDialogRequest& request) const override;
    void ListFilled() override;

private:
    std::string m_strUserName;
    bool m_bFirstFill = true;
};
