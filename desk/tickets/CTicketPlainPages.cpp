#include "CTicketPlainPages.h"

#include <QLabel>

CTicketAttachmentsDlg::CTicketAttachmentsDlg(QWidget* parent) : CTicketPage(IDD, parent)
{
    setObjectName(QStringLiteral("TicketAttachmentsPage"));
}
