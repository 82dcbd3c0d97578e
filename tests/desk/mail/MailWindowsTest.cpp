// The compose window and the e-mail blast on the demo directory, sending to a real SMTP server
// on 127.0.0.1: recipients picked in the Search dialog, what Send does with empty or refused
// input, and a blast's validation, sending, fixing, cancelling and caches.
#include "CEmailBlastDlg.h"
#include "CEmailMessageDlg.h"
#include "CMailSession.h"
#include "CProgressWnd.h"
#include "CSearchDlg.h"
#include "CSettingsFile.h"
#include "CTechnicianDlg.h"
#include "CTechnicianPages.h"
#include "CUserDlg.h"
#include "CUserPages.h"
#include "DataTestUtil.h"
#include "DemoDirectory.h"
#include "DroppingSmtpServer.h"
#include "FrameCommands.h"
#include "MailCommands.h"
#include "MailMime.h"
#include "MailServers.h"
#include "ModalSteps.h"
#include "Screenshot.h"
#include "ScriptedUi.h"
#include "SearchListModel.h"
#include "SearchOpeners.h"
#include "ShellRecorder.h"
#include "SystemSettings.h"
#include "TechProfile.h"
#include "TechnicianDialogInstall.h"
#include "UserDialogInstall.h"

#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

#include <cstring>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// The recipient on the ~1 line comes from the ticket's user, so a user without an address is
// enough to make a row invalid.
constexpr char kBlastTemplate[] = "~V7\r\n~1 %USER%\r\n~4 About your ticket\r\nHello\r\n";
constexpr char kNoMailUser[] = "Dan Nomail";

// Gives each test a fresh demo directory, a local mail server and mail settings that point to it.
// The profile, the security level and the hooks are global, so TearDown puts them back.
class MailWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir = (env.dir / "demo").string();
        std::string error;
        ASSERT_TRUE(CreateDemoDirectory(dir, error)) << error;
        ASSERT_TRUE(g_SettingsFile().Read());
        // Mail needs this system switch as well as bEnabled in the technician's settings below;
        // with either at 0 the openers do nothing.
        g_SystemSettings.bUseEmail = 1;
        savedLevel = g_nCurSecurityLevel;
        g_nCurSecurityLevel = 0;
        // The profile has to exist before the next line copies it through the pointer.
        EnsureTechProfile();
        savedProfile = *g_pTechProfile;
        // This is a reference, so the values written here are the ones a later call of
        // ProfileMailSettings hands to the windows. Everything not set below stays zero.
        TechMailSettings& s = ProfileMailSettings();
        std::memset(&s, 0, sizeof s);
        s.bEnabled = 1;
        std::strcpy(s.szSmtpServer, "127.0.0.1");
        // The server is a member and so is already running when SetUp begins; its port is known
        // only at run time.
        s.nSmtpPort = server.port();
        s.nSmtpTimeout = 10;
        std::strcpy(s.szAuthor, "Help Desk");
        std::strcpy(s.szSenderAddress, "desk@example.org");
        s.bUseAuthentication = 1;
        std::strcpy(s.szSmtpUser, mailtest::kUser);
        std::strcpy(s.szSmtpPassword, mailtest::kPassword);
        // The hook gives a mail session the test server's own certificate as its CA file, because
        // no system store would vouch for that certificate.
        SetMailSessionHook(
            [](CMailSession& session) { session.SetCaFile(mailtest::CertificateFile().string()); });
    }
    void TearDown() override
    {
        // Both hooks are global. An editor set by a test may hold references to that test's local
        // variables, which are gone once the test body has returned.
        SetMailSessionHook({});
        SetBlastUserEditor({});
        *g_pTechProfile = savedProfile;
        g_nCurSecurityLevel = savedLevel;
        // The tables are closed here because env, which holds the directory they live in, is
        // destroyed only after TearDown.
        g_CBTick().CloseTable();
        g_CBUser().CloseTable();
        g_CBLoc().CloseTable();
        g_CBTech().CloseTable();
    }

    // Five tickets: the demo's four and one of a user without an address, in record order.
    std::vector<long> FiveTickets()
    {
        // The e-mail address is left empty on purpose: this is what makes the fifth row invalid in
        // the blast tests.
        CUserRecord user;
        user.strName = kNoMailUser;
        user.strUserNumber = "000009";
        user.strLocation = "HQ";
        user.strStatus = "A";
        // Record number 0 together with bNew stores a new record; tests that change an existing
        // one pass its own number and set bChanged instead.
        user.bNew = 1;
        g_CBUser().SaveRecord(0, user);
        CTicketRecord ticket;
        ticket.strTicketNr = "000005";
        ticket.strTakenBy = "ADM";
        ticket.strAssignTo = "* Unassigned *";
        ticket.strStatus = "O";
        ticket.strPriority = "3";
        ticket.strUserName = kNoMailUser;
        ticket.strProblem = "No address on file.";
        ticket.bNew = 1;
        // An ASSERT is not possible here, since it returns without a value and this function
        // returns a list.
        EXPECT_TRUE(g_CBTick().SaveRecord(0, ticket));
        // The template must be on disk before a blast dialog is built, because BlastOver picks it
        // by name from the dialog's list.
        qvtest::WriteFile(fs::path(dir) / "REPORTS" / "BLAST.TES", kBlastTemplate);
        return {1, 2, 3, 4, 5};
    }

    // A blast over the five tickets with the blast template chosen, validated quietly.
    std::unique_ptr<CEmailBlastDlg> OpenBlast() { return BlastOver(FiveTickets()); }

    // Rows and template are set before InitDialog. The combo's text is read back because
    // setCurrentText on a list that is not editable silently keeps the old choice when no entry
    // matches.
    static std::unique_ptr<CEmailBlastDlg> BlastOver(const std::vector<long>& tickets)
    {
        auto blast = std::make_unique<CEmailBlastDlg>(CEmailBlastDlg::Tickets);
        blast->AddTicketRows(tickets);
        blast->TemplateCombo()->setCurrentText(QStringLiteral("BLAST.TES"));
        EXPECT_EQ(blast->TemplateCombo()->currentText(), QStringLiteral("BLAST.TES"));
        blast->InitDialog();
        return blast;
    }

    // Counts columns from the right, with 1 as the last one, so the same call works before and
    // after the sent columns appear. 1 gives the error description and 2 the YES or NO beside it.
    static QString Cell(CEmailBlastDlg& blast, int row, int fromEnd)
    {
        QTreeWidgetItem* item = blast.List()->topLevelItem(row);
        return item->text(item->columnCount() - fromEnd);
    }

    DataEnvironment env;
    std::string dir;
    mailtest::SmtpServer server;
    TechProfile savedProfile {};
    int savedLevel = -1;
};

