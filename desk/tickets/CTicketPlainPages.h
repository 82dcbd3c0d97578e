// The Attachments and Billing pages as the sheet holds them while their contents are built
// elsewhere: each takes its tab and its ticket.
#pragma once

#include "CTicketBillingDlg.h"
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
