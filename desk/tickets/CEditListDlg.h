// "Edit List": one of the four classification pick lists of the settings block edited in place
// and written back for every desk on the data directory.
#pragma once

#include "CDeskWindowHelpers.h"
#include "CDialog.h"
#include "CFieldHelper.h"

#include <QString>

class CEditListCtrl;

enum EditListKind { kEditCategories = 0, kEditProducts = 1, kEditSymptoms = 2, kEditResCodes = 3 };

class CEditListDlg : public CDialog, public CDeskWindowHelpers
{
    Q_OBJECT
public:
    enum {
        IDD = 129,
        IDC_LIST = 3147,
        IDC_MAXIMUM = 3101,
        IDC_COUNTER = 3102,
        IDC_APPLY = 1078,
        IDC_HELP = 10171,
    };

    explicit CEditListDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnApply();
    void OnHelp();
    int LoadList();
    // Writes the rows as the kind's list: 1 when written; 0 for an unknown kind or a failed
    // write (reported), the dialog then staying open.
    int SaveList();
    void OnListChanged();
    void OnBeginEdit();
    void OnItemChanged();

    CEditListCtrl& List() const { return *m_pList; }

    QString m_strTitle;
    int m_nKind = -1;
    int m_nMaximum = 0;
    int m_nEntryWidth = 0;
    int m_bFirstChangePending = 1;
    int m_bLoaded = 0;
    CFieldHelper m_FieldHelper;

private:
    // The kind's list in g_SystemSettings; null for another kind.
    static char (*ListOf(int kind))[51];
    CEditListCtrl* m_pList;
};
