// The Solution Tree Filter dialog: picks nodes of the solution tree as the edited view's
// solution-tree criterion; a ticket passes when its classification lies at or below one.
#pragma once

#include "CDeskWindowHelpers.h"
#include "CDialog.h"
#include "CViewFilter.h"

class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;

class CSolutionTreeFilterDlg : public CDialog, public CDeskWindowHelpers
{
    Q_OBJECT
public:
    enum {
        IDD = 219,
        IDC_TREE = 8010,
        IDC_SELECTED = 8024,
        IDC_CUR_CATEGORY = 8014,
        IDC_CUR_PRODUCT = 8015,
        IDC_CUR_SYMPTOM = 8017,
        IDC_CUR_RESCODE = 8019,
        IDC_SEL_CATEGORY = 8034,
        IDC_SEL_PRODUCT = 8036,
        IDC_SEL_SYMPTOM = 8038,
        IDC_SEL_RESCODE = 8040,
        IDC_ADD = 8020,
        IDC_REMOVE = 8021,
        IDC_CLEAR = 8022,
        IDC_HELP_BUTTON = 8023,
    };
    static constexpr int kHelpId = 102;

    explicit CSolutionTreeFilterDlg(QWidget* parent = nullptr);

    // The number of items written on OK; 0 after Cancel.
    int m_nItems = 0;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnAdd();
    void OnRemove();
    void OnClear();

    QTreeWidget* Tree() const;
    QListWidget* Selected() const;

private:
    void AddSelectedEntry(int treeIndex);
    void ShowPanel(const int (&valueIds)[4], const int (&labelIds)[4], int treeIndex);
    void OnTreeSelection();
    void OnListSelection();

    CViewFilter m_Filter;
};
