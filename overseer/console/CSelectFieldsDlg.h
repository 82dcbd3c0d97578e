// "Select Fields": the two lists that choose which fields of the current exchange set the
// export writes and in which order. The buttons change the column slots of the field table at
// once, so what they did stays whatever button closes the dialog.
#pragma once

#include "CDialog.h"

class QListWidget;

namespace qv::overseer {

class CSelectFieldsDlg : public CDialog
{
    Q_OBJECT
public:
    enum {
        IDC_AVAILABLE = 3585,
        IDC_SELECTED = 3586,
        IDC_ADD = 3587,
        IDC_REMOVE = 3588,
        IDC_ADD_ALL = 3589,
        IDC_REMOVE_ALL = 3590,
        IDC_HELP = 9
    };
    explicit CSelectFieldsDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    void FillAvailableList();
    void OnAdd();
    void OnAddAll();
    void OnRemove();
    void OnRemoveAll();
    // Slots from the order of the chosen list: the i-th entry gets slot i, every other row -1.
    void RenumberChosen();

    QListWidget* Available() const { return m_pAvailable; }
    QListWidget* Selected() const { return m_pSelected; }

private:
    void FillBoth();

    QListWidget* m_pAvailable = nullptr;
    QListWidget* m_pSelected = nullptr;
};

} // namespace qv::overseer
