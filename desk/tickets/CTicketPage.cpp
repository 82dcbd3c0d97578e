#include "CTicketPage.h"

CTicketPage::CTicketPage(int templateId, QWidget* parent)
    : CDialog(parent, 450, 121), m_nTemplateId(templateId)
{
    // A page is a child of the sheet, never a window of its own.
    setWindowFlags(Qt::Widget);
}
