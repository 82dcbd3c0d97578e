// The "Quick Find" dialog: values for any of thirteen ticket fields; OK lists the tickets whose
// fields equal every value given, under a temporary "Quick Find" tab.
#pragma once

#include "CDeskWindowHelpers.h"
#include "CDialog.h"

#include <string>

inline constexpr int IDD_QUICK_FIND = 247;
inline constexpr int IDC_QF_DEPARTMENT_LABEL = 9047;
inline constexpr int IDC_QF_DEPARTMENT = 9048;
inline constexpr int IDC_QF_CATEGORY = 9049;
inline constexpr int IDC_QF_PRODUCT = 9050;
inline constexpr int IDC_QF_SYMPTOM = 9051;
inline constexpr int IDC_QF_ASSIGN_TO = 9052;
inline constexpr int IDC_QF_PRIORITY = 9053;
inline constexpr int IDC_QF_STATUS = 9054;
inline constexpr int IDC_QF_RESOLUTION = 9055;
inline constexpr int IDC_QF_EQUIP_TYPE = 9056;
inline constexpr int IDC_QF_COMP_TYPE = 9057;
inline constexpr int IDC_QF_EQUIP_ID = 9058;
inline constexpr int IDC_QF_COMP_ID = 9059;
inline constexpr int IDC_QF_COMP_SERIAL = 9060;
inline constexpr int IDC_QF_SOLUTION_TREE = 212;
inline constexpr int IDC_QF_HELP = 10171;

class CQuickFindDlg : public CDialog, public CDeskWindowHelpers
{
    Q_OBJECT
public:
    explicit CQuickFindDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    // Writes the criteria and shows the Quick Find view under its temporary tab.
    void OnOK() override;
    bool OnCommand(int id) override;
    void OnHelp();
    void OnSolutionTree();
    // The selected item's text of a list, empty when nothing is selected.
    std::string GetComboSelText(int id) const;
};
