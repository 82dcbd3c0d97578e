// The ticket dialog's print, preview and e-mail commands through templates: which template each
// command takes, real PDFs of what the dialog shows (saved or not), the questions and loops
// before mailing, the hand-over to the compose window (sending to a real SMTP server on
// 127.0.0.1) or the desktop's mail client, and the template pop-ups of the bars.
#include "CEmailMessageDlg.h"
#include "CMailSession.h"
#include "CMainFrame.h"
#include "CMyPreferencesDlg.h"
#include "CPrintViewDlg.h"
#include "CTemplatePickers.h"
#include "CTicketResolutionDlg.h"
#include "CommandBars.h"
#include "DeskPaths.h"
#include "FixedText.h"
#include "MailCommands.h"
#include "MailMime.h"
#include "MailServers.h"
#include "ModalSteps.h"
#include "PrintTestUtil.h"
#include "Screenshot.h"
#include "TicketDemoDesk.h"
#include "TicketDlgFixture.h"
#include "TicketOpening.h"
#include "VpeEngine.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QUrl>

#include <cstring>
#include <filesystem>
#include <functional>

namespace fs = std::filesystem;
using qv::data::CopyField;

namespace {

// A read-only ticket cannot be saved, and mailing gives this as its reason. The tests compare the
// whole text of a box, so the line break belongs to what is checked.
const QString kUnableToEmail
    = QStringLiteral("Unable to email ticket.\nReason: Unable to save ticket.");
// Asked when neither the technician nor the system has an e-mail template. No ends the command,
// while Yes leads to My Preferences and then to a new search, so one command can ask this several
// times.
const QString kNoTemplate
    = QStringLiteral("A template has not been selected.\n\nWould you like to correct this?");
const QString kBadSettings
    = QStringLiteral("Email setting are not valid.\n\nWould you like to correct this?");

// A ticket print template that names itself, then the ticket number and the problem.
std::string TicketTemplate(const std::string& tag)
{
    // The tag and the number are printed with one space between them, so OWN.TPT gives "OWN
    // 000100" and the text alone tells which file was used. The brackets around the problem show
    // where it begins and ends, so a cut or padded text would not match.
    return "S\nW 130 100 2000 -1 \"" + tag + " \" %1001%\nW 130 150 2000 -1 \"P[\" %1021% \"]\"\n";
}

// Sets up one desk for these tests: location HQ, user Ann Smith, technician XT and ticket 000100,
// with a set of small templates in REPORTS. Output is caught in two places: prints land in one PDF
// file, and messages for the mail client are recorded in shell.started. A test sets the template
// fields it needs after SetUp, opens the dialog and triggers a command.
class TicketMailPrintTest : public TicketDlgFixture
{
protected:
    // The settings block is global and these tests write to it freely, so a full copy is kept here
    // and put back in TearDown.
    SystemSettings savedSettings {};
    // The chooser installed by SetUp captures this fixture, so the earlier one is kept here and
    // must be put back before the fixture goes away.
    VpePrinterChooser previousChooser;
    fs::path printed;
    // Stays -1 until SetUp has added the ticket; the tests and UpdateTicket use it to reach that
    // record.
    long ticketRecNo = -1;

