// The choice of one settings-block list to print; Print opens the preview of that list.
#pragma once

#include "CDialog.h"

namespace qv::overseer {

class CPrintTablesDlg : public CDialog
{
    Q_OBJECT
public:
    // One radio button per list, in the order of PrintList; Print and Exit.
    static constexpr int IDC_FIRST_LIST = 4020;
    enum { IDC_PRINT = 4019, IDC_EXIT = IDCANCEL };
    explicit CPrintTablesDlg(QWidget* parent = nullptr);
    bool OnInitDialog() override;
    // Runs the preview of the chosen list, then closes this dialog.
    void OnPrint();
};

} // namespace qv::overseer