const QString kBadRowQuestion = QStringLiteral(
    "Item is not valid.\nReason: Missing User email address.\n\nWould you like to correct this?");

} // namespace

TEST_F(MailWindows, ComposePicksTwoUsersIntoToAndOpensWithoutPop3Settings)
{
    qvtest::ScriptedUi ui;
    CEmailMessageDlg compose(ProfileMailSettings(), nullptr);
    // SetUp filled in only what sending needs and left the rest of the settings zero, so this also
    // shows that the window opens without settings for receiving.
    ASSERT_TRUE(compose.InitDialog());
    EXPECT_FALSE(compose.IsEnded());
    // PickRecipient blocks in the Search dialog's own event loop, so the steps have to be queued
    // before the call; the timer then fires inside that loop.
    QTimer::singleShot(0, [] {
        auto* search = qobject_cast<CSearchDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(search, nullptr) << "no Search dialog";
        const auto& rows = search->ListModel()->Rows();
        // A row selected when the dialog opens would otherwise be added to the two picked here,
        // because each select call below extends the selection.
        search->List()->selectionModel()->clearSelection();
        for (size_t i = 0; i < rows.size(); ++i) {
            const std::string name = search->CellText(rows[i], 0);
            if (name == "Ann Baker" || name == "Carl Smith")
                search->List()->selectionModel()->select(
                    search->ListModel()->index(static_cast<int>(i), 0),
                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        search->OnOK();
    });
    compose.PickRecipient(CEmailMessageDlg::IDC_TO, false);
    // Both addresses, in the list's order, joined by ";".
    QStringList picked = compose.GetDlgItemText(CEmailMessageDlg::IDC_TO).split(QLatin1Char(';'));
    // The addresses come in the order of the list, which this test does not want to depend on, so
    // both sides are compared sorted.
    picked.sort();
    EXPECT_EQ(picked,
              (QStringList {QStringLiteral("ann.baker@example.org"),
                            QStringLiteral("carl.smith@example.org")}));
    const QString before = compose.GetDlgItemText(CEmailMessageDlg::IDC_TO);
    compose.AppendAddresses(CEmailMessageDlg::IDC_TO, "x@example.org");
    EXPECT_EQ(compose.GetDlgItemText(CEmailMessageDlg::IDC_TO),
              before + QStringLiteral(";x@example.org"));
}

TEST_F(MailWindows, ComposeSendsWithAnAttachmentAndCloses)
{
    qvtest::ScriptedUi ui;
    const fs::path file = env.dir / "report.txt";
    qvtest::WriteFile(file, "attached bytes\r\n");
    CEmailMessageDlg compose(ProfileMailSettings(), nullptr);
    ASSERT_TRUE(compose.InitDialog());
    compose.SetDlgItemText(CEmailMessageDlg::IDC_TO, QStringLiteral("ann.baker@example.org"));
    compose.SetDlgItemText(CEmailMessageDlg::IDC_SUBJECT, QStringLiteral("Your printer"));
    compose.Item<QPlainTextEdit>(CEmailMessageDlg::IDC_BODY)
        ->setPlainText(QStringLiteral("Fixed."));
    compose.AddAttachment(QString::fromStdString(file.string()));
    // The picture is taken before OnSend, since a successful send ends the window.
    qvtest::SaveScreenshot(&compose, QStringLiteral("email_message"));
    compose.OnSend();
    EXPECT_TRUE(compose.IsEnded());
    EXPECT_EQ(compose.ModalResult(), IDOK);
    // The attachment list is emptied once the message is out, so nothing stays attached to a
    // window that has finished.
    EXPECT_TRUE(compose.AttachmentPaths().isEmpty());
    const auto records = server.Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].recipients, std::vector<std::string> {"ann.baker@example.org"});
    // The message is parsed back from the raw data the server received, so the subject and
    // attachment are checked after a full round through the encoding.
    MailMessage back;
    qv::mail::ParseMimeMessage(records[0].data, back);
    EXPECT_EQ(back.strSubject, "Your printer");
    EXPECT_EQ(back.nAttachments, 1);
    EXPECT_NE(back.strAttachments.find("report.txt"), std::string::npos) << back.strAttachments;
}

