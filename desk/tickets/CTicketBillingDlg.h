// The Billing page of the ticket: the time spent as hours, minutes and seconds, the work timer
// started for the ticket and, under the billing options, the minutes its location has left.
#pragma once

#include "CTicketPage.h"

#include <QString>

class CTicketBillingDlg : public CTicketPage
{
    Q_OBJECT
public:
    enum {
        IDD = 116,
        IDC_MINUTES_AVAILABLE = 1011,
        IDC_MINUTES_LABEL = 8084,
        IDC_HOURS = 1164,
        IDC_MINUTES = 1169,
        IDC_SECONDS = 1172,
        IDC_TIMER = 1205,
        IDC_ADD_TRANSACTION = 1069,
        IDC_BILLING_COMMENT = 1025,
    };
    static constexpr int kRightChangeTimeSpent = 35;

    explicit CTicketBillingDlg(QWidget* parent = nullptr);

    int ShowBilling(int reload);
    int StoreBilling();
    void UpdateLocationControls();
    void OnTimerButton();
    void DisableControls() override;
    void ApplyTimeRight();
    // The location's comment and balance from the billing program's table BILLLOC.DBF; 1 when
    // the table was read.
    int ReadBillingLocation();

    // "1 hour, 1 minute, 1 second" and its shorter forms, as the add question names a time.
    static QString DurationText(long seconds);
    // The leading decimal digits of a field's text, 0 for none.
    static long LeadingNumber(const QString& text, int limit);

    int m_bTimerStartedHere = 0;

private:
    void ShowTime(long seconds);
    long FieldSeconds(int limit) const;
    void SetTimerChecked(bool checked);
    static int TimerCanBeUsed();
};
