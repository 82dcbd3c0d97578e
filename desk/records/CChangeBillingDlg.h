// Adjusting a location's prepaid time: every change of the balance is written as a billing
// transaction with its reason, and the balance goes into the location table at once.
#pragma once

#include "CDeskWindowHelpers.h"
#include "CDialog.h"
#include "CFieldHelper.h"

struct CLocationRecord;

class CChangeBillingDlg : public CDialog, public CDeskWindowHelpers
{
    Q_OBJECT
public:
    enum {
        IDD = 32038,
        IDC_BALANCE = 1012,
        IDC_ADJUST_BY = 1018,
        IDC_ADJUST = 9239,
        IDC_REASON = 1167,
        IDC_HOURS = 9243,
        IDC_MINUTES = 9244,
        IDC_RATE = 1021,
        IDC_HELP_BUTTON = 10171,
    };
    static constexpr int kMaxTransNumber = 99999999;

    explicit CChangeBillingDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnAdjust();
    void OnOK() override;

    CLocationRecord* m_pLocation = nullptr;

private:
    CFieldHelper m_FieldHelper;
};
