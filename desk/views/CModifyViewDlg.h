// The Modify View dialog: what a view selects (name, search type, assigned-to, statuses, auto
// refresh) on the working copy g_pEditViewDef, with the filter and appearance dialogs behind its
// buttons. Cancel discards the copy.
#pragma once

#include "CDeskWindowHelpers.h"
#include "CDialog.h"
#include "CViewFilter.h"

class CModifyViewDlg : public CDialog, public CDeskWindowHelpers
{
    Q_OBJECT
public:
    enum {
        IDD = 164,
        IDC_NAME = 3022,
        IDC_DESCRIPTION = 3023,
        IDC_SEARCH_ALL = 3024,
        IDC_HIGH_PRIORITY = 3025,
        IDC_DUE_REVIEW = 3026,
        IDC_FILTERED = 3027,
        IDC_ACTION_DUE = 3028,
        IDC_FLAGGED = 3029,
        IDC_STATUS_ALL = 3031,
        IDC_STATUS_OPEN = 3032,
        IDC_STATUS_CLOSED = 3033,
        IDC_CHANGE_FILTER = 3044,
        IDC_RESET = 3045,
        IDC_FILTERS_SET = 3049,
        IDC_FILE_NAME = 3050,
        IDC_ASSIGNED_ALL = 3051,
        IDC_ASSIGNED_SOME = 3052,
        IDC_ASSIGNED_MINE = 3053,
        IDC_ASSIGNED_NONE = 3054,
        IDC_ASSIGNED_DEPT = 3055,
        IDC_AUTO_REFRESH = 3056,
        IDC_APPEARANCE = 8092,
        IDC_NAME_LABEL = 3057,
        IDC_FILE_NAME_LABEL = 3058,
        IDC_DESCRIPTION_LABEL = 3059,
        IDC_HELP_BUTTON = 3060,
    };
    static constexpr int kHelpId = 6506;

    explicit CModifyViewDlg(QWidget* parent = nullptr);

    // Set by the caller: 1 while a new view is being made.
    int m_bNewView = 0;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnFiltered();
    void OnOtherSearchType();
    void OnAssignedAll();
    void OnAssignedSome();
    void OnChangeFilter();
    void OnAppearance();
    void OnReset();

private:
    bool HasDepartment() const;
    // The controls from the copy's flags.
    void SetControls();
    void EnableSelection(bool enable);
    void ShowAssignedBoxes(bool show);
    void ShowFiltersSet();

    CViewFilter m_Filter;
};