TEST_F(MailWindows, ComposeWithoutToOrBodyDoesNothingSilently)
{
    struct Case
    {
        const char* to;
        const char* body;
    };
    // Either field missing is enough to stop the send, and so are both. The window stays open
    // without a message box, and after all three attempts the server has received nothing.
    for (const Case& c : {Case {"", "text"}, Case {"ann.baker@example.org", ""}, Case {"", ""}}) {
        qvtest::ScriptedUi ui;
        CEmailMessageDlg compose(ProfileMailSettings(), nullptr);
        ASSERT_TRUE(compose.InitDialog());
        compose.SetDlgItemText(CEmailMessageDlg::IDC_TO, QString::fromLatin1(c.to));
        compose.Item<QPlainTextEdit>(CEmailMessageDlg::IDC_BODY)
            ->setPlainText(QString::fromLatin1(c.body));
        compose.OnSend();
        EXPECT_FALSE(compose.IsEnded()) << c.to << "/" << c.body;
        EXPECT_TRUE(ui.messages.empty()) << c.to << "/" << c.body;
    }
    EXPECT_TRUE(server.Records().empty());
}

TEST_F(MailWindows, ComposeShowsARefusedRecipientAndKeepsTheText)
{
    qvtest::ScriptedUi ui;
    // The box appears inside OnSend, so its text has to be announced before that call.
    ui.ExpectMessage(QStringLiteral("Error: -2301\nInvalid Recipient Email Address(s)"));
    CEmailMessageDlg compose(ProfileMailSettings(), nullptr);
    ASSERT_TRUE(compose.InitDialog());
    compose.SetDlgItemText(CEmailMessageDlg::IDC_TO, QStringLiteral("nobody"));
    compose.Item<QPlainTextEdit>(CEmailMessageDlg::IDC_BODY)->setPlainText(QStringLiteral("Hi"));
    compose.OnSend();
    // After a refusal the window stays open with recipient and body untouched, so the user can
    // correct the address without typing the message again.
    EXPECT_FALSE(compose.IsEnded());
    EXPECT_EQ(compose.GetDlgItemText(CEmailMessageDlg::IDC_TO), QStringLiteral("nobody"));
    EXPECT_EQ(compose.Item<QPlainTextEdit>(CEmailMessageDlg::IDC_BODY)->toPlainText(),
              QStringLiteral("Hi"));
    EXPECT_TRUE(server.Records().empty());
}