    void SetUp() override
    {
        // The base class comes first because the folder and the tables used below are its work.
        TicketDlgFixture::SetUp();
        savedSettings = g_SystemSettings;
        g_SystemSettings.bLocationNotRequired = 1;
        g_SystemSettings.bUseEmail = 1;
        fs::create_directories(env.dir / "REPORTS");
        // The six ticket templates differ in nothing but their tag, so a wrong choice of template
        // shows up as a wrong word in the printed text.
        for (const char* tag : {"OWN", "SYS", "SLOT2", "P1", "P3", "OTHER"})
            Write(std::string(tag) + ".TPT", TicketTemplate(tag));
        Write("USER.TPU", "S\nW 130 100 2000 -1 \"U[\" %1201% \"]\"\n");
        Write("LOC.TPL", "S\nW 130 100 2000 -1 \"L[\" %1100% \"]\"\n");
        Write("USER.TES", "~V7\r\n~1 %USER%\r\n~4 Ticket %1001% mailed\r\nProblem: %1021%\r\n");
        // Addressed to the transferring technician and not to the user, and worded "passed on", so
        // a mix-up with USER.TES is visible in both the address and the subject.
        Write("XFER.TES", "~V7\r\n~1 %TECH_XFER%\r\n~4 Ticket %1001% passed on\r\nSee it.\r\n");
        Write("EM3.TES", "~V7\r\n~1 %USER%\r\n~4 Third slot %1001%\r\nThird.\r\n");

        AddLocation("HQ", "3", "");
        CUserRecord user;
        user.strName = "Ann Smith";
        user.strUserNumber = "000007";
        user.strLocation = "HQ";
        user.strEMailAddr = "ann@example.org";
        user.strStatus = "A";
        user.bNew = 1;
        ASSERT_EQ(g_CBUser().AppendRecord(user), 0);
        CTechnicianRecord xt;
        xt.strHelpDeskID = "XT";
        xt.strName = "Xavier Tech";
        xt.strEMailAddr = "xavier@example.org";
        xt.bNew = 1;
        g_CBTech().SaveRecord(0, xt);
        // The last value repeats the name of the user record added above. That ties the ticket to
        // Ann Smith, whose address the merged messages go to. The ticket gets no location here;
        // the test that needs one adds it.
        ticketRecNo = AddTicket({"000100", "JD", "IT", "", "Ann Smith"});

        EnsureTechProfile();
        g_pTechProfile->wPollSeconds = 60; // a value My Preferences offers
        TechMailSettings& mail = ProfileMailSettings();
        mail.bEnabled = 1;
        // Mail goes to the desktop's mail client unless a test sets this to 0, which leads to the
        // SMTP settings check and the compose window.
        mail.bUseMapi = 1;
        // The chooser reads this path when a print starts, so it must be set before any command
        // runs.
        printed = env.dir / "printed.pdf";
        // The printer the technician picks prints into a PDF file.
        previousChooser = VpeSetPrinterChooser([this](QPrinter& printer, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(printed.string()));
            return true;
        });
    }
    void TearDown() override
    {
        // Put back before the base class tears down, since the installed function holds a pointer
        // to this object and writes into its folder.
        VpeSetPrinterChooser(std::move(previousChooser));
        // One test installs a hook that changes the mail session. An empty one here keeps it from
        // reaching the tests that follow.
        SetMailSessionHook({});
        g_SystemSettings = savedSettings;
        TicketDlgFixture::TearDown();
    }

    void UpdateTicket(const std::function<void(CTicketRecord&)>& change)
    {
        // Rewrites the stored ticket behind any dialog, so it has to be called before the dialog
        // that should show the change is opened. A failed ASSERT leaves this helper and not the
        // calling test, which then runs on with the old record.
        CTicketRecord ticket;
        ASSERT_EQ(g_CBTick().LoadRecord(ticketRecNo, ticket), 1);
        change(ticket);
        ticket.bChanged = 1;
        ASSERT_EQ(g_CBTick().SaveRecord(ticketRecNo, ticket), 1);
    }

    void Write(const std::string& name, const std::string& text)
    {
        qvtest::WriteFile(env.dir / "REPORTS" / name, text);
    }

    // The ticket open in the dialog with its problem edited and not saved.
    std::unique_ptr<CTicketDlg> OpenEdited(const char* problem = "Toner smeared on the left")
    {
        auto dlg = OpenExisting(ticketRecNo);
        // The new text goes into the page's field alone; the table keeps the old problem. A print
        // that shows the new text must therefore have taken it from the dialog.
        dlg->Sheet().m_ResolutionPage.SetDlgItemText(CTicketResolutionDlg::IDC_PROBLEM,
                                                     QString::fromLatin1(problem));
        return dlg;
    }

    // The printed PDF's text in one line, then the file removed; empty when nothing printed.
    QString TakePrinted()
    {
        // A missing file is a valid result and means that the command printed nothing, so it gives
        // an empty text and no failure.
        if (!fs::exists(printed))
            return {};
        // Pages are joined and runs of white space become single spaces, so the tests can search
        // for a phrase without regard to how the PDF breaks its lines.
        const QString text = PdfPages(printed).join(' ').simplified();
        // Without the removal, a later command that prints nothing would seem to have printed the
        // earlier text.
        fs::remove(printed);
        return text;
    }

    // The mailto: URLs handed to the desktop's mail client, decoded.
    QStringList MailClientCalls() const
    {
        // The list covers every start since shell.started was last cleared, so a test that sends
        // more than once clears it in between or counts on.
        QStringList urls;
        for (const auto& start : shell.started) {
            // An EXPECT is used because an ASSERT cannot stand in a function that returns a value.
            EXPECT_EQ(start.program, QStringLiteral("xdg-email"));
            urls << QUrl::fromPercentEncoding(start.arguments.join(' ').toUtf8());
        }
        return urls;
    }
};

