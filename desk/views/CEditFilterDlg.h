// The Edit Filter dialog: edits the filter block of g_pEditViewDef in place. Pickers, date
// bounds, unticked criteria and Clear change the record at once and stay after Cancel; OK adds
// the typed fields and the summary switches.
#pragma once

#include "CDeskWindowHelpers.h"
#include "CDialog.h"
#include "CViewFilter.h"

struct FilterCriterion;

class CEditFilterDlg : public CDialog, public CDeskWindowHelpers
{
    Q_OBJECT
public:
    enum {
        IDD = 163,
        IDC_TICKET_FROM = 7001,
        IDC_TICKET_TO = 7002,
        IDC_ENTERED_FROM = 7015,
        IDC_ENTERED_TO = 7017,
        IDC_RESOLVED_FROM = 7020,
        IDC_RESOLVED_TO = 7022,
        IDC_REVIEW_FROM = 7025,
        IDC_REVIEW_TO = 7027,
        IDC_USE_TREE = 7030,
        IDC_SELECT_TREE = 7031,
        IDC_UDF = 2042,
        IDC_UDF_BUTTON = 7032,
        IDC_WORD1 = 7050,
        IDC_WORD2 = 7051,
        IDC_CLEAR = 7033,
        IDC_HELP_BUTTON = 7034,
    };
    static constexpr int kHelpId = 6507;

    explicit CEditFilterDlg(QWidget* parent = nullptr);

    // Set before the run by the dialog that edits a stored view: its files cannot carry
    // equipment types, so that criterion is not offered.
    bool m_bStoredView = false;

    bool OnInitDialog() override;
    void OnOK() override;
    // A criterion's check box was clicked (ticked or not) or its picker button pressed.
    void OnCriterionCheck(int checkId);
    void OnPickerButton(int buttonId);
    void OnTreeCheck();
    void OnSelectFromTree();
    void OnDateButton(int buttonId);
    void OnClear();

private:
    void ShowRecord();
    void ShowBounds();
    void RunPicker(const FilterCriterion& criterion);
    void RunTreePicker();
    // A fixed bound of day 0 is the open end; the date switches follow the bounds.
    void NormaliseRecord();

    CViewFilter m_Filter;
    int m_bLastPicked = 0; // whether the last picker left a selection
};