TEST_F(MailWindows, BlastValidationMarksTheRowWithoutAddressAndUnticksIt)
{
    qvtest::ScriptedUi ui;
    auto blast = OpenBlast();
    // Announced only after OpenBlast, because opening validates the rows without a box; the
    // explicit command is what reports the number of bad ones.
    ui.ExpectMessage(QStringLiteral("1 messages are invalid. Please refer to column \"Error "
                                    "Description\" for more information."));
    blast->OnValidateMessages();
    ASSERT_EQ(blast->Rows().size(), 5u);
    for (int i = 0; i < 5; ++i) {
        const EmailBlastRow& row = blast->Rows()[static_cast<size_t>(i)];
        // Row 4 is the ticket of the user without an address. It is the one row that loses its
        // tick, which leaves 5 - 1 = 4 ticked.
        const bool bad = i == 4;
        EXPECT_EQ(row.checked, bad ? 0 : 1) << i;
        EXPECT_EQ(row.invalid, bad ? 1 : 0) << i;
        EXPECT_EQ(Cell(*blast, i, 2), bad ? QStringLiteral("NO") : QStringLiteral("YES")) << i;
        EXPECT_EQ(Cell(*blast, i, 1),
                  bad ? QStringLiteral("Reason: Missing User email address.")
                      : QStringLiteral("NONE"))
            << i;
        EXPECT_EQ(blast->List()->topLevelItem(i)->checkState(0), bad ? Qt::Unchecked : Qt::Checked)
            << i;
    }
    EXPECT_EQ(blast->CheckedCount(), 4);
    qvtest::SaveScreenshot(blast.get(), QStringLiteral("email_blast"));
}

TEST_F(MailWindows, BlastSendsTheTickedRowsOverOneConnection)
{
    qvtest::ScriptedUi ui;
    auto blast = OpenBlast();
    blast->OnSendMessages();
    const auto records = server.Records();
    ASSERT_EQ(records.size(), 4u);
    // One client port for all four messages means they travelled over the same connection; a
    // reconnect would show another port.
    for (const auto& record : records)
        EXPECT_EQ(record.clientPort, records[0].clientPort);
    EXPECT_TRUE(blast->ShowsSentColumns());
    // Once the sent columns show, the second column from the right says whether the row was sent.
    // Row 4 was unticked by validation and reads NO without counting as a failure.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Cell(*blast, i, 2), i == 4 ? QStringLiteral("NO") : QStringLiteral("YES")) << i;
}

TEST_F(MailWindows, ADroppedConnectionCostsOneRowAndTheNextRowsGoOverANewOne)
{
    // Rows 1 to 4 are valid; the server drops the connection at the second message.
    const std::vector<long> tickets = FiveTickets();
    // The tickets are created once, before the loop, so the second pass does not add the user and
    // the fifth ticket again. Each pass has its own server and dialog.
    for (auto drop :
         {mailtest::DroppingSmtpServer::Refuse421, mailtest::DroppingSmtpServer::Silent}) {
        mailtest::DroppingSmtpServer dropping(2, drop);
        ASSERT_NE(dropping.port(), 0);
        TechMailSettings& s = ProfileMailSettings();
        // Replaces the port of the fixture's server, so the blast built below talks to the
        // dropping one; the login is switched off along with it.
        s.nSmtpPort = dropping.port();
        s.bUseAuthentication = 0;
        qvtest::ScriptedUi ui;
        auto blast = BlastOver(tickets);
        ui.ExpectMessage(QStringLiteral("Unable to send 1 messages. Please refer to column "
                                        "\"Error Description\" for more information."));
        blast->OnSendMessages();
        // Row 1 is lost to the drop and row 4 was not ticked to begin with. That is why the
        // summary box speaks of 1 message, not 2.
        const std::vector<int> sent = {1, 0, 1, 1, 0};
        for (size_t i = 0; i < sent.size(); ++i)
            EXPECT_EQ(blast->Rows()[i].sent, sent[i]) << "drop " << drop << " row " << i;
        EXPECT_NE(blast->Rows()[1].sendError, 0) << drop;
        EXPECT_EQ(Cell(*blast, 1, 2), QStringLiteral("NO")) << drop;
        const auto messages = dropping.Messages();
        ASSERT_EQ(messages.size(), 3u) << drop;
        EXPECT_EQ(messages[0].connection, 1) << drop;
        // One new connection carries every row after the drop.
        EXPECT_EQ(messages[1].connection, 2) << drop;
        EXPECT_EQ(messages[2].connection, 2) << drop;
        // The first message on the new connection belongs to row 2: the row that met the drop is
        // not tried again.
        EXPECT_EQ(messages[1].recipients, std::vector<std::string> {blast->Rows()[2].address});
    }
}

