// The tab sheet under the ticket dialog's header: Resolution, Equipment, Attachments, Billing and
// Other, of which the dialog decides which exist.
#pragma once

#include "CEmbeddedSheet.h"
#include "CFieldHelper.h"
#include "CTicketEquipmentDlg.h"
#include "CTicketAttachmentsDlg.h"
#include "CTicketBillingDlg.h"
#include "CTicketResolutionDlg.h"
#include "CTicketUDFDlg.h"

#include <vector>

class CTicketTabSheet : public CEmbeddedSheet
{
    Q_OBJECT
public:
    explicit CTicketTabSheet(QWidget* parent = nullptr);

    // Adds the pages whose flags are set, in their fixed order.
    void AddPages();
    // Tab captions from the page captions of the record sheets.
    void SetTabTitles();
    // The pages in tab order.
    const std::vector<CTicketPage*>& Pages() const { return m_pages; }
    int IndexOfPage(const CTicketPage* page) const;

    CFieldHelper m_FieldHelper;
    int m_bHasResolution = 1;
    int m_bHasEquipment = 1;
    int m_bHasAttachments = 1;
    int m_bHasBilling = 1;
    int m_bHasUDF = 1;

    // Owned by the sheet through Qt's parent chain once added; made with it so that the dialog
    // can reach every page before the sheet window exists.
    CTicketResolutionDlg& m_ResolutionPage;
    CTicketEquipmentDlg& m_EquipmentPage;
    CTicketAttachmentsDlg& m_AttachmentsPage;
    CTicketBillingDlg& m_BillingPage;
    CTicketUDFDlg& m_UDFPage;

private:
    std::vector<CTicketPage*> m_pages;
};
