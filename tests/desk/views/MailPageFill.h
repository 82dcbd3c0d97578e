// The Communication page of My Preferences filled in as a technician points the desk at the
// test's mail servers on 127.0.0.1.
#pragma once

#include "CMyProfileCommunicationDlg.h"
#include "MailServers.h"

#include <QString>

// Every value valid and mail on: SMTP and POP3 on the given ports, with or without SMTP
// authentication.
inline void FillMailPage(CMyProfileCommunicationDlg& page, int smtpPort, int pop3Port, bool auth)
{
    using Mail = CMyProfileCommunicationDlg;
    page.CheckDlgButton(Mail::IDC_USE_EMAIL, BST_CHECKED);
    page.OnUseEmail();
    page.SetDlgItemText(Mail::IDC_SMTP_SERVER, QStringLiteral("127.0.0.1"));
    page.SetDlgItemText(Mail::IDC_SMTP_PORT, QString::number(smtpPort));
    page.SetDlgItemText(Mail::IDC_SMTP_TIMEOUT, QStringLiteral("10"));
    page.SetDlgItemText(Mail::IDC_AUTHOR, QStringLiteral("Help Desk"));
    page.SetDlgItemText(Mail::IDC_SENDER, QStringLiteral("desk@example.org"));
    page.CheckDlgButton(Mail::IDC_SMTP_AUTH, auth ? BST_CHECKED : BST_UNCHECKED);
    page.OnSmtpAuth();
    page.SetDlgItemText(Mail::IDC_SMTP_USER, QString::fromLatin1(mailtest::kUser));
    page.SetDlgItemText(Mail::IDC_SMTP_PASSWORD, QString::fromLatin1(mailtest::kPassword));
    page.SetDlgItemText(Mail::IDC_POP3_SERVER, QStringLiteral("127.0.0.1"));
    page.SetDlgItemText(Mail::IDC_POP3_PORT, QString::number(pop3Port));
    page.SetDlgItemText(Mail::IDC_POP3_TIMEOUT, QStringLiteral("10"));
    page.SetDlgItemText(Mail::IDC_POP3_USER, QString::fromLatin1(mailtest::kUser));
    page.SetDlgItemText(Mail::IDC_POP3_PASSWORD, QString::fromLatin1(mailtest::kPassword));
}