TEST_F(MailWindows, WithTheMailClientTheBlastHandsEachTickedRowToIt)
{
    // With this switch on, the ticked rows go to the desktop's mail program and the SMTP server
    // stays unused.
    TechMailSettings& s = ProfileMailSettings();
    s.bUseMapi = 1;
    // The mail client has settings of its own; ours are not asked for.
    std::memset(s.szSmtpServer, 0, sizeof s.szSmtpServer);
    qvtest::ScriptedUi ui;
    // The recorder has to exist before the send, as it collects the programs that would be
    // started.
    qvtest::ShellRecorder shell;
    auto blast = OpenBlast();
    blast->OnSendMessages();
    EXPECT_TRUE(server.Records().empty());
    ASSERT_EQ(shell.started.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(shell.started[i].program, QStringLiteral("xdg-email")) << i;
        ASSERT_EQ(shell.started[i].arguments.size(), 1) << i;
        const QString url = shell.started[i].arguments[0];
        // Only the start of the link is compared: address and subject, with spaces written as %20.
        // Whatever follows the subject is left open.
        EXPECT_TRUE(url.startsWith(QStringLiteral("mailto:")
                                   + QString::fromStdString(blast->Rows()[i].address)
                                   + QStringLiteral("?subject=About%20your%20ticket")))
            << url.toStdString();
        EXPECT_EQ(blast->Rows()[i].sent, 1) << i;
    }
    EXPECT_TRUE(blast->ShowsSentColumns());
    EXPECT_EQ(blast->Rows()[4].sent, 0);
    EXPECT_TRUE(ui.Done());
}

TEST_F(MailWindows, AMailClientThatCannotStartStopsTheBlastAtTheFirstRow)
{
    ProfileMailSettings().bUseMapi = 1;
    qvtest::ScriptedUi ui;
    qvtest::ShellRecorder shell;
    // A failed start is still recorded, so exactly one entry below shows that the blast gave up
    // after its first row instead of failing four times.
    shell.FailStarts(true);
    auto blast = OpenBlast();
    // Two boxes are expected in this order: the cause, then the summary. The summary counts 1
    // because the other three ticked rows were not tried and so are not failures.
    ui.ExpectMessage(
          QStringLiteral("The desktop's mail program could not be started to send this message."))
        .ExpectMessage(QStringLiteral("Unable to send 1 messages. Please refer to column "
                                      "\"Error Description\" for more information."));
    blast->OnSendMessages();
    EXPECT_EQ(shell.started.size(), 1u);
    for (const EmailBlastRow& row : blast->Rows())
        EXPECT_EQ(row.sent, 0);
    EXPECT_EQ(Cell(*blast, 0, 1), QStringLiteral("Function failed to continue."));
    EXPECT_TRUE(ui.Done());
}

TEST_F(MailWindows, TickingTheBadRowOffersTheFixAndTheFixedUserMakesItValid)
{
    qvtest::ScriptedUi ui;
    auto blast = OpenBlast();
    int edits = 0;
    // Stands in for the user dialog. It stores the new address in the table and leaves the record
    // it was given unchanged, so the row can turn valid only if the dialog reads the user again
    // instead of keeping what it had cached.
    SetBlastUserEditor([&](QWidget*, CUserRecord& user) {
        ++edits;
        CUserRecord stored;
        EXPECT_EQ(g_CBUser().FindAndLoad(user.strName, stored), 1);
        stored.strEMailAddr = "dan@example.org";
        stored.bChanged = 1;
        g_CBUser().SaveRecord(stored.nRecNo, stored);
        // Reading the record once more proves the address was stored, so a row that stayed invalid
        // later would point to the dialog and not to this editor.
        CUserRecord check;
        EXPECT_EQ(g_CBUser().FindAndLoad(user.strName, check), 1);
        EXPECT_EQ(check.strEMailAddr, "dan@example.org");
        return IDOK;
    });
    // Declined, the row stays unticked and nothing is edited.
    ui.ExpectMessage(kBadRowQuestion, IDNO);
    blast->ToggleRow(4);
    EXPECT_EQ(blast->Rows()[4].checked, 0);
    EXPECT_EQ(edits, 0);
    ui.ExpectMessage(kBadRowQuestion, IDYES);
    blast->ToggleRow(4);
    EXPECT_EQ(edits, 1);
    // Answering yes is enough: the edited row is validated again, gets the new address and is
    // ticked without a second click, which brings the count from 4 to 5.
    const EmailBlastRow& row = blast->Rows()[4];
    EXPECT_EQ(row.checked, 1);
    EXPECT_EQ(row.valid, 1);
    EXPECT_EQ(row.invalid, 0);
    EXPECT_EQ(row.address, "dan@example.org");
    EXPECT_EQ(blast->CheckedCount(), 5);
    EXPECT_EQ(blast->List()->topLevelItem(4)->checkState(0), Qt::Checked);
    // A good row unticks without a question.
    blast->ToggleRow(3);
    EXPECT_EQ(blast->Rows()[3].checked, 0);
    EXPECT_EQ(blast->CheckedCount(), 4);
}

