/*
 * Shows the ticket's time spent as hours, minutes and seconds and adds work timer time to it.
 * ShowBilling fills the page from m_pTicket, edits and timer additions change only the fields, and
 * StoreBilling puts their sum back into the record. The work timer is tied to one ticket number,
 * so the button follows that ticket. With advanced billing on, the comment and balance for the
 * ticket's location are read from BILLLOC.DBF.
 */
#include "CTicketBillingDlg.h"

#include "Cp1252.h"
#include "DeskPaths.h"
#include "EngineContext.h"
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
    // The clicked signal comes from user presses and not from setChecked, so SetTimerChecked
    // cannot call the handler again.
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

// Hours are not wrapped into days: 3725 shows as 1, 2 and 5, and 100000 as 27, 46 and 40.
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
    // Comes first because it sets the timer button by right alone; the steps below then set it by
    // settings and timer state.
    ApplyTimeRight();
    ShowTime(m_pTicket ? m_pTicket->nTimeSpent : 0);
    if (!TimerCanBeUsed()) {
        EnableItem(IDC_TIMER, false);
        return 1;
    }
    if (IsWorkTimerActive()) {
        // While a timer runs for another ticket the button is unchecked and disabled, so that time
        // cannot be added here.
        const bool ours = m_pTicket && GetWorkTimerTicket() == m_pTicket->strTicketNr;
        EnableItem(IDC_TIMER, ours);
        SetTimerChecked(ours);
    } else {
        SetTimerChecked(false);
    }
    if (g_SystemSettings.bAdvancedBilling)
        ReadBillingLocation();
    return 1;
}

// Returns 0 when the table cannot be located or opened, is empty or lacks a needed field.
// Otherwise it returns 1, even if the location has no entry.
int CTicketBillingDlg::ReadBillingLocation()
{
    char path[260] = "BILLLOC.DBF";
    if (!MakeTablePath(path))
        return 0;
    CODE4& c4 = g_Code4();
    const int errOpen = c4.errOpen;
    // Keeps CodeBase from reporting a failed open itself, as the message below does that. The
    // setting belongs to the shared CODE4, so each way out from here restores it.
    c4.errOpen = 0;
    DATA4* table = d4open(&c4, path);
    if (!table) {
        // CodeBase functions refuse to work while an error code is set, so it is cleared for later
        // table access.
        error4set(&c4, 0);
        AfxMessageBox(QStringLiteral("Unable to open BillLoc.dbf before reading information."),
                      MB_OK);
        c4.errOpen = errOpen;
        return 0;
    }
    if (d4recCountDo2(table) <= 0) {
        if (d4close(table) < 0)
            AfxMessageBox(QStringLiteral("Unable to close BillLoc.dbf before reading information."),
                          MB_OK);
        c4.errOpen = errOpen;
        return 0;
    }
    c4.errOpen = errOpen;
    // A table of the billing program may lack one of the fields; that is no error here.
    const int errFieldName = c4.errFieldName;
    c4.errFieldName = 0;
    FIELD4* locationId = d4field(table, "LOCATIONID");
    FIELD4* comment = d4field(table, "COMMENT");
    FIELD4* balance = d4field(table, "TBALANCE");
    c4.errFieldName = errFieldName;
    if (d4top(table) != r4success || !locationId || !comment || !balance) {
        d4close(table);
        error4set(&c4, 0);
        return 0;
    }
    const auto trimmed = [](FIELD4* field) {
        // f4str returns a buffer that its next call reuses, so the text is copied at once.
        // Character fields are padded with blanks, which would spoil the comparison with the
        // ticket's location.
        std::string value(f4str(field));
        while (!value.empty() && value.back() == ' ')
            value.pop_back();
        return value;
    };
    const std::string location = m_pTicket ? m_pTicket->strLocation : std::string();
    // The default order is the production index's first tag. A seek finds keys that only begin
    // with the id, so the entries that follow are looked at until the id itself.
    bool found = false;
    if (TAG4* tag = d4tagNext(table, nullptr); tag && !location.empty()) {
        d4tagSelect(table, tag);
        // If "12" is sought and only "120" and "13" exist, the seek stops at "120"; that still
        // begins with "12", so the loop moves on, and "13" ends it with nothing found.
        for (int rc = d4seek(table, location.c_str()); rc == r4success && !d4eof(table);
             rc = d4skip(table, 1)) {
            const std::string id = trimmed(locationId);
            if (id == location) {
                found = true;
                break;
            }
            if (id.compare(0, location.size(), location) != 0)
                break;
        }
    }
    if (found) {
        const auto text = [&](FIELD4* field) { return qv::os::FromCp1252(trimmed(field)); };
        SetDlgItemText(IDC_BILLING_COMMENT, text(comment));
        // The second trim removes leading blanks, since numbers in a DBF field are right-aligned.
        SetDlgItemText(IDC_MINUTES_AVAILABLE, text(balance).trimmed());
    }
    if (d4close(table) < 0)
        AfxMessageBox(QStringLiteral("Unable to close BillLoc.dbf after reading information."),
                      MB_OK);
    error4exitTest(&c4);
    return 1;
}