// The technician's own default goes before the system's, and a numbered slot uses neither. A name
// with a path counts as no template and also blocks the way to the next choice: "..\OWN.TPT"
// prints nothing although SYS.TPT is set.
TEST_F(TicketMailPrintTest, PrintCommandsTakeTheirTemplateInOrder)
{
    struct Case
    {
        const char* what;
        const char* own;
        const char* system;
        const char* slot2;
        int command;
        const char* tag; // nullptr: nothing printed
    } cases[] = {
        {"the technician's default wins", "OWN.TPT", "SYS.TPT", "", CTicketDlg::ID_PRINT, "OWN"},
        {"else the system's default", "", "SYS.TPT", "", CTicketDlg::ID_PRINT_DEFAULT, "SYS"},
        {"none: nothing, no message", "", "", "", CTicketDlg::ID_PRINT, nullptr},
        {"slot 2 uses its own template", "OWN.TPT", "SYS.TPT", "SLOT2.TPT",
         CTicketDlg::ID_PRINT_SLOT_FIRST + 1, "SLOT2"},
        {"an empty slot does nothing", "OWN.TPT", "SYS.TPT", "SLOT2.TPT",
         CTicketDlg::ID_PRINT_SLOT_FIRST + 2, nullptr},
        {"a default with a path is no template", "..\\OWN.TPT", "SYS.TPT", "", CTicketDlg::ID_PRINT,
         nullptr},
        {"a slot with a path is no template", "OWN.TPT", "SYS.TPT", "sub/SLOT2.TPT",
         CTicketDlg::ID_PRINT_SLOT_FIRST + 1, nullptr},
    };
    // One dialog serves all cases. The fields are changed while it is open, so the cases also show
    // that the template is looked up when the command runs and not when the dialog opens.
    auto dlg = OpenEdited();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All three fields are written in each round, empty ones too, so nothing is left from the
        // case before.
        CopyField(g_pTechProfile->szPrintTicket, c.own);
        CopyField(g_SystemSettings.aszPrintTemplate[kPrintTicket], c.system);
        CopyField(g_pTechProfile->aszRecent2[1], c.slot2);
        dlg->Bars()->Action(c.command)->trigger();
        const QString text = TakePrinted();
        if (!c.tag) {
            EXPECT_TRUE(text.isEmpty()) << text.toStdString();
            continue;
        }
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.tag) + " 000100")) << text.toStdString();
        EXPECT_TRUE(text.contains("P[Toner smeared on the left]")) << text.toStdString();
    }
    // Checked once after the loop, so it covers the cases that print nothing as well: a missing
    // template or one with a path is passed over without a box.
    EXPECT_TRUE(ui.messages.empty());
    dlg->OnCancel();
}

TEST_F(TicketMailPrintTest, PreviewShowsTheEditedTicketWithoutSavingIt)
{
    CopyField(g_pTechProfile->szPrintTicket, "OWN.TPT");
    auto dlg = OpenEdited("Fan rattles since Monday");
    QString text;
    // The handler must be set before the command is triggered, because the trigger does not return
    // until the preview is closed, and the handler is what closes it.
    WhenModal<CPrintViewDlg>([&](CPrintViewDlg* view) {
        const fs::path pdf = env.dir / "preview.pdf";
        // The shown document is written to a file of its own, not to the one the printer chooser
        // uses. That way the later check on that file can prove that previewing did not print.
        EXPECT_EQ(VpeWriteDoc(view->m_hDoc, QString::fromStdString(pdf.string())), 1);
        text = PdfPages(pdf).join(' ').simplified();
        EXPECT_FALSE(qvtest::SaveScreenshot(view, QStringLiteral("ticket-print-preview")).empty());
        // Rejecting the preview window ends its modal loop; without this the trigger below would
        // wait forever.
        qobject_cast<QPrintPreviewDialog*>(VpeWindowHandle(view->m_hDoc))->reject();
    });
    dlg->Bars()->Action(CTicketDlg::ID_PRINT_PREVIEW)->trigger();
    EXPECT_TRUE(text.contains("OWN 000100")) << text.toStdString();
    EXPECT_TRUE(text.contains("P[Fan rattles since Monday]")) << text.toStdString();
    EXPECT_FALSE(fs::exists(printed));
    dlg->OnCancel();
    CTicketRecord stored;
    // Read back after the dialog is gone: the record still has the problem it was created with, so
    // neither the preview nor Cancel wrote the edit.
    ASSERT_EQ(g_CBTick().LoadRecord(ticketRecNo, stored), 1);
    EXPECT_EQ(stored.strProblem, "Printer jams on every page");
}