TEST_F(MailWindows, TheDesksUserDialogFixesTheRowsUser)
{
    qvtest::ScriptedUi ui;
    // Makes the desk's real user dialog the editor, in place of the scripted function of the test
    // before.
    InstallUserDialog();
    auto blast = OpenBlast();
    QString shownName;
    // Queued before ToggleRow, because that call does not return until the dialog it opens has
    // been closed.
    WhenModal<CUserDlg>([&](CUserDlg* user) {
        shownName = user->GetDlgItemText(CUserDlg::IDC_NAME);
        user->IdentificationPage()->SetDlgItemText(CUserIdentificationDlg::IDC_EMAIL,
                                                   QStringLiteral("dan@example.org"));
        user->OnOK();
    });
    ui.ExpectMessage(kBadRowQuestion, IDYES);
    blast->ToggleRow(4);
    // The name shown proves that the dialog opened on the user of the row and not on some other
    // record.
    EXPECT_EQ(shownName, QString::fromLatin1(kNoMailUser));
    const EmailBlastRow& row = blast->Rows()[4];
    EXPECT_EQ(row.checked, 1);
    EXPECT_EQ(row.valid, 1);
    EXPECT_EQ(row.address, "dan@example.org");
    EXPECT_TRUE(ui.Done());
    // Clears the opener for the user search so it does not carry over to later tests; the editor
    // itself is reset in TearDown.
    RegisterSearchOpener(SearchKind::Users, {});
}

TEST_F(MailWindows, TheDesksTechnicianDialogFixesTheRowsTechnician)
{
    qvtest::ScriptedUi ui;
    InstallTechnicianDialog();
    FiveTickets(); // the fifth ticket was entered by ADM
    CTechnicianRecord adm;
    ASSERT_EQ(g_CBTech().FindAndLoad("ADM", adm), 1);
    adm.strEMailAddr.clear();
    adm.bChanged = 1;
    ASSERT_TRUE(g_CBTech().SaveRecord(adm.nRecNo, adm));
    // Must come after FiveTickets, which writes a template of the same name. The recipient is now
    // the technician who entered the ticket, so the missing address is ADM's and not the user's.
    qvtest::WriteFile(fs::path(dir) / "REPORTS" / "BLAST.TES",
                      "~V7\r\n~1 %TECH_IN%\r\n~4 About your ticket\r\nHello\r\n");
    // Only ticket 5 is loaded, so it stands at row 0 here and not at row 4.
    auto blast = BlastOver({5});
    QString shownId;
    WhenModal<CTechnicianDlg>([&](CTechnicianDlg* tech) {
        shownId = tech->GetDlgItemText(CTechnicianDlg::IDC_TECH_ID);
        tech->IdentificationPage()->SetDlgItemText(CTechnicianIdentificationDlg::IDC_EMAIL,
                                                   QStringLiteral("alex@example.org"));
        tech->OnOK();
    });
    ui.ExpectMessage(QStringLiteral("Item is not valid.\nReason: Missing Technician entered by "
                                    "email address.\n\nWould you like to correct this?"),
                     IDYES);
    blast->ToggleRow(0);
    EXPECT_EQ(shownId, QStringLiteral("ADM"));
    const EmailBlastRow& row = blast->Rows()[0];
    EXPECT_EQ(row.valid, 1);
    EXPECT_EQ(row.address, "alex@example.org");
    EXPECT_TRUE(ui.Done());
    UninstallTechnicianDialog();
}

