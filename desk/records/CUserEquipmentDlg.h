// The User dialog's Equipment page: the equipment items assigned to the user by name, loaded on
// request; deletes reach the equipment table at once, Add and Edit open the equipment dialog.
#pragma once

#include "CBEQUP.h"
#include "CUserPages.h"

#include <vector>

class QTreeWidget;

class CUserEquipmentDlg : public CUserPage
{
    Q_OBJECT
public:
    enum {
        IDD = 172,
        IDC_LIST = 9061,
        IDC_ADD = 3141,
        IDC_EDIT = 3142,
        IDC_DELETE = 3143,
        IDC_LOAD = 3146,
    };
    static constexpr int kRightEditEquipment = 14;
    static constexpr int kRightDeleteEquipment = 15;

    // The sort of the list, kept for the whole run: the column (-1 none) and its direction.
    struct SortState
    {
        int column = -1;
        bool ascending = true;
    };
    static SortState& Sort();

    explicit CUserEquipmentDlg(QWidget* parent = nullptr);

    void InitPage() override;
    // The page works on the equipment table itself, not on the user record.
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
    void SortRows();
    void EnableButtons();
    std::vector<long> SelectedRecordNumbers() const;

    std::vector<CEquipmentRecord> m_Records;
    std::string m_strUserName;
    bool m_bFirstFill = true;
    int m_bLoaded = 0;
};
