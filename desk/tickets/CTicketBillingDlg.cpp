#include "CTicketBillingDlg.h"

#include "Cp1252.h"
#include "MessageBox.h"
#include "SystemSettings.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QLineEdit* AddTimeField(CDialog& page, int id, int x, int maxLength)
{
    auto* edit = page.AddControl<QLineEdit>(id, x, 30, 30, 12);
    edit->setMaxLength(maxLength);
    return edit;
}

} // namespace

CTicketBillingDlg::CTicketBillingDlg(QWidget* parent) : CTicketPage(IDD, parent)
{
    setObjectName(QStringLiteral("TicketBillingPage"));
    AddStatic(QStringLiteral("Minutes Available"), 8, 8, 70, 8, IDC_MINUTES_LABEL);
    auto* available = AddControl<QLineEdit>(IDC_MINUTES_AVAILABLE, 80, 6, 50, 12);
    available->setReadOnly(true);
    AddStatic(QStringLiteral("Hours"), 8, 22, 30, 8, 8073);
    AddStatic(QStringLiteral("Minutes"), 42, 22, 30, 8, 8076);
    AddStatic(QStringLiteral("Seconds"), 76, 22, 30, 8, 8080);
    AddTimeField(*this, IDC_HOURS, 8, 3);
    AddTimeField(*this, IDC_MINUTES, 42, 4);
    AddTimeField(*this, IDC_SECONDS, 76, 4);
    auto* timer = AddButton(IDC_TIMER, QStringLiteral("Timer"), 112, 30, 40, 12);
    timer->setCheckable(true);
    connect(timer, &QPushButton::clicked, this, [this] { OnTimerButton(); });
    AddButton(IDC_ADD_TRANSACTION, QStringLiteral("Add Transaction"), 160, 30, 70, 12);
    // No transaction editor exists in this system: the button is shown but cannot be pressed.
    EnableItem(IDC_ADD_TRANSACTION, false);
    auto* comment = AddControl<QLineEdit>(IDC_BILLING_COMMENT, 8, 50, 300, 12);
    comment->setReadOnly(true);
    ApplyTimeRight();
}

int CTicketBillingDlg::TimerCanBeUsed()
{
    return g_SystemSettings.bUseTimer || g_SystemSettings.bAdvancedBilling
            || g_SystemSettings.bSimpleBilling
        ? 1
        : 0;
}

void CTicketBillingDlg::ApplyTimeRight()
{
    const bool may = HasRight(kRightChangeTimeSpent);
    for (int id : {IDC_HOURS, IDC_MINUTES, IDC_SECONDS, IDC_TIMER})
        EnableItem(id, may);
}

void CTicketBillingDlg::ShowTime(long seconds)
{
    SetDlgItemText(IDC_HOURS, QString::number(seconds / 3600));
    SetDlgItemText(IDC_MINUTES, QString::number(seconds % 3600 / 60));
    SetDlgItemText(IDC_SECONDS, QString::number(seconds % 60));
}

void CTicketBillingDlg::SetTimerChecked(bool checked)
{
    if (auto* timer = Item<QPushButton>(IDC_TIMER))
        timer->setChecked(checked);
}

int CTicketBillingDlg::ShowBilling(int reload)
{
    (void)reload;
    ApplyTimeRight();
    ShowTime(m_pTicket ? m_pTicket->nTimeSpent : 0);
    if (!TimerCanBeUsed()) {
        EnableItem(IDC_TIMER, false);
        return 1;
    }
    if (IsWorkTimerActive()) {
        const bool ours = m_pTicket && GetWorkTimerTicket() == m_pTicket->strTicketNr;
        EnableItem(IDC_TIMER, ours);
        SetTimerChecked(ours);
    } else {
        SetTimerChecked(false);
    }
    return 1;
}

long CTicketBillingDlg::LeadingNumber(const QString& text, int limit)
{
    const QString t = text.left(limit).trimmed();
    long value = 0;
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        negative = t[i++] == QLatin1Char('-');
    for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i)
        value = value * 10 + (t[i].unicode() - '0');
    return negative ? -value : value;
}

long CTicketBillingDlg::FieldSeconds(int limit) const
{
    return LeadingNumber(GetDlgItemText(IDC_HOURS), limit) * 3600
        + LeadingNumber(GetDlgItemText(IDC_MINUTES), limit) * 60
        + LeadingNumber(GetDlgItemText(IDC_SECONDS), limit);
}

int CTicketBillingDlg::StoreBilling()
{
    if (m_pTicket)
        m_pTicket->nTimeSpent = FieldSeconds(9);
    return 1;
}

void CTicketBillingDlg::UpdateLocationControls()
{
    const bool hasLocation = m_pTicket && !m_pTicket->strLocation.empty();
    ShowItem(IDC_ADD_TRANSACTION, g_SystemSettings.bAdvancedBilling && hasLocation);
    const bool minutes = g_SystemSettings.bSimpleBilling && hasLocation;
    ShowItem(IDC_MINUTES_AVAILABLE, minutes);
    ShowItem(IDC_MINUTES_LABEL, minutes);
}

QString CTicketBillingDlg::DurationText(long seconds)
{
    const long h = seconds / 3600;
    const long m = seconds / 60 - 60 * h;
    const long s = seconds % 60;
    QString text;
    if (h > 0) {
        text += QStringLiteral("%1 hour").arg(h);
        if (h > 1)
            text += QLatin1Char('s');
        if (m > 0)
            text += s == 0 ? QStringLiteral(" and ") : QStringLiteral(", ");
        else if (s > 0)
            text += QStringLiteral(" and ");
    }
    if (m > 0) {
        text += QStringLiteral("%1 minute").arg(m);
        if (m > 1)
            text += QLatin1Char('s');
        if (h > 0 && s > 0)
            text += QStringLiteral(", ");
        else if (h == 0 && s > 0)
            text += QStringLiteral(" and ");
    }
    if (s > 0) {
        text += QStringLiteral("%1 second").arg(s);
        if (s > 1)
            text += QLatin1Char('s');
    }
    return text;
}

void CTicketBillingDlg::OnTimerButton()
{
    if (!IsWorkTimerActive()) {
        SetTimerChecked(true);
        StartWorkTimer(m_pTicket ? m_pTicket->strTicketNr : std::string());
        m_bTimerStartedHere = 1;
        return;
    }
    m_bTimerStartedHere = 0;
    const long elapsed = GetWorkTimerElapsed();
    if (elapsed <= 0) {
        SetTimerChecked(true);
        return;
    }
    const int answer = AfxMessageBox(QStringLiteral("Would you like to add ")
                                          + DurationText(elapsed)
                                          + QStringLiteral(" to this ticket?"),
                                      MB_YESNO | MB_ICONQUESTION);
    if (answer == IDYES) {
        SetTimerChecked(false);
        StopWorkTimer();
        ShowTime(FieldSeconds(4) + elapsed);
        return;
    }
    if (AfxMessageBox(QStringLiteral("Would you like to cancel the timer?"),
                      MB_YESNO | MB_ICONQUESTION)
        == IDYES) {
        StopWorkTimer();
        SetTimerChecked(false);
    } else {
        SetTimerChecked(true);
    }
}

void CTicketBillingDlg::DisableControls()
{
    for (int id : {IDC_HOURS, IDC_MINUTES, IDC_SECONDS, IDC_TIMER, IDC_ADD_TRANSACTION})
        EnableItem(id, false);
}
