// The Attachments and Billing pages as the sheet holds them while their contents are built
// elsewhere: each takes its tab and its ticket.
#pragma once

#include "CTicketPage.h"

class CTicketAttachmentsDlg : public CTicketPage
{
    Q_OBJECT
public:
    enum { IDD = 115 };
    explicit CTicketAttachmentsDlg(QWidget* parent = nullptr);
    void ShowAttachments(int) { }
    void StoreAttachments() { }
    void DisableControls() override { }
};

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
