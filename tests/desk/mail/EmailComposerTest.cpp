// The template mail merge: recipients resolved from the ticket's records, placeholders filled
// from the right record, the value sources always pointed back, and a composed ticket e-mail
// sent through a real SMTP server.
#include "CEmailComposer.h"
#include "CMailSession.h"
#include "CSettingsFile.h"
#include "DataTestUtil.h"
#include "DemoDirectory.h"
#include "MailMime.h"
#include "MailServers.h"
#include "ScriptedUi.h"
#include "TechProfile.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Merges ticket templates into mail messages with every record under the test's control, then
// sends one demo mail through a local SMTP server. The fixture fills a ticket, user, location and
// four technicians with distinct values, so a value taken from the wrong record shows at once. Its
// Compose passes them with a template text; head lines starting with ~ set address and subject,
// and the rest becomes the body. The composer also works through two globals, the technician
// profile and the merge record pointers, so tests that change these put them back.
CTechnicianRecord Tech(const char* id, const char* name, const char* comment, const char* pager,
                       const char* email)
{
    CTechnicianRecord t;
    t.strHelpDeskID = id;
    t.strName = name;
    t.strComment = comment;
    t.strPagerNr = pager;
    t.strEMailAddr = email;
    return t;
}

class EmailComposerTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        ticket.strTicketNr = "000123";
        ticket.strStatus = "O";
        ticket.strUserName = "Ann Baker";
        user.strName = "Ann Baker";
        user.strEMailAddr = "ann@example.org";
        location.strLocationID = "HQ";
        location.strCompany = "Head Office";
        // Makes sure the global profile exists before it is dereferenced below.
        EnsureTechProfile();
        savedProfile = *g_pTechProfile;
        // Clearing the profile also sets bUseDefaultEmail to 0, which lets %TECHSENDING% resolve
        // to the sender address copied in next.
        std::memset(g_pTechProfile, 0, sizeof *g_pTechProfile);
        std::strcpy(g_pTechProfile->szSenderName, "Help Desk");
        std::strcpy(g_pTechProfile->szSenderAddress, "desk@example.org");
    }
    // The profile is global, so the saved copy goes back whole, including fields a test changed.
    void TearDown() override { *g_pTechProfile = savedProfile; }

    // Composes `text`; the technicians in the caller's order: entered by, resolved by,
    // assigned, transferred by.
    int Compose(const std::string& text, int strict, MailMessage& msg)
    {
        // The empty name makes the composer take `text` instead of reading a file. The four
        // technicians share one type, so swapping two would still compile; only their differing
        // values reveal it. With `strict` 1 a missing address stops the composition, with 0 it
        // goes on.
        return composer.ComposeFromTemplate(session, "", msg, &ticket, &user, &location, &enteredBy,
                                            &resolvedBy, &assigned, &transferredBy, text, strict);
    }

    DataEnvironment env;
    CTicketRecord ticket;
    CUserRecord user;
    CLocationRecord location;
    CTechnicianRecord enteredBy
        = Tech("ADM", "Alex Admin", "took the call", "P-1", "adm@example.org");
    CTechnicianRecord resolvedBy = Tech("MS", "Max Support", "fixed it", "P-2", "ms@example.org");
    CTechnicianRecord assigned = Tech("JD", "Jane Doe", "on site", "P-3", "jd@example.org");
    CTechnicianRecord transferredBy
        = Tech("XF", "Xavier Field", "moved it", "P-4", "xf@example.org");
    CMailSession session;
    CEmailComposer composer;
    TechProfile savedProfile {};
};

} // namespace