TEST_F(TicketMailPrintTest, UserAndLocationPrintTheirRecordsThroughTheirDefaults)
{
    struct Case
    {
        int command;
        const char* own;
        const char* system;
        const char* text; // nullptr: nothing printed
    } cases[] = {
        {CTicketDlg::ID_PRINT_USER, "USER.TPU", "", "U[Ann Smith]"},
        {CTicketDlg::ID_PRINT_USER, "", "USER.TPU", "U[Ann Smith]"},
        {CTicketDlg::ID_PRINT_USER, "", "", nullptr},
        {CTicketDlg::ID_PRINT_LOCATION, "LOC.TPL", "", "L[HQ]"},
        {CTicketDlg::ID_PRINT_LOCATION, "", "LOC.TPL", "L[HQ]"},
    };
    // The location command needs a location on the ticket, and the one from SetUp has none. It is
    // stored before the dialog opens because the dialog reads the record at that point.
    UpdateTicket([](CTicketRecord& t) { t.strLocation = "HQ"; });
    auto dlg = OpenExisting(ticketRecNo);
    // Works out again which commands are enabled for this ticket, which the loop asserts before it
    // triggers them.
    dlg->Bars()->UpdateCommands();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const bool user = c.command == CTicketDlg::ID_PRINT_USER;
        // Both fields are chosen by the command, so the user cases leave the location defaults
        // alone and the other way round. The order of choice is the same as for tickets: own
        // default, then the system's.
        CopyField(user ? g_pTechProfile->szPrintUser : g_pTechProfile->szPrintLocation, c.own);
        CopyField(g_SystemSettings.aszPrintTemplate[user ? kPrintUser : kPrintLocation], c.system);
        ASSERT_TRUE(dlg->Bars()->Action(c.command)->isEnabled());
        dlg->Bars()->Action(c.command)->trigger();
        const QString text = TakePrinted();
        if (c.text) {
            EXPECT_TRUE(text.contains(QString::fromLatin1(c.text))) << text.toStdString();
        } else {
            EXPECT_TRUE(text.isEmpty()) << text.toStdString();
        }
    }
    dlg->OnCancel();
}

TEST_F(TicketMailPrintTest, AReadOnlyTicketPrintsNothingAndRefusesMail)
{
    // A valid print template and a valid mail template are set, so the empty results below come
    // from the read-only state and not from a missing template.
    CopyField(g_pTechProfile->szPrintTicket, "OWN.TPT");
    CopyField(g_pTechProfile->aszEmailTemplates[4], "USER.TES");
    // Two things make the ticket held: it names AL as its editor, and AL is online. The dialog
    // then opens with the held-by box and read-only.
    ASSERT_EQ(g_CBSync().SetOnline("AL", 1), 1);
    const long held = AddTicket({"000101", "AL", "", "AL", "Ann Smith"});
    ui.ExpectMessage(kHeldByText.arg("AL"));
    auto dlg = OpenExisting(held);
    ASSERT_EQ(dlg->m_bReadOnly, 1);
    for (int id : {CTicketDlg::ID_PRINT, CTicketDlg::ID_PRINT_PREVIEW})
        dlg->Bars()->Action(id)->trigger();
    EXPECT_TRUE(TakePrinted().isEmpty());
    // The refusal comes before anything is handed over: one box with just OK, and no start of the
    // mail client.
    ui.ExpectMessage(kUnableToEmail, IDOK, MB_OK);
    dlg->Bars()->Action(CTicketDlg::ID_EMAIL)->trigger();
    EXPECT_TRUE(shell.started.empty());
    dlg->OnCancel();
}

// With no e-mail template anywhere the technician is asked; Yes opens My Preferences on its
// Templates page and the search starts again, No ends.
TEST_F(TicketMailPrintTest, NoEmailTemplateAsksAndLoopsThroughMyPreferences)
{
    auto dlg = OpenEdited();
    ui.ExpectMessage(kNoTemplate, IDNO, MB_YESNO | MB_ICONQUESTION);
    dlg->OnEmail();
    EXPECT_TRUE(shell.started.empty());

    // The first visit changes nothing, so the question comes again; the second picks one.
    int shown = 0;
    // Both visits share these steps. The name is written straight into the profile and not picked
    // on the page, so it stays although the dialog is closed with Cancel. A null name leaves the
    // profile as it was, which makes the question return.
    const auto visit = [&shown](CMyPreferencesDlg* prefs, const char* name) {
        ++shown;
        EXPECT_EQ(prefs->Sheet().currentWidget(), &prefs->Sheet().m_TemplatesPage);
        if (name)
            CopyField(g_pTechProfile->aszEmailTemplates[4], name);
        prefs->OnCancel();
    };
    // Two answers are queued because the search fails twice: once at the start and once after the
    // visit that changes nothing. After the second visit USER.TES is found, and one message goes
    // out.
    ui.ExpectMessage(kNoTemplate, IDYES);
    ui.ExpectMessage(kNoTemplate, IDYES);
    WhenModal<CMyPreferencesDlg>([&](CMyPreferencesDlg* prefs) {
        visit(prefs, nullptr);
        // The second handler is set from inside the first, after the first dialog has been
        // cancelled, so it meets the second dialog.
        WhenModal<CMyPreferencesDlg>([&](CMyPreferencesDlg* again) { visit(again, "USER.TES"); });
    });
    dlg->OnEmail();
    EXPECT_EQ(shown, 2);
    const QStringList calls = MailClientCalls();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_TRUE(calls[0].startsWith("mailto:ann@example.org")) << calls[0].toStdString();
    EXPECT_TRUE(calls[0].contains("Ticket 000100 mailed")) << calls[0].toStdString();
    EXPECT_TRUE(calls[0].contains("Toner smeared on the left")) << calls[0].toStdString();
    dlg->OnCancel();
}

