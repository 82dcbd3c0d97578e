/*
 * Asks for a ticket number and hands it back as fixed-width text. The constructor lays out the
 * controls, OnInitDialog limits the entry to six characters and OnOK pads what was typed, so that
 * limit and the padding width have to stay equal.
 */
#include "CTicketNumberDlg.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTimer>

CTicketNumberDlg::CTicketNumberDlg(QWidget* parent) : CDialog(parent, 152, 50)
{
    setObjectName(QStringLiteral("TicketNumberDlg"));
    setWindowTitle(QStringLiteral("Edit"));
    AddStatic(QStringLiteral("Ticket Number"), 7, 9, 50, 8);
    auto* edit = AddControl<QLineEdit>(IDC_TICKET_NUMBER, 60, 7, 85, 12);
    // Digits only, as the number field holds nothing else.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    AddButton(IDOK, QStringLiteral("OK"), 40, 29, 50, 14, true);
    AddButton(IDCANCEL, QStringLiteral("Cancel"), 95, 29, 50, 14);
}

bool CTicketNumberDlg::OnInitDialog()
{
    auto* edit = Item<QLineEdit>(IDC_TICKET_NUMBER);
    edit->setMaxLength(6);
    // The focus goes into the edit once the dialog is on screen.
    QTimer::singleShot(0, this, [this] { FocusItem(IDC_TICKET_NUMBER); });
    return true;
}

void CTicketNumberDlg::OnOK()
{
    const QString text = GetDlgItemText(IDC_TICKET_NUMBER).trimmed();
    if (text.isEmpty())
        return;
    // An entry of 42 becomes 000042. rightJustified does not cut a longer text, so the edit's
    // limit is what holds the result to six.
    m_strNumber = text.rightJustified(6, QLatin1Char('0'));
    EndDialog(IDOK);
}
