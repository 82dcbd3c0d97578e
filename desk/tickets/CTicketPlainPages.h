// The Attachments and Billing pages as the sheet holds them while their contents are built
// elsewhere: each takes its tab and its ticket.
#pragma once

#include "CTicketAttachmentsDlg.h"
#include "CTicketPage.h"

class CTicketBillingDlg : public CTicketPage
{
    Q_OBJECT
public:
    enum { IDD = 116, IDC_MINUTES_AVAILABLE = 1011 };
    explicit CTicketBillingDlg(QWidget* parent = nullptr);
    void ShowBilling(int) { }
    void StoreBilling() { }
    void UpdateLocationControls() { }
    void DisableControls() override;
};