TEST_F(EmailComposerTest, EachRecipientCodeResolvesFromItsRecordOrFailsWithItsCode)
{
    struct Case
    {
        const char* code;
        const char* address;
        // The error strict composing reports once `clear` has removed the address.
        int missingCode;
        // Plain function pointers suffice as the lambdas capture nothing. They reach the records
        // through an EmailComposerTest reference, so the fixture's members are public: the derived
        // test class could not reach protected ones that way. Null marks a literal address, which
        // has nothing to clear.
        void (*clear)(EmailComposerTest&);
    };
    const Case cases[] = {
        {"%USER%", "ann@example.org", -20,
         [](EmailComposerTest& t) { t.user.strEMailAddr.clear(); }},
        {"%TECHSENDING%", "desk@example.org", -70,
         [](EmailComposerTest&) { g_pTechProfile->bUseDefaultEmail = 1; }},
        {"%TECH_ASSIGNED%", "jd@example.org", -30,
         [](EmailComposerTest& t) { t.assigned.strEMailAddr.clear(); }},
        {"%TECH_IN%", "adm@example.org", -40,
         [](EmailComposerTest& t) { t.enteredBy.strEMailAddr.clear(); }},
        {"%TECH_OUT%", "ms@example.org", -50,
         [](EmailComposerTest& t) { t.resolvedBy.strEMailAddr.clear(); }},
        {"%TECH_XFER%", "xf@example.org", -60,
         [](EmailComposerTest& t) { t.transferredBy.strEMailAddr.clear(); }},
        {"Someone@Example.org", "Someone@Example.org", 0, nullptr},
        {"%user%", "%user%", 0, nullptr}, // codes are compared case-sensitively
    };
    for (const Case& c : cases) {
        // For the user this reads ~V7, ~1 %USER%, ~4 Hi and Body on four lines. The three head
        // lines must vanish, leaving only "Body\r\n".
        const std::string text = "~V7\r\n~1 " + std::string(c.code) + "\r\n~4 Hi\r\nBody\r\n";
        {
            MailMessage msg;
            EXPECT_EQ(Compose(text, 1, msg), 1) << c.code;
            EXPECT_EQ(composer.GetLastError(), 0) << c.code;
            EXPECT_EQ(msg.strTo, c.address) << c.code;
            EXPECT_EQ(msg.strBody, "Body\r\n") << c.code;
        }
        if (!c.clear)
            continue;
        // Copies are taken before `clear`, which empties a field in the fixture's own records.
        const CUserRecord savedUser = user;
        const CTechnicianRecord savedTechs[] = {enteredBy, resolvedBy, assigned, transferredBy};
        c.clear(*this);
        MailMessage strict;
        // A strict failure returns 0 with the role's own code and leaves the message empty, so no
        // half-composed mail can be sent.
        EXPECT_EQ(Compose(text, 1, strict), 0) << c.code;
        EXPECT_EQ(composer.GetLastError(), c.missingCode) << c.code;
        EXPECT_EQ(strict.strTo, "") << c.code;
        EXPECT_EQ(strict.strBody, "") << c.code;
        MailMessage lenient;
        // Without strict the same gap still gives a full subject and body and the result 1, but
        // the error becomes the general -70: a missing %TECH_ASSIGNED% address gives -30 when
        // strict and -70 here.
        EXPECT_EQ(Compose(text, 0, lenient), 1) << c.code;
        EXPECT_EQ(composer.GetLastError(), -70) << c.code;
        EXPECT_EQ(lenient.strBody, "Body\r\n") << c.code;
        EXPECT_EQ(lenient.strSubject, "Hi") << c.code;
        // Everything is restored whichever part was cleared, so the next case starts with all
        // addresses present and fails only through its own change.
        user = savedUser;
        enteredBy = savedTechs[0];
        resolvedBy = savedTechs[1];
        assigned = savedTechs[2];
        transferredBy = savedTechs[3];
        g_pTechProfile->bUseDefaultEmail = 0;
    }
}

TEST_F(EmailComposerTest, ATechnicianRoleWithoutARecordFailsLikeAnEmptyAddress)
{
    MailMessage msg;
    // Only the entering technician is null and the others have addresses, so -40 can come from
    // nothing else. The null must be noticed before its address is read.
    EXPECT_EQ(composer.ComposeFromTemplate(session, "", msg, &ticket, &user, &location, nullptr,
                                           &resolvedBy, &assigned, &transferredBy,
                                           "~1 %TECH_IN%\r\nBody\r\n", 1),
              0);
    EXPECT_EQ(composer.GetLastError(), -40);
    EXPECT_EQ(msg.strBody, "");
}