// The system's default for sending a ticket is its "Email Send" template; the other e-mail
// templates of the settings block are not read.
TEST_F(TicketMailPrintTest, TheSystemDefaultIsItsEmailSendTemplate)
{
    // Both fields are filled with different templates. If the wrong one were read, the subject
    // would say "passed on" and the check below would fail.
    CopyField(g_SystemSettings.aszEmailTemplates[kEmailPrint], "XFER.TES");
    CopyField(g_SystemSettings.aszEmailTemplates[kEmailSendTicket], "USER.TES");
    auto dlg = OpenEdited();
    dlg->OnEmail();
    const QStringList calls = MailClientCalls();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_TRUE(calls[0].contains("Ticket 000100 mailed")) << calls[0].toStdString();
    dlg->OnCancel();
}

TEST_F(TicketMailPrintTest, SmtpSettingsAreTestedOnlyWithoutTheMailClient)
{
    CopyField(g_pTechProfile->aszEmailTemplates[4], "USER.TES");
    // A reference into the profile, so the assignments further down take effect for the dialog
    // that is already open.
    TechMailSettings& mail = ProfileMailSettings();
    auto dlg = OpenEdited();

    // Incomplete settings: Yes opens My Preferences on Communication and the test repeats.
    mail.bUseMapi = 0;
    int shown = 0;
    ui.ExpectMessage(kBadSettings, IDYES, MB_YESNO | MB_ICONQUESTION);
    WhenModal<CMyPreferencesDlg>([&](CMyPreferencesDlg* prefs) {
        ++shown;
        EXPECT_EQ(prefs->Sheet().currentWidget(), &prefs->Sheet().m_CommunicationPage);
        prefs->OnCancel();
    });
    // Closing My Preferences without a change brings the same question again, and this No ends the
    // loop. One visit and two questions are therefore expected, with nothing sent.
    ui.ExpectMessage(kBadSettings, IDNO);
    dlg->OnEmail();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(shell.started.empty());

    // The mail client: the same settings are not looked at.
    mail.bUseMapi = 1;
    dlg->OnEmail();
    EXPECT_EQ(MailClientCalls().size(), 1u);
    // Cleared so that the last check of this test counts nothing from the run above.
    shell.started.clear();

    // Mail switched off for the technician: the template is still merged, nothing is sent.
    mail.bEnabled = 0;
    // A template that does not exist makes the merge visible: its message can appear only if the
    // template is looked for although mail is off.
    CopyField(g_pTechProfile->aszEmailTemplates[4], "GONE.TES");
    ui.ExpectMessage(
        QString::fromStdString("Unable to find template " + HostDataPath("REPORTS\\GONE.TES")));
    dlg->OnEmail();
    EXPECT_TRUE(shell.started.empty());
    dlg->OnCancel();
}

