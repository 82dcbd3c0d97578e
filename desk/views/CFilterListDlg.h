// The filter list picker: the multiple-choice list of one criterion of the edited view's filter
// (departments, users, locations, statuses, priorities, the settings block's lists or
// technicians). It reads the criterion from g_pEditViewDef and writes it back on OK.
#pragma once

#include "CDeskWindowHelpers.h"
#include "CDialog.h"
#include "CViewFilter.h"

#include <QString>

class QListWidget;

class CFilterListDlg : public CDialog, public CDeskWindowHelpers
{
    Q_OBJECT
public:
    enum { IDD = 216, IDC_LIST = 3804, IDC_CLEAR = 7029 };

    explicit CFilterListDlg(QWidget* parent = nullptr);

    // Set by the Edit Filter dialog before the run: the title and its button of the criterion.
    QString m_strTitle;
    int m_nButton = 0;
    // 1 when OK left at least one entry selected; 0 otherwise, Cancel included.
    int m_bSelection = 0;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnClear();

    QListWidget* List() const;

private:
    void Fill();
    void Preselect();
    void AddEntry(const QString& text, int index);

    CViewFilter m_Filter;
};