TEST_F(EmailComposerTest, HeadLinesAreTakenWhereverTheyStand)
{
    struct Case
    {
        const char* name;
        std::string text;
        const char* to;
        const char* cc;
        const char* bcc;
        const char* subject;
        const char* body;
    };
    // Codes are resolved for To only: as Bcc, %USER% stays as written. The ~0 and ~9 lines
    // disappear without setting anything, and a last line without a line break, such as "Three",
    // is not given one.
    const Case cases[] = {
        {"a second To replaces the first", "~1 %USER%\r\nA\r\n~1 %TECH_OUT%\r\nB\r\n",
         "ms@example.org", "", "", "", "A\r\nB\r\n"},
        {"a head line mid-body leaves no trace",
         "One\r\n~2 boss@example.org\r\nTwo\r\n~0 x\r\n~9\r\nThree", "", "boss@example.org", "", "",
         "One\r\nTwo\r\nThree"},
        {"Cc and Bcc of three characters or fewer are ignored", "~2 a@b\r\n~3 x@y\r\nBody\r\n", "",
         "", "", "", "Body\r\n"},
        {"Cc and Bcc of four characters are taken as they stand",
         "~2 a@bc\r\n~3 %USER%\r\nBody\r\n", "", "a@bc", "%USER%", "", "Body\r\n"},
        {"an empty To is ignored", "~1 \r\n~1\r\nBody\r\n", "", "", "", "", "Body\r\n"},
        {"the subject's placeholders are merged", "~4 Ticket %1001% for %1201%\r\n", "", "", "",
         "Ticket 000123 for Ann Baker", ""},
    };
    for (const Case& c : cases) {
        MailMessage msg;
        // Several cases end with an empty To and still succeed although strict is on: strict
        // objects to a code that cannot be resolved, not to a missing recipient.
        EXPECT_EQ(Compose(c.text, 1, msg), 1) << c.name;
        EXPECT_EQ(msg.strTo, c.to) << c.name;
        EXPECT_EQ(msg.strCc, c.cc) << c.name;
        EXPECT_EQ(msg.strBcc, c.bcc) << c.name;
        EXPECT_EQ(msg.strSubject, c.subject) << c.name;
        EXPECT_EQ(msg.strBody, c.body) << c.name;
        // The sender comes from the technician profile, whatever the head lines say.
        EXPECT_EQ(msg.strSenderAddress, "desk@example.org") << c.name;
        EXPECT_EQ(msg.strSenderName, "Help Desk") << c.name;
    }
}

TEST_F(EmailComposerTest, BodyPlaceholdersComeFromTheRightRecords)
{
    struct Case
    {
        const char* line;
        const char* merged;
    };
    // Technician numbers go up in tens by role, from 1301 for assigned to 1331 for transferred by,
    // and the last digit picks the field: 6 comment, 7 pager, 8 e-mail. So 1328 is the resolver's
    // address. Unknown numbers merge to nothing, while %1001 without its closing sign is copied,
    // which leaves two blanks before it in the last case.
    const Case cases[] = {
        {"%1001%", "000123"},
        {"%1215%", "ann@example.org"},
        {"%1102%", "Head Office"},
        {"%1301%", "Jane Doe"}, // assigned
        {"%1311%", "Alex Admin"}, // entered by
        {"%1321%", "Max Support"}, // resolved by
        {"%1331%", "Xavier Field"}, // transferred by
        {"%1316%", "took the call"}, // the entered-by technician's comment
        {"%1336%", "moved it"}, // the transferred-by technician's comment
        {"%1306%/%1307%/%1308%", "on site/P-3/jd@example.org"},
        {"%1328%", "ms@example.org"},
        {"%4711% %12345678% %1001", "  %1001"},
    };
    for (const Case& c : cases) {
        MailMessage msg;
        // Each line is the whole template, with no head lines, so the body is exactly the merged
        // line and its line break.
        EXPECT_EQ(Compose(std::string(c.line) + "\r\n", 1, msg), 1) << c.line;
        EXPECT_EQ(msg.strBody, std::string(c.merged) + "\r\n") << c.line;
    }
}