// The transferred-by technician is looked up by XFERFROM; an unknown id is no record, and the
// composer's reason is shown before the message goes out as far as it was merged.
TEST_F(TicketMailPrintTest, TheTransferringTechnicianIsLookedUp)
{
    struct Case
    {
        const char* xferFrom;
        const char* reason; // nullptr: no box
        // The question mark is part of the comparison because it ends the address. "XT" must give
        // exactly that one recipient, and "ZZ" an empty one.
        const char* mailto;
    } cases[] = {
        {"XT", nullptr, "mailto:xavier@example.org?"},
        {"ZZ", "Reason: Missing email address.", "mailto:?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xferFrom);
        // The ticket is changed and opened anew in each round, as the dialog works on the record
        // it loaded.
        UpdateTicket([&c](CTicketRecord& t) { t.strXferFrom = c.xferFrom; });
        shell.started.clear();
        auto dlg = OpenExisting(ticketRecNo);
        if (c.reason)
            ui.ExpectMessage(QString::fromLatin1(c.reason), IDOK, MB_OK);
        // The template is named directly, so the search for a default and its question do not come
        // into play.
        dlg->EmailTicket("XFER.TES");
        const QStringList calls = MailClientCalls();
        ASSERT_EQ(calls.size(), 1);
        EXPECT_TRUE(calls[0].startsWith(QString::fromLatin1(c.mailto))) << calls[0].toStdString();
        EXPECT_TRUE(calls[0].contains("Ticket 000100 passed on")) << calls[0].toStdString();
        dlg->OnCancel();
    }
}

// From the compose window the merged message reaches the SMTP server.
TEST_F(TicketMailPrintTest, TheComposeWindowSendsTheMergedTicket)
{
    mailtest::SmtpServer server;
    TechMailSettings& mail = ProfileMailSettings();
    mail.bUseMapi = 0;
    std::strcpy(mail.szSmtpServer, "127.0.0.1");
    mail.nSmtpPort = server.port();
    mail.nSmtpTimeout = 10;
    std::strcpy(mail.szAuthor, "Help Desk");
    std::strcpy(mail.szSenderAddress, "desk@example.org");
    mail.bUseAuthentication = 1;
    std::strcpy(mail.szSmtpUser, mailtest::kUser);
    std::strcpy(mail.szSmtpPassword, mailtest::kPassword);
    // Gives the session the test server's certificate file as its CA file, for the connection made
    // when the compose window sends.
    SetMailSessionHook(
        [](CMailSession& session) { session.SetCaFile(mailtest::CertificateFile().string()); });
    // The technician has no template of her own here, so this run also covers the way through the
    // system's default.
    CopyField(g_SystemSettings.aszEmailTemplates[kEmailSendTicket], "USER.TES");

    auto dlg = OpenEdited();
    QString to, subject;
    // The fields are copied before OnSend, while the window is still there to be read; the
    // comparisons follow once the command has returned.
    WhenModal<CEmailMessageDlg>([&](CEmailMessageDlg* compose) {
        to = compose->GetDlgItemText(CEmailMessageDlg::IDC_TO);
        subject = compose->GetDlgItemText(CEmailMessageDlg::IDC_SUBJECT);
        EXPECT_FALSE(
            qvtest::SaveScreenshot(compose, QStringLiteral("ticket-email-compose")).empty());
        compose->OnSend();
    });
    dlg->Bars()->Action(CTicketDlg::ID_EMAIL)->trigger();
    EXPECT_EQ(to, QStringLiteral("ann@example.org"));
    EXPECT_EQ(subject, QStringLiteral("Ticket 000100 mailed"));
    const auto records = server.Records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].recipients, std::vector<std::string> {"ann@example.org"});
    MailMessage back;
    // The raw data is parsed back, so the check covers what a receiver reads after decoding and
    // not just how the message was built.
    qv::mail::ParseMimeMessage(records[0].data, back);
    EXPECT_EQ(back.strSubject, "Ticket 000100 mailed");
    EXPECT_NE(back.strBody.find("Problem: Toner smeared on the left"), std::string::npos)
        << back.strBody;
    dlg->OnCancel();
}

