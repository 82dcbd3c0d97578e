// What the pages of the ticket sheet share: each is a dialog laid out as a child window of the
// sheet, with its field helper and the dialog's ticket. The ticket dialog's keys (Delete,
// Print, Help) reach it from any page, as they belong to the whole window.
#pragma once

#include "CBTick.h"
#include "CDeskWindowHelpers.h"
#include "CDialog.h"
#include "CFieldHelper.h"

class CTicketPage : public CDialog, public CDeskWindowHelpers
{
    Q_OBJECT
public:
    // Pages are 450 x 121 dialog units.
    CTicketPage(int templateId, QWidget* parent = nullptr);

    int TemplateId() const { return m_nTemplateId; }
    // Every input control of the page disabled.
    virtual void DisableControls() = 0;

    CTicketRecord* m_pTicket = nullptr;
    CFieldHelper m_FieldHelper;

private:
    int m_nTemplateId;
};