TEST_F(EmailComposerTest, SignsThatAreNoPlaceholderAreCopiedAndLinesNeverJoin)
{
    struct Case
    {
        const char* name;
        std::string text;
        std::string body;
    };
    // Only digits between two signs make a placeholder. In the first case the sign after 50 must
    // not pair with the one on the next line, or the lines would merge and %1001% would be lost.
    // The last case has bytes above 0x7F, negative where char is signed, which must pass through
    // unchanged.
    const Case cases[] = {
        {"a single sign", "save 50% now\r\nTicket %1001%\r\n", "save 50% now\r\nTicket 000123\r\n"},
        {"a pair around text", "50% and 20%\r\n", "50% and 20%\r\n"},
        {"a double sign", "100%%\r\n", "100%%\r\n"},
        {"a sign at the end of the text", "all 100%", "all 100%"},
        {"a line of code page bytes", "\xc4nderung %1001%\r\n\x80 5\r\n",
         "\xc4nderung 000123\r\n\x80 5\r\n"},
    };
    for (const Case& c : cases) {
        MailMessage msg;
        EXPECT_EQ(Compose(c.text, 1, msg), 1) << c.name;
        EXPECT_EQ(msg.strBody, c.body) << c.name;
    }
}

TEST_F(EmailComposerTest, TheValueSourcesPointBackAfterEveryComposition)
{
    // These three records stay empty: they only provide addresses that differ from the fixture's
    // records.
    CTicketRecord tableTicket;
    CUserRecord tableUser;
    CTechnicianRecord tableTech;
    g_MergeRecords.pTicket = &tableTicket;
    g_MergeRecords.pUser = &tableUser;
    // A null among the pointers checks that the old value is brought back, rather than the
    // composer's location being left there.
    g_MergeRecords.pLocation = nullptr;
    g_MergeRecords.pTechnician = &tableTech;
    // Copies the pointers, not the records, since the comparison below is about where they lead.
    const MergeRecords before = g_MergeRecords;
    const char* const texts[] = {"~1 %TECH_IN%\r\n%1301%\r\n", "~1 %TECH_IN%\r\n%1301%\r\n"};
    for (int strict : {0, 1}) {
        // Covers both ways out: with an address the composition finishes and returns 1, while
        // strict with an empty one stops early and returns 0. The pointers must be back after
        // each.
        enteredBy.strEMailAddr = strict ? "" : "adm@example.org";
        MailMessage msg;
        EXPECT_EQ(Compose(texts[strict], strict, msg), strict ? 0 : 1);
        EXPECT_EQ(g_MergeRecords.pTicket, before.pTicket) << strict;
        EXPECT_EQ(g_MergeRecords.pUser, before.pUser) << strict;
        EXPECT_EQ(g_MergeRecords.pLocation, before.pLocation) << strict;
        EXPECT_EQ(g_MergeRecords.pTechnician, before.pTechnician) << strict;
    }
    // The pointers lead to locals of this test, so they are cleared before those go out of scope.
    g_MergeRecords.Clear();
}

TEST_F(EmailComposerTest, AMissingTemplateIsNamedOnceAndComposesNothing)
{
    qvtest::ScriptedUi ui;
    const std::string path = HostDataPath("REPORTS\\NONE.TES");
    // The message box is scripted beforehand, because it appears while ComposeFromTemplate is
    // still running.
    ui.ExpectMessage(QString::fromStdString("Unable to find template " + path));
    MailMessage msg;
    // Not finding the template still gives 1 here, without strict, so the result alone does not
    // tell a composed mail from an empty one.
    EXPECT_EQ(composer.ComposeFromTemplate(session, "NONE.TES", msg, &ticket, &user, &location,
                                           &enteredBy, &resolvedBy, &assigned, &transferredBy, "",
                                           0),
              1);
    EXPECT_TRUE(ui.Done());
    // Done shows that the expected message came; the count shows that it came only once.
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(msg.strTo, "");
    EXPECT_EQ(msg.strBody, "");
}

