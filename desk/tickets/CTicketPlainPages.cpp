/*
 * Builds a page with a fixed caption beside an initially empty label for the minutes, which
 * DisableControls greys out.
 */
#include "CTicketPlainPages.h"

#include <QLabel>

CTicketBillingDlg::CTicketBillingDlg(QWidget* parent) : CTicketPage(IDD, parent)
{
    setObjectName(QStringLiteral("TicketBillingPage"));
    AddStatic(QStringLiteral("Minutes Available"), 8, 8, 70, 8);
    AddStatic(QString(), 80, 8, 60, 8, IDC_MINUTES_AVAILABLE);
}

void CTicketBillingDlg::DisableControls()
{
    EnableItem(IDC_MINUTES_AVAILABLE, false);
}