TEST_F(MailWindows, CancelAfterTheSecondRowLeavesTheRestAsTheyWere)
{
    qvtest::ScriptedUi ui;
    auto blast = OpenBlast();
    // Runs after each row, counted from 0, so the click comes when two messages are already out.
    // The cancel takes effect before the third; what was sent stays marked as sent.
    blast->m_afterRow = [](int row, CProgressWnd& progress) {
        if (row == 1)
            progress.Window()->findChild<QPushButton*>()->click();
    };
    blast->OnSendMessages();
    EXPECT_EQ(server.Records().size(), 2u);
    for (int i = 0; i < 5; ++i) {
        const EmailBlastRow& row = blast->Rows()[static_cast<size_t>(i)];
        EXPECT_EQ(row.sent, i < 2 ? 1 : 0) << i;
        // Cancelling leaves the ticks alone, so rows 2 and 3 are still ticked but not sent.
        EXPECT_EQ(row.checked, i == 4 ? 0 : 1) << i;
    }
}

TEST_F(MailWindows, BlastCachesReadEachRecordOnceAndNeverTheUnassignedTechnician)
{
    CEmailBlastDlg blast(CEmailBlastDlg::Users);
    // Building the dialog may read tables itself, so the reads are counted from here.
    const int before = blast.TableReads();
    // This name stands for no technician. The lookup still returns a record that carries it, but
    // without touching the table.
    CTechnicianRecord* unassigned = blast.FindOrLoadTechnician("* Unassigned *");
    ASSERT_NE(unassigned, nullptr);
    EXPECT_EQ(unassigned->strName, "* Unassigned *");
    EXPECT_EQ(blast.TableReads(), before);
    CTechnicianRecord* jd = blast.FindOrLoadTechnician("JD");
    ASSERT_NE(jd, nullptr);
    // The same pointer comes back, so the second lookup was served from the cache.
    EXPECT_EQ(blast.FindOrLoadTechnician("JD"), jd);
    EXPECT_EQ(blast.FindOrLoadUser("Ann Baker"), blast.FindOrLoadUser("Ann Baker"));
    EXPECT_EQ(blast.FindOrLoadUser("Nobody Here"), nullptr);
    EXPECT_EQ(blast.FindOrLoadUser("Nobody Here"), nullptr);
    // JD, Ann Baker and the unknown name cost one read each. The unknown name was asked for twice,
    // so a lookup that finds nothing is remembered too.
    EXPECT_EQ(blast.TableReads(), before + 3);
}

TEST_F(MailWindows, SelectedTemplateFollowsTheLevelsRight)
{
    struct Case
    {
        int level;
        uint8_t right34;
        bool enabled;
    };
    // The pair 0x80 and 0x7F shows that only the top bit of the right decides: 0x7F has all the
    // other bits set and is still refused. Level 0 may edit even with the right at 0x00.
    const Case cases[] = {
        {0, 0x00, true}, {3, 0x80, true}, {3, 0x7F, false}, {9, 0xFF, true}, {5, 0x28, false},
    };
    for (const Case& c : cases) {
        g_nCurSecurityLevel = c.level;
        g_SystemSettings.aSecurityLevels[c.level].abRights[34] = c.right34;
        g_SystemSettings.aSecurityLevels[c.level].abRights[32] = 0xFF; // not the one read
        // The unary plus turns the uint8_t into an int, so a failure prints a number and not a
        // character.
        EXPECT_EQ(CEmailBlastDlg::CanEditTemplate(), c.enabled) << c.level << " " << +c.right34;
    }
}

TEST_F(MailWindows, EveryOpenerDoesNothingWhileMailIsOff)
{
    struct Case
    {
        uint8_t systemSwitch; // byte 494 of the settings block
        int32_t enabled; // the technician's flag
    };
    const std::function<void()> openers[] = {
        [] { OpenComposeWindow(nullptr, nullptr, "ann.baker@example.org"); },
        [] { OpenMailbox(nullptr); },
        [] { OpenUserBlast(nullptr); },
        [] { OpenTicketBlast(nullptr); },
    };
    // These are the three combinations with at least one switch off; each one alone has to be
    // enough to keep the window closed.
    for (const Case& c : {Case {0, 1}, Case {1, 0}, Case {0, 0}}) {
        g_SystemSettings.bUseEmail = c.systemSwitch;
        ProfileMailSettings().bEnabled = c.enabled;
        for (size_t i = 0; i < std::size(openers); ++i) {
            qvtest::ScriptedUi ui;
            bool opened = false;
            // If an opener did show a window, its event loop would hold up the test. This probe
            // runs inside that loop, notes the window and closes it.
            QTimer::singleShot(0, [&opened] {
                if (QWidget* modal = QApplication::activeModalWidget()) {
                    opened = true;
                    modal->close();
                }
            });
            openers[i]();
            // When the opener returns at once, the probe is still waiting. It has to run here,
            // while the variable it refers to still exists, or it would fire during a later pass.
            QApplication::processEvents();
            EXPECT_FALSE(opened) << int(c.systemSwitch) << c.enabled << " opener " << i;
        }
    }
}