TEST_F(EmailComposerTest, ATemplateFileIsReadWholeFromTheReportsFolder)
{
    fs::create_directories(env.dir / "REPORTS");
    const std::string text = "~V7\r\n~1 %USER%\r\n~4 Ticket %1001%\r\nDone.\r\n";
    // Binary mode keeps each \r\n as written, for the byte-for-byte comparison below. The unnamed
    // stream closes at the end of the statement, so the file is complete before it is read.
    std::ofstream(env.dir / "REPORTS" / "CLOSED.TES", std::ios::binary) << text;
    std::string read;
    EXPECT_EQ(ReadTemplateFile("CLOSED.TES", read), 1);
    EXPECT_EQ(read, text);
    MailMessage msg;
    // Now the name is given and the text is empty, so all that is merged comes from the file.
    EXPECT_EQ(composer.ComposeFromTemplate(session, "CLOSED.TES", msg, &ticket, &user, &location,
                                           &enteredBy, &resolvedBy, &assigned, &transferredBy, "",
                                           1),
              1);
    EXPECT_EQ(msg.strTo, "ann@example.org");
    EXPECT_EQ(msg.strSubject, "Ticket 000123");
    EXPECT_EQ(msg.strBody, "Done.\r\n");
    // A name that would lead out of the folder is refused.
    EXPECT_EQ(ReadTemplateFile("..\\CLOSED.TES", read), 0);
    // The earlier successful read left text here, so this shows that a refusal empties the result
    // as well.
    EXPECT_EQ(read, "");
}