// The template pop-ups: the recent templates that are set, the default and the chooser; an
// item of a slot uses that slot's template, and choosing another template moves the slots.
TEST_F(TicketMailPrintTest, TemplatePopupsOfferTheSlotsTheDefaultAndTheChooser)
{
    // Slots 1 and 3 are filled and slot 2 is left empty on purpose. The entries keep the number of
    // their slot, so the lists below go from 10351 to 10353 with no entry for the gap.
    CopyField(g_pTechProfile->aszRecent1[0], "EM1.TES");
    CopyField(g_pTechProfile->aszRecent1[2], "EM3.TES");
    CopyField(g_pTechProfile->aszRecent2[0], "P1.TPT");
    CopyField(g_pTechProfile->aszRecent2[2], "P3.TPT");
    CopyField(g_SystemSettings.aszPrintTemplate[kPrintTicket], "SYS.TPT");
    CopyField(g_SystemSettings.aszEmailTemplates[kEmailSendTicket], "USER.TES");
    auto dlg = OpenEdited();

    const auto popups = [&](const QString& title) {
        QList<QMenu*> found;
        for (QMenu* menu : dlg->findChildren<QMenu*>())
            if (menu->title() == title)
                found << menu;
        return found;
    };
    const auto entries = [](QMenu* menu) {
        // The entries are built when the menu is about to show. Sending the signal by hand fills
        // it without opening it, and has to be repeated after each change of the settings.
        Q_EMIT menu->aboutToShow();
        QStringList list;
        for (QAction* action : menu->actions())
            list << (action->isSeparator()
                         ? QStringLiteral("-")
                         : QStringLiteral("%1 %2").arg(action->data().toInt()).arg(action->text()));
        return list;
    };
    const struct
    {
        const char* title;
        QStringList expected;
        const char* png;
    } kinds[] = {
        {"Email Using Template",
         {"10351 EM1.TES", "10353 EM3.TES", "-", "139 Default Template (USER.TES)", "-",
          "10350 Other Template..."},
         "ticket-email-using-template"},
        {"Print Using Template",
         {"10361 P1.TPT", "10363 P3.TPT", "-", "10365 Default Template (SYS.TPT)", "-",
          "10360 Other Template..."},
         "ticket-print-using-template"},
        {"Print Preview Using Template",
         {"10367 P1.TPT", "10369 P3.TPT", "-", "10371 Default Template (SYS.TPT)", "-",
          "10366 Other Template..."},
         nullptr},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.title);
        // In the File menu and under the tool bar's split button.
        const QList<QMenu*> menus = popups(QString::fromLatin1(kind.title));
        ASSERT_EQ(menus.size(), 2);
        for (QMenu* menu : menus)
            EXPECT_EQ(entries(menu), kind.expected);
        if (kind.png) {
            EXPECT_FALSE(qvtest::SaveScreenshot(menus[0], QString::fromLatin1(kind.png)).empty());
        }
        // Closes the menu again in case taking the screenshot has shown it.
        menus[0]->hide();
    }

    // The third slot's items.
    QMenu* print = popups(QStringLiteral("Print Using Template"))[0];
    entries(print);
    // Index 1 is the second entry in the list and not the second slot: with slot 2 empty it is
    // 10363, the third slot, so P3.TPT must print.
    print->actions()[1]->trigger();
    EXPECT_TRUE(TakePrinted().contains("P3 000100"));
    QMenu* email = popups(QStringLiteral("Email Using Template"))[0];
    entries(email);
    email->actions()[1]->trigger();
    ASSERT_EQ(MailClientCalls().size(), 1);
    EXPECT_TRUE(MailClientCalls()[0].contains("Third slot 000100"));

    // "Other Template...": the chosen one prints and becomes the first slot.
    WhenModal<CChooseTemplateDlg>([](CChooseTemplateDlg* chooser) {
        auto* list = chooser->Item<QListWidget>(CChooseTemplateDlg::IDC_LIST);
        const auto found = list->findItems(QStringLiteral("OTHER.TPT"), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        list->setCurrentItem(found[0]);
        chooser->OnOK();
    });
    entries(print);
    print->actions().back()->trigger();
    EXPECT_TRUE(TakePrinted().contains("OTHER 000100"));
    // The old slots move down by one and keep their gap: P1 goes from 10361 to 10362 and P3 from
    // 10363 to 10364, while 10363 stays empty.
    EXPECT_EQ(entries(print).mid(0, 3),
              (QStringList {"10361 OTHER.TPT", "10362 P1.TPT", "10364 P3.TPT"}));

    // Without a default anywhere the caption's parentheses stay empty.
    CopyField(g_SystemSettings.aszPrintTemplate[kPrintTicket], "");
    EXPECT_TRUE(entries(print).contains("10365 Default Template ()"));
    dlg->OnCancel();
}

// Mail is offered when the system allows it and the technician has either mail switched on or the
// mail client chosen. The values 0,1,1 and 1,0,0 fail on one half each; 1,1,0 and 1,0,1 pass.
TEST_F(TicketMailPrintTest, WithoutUseEmailTheEmailPopupIsEmptyAndEmailDisabled)
{
    CopyField(g_pTechProfile->aszRecent1[0], "EM1.TES");
    struct Case
    {
        int useEmail, enabled, mapi;
        bool offered;
    } cases[] = {
        {0, 1, 1, false},
        {1, 0, 0, false},
        {1, 1, 0, true},
        {1, 0, 1, true},
    };
    auto dlg = OpenEdited();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.useEmail << c.enabled << c.mapi);
        g_SystemSettings.bUseEmail = static_cast<uint8_t>(c.useEmail);
        ProfileMailSettings().bEnabled = c.enabled;
        ProfileMailSettings().bUseMapi = c.mapi;
        // The settings were changed directly, so the commands' enabled state has to be worked out
        // again before it is read.
        dlg->Bars()->UpdateCommands();
        EXPECT_EQ(dlg->Bars()->Action(CTicketDlg::ID_EMAIL)->isEnabled(), c.offered);
        EXPECT_EQ(dlg->Bars()->Action(CTicketDlg::ID_EMAIL_DEFAULT)->isEnabled(), c.offered);
        // The pop-up exists in more than one place, so each menu with this title is filled and
        // checked.
        for (QMenu* menu : dlg->findChildren<QMenu*>())
            if (menu->title() == QStringLiteral("Email Using Template")) {
                Q_EMIT menu->aboutToShow();
                EXPECT_EQ(menu->actions().isEmpty(), !c.offered);
            }
    }
    dlg->OnCancel();
}

