// The Location dialog's Equipment page: the items whose USER is "@" and the location's id; the
// list shows them in table order until a column is clicked.
#pragma once

#include "CLocationPages.h"
#include "TEquipmentListPage.h"

class CLocationEquipmentDlg : public TEquipmentListPage<CLocationPage>
{
    Q_OBJECT
public:
    enum { IDD = 186 };

    // The sort of the list, one for every Location dialog of the run: the clicked column, the
    // column clicked before it and the state (0 never sorted, 1 ascending, 2 descending).
    struct SortState
    {
        int column = 0;
        int previous = 0;
        int state = 0;
    };
    static SortState& Sort();

    explicit CLocationEquipmentDlg(QWidget* parent = nullptr);

    void OnColumnClick(int column) override;

protected:
    bool IsSaved() const override;
    std::optional<std::string> ItemsOwner() override;
    void AssignNewItem(EquipmentDialogRequest& request) const override;
};
