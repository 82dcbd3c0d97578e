// The two small template dialogs: choosing an existing template of one kind (remembered in the
// technician's recent list of that kind) and creating a new, empty print template.
#pragma once

#include "CDeskWindowHelpers.h"
#include "CDialog.h"

#include <QString>
#include <string>

class QListWidget;

class CChooseTemplateDlg : public CDialog, public CDeskWindowHelpers
{
    Q_OBJECT
public:
    enum { IDD = 306, IDC_LIST = 9383, IDC_HELP = 10171 };

    explicit CChooseTemplateDlg(QWidget* parent = nullptr);
    // 1 e-mail (TES), 2-7 print templates of tickets, users, locations, technicians,
    // equipment and vendors.
    void SetKind(int kind) { m_nKind = kind; }
    QString GetTemplateName() const { return m_strTemplateName; }

    bool OnInitDialog() override;
    void OnOK() override;

    // The extension and the recent list of a kind; null for a kind outside 1-7.
    static const char* Extension(int kind);
    static char (*RecentList(int kind))[25];

private:
    QListWidget* m_pList;
    int m_nKind = 1;
    QString m_strTemplateName;
};

class CTemplateTypeDlg : public CDialog, public CDeskWindowHelpers
{
    Q_OBJECT
public:
    enum {
        IDD = 32044,
        IDC_NAME = 1015,
        IDC_TICKET = 10176,
        IDC_USER = 10177,
        IDC_LOCATION = 10178,
        IDC_TECHNICIAN = 10179,
        IDC_EQUIPMENT = 10180,
        IDC_VENDOR = 10181,
        IDC_HELP = 10171,
    };

    explicit CTemplateTypeDlg(QWidget* parent = nullptr);
    bool OnInitDialog() override;
    void OnOK() override;

    // The host path of the file created.
    std::string m_strPath;
};