// What a new technician meets: the demo's first ticket offers JD's recent templates, previews
// through her own ticket template and mails through the system's, without one box.
TEST(TicketMailPrintDemo, JDPreviewsTheFirstDemoTicketAndItsLocationAndMailsItThroughTemplates)
{
    TicketDemoDesk desk;
    ASSERT_TRUE(desk.Start());
    QStringList emailItems, printItems;
    QString previewText, locationText, to, subject, body;
    // Everything that needs the open ticket happens in this handler. OpenExistingTicket further
    // down does not return before the handler cancels the dialog, so the texts are collected here
    // and compared afterwards.
    WhenModal<CTicketDlg>([&](CTicketDlg* ticket) {
        for (QMenu* menu : ticket->findChildren<QMenu*>()) {
            QStringList* items = menu->title() == QStringLiteral("Email Using Template")
                ? &emailItems
                : menu->title() == QStringLiteral("Print Using Template") ? &printItems
                                                                          : nullptr;
            // The same title occurs on several menus. Skipping a list that is already filled keeps
            // the entries from being collected twice.
            if (!items || !items->isEmpty())
                continue;
            Q_EMIT menu->aboutToShow();
            for (QAction* action : menu->actions())
                if (!action->isSeparator())
                    *items << action->text();
        }
        WhenModal<CPrintViewDlg>([&](CPrintViewDlg* view) {
            view->resize(800, 700);
            EXPECT_FALSE(
                qvtest::SaveScreenshot(view, QStringLiteral("demo-ticket-preview-from-dialog"))
                    .empty());
            const fs::path pdf = fs::path(desk.dataDir) / "preview.pdf";
            EXPECT_EQ(VpeWriteDoc(view->m_hDoc, QString::fromStdString(pdf.string())), 1);
            previewText = PdfPages(pdf).join(' ').simplified();
            qobject_cast<QPrintPreviewDialog*>(VpeWindowHandle(view->m_hDoc))->reject();
        });
        ticket->Bars()->Action(CTicketDlg::ID_PRINT_PREVIEW)->trigger();
        // Set only after the first preview has closed, so each of the two handlers meets its own
        // window.
        WhenModal<CPrintViewDlg>([&](CPrintViewDlg* view) {
            const fs::path pdf = fs::path(desk.dataDir) / "location.pdf";
            EXPECT_EQ(VpeWriteDoc(view->m_hDoc, QString::fromStdString(pdf.string())), 1);
            locationText = PdfPages(pdf).join(' ').simplified();
            qobject_cast<QPrintPreviewDialog*>(VpeWindowHandle(view->m_hDoc))->reject();
        });
        ASSERT_TRUE(ticket->Bars()->Action(CTicketDlg::ID_PREVIEW_LOCATION)->isEnabled());
        ticket->Bars()->Action(CTicketDlg::ID_PREVIEW_LOCATION)->trigger();
        WhenModal<CEmailMessageDlg>([&](CEmailMessageDlg* compose) {
            to = compose->GetDlgItemText(CEmailMessageDlg::IDC_TO);
            subject = compose->GetDlgItemText(CEmailMessageDlg::IDC_SUBJECT);
            body = compose->Item<QPlainTextEdit>(CEmailMessageDlg::IDC_BODY)->toPlainText();
            EXPECT_FALSE(
                qvtest::SaveScreenshot(compose, QStringLiteral("demo-ticket-email-compose"))
                    .empty());
            // The message is read and then dropped; this test has no mail server to send to.
            compose->OnCancel();
        });
        ASSERT_TRUE(ticket->Bars()->Action(CTicketDlg::ID_EMAIL)->isEnabled());
        ticket->Bars()->Action(CTicketDlg::ID_EMAIL)->trigger();
        ticket->OnCancel();
    });
    TicketDialogOutcome outcome;
    EXPECT_EQ(OpenExistingTicket(desk.app.MainFrame(), 1, outcome), 1);
    EXPECT_EQ(emailItems,
              (QStringList {QStringLiteral("Ticket closed.TES"),
                            QStringLiteral("Default Template (TICKET.TES)"),
                            QStringLiteral("Other Template...")}));
    EXPECT_EQ(printItems,
              (QStringList {QStringLiteral("TICKET.TPT"),
                            QStringLiteral("Default Template (Ticket for the user.TPT)"),
                            QStringLiteral("Other Template...")}));
    EXPECT_TRUE(previewText.contains("Ticket 000001")) << previewText.toStdString();
    EXPECT_TRUE(previewText.contains("Printer on the second floor jams"))
        << previewText.toStdString();
    // The ticket's location prints through the demo's location template.
    EXPECT_TRUE(locationText.contains("Location: HQ")) << locationText.toStdString();
    EXPECT_TRUE(locationText.contains("Sarvello Head Office")) << locationText.toStdString();
    EXPECT_EQ(to, QStringLiteral("ann.baker@example.org"));
    EXPECT_EQ(subject, QStringLiteral("Ticket 000001 received"));
    EXPECT_TRUE(body.contains(QStringLiteral("Dear Ann Baker"))) << body.toStdString();
    SetTicketDialogRunner({});
}

} // namespace