// Reads an optional sign and the digits after it and stops at the first other character: "12x"
// gives 12, "-5" gives -5, and "abc" or an empty text gives 0. The limit cuts before trimming, so
// leading blanks use it up. Nine digits still fit a 32-bit long.
long CTicketBillingDlg::LeadingNumber(const QString& text, int limit)
{
    const QString t = text.left(limit).trimmed();
    long value = 0;
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        negative = t[i++] == QLatin1Char('-');
    // isDigit also accepts digits of other scripts, for which subtracting '0' would give nonsense;
    // the test against 128 stops there.
    for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i)
        value = value * 10 + (t[i].unicode() - '0');
    return negative ? -value : value;
}

// Minutes and seconds above 59 are allowed and simply count: 1, 90 and 5 give 3600 + 5400 + 5 =
// 9005, which ShowTime would show as 2, 30 and 5.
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
    // Without a location there is nothing to bill, so the billing controls are hidden whatever the
    // settings say.
    const bool hasLocation = m_pTicket && !m_pTicket->strLocation.empty();
    ShowItem(IDC_ADD_TRANSACTION, g_SystemSettings.bAdvancedBilling && hasLocation);
    const bool minutes = g_SystemSettings.bSimpleBilling && hasLocation;
    ShowItem(IDC_MINUTES_AVAILABLE, minutes);
    ShowItem(IDC_MINUTES_LABEL, minutes);
}

// The last two parts are joined by "and" unless all three are present, when commas are used: 3720
// gives "1 hour and 2 minutes", 125 gives "2 minutes and 5 seconds", 3725 gives "1 hour, 2
// minutes, 5 seconds". Zero gives an empty text, which OnTimerButton avoids by returning earlier.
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
        // The click has already toggled the checkable button, so each path sets the state that
        // matches the timer.
        SetTimerChecked(true);
        StartWorkTimer(m_pTicket ? m_pTicket->strTicketNr : std::string());
        m_bTimerStartedHere = 1;
        return;
    }
    m_bTimerStartedHere = 0;
    // Read once before the questions, so the time added is the time the user was shown, however
    // long the answer takes.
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
        // Adds to what the fields hold now, including unsaved edits: 50 minutes plus 900 seconds
        // gives 3900, shown as 1, 5 and 0. The record changes only in StoreBilling.
        ShowTime(FieldSeconds(4) + elapsed);
        return;
    }
    if (AfxMessageBox(QStringLiteral("Would you like to cancel the timer?"),
                      MB_YESNO | MB_ICONQUESTION)
        == IDYES) {
        // The elapsed time is dropped here. Answering No instead leaves the timer running, with
        // nothing lost.
        StopWorkTimer();
        SetTimerChecked(false);
    } else {
        SetTimerChecked(true);
    }
}

// Call it after ShowBilling, whose ApplyTimeRight would enable the time fields again for a user
// with the right.
void CTicketBillingDlg::DisableControls()
{
    for (int id : {IDC_HOURS, IDC_MINUTES, IDC_SECONDS, IDC_TIMER, IDC_ADD_TRANSACTION})
        EnableItem(id, false);
}