namespace {

// Runs `steps` on the first modal window of class T, looking again on later turns of the loop
// until one shows.
template<class T> void OnModal(std::function<void(T*)> steps, int turns = 200)
{
    // The lambda is mutable because steps is moved out of it into the next try; a const closure
    // would force a copy on each turn.
    QTimer::singleShot(0, [steps = std::move(steps), turns]() mutable {
        if (auto* window = qobject_cast<T*>(QApplication::activeModalWidget())) {
            steps(window);
            return;
        }
        // Each try queues the next with one turn fewer, so the search for the window ends after
        // 200 retries. A different modal window still open by then is closed, because otherwise
        // the blocked call would not return and the test would hang.
        if (turns > 0)
            OnModal<T>(std::move(steps), turns - 1);
        else if (QWidget* other = QApplication::activeModalWidget())
            other->close();
    });
}

} // namespace

// User... and Technician... of the frame pick one record, technicians without departments and
// "* Unassigned *", and open the compose window addressed to it.
TEST_F(MailWindows, TheFramesMailToCommandsPickOneAddressAndCompose)
{
    InstallMailCommands();
    const struct
    {
        int id;
        int mode;
        const char* pick;
        QString address;
    } cases[] = {
        {ID_MAIL_TO_USER, 1, "Ann Baker", QStringLiteral("ann.baker@example.org")},
        {ID_MAIL_TO_TECHNICIAN, 3, "MS", QStringLiteral("max.support@example.org")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        qvtest::ScriptedUi ui;
        QStringList offered;
        // -1 matches no expected value, so the checks below fail if the Search dialog did not
        // appear.
        int multiSelect = -1, mode = -1;
        QString addressedTo;
        OnModal<CSearchDlg>([&](CSearchDlg* search) {
            mode = search->m_nMode;
            multiSelect = search->m_bMultiSelect;
            const auto& rows = search->ListModel()->Rows();
            for (size_t i = 0; i < rows.size(); ++i) {
                const std::string name = search->CellText(rows[i], 0);
                offered << QString::fromStdString(name);
                if (name == c.pick)
                    search->List()->selectionModel()->select(
                        search->ListModel()->index(static_cast<int>(i), 0),
                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            }
            search->OnOK();
            // Queued once the search has been accepted, while its window may still be the active
            // one; OnModal keeps looking until the compose window has taken its place.
            OnModal<CEmailMessageDlg>([&](CEmailMessageDlg* compose) {
                addressedTo = compose->GetDlgItemText(CEmailMessageDlg::IDC_TO);
                // Closing the compose window lets the command return, and the values collected by
                // reference can then be checked.
                compose->reject();
            });
        });
        // The command runs both dialogs before it returns, so the steps above must be queued by
        // now. Using at makes an unregistered command throw instead of calling an empty entry.
        FrameCommands().at(c.id)(nullptr);
        EXPECT_EQ(mode, c.mode);
        EXPECT_EQ(multiSelect, 0);
        EXPECT_TRUE(offered.contains(QString::fromLatin1(c.pick)));
        // The whole list offered is checked, not just the pick: a row starting with "@" is a
        // department and must not appear when a single technician is to be chosen.
        for (const QString& row : offered) {
            EXPECT_FALSE(row.startsWith(QLatin1Char('@'))) << row.toStdString();
            EXPECT_NE(row, QStringLiteral("* Unassigned *"));
        }
        EXPECT_EQ(addressedTo, c.address);
    }
    // The command table is global, so the entries are cleared for the tests that follow.
    for (int id : {ID_MAIL_RECEIVE, ID_MAIL_TO_USER, ID_MAIL_TO_TECHNICIAN, ID_MAIL_TO_ANYONE,
                   ID_USER_EMAIL_BLAST, ID_TICKET_EMAIL_BLAST})
        RegisterFrameCommand(id, {});
}
