// The Load View dialog: picks one of the technician's own views or a global view straight from
// the view files, for loading it into a tab or adding a tab for it.
#pragma once

#include "CDeskWindowHelpers.h"
#include "CDialog.h"

#include <QString>
#include <string>

class QTreeWidget;

class CLoadViewDlg : public CDialog, public CDeskWindowHelpers
{
    Q_OBJECT
public:
    enum { IDD = 32050, IDC_VIEW_LIST = 1217, IDC_HELP_BUTTON = 10171 };

    explicit CLoadViewDlg(QWidget* parent = nullptr);

    void SetTitle(const QString& title) { m_strTitle = title; }

    bool OnInitDialog() override;
    void OnOK() override;

    QTreeWidget* List() const;

    // The result: the file name without its extension, and the view's name.
    std::string m_strFileName;
    QString m_strViewName;

private:
    void FillList();

    QString m_strTitle = QStringLiteral("Load View");
};
