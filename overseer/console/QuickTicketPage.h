// The Options page of one quick ticket: a prepared ticket the desk creates in one step.
#pragma once

#include "CPrefsDlg.h"
#include "SupervisorHelpers.h"
#include "SystemSettings.h"

namespace qv::overseer {

class CQuickTicketPage : public CSAPrefsSubDlg, public CDeskHelpers
{
    Q_OBJECT
public:
    enum {
        IDC_ACTIVE = 3100,
        IDC_NAME = 3101,
        IDC_PROBLEM = 3104,
        IDC_RESOLUTION = 3106,
        IDC_CATEGORY = 3108,
        IDC_PRODUCT = 3110,
        IDC_SYMPTOM = 3112,
        IDC_RESCODE = 3114,
        IDC_STATUS = 3116,
        IDC_PRIORITY = 3118,
        IDC_INSTRUCTIONS = 3158,
        IDC_FIRST_UDF = 3400,
        IDC_FIRST_UDF_LABEL = 3414
    };

    // n: the quick ticket, 1 to 10.
    explicit CQuickTicketPage(int n, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    int LoadPage(const QString& topic) override;
    int StorePage(int reason) override;
    void OnPageHelp() override;

    QuickTicketRecord m_work = {};

private:
    QString DefaultName() const;

    int m_nQuickTicket;
    bool m_bLoaded = false;
};

} // namespace qv::overseer
