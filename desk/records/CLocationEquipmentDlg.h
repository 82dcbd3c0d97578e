// The Location dialog's Equipment page: the equipment items assigned to the location ("@" and its
// id), loaded on request; deletes reach the equipment table at once, Add and Edit open the
// equipment dialog.
#pragma once

#include "CBEQUP.h"
#include "CLocationPages.h"

#include <vector>

class QTreeWidget;

class CLocationEquipmentDlg : public CLocationPage
{
    Q_OBJECT
public:
    enum {
        IDD = 186,
        IDC_LIST = 9061,
        IDC_ADD = 3141,
        IDC_EDIT = 3142,
        IDC_DELETE = 3143,
        IDC_LOAD = 3146,
    };
    static constexpr int kRightEditEquipment = 14;
    static constexpr int kRightDeleteEquipment = 15;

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

    void InitPage() override;
    // The page works on the equipment table itself, not on the location record.
    void LoadFields() override { }
    void StoreFields() override { }

    void OnLoad();
    void OnAdd();
    void OnEdit();
    void OnDelete();
    void OnColumnClick(int column);

    QTreeWidget* List() const;
    const std::vector<CEquipmentRecord>& Records() const { return m_Records; }

private:
    void FillList();
    void EnableButtons();
    std::vector<long> SelectedRecordNumbers() const;

    std::vector<CEquipmentRecord> m_Records;
    bool m_bColumnsBuilt = false;
    bool m_bLoaded = false;
};