TEST(ComposerErrors, EveryReasonHasItsTextAndOnlyRecordFixesOfferACorrection)
{
    struct Case
    {
        int code;
        const char* text;
        bool correctable;
    };
    // Codes -20 to -60 each lack an address in one record, which can be filled in. The general -70
    // names no record and offers nothing to correct. Codes without a text, such as 0 and -17, give
    // an empty string.
    const Case cases[] = {
        {-10, "Reason: Missing ticket.", false},
        {-11, "Reason: Missing user.", false},
        {-16, "Reason: Missing user.", false},
        {-20, "Reason: Missing User email address.", true},
        {-30, "Reason: Missing Technician assigned email address.", true},
        {-40, "Reason: Missing Technician entered by email address.", true},
        {-50, "Reason: Missing Technician resolved by email address.", true},
        {-60, "Reason: Missing Technician transfered by email address.", true},
        {-70, "Reason: Missing email address.", false},
        {0, "", false},
        {-17, "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ComposerErrorText(c.code, 0), c.text) << c.code;
        EXPECT_EQ(IsCorrectableComposerError(c.code), c.correctable) << c.code;
        // With 1 the question is added to correctable reasons only: -20 gives its reason, a blank
        // line and the question, while -70 reads the same as with 0.
        EXPECT_EQ(ComposerErrorText(c.code, 1),
                  std::string(c.text)
                      + (c.correctable ? "\n\nWould you like to correct this?" : ""))
            << c.code;
    }
}

// The demo ticket's e-mail: composed from the demo template and sent over SMTP, it reaches the
// user with the merged subject and ticket number, accented text intact.
TEST(EmailComposerSend, TheDemoTicketMailArrivesWithTheUsersAddressAndItsNumber)
{
    DataEnvironment env;
    const std::string dir = (env.dir / "demo").string();
    std::string error;
    ASSERT_TRUE(CreateDemoDirectory(dir, error)) << error;
    // The settings are read once the demo directory has been created, and before its tables are
    // used.
    ASSERT_TRUE(g_SettingsFile().Read());
    CTicketRecord ticket;
    ASSERT_EQ(g_CBTick().FindNumber("000001"), 1);
    // FindNumber moves the table to the ticket, and GetRecNo passes that position on, so the two
    // calls must stay in this order.
    ASSERT_EQ(g_CBTick().LoadRecord(g_CBTick().GetRecNo(), ticket), 1);
    CUserRecord user;
    // The ticket holds only names and keys, so it is loaded first and leads to its user, location
    // and technicians.
    ASSERT_EQ(g_CBUser().FindAndLoad(ticket.strUserName, user), 1);
    CLocationRecord location;
    ASSERT_EQ(g_CBLoc().FindAndLoad(ticket.strLocation, location), 1);
    CTechnicianRecord takenBy, assignedTo;
    ASSERT_EQ(g_CBTech().FindAndLoad(ticket.strTakenBy, takenBy), 1);
    ASSERT_EQ(g_CBTech().FindAndLoad(ticket.strAssignTo, assignedTo), 1);
    // The records are filled by now, so composing needs no open table.
    g_CBTick().CloseTable();
    g_CBUser().CloseTable();
    g_CBLoc().CloseTable();
    g_CBTech().CloseTable();
    // Checked here so that an empty demo address is reported as such and not as a composing error.
    ASSERT_FALSE(user.strEMailAddr.empty());

    mailtest::SmtpServer server;
    EnsureTechProfile();
    // This test has no fixture to restore the global profile, so it keeps its own copy.
    const TechProfile savedProfile = *g_pTechProfile;
    std::strcpy(g_pTechProfile->szSenderName, "Help Desk");
    std::strcpy(g_pTechProfile->szSenderAddress, "desk@example.org");
    g_pTechProfile->bUseDefaultEmail = 0;
    CMailSession session;
    session.SetSmtpServer("127.0.0.1");
    session.SetSmtpPort(server.port());
    // Bounds the wait, so a server that stops answering fails the test instead of hanging it.
    session.SetSmtpTimeout(10);
    session.SetAuthorName("Help Desk");
    session.SetSenderAddress("desk@example.org");
    session.SetUseAuthentication(1);
    // User, password and certificate come from the same helper as the server, so both sides of the
    // connection agree on them.
    session.SetSmtpUser(mailtest::kUser);
    session.SetSmtpPassword(mailtest::kPassword);
    session.SetCaFile(mailtest::CertificateFile().string());

    CEmailComposer composer;
    MailMessage msg;
    // No one has resolved or transferred the ticket, so those two are null. Strict accepts that as
    // long as the template does not address the mail to either.
    ASSERT_EQ(composer.ComposeFromTemplate(session, "TICKET.TES", msg, &ticket, &user, &location,
                                           &takenBy, nullptr, &assignedTo, nullptr, "", 1),
              1)
        << composer.GetLastErrorText();
    *g_pTechProfile = savedProfile;
    // Reached only with a composed message, since the assertion above ends the test otherwise.
    ASSERT_EQ(session.SendMessage(msg, 0, 0), 1) << session.GetErrorText(1);

    const auto records = server.Records();
    ASSERT_EQ(records.size(), 1u);
    // These are the addresses the server was given for delivery, so exactly one recipient proves
    // that no stray Cc or Bcc was added.
    EXPECT_EQ(records[0].recipients, std::vector<std::string> {user.strEMailAddr});
    MailMessage back;
    // Parsing the received data undoes the mail encoding, so the checks compare readable text and
    // not its transfer form.
    qv::mail::ParseMimeMessage(records[0].data, back);
    EXPECT_EQ(back.strSubject, "Ticket 000001 received");
    EXPECT_NE(back.strBody.find("ticket 000001"), std::string::npos) << back.strBody;
    EXPECT_NE(back.strBody.find(user.strName), std::string::npos) << back.strBody;
    EXPECT_NE(back.strBody.find(assignedTo.strName), std::string::npos) << back.strBody;
    // The bytes FC and DF are the u-umlaut and sharp s of the Western code page; finding them
    // shows that the text came back in single bytes and not as UTF-8.
    EXPECT_NE(back.strBody.find("Gr\xfc\xdf"), std::string::npos) << back.strBody;
}
