// Step 4: JD points her mail settings at an SMTP and a POP3 server on loopback, mails the day's
// ticket to its user through the system's Send template from the compose window, and the
// user's answer, put into the POP3 mailbox, comes back in the mailbox window.
#include "CBUser.h"
#include "CEmailMessageDlg.h"
#include "CMailSession.h"
#include "CMailboxDlg.h"
#include "CMainFrame.h"
#include "CMyPreferencesDlg.h"
#include "CTicketDlg.h"
#include "CommandBars.h"
#include "Day.h"
#include "FixedText.h"
#include "MailCommands.h"
#include "MailMime.h"
#include "MailPageFill.h"
#include "MailServers.h"
#include "ModalSteps.h"
#include "Steps.h"
#include "SystemSettings.h"
#include "TicketSteps.h"

#include <QAction>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// The step runs as one straight sequence in which each stage supplies the next: the settings
// dialog stores the ports of two servers created here, the ticket dialog sends through them, and
// the reply placed in the POP3 mailbox is addressed from the user record that the sent mail was
// checked against. Dialogs are driven by handlers registered before the command that opens them.
// Those handlers copy what they see into locals, which are compared once the dialogs have closed.
constexpr int ID_EMAIL_SETTINGS = 10181;

// The servers' own certificate authority is trusted while the step runs.
struct TrustTestServers
{
    TrustTestServers()
    {
        // The hook receives the mail session itself, so the authority is set on that session and
        // no stored setting changes.
        SetMailSessionHook(
            [](CMailSession& session) { session.SetCaFile(mailtest::CertificateFile().string()); });
    }
    // An empty hook replaces the test one on every way out of the step, including an early return
    // from a failed ASSERT.
    ~TrustTestServers() { SetMailSessionHook({}); }
};

} // namespace

void MailTheTicket(Day& day)
{
    ASSERT_NE(day.Frame(), nullptr);
    mailtest::SmtpServer smtp;
    mailtest::Pop3Server pop3;
    // Declared after the servers, so it is destroyed first: the hook is gone before either server
    // shuts down.
    TrustTestServers trust;

    // Email Settings opens My Preferences on its Communication page.
    bool onCommunication = false;
    WhenModal<CMyPreferencesDlg>([&](CMyPreferencesDlg* preferences) {
        auto& page = preferences->Sheet().m_CommunicationPage;
        onCommunication = preferences->Sheet().currentWidget() == &page;
        FillMailPage(page, smtp.port(), pop3.port(), true);
        day.Snap(preferences, QStringLiteral("4_mail_settings"));
        preferences->OnOK();
    });
    // A fatal failure inside Command returns only from Command; the macro makes it end this step
    // too.
    ASSERT_NO_FATAL_FAILURE(day.Command(ID_EMAIL_SETTINGS));
    EXPECT_TRUE(onCommunication);
    // Reading the ports back from the profile shows that OnOK stored what the page held.
    EXPECT_EQ(ProfileMailSettings().nSmtpPort, smtp.port());
    EXPECT_EQ(ProfileMailSettings().nPop3Port, pop3.port());

    const CTicketRecord ticket = StoredDayTicket(day);
    CUserRecord user;
    ASSERT_EQ(g_CBUser().FindAndLoad(ticket.strUserName, user), 1);
    // An empty address would leave the recipient checks below with nothing to prove.
    ASSERT_FALSE(user.strEMailAddr.empty());
    const std::string sendTemplate(FixedText(g_SystemSettings.aszEmailTemplates[kEmailSendTicket]));
    EXPECT_EQ(CTicketDlg::DefaultEmailTemplate(), sendTemplate) << "JD mails through the system's";

    QString to, subject, body;
    OpenDayTicketFromGrid(day, [&](CTicketDlg& dialog) {
        // Registered before the trigger below, since the compose window has to be answered while
        // the ticket dialog is still open.
        WhenModal<CEmailMessageDlg>([&](CEmailMessageDlg* compose) {
            to = compose->GetDlgItemText(CEmailMessageDlg::IDC_TO);
            subject = compose->GetDlgItemText(CEmailMessageDlg::IDC_SUBJECT);
            body = compose->Item<QPlainTextEdit>(CEmailMessageDlg::IDC_BODY)->toPlainText();
            day.Snap(compose, QStringLiteral("4_compose"));
            compose->OnSend();
        });
        // Brings the enabled states up to date first; triggering a disabled QAction does nothing,
        // so no mail would go out.
        dialog.Bars()->UpdateCommands();
        ASSERT_TRUE(dialog.Bars()->Action(CTicketDlg::ID_EMAIL)->isEnabled());
        dialog.Bars()->Action(CTicketDlg::ID_EMAIL)->trigger();
        dialog.OnCancel();
    });
    const QString number = QString::fromStdString(day.ticket);
    EXPECT_EQ(to, QString::fromStdString(user.strEMailAddr));
    // For ticket 1042 the subject must read "Ticket 1042 received", with the number already merged
    // in.
    EXPECT_EQ(subject, QStringLiteral("Ticket %1 received").arg(number));
    EXPECT_TRUE(body.contains(QStringLiteral("Dear %1,").arg(QString::fromStdString(user.strName))))
        << body.toStdString();

    // What arrived at the server: the merged ticket, addressed to the user.
    const auto records = smtp.Records();
    // Exactly one mail may have arrived, and records[0] is read only after this holds.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records[0].tls);
    EXPECT_EQ(records[0].recipients, std::vector<std::string> {user.strEMailAddr});
    MailMessage sent;
    qv::mail::ParseMimeMessage(records[0].data, sent);
    EXPECT_EQ(sent.strSubject, "Ticket " + day.ticket + " received");
    for (const std::string& merged :
         {"Dear " + user.strName + ",", "as ticket " + day.ticket + ":", ticket.strProblem})
        EXPECT_NE(sent.strBody.find(merged), std::string::npos) << merged << " in\n"
                                                                << sent.strBody;

    // The user answers; Receive lists the answer.
    const std::string reply = "From: " + user.strName + " <" + user.strEMailAddr
        + ">\r\nTo: Help Desk <desk@example.org>\r\nSubject: Re: Ticket " + day.ticket
        + " received\r\nDate: Fri, 18 Dec 2026 11:05:00 +0100\r\n\r\n"
          "Thank you - the screen has stayed on all afternoon.\r\n";
    pop3.AddMessage("1766052300.M1P1.qv", reply);
    QStringList row;
    QString shownBody;
    WhenModal<CMailboxDlg>([&](CMailboxDlg* mailbox) {
        // With an empty list row stays empty, and the comparison after the command fails instead
        // of a null item being read.
        if (QTreeWidgetItem* first = mailbox->List()->topLevelItem(0))
            row = QStringList {first->text(0), first->text(2)};
        shownBody = mailbox->GetDlgItemText(CMailboxDlg::IDC_BODY);
        day.Snap(mailbox, QStringLiteral("4_mailbox"));
        mailbox->OnCancel();
    });
    ASSERT_NO_FATAL_FAILURE(day.Command(ID_MAIL_RECEIVE));
    EXPECT_EQ(row,
              (QStringList {QString::fromStdString(user.strName),
                            QStringLiteral("Re: Ticket %1 received").arg(number)}));
    EXPECT_TRUE(shownBody.contains(QStringLiteral("stayed on all afternoon")))
        << shownBody.toStdString();
    EXPECT_EQ(pop3.MessageFiles(), 1u) << "reading leaves the mail on the server";
    day.CheckQuiet("step 4");
}
