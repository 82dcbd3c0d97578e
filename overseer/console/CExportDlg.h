// "Export": one set's records to an exchange text file, with the fields, the layout and the
// header lines the administrator picks.
#pragma once

#include "CDialog.h"

class QButtonGroup;
class QListWidget;

namespace qv::overseer {

class CExportDlg : public CDialog
{
    Q_OBJECT
public:
    enum {
        IDC_TICKET = 3571,
        IDC_USER = 3572,
        IDC_LOCATION = 3573,
        IDC_TECHNICIAN = 3574,
        IDC_EQUIPMENT = 3575,
        IDC_VENDOR = 3576,
        IDC_COMPONENT = 3577,
        IDC_CHOSEN = 3578,
        IDC_COMMA = 3579,
        IDC_FIXED = 3580,
        IDC_FIELD_NAMES = 3581,
        IDC_SELECT_FIELDS = 3584,
        IDC_HELP = 9
    };
    explicit CExportDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    void OnSetChanged();
    void OnSelectFields();
    // Lists the captions of the rows by column slot 0, 1, 2 ... until a slot finds no row.
    static void FillChosenFieldList(QListWidget* list);
    // Asks for the file and writes it; 1 written, 0 cancelled or failed.
    int WriteExportFile();
    // The set of the checked radio button.
    int SelectedSet() const;

    QListWidget* Chosen() const { return m_pChosen; }

private:
    QListWidget* m_pChosen = nullptr;
    QButtonGroup* m_pSets = nullptr;
    int m_nSet = 0;
    int m_nMode = 1; // 1 comma separated, 0 fixed
    int m_bFieldNames = 1;
};

} // namespace qv::overseer
