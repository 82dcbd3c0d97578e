// Sending against a real SMTP server on 127.0.0.1 that requires STARTTLS and a login.
#include "CBPROFIL.h"
#include "CMailSession.h"
#include "DataTestUtil.h"
#include "MailMime.h"
#include "MailPasswordFile.h"
#include "MailServers.h"
#include "ScriptedUi.h"
#include "TechProfile.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using mailtest::SmtpRecord;

namespace {

// One server serves the whole suite, so its records pile up from test to test. The session is new
// for each test, which keeps connections and error codes apart.
class SmtpSend : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { server = std::make_unique<mailtest::SmtpServer>(); }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override
    {
        session.SetSmtpServer("127.0.0.1");
        session.SetSmtpPort(server->port());
        session.SetSmtpTimeout(10);
        session.SetAuthorName("Help Desk");
        session.SetSenderAddress("desk@example.org");
        session.SetUseAuthentication(1);
        session.SetSmtpUser(mailtest::kUser);
        session.SetSmtpPassword(mailtest::kPassword);
        session.SetCaFile(mailtest::CertificateFile().string());
        // Remembers how many messages earlier tests left behind. It has to be read before the test
        // sends anything, or Received() would miss that mail.
        first = server->Records().size();
    }

    // What the server accepted during this test.
    std::vector<SmtpRecord> Received() const
    {
        // The records only grow while the server lives, so first never lies beyond the end of the
        // list.
        std::vector<SmtpRecord> all = server->Records();
        return {all.begin() + static_cast<std::ptrdiff_t>(first), all.end()};
    }

    MailMessage Message(const std::string& to)
    {
        MailMessage msg;
        msg.strSenderAddress = "desk@example.org";
        msg.strTo = to;
        msg.strSubject = "Ticket 000123";
        // The line with a lone dot is deliberate test data: SMTP ends a message at such a line, so
        // it arrives whole only if the dot is escaped on the way out and restored by the server.
        msg.strBody = "Your printer is fixed.\r\n.\r\nA line with a dot above.";
        return msg;
    }

    static std::unique_ptr<mailtest::SmtpServer> server;
    CMailSession session;
    size_t first = 0;
    qvtest::TempDir dir;
};

std::unique_ptr<mailtest::SmtpServer> SmtpSend::server;

std::vector<std::string> HeaderLines(const std::string& data, const std::string& name)
{
    std::vector<std::string> lines;
    // Keeps the CR LF that ends the last header, because the loop below looks for one at the end
    // of each line it copies.
    const std::string head = data.substr(0, data.find("\r\n\r\n") + 2);
    // Searching for the line break together with the name finds names at the start of a line only,
    // not inside another header's value. In "X: 1\r\nTo: a\r\n" the match is at 4, the next break
    // at 11, and 11 - 4 - 2 = 5 characters give "To: a". A folded header yields its first line
    // only.
    for (size_t at = 0; (at = head.find("\r\n" + name + ":", at)) != std::string::npos; at += 2)
        lines.push_back(head.substr(at + 2, head.find("\r\n", at + 2) - at - 2));
    // The very first header has no line break in front of it, so the loop cannot find it.
    if (head.rfind(name + ":", 0) == 0)
        lines.push_back(head.substr(0, head.find("\r\n")));
    return lines;
}

} // namespace

TEST_F(SmtpSend, CcBccAndAnAttachmentArriveWithTheirEnvelopeAndHeaders)
{
    std::string bytes;
    // 7 is odd, so the 3000 bytes run through all 256 values, including those that a text transfer
    // would alter.
    for (int i = 0; i < 3000; ++i)
        bytes += static_cast<char>(i * 7 % 256);
    qvtest::WriteFile(dir / "log file.bin", bytes);
    MailMessage msg = Message("user1@example.org;user2@example.org");
    msg.strCc = "boss@example.org";
    msg.strBcc = "audit@example.org,archive@example.org";
    // The '?' ends each path in the list, as it ends each name in the list a received message
    // gives.
    msg.strAttachments = (dir / "log file.bin").string() + "?";
    msg.nAttachments = 1;

    ASSERT_EQ(session.SendMessage(msg, 1, 1), 1) << session.GetErrorText(1);
    const std::vector<SmtpRecord> received = Received();
    ASSERT_EQ(received.size(), 1u);
    const SmtpRecord& mail = received[0];
    EXPECT_TRUE(mail.tls);
    EXPECT_EQ(mail.from, "desk@example.org");
    // The envelope holds To, Cc and Bcc in that order, and both ';' and ',' separate addresses.
    EXPECT_EQ(
        mail.recipients,
        (std::vector<std::string> {"user1@example.org", "user2@example.org", "boss@example.org",
                                   "audit@example.org", "archive@example.org"}));
    EXPECT_EQ(HeaderLines(mail.data, "From"),
              std::vector<std::string> {"From: Help Desk <desk@example.org>"});
    EXPECT_EQ(HeaderLines(mail.data, "To"),
              std::vector<std::string> {"To: user1@example.org, user2@example.org"});
    EXPECT_EQ(HeaderLines(mail.data, "Cc"), std::vector<std::string> {"Cc: boss@example.org"});
    // Blind recipients were in the envelope above, so the mail reaches them, but the header that
    // would reveal them to the others must be absent.
    EXPECT_TRUE(HeaderLines(mail.data, "Bcc").empty());
    EXPECT_EQ(HeaderLines(mail.data, "Subject"),
              std::vector<std::string> {"Subject: Ticket 000123"});

    // Read back as a received message would be.
    MailMessage back;
    qv::mail::ParseMimeMessage(mail.data, back);
    EXPECT_EQ(back.strBody, msg.strBody);
    EXPECT_EQ(back.strAttachments, "0:log file.bin?");
    std::string content;
    ASSERT_TRUE(qv::mail::AttachmentContent(mail.data, 0, content));
    EXPECT_EQ(content, bytes);
}

TEST_F(SmtpSend, BlanksAroundAddressesNeverReachTheEnvelopeOrTheHeaders)
{
    struct Case
    {
        const char* to;
        const char* cc;
        std::vector<std::string> recipients;
        const char* toHeader;
    };
    // The second case mixes blanks, a tab and a ';' with nothing after it. The empty entry behind
    // that separator must not become a recipient.
    const Case cases[] = {
        {"a@example.org; b@example.org",
         "",
         {"a@example.org", "b@example.org"},
         "To: a@example.org, b@example.org"},
        {" a@example.org , b@example.org ",
         "\tc@example.org ;",
         {"a@example.org", "b@example.org", "c@example.org"},
         "To: a@example.org, b@example.org"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        // Moves the mark forward for each case; otherwise the second round would also count the
        // first round's message.
        first = server->Records().size();
        MailMessage msg = Message(c.to);
        msg.strCc = c.cc;
        ASSERT_EQ(session.SendMessage(msg, 1, 1), 1) << session.GetErrorText(1);
        const std::vector<SmtpRecord> received = Received();
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0].recipients, c.recipients);
        EXPECT_EQ(HeaderLines(received[0].data, "To"), std::vector<std::string> {c.toHeader});
    }
}

TEST_F(SmtpSend, TwoSendsUseOneConnection)
{
    MailMessage one = Message("a@example.org");
    MailMessage two = Message("b@example.org");
    ASSERT_EQ(session.SendMessage(one, 1, 1), 1) << session.GetErrorText(1);
    EXPECT_TRUE(session.IsConnected());
    ASSERT_EQ(session.SendMessage(two, 1, 1), 1) << session.GetErrorText(1);
    const std::vector<SmtpRecord> received = Received();
    ASSERT_EQ(received.size(), 2u);
    // A TCP connection keeps its client port for life, so equal ports show that the second send
    // reused the connection of the first.
    EXPECT_EQ(received[0].clientPort, received[1].clientPort);

    // After a disconnect the next send opens a new one.
    session.Disconnect();
    ASSERT_EQ(session.SendMessage(one, 1, 1), 1);
    // The record at index 2 is this test's third message. Its different client port shows that a
    // new connection was made.
    EXPECT_NE(Received()[2].clientPort, received[0].clientPort);
}

TEST_F(SmtpSend, BadCredentialsGiveTheLoginCodeAndTheNextSendTriesAgain)
{
    qvtest::ScriptedUi ui;
    // Two boxes are scripted, one per send: the second send must try the login again and report
    // it, not fail quietly on a remembered error.
    ui.ExpectMessage("Error -8, Unable to login to SMTP Server.")
        .ExpectMessage("Error -8, Unable to login to SMTP Server.");
    session.SetSmtpPassword("wrong");
    MailMessage msg = Message("a@example.org");
    EXPECT_EQ(session.SendMessage(msg, 1, 1), 0);
    EXPECT_EQ(session.GetLastError(), -8);
    // A refused login also drops the connection, so the next send starts over with a new one.
    EXPECT_FALSE(session.IsConnected());
    EXPECT_EQ(session.SendMessage(msg, 1, 1), 0);
    EXPECT_EQ(session.GetLastError(), -8);
    EXPECT_TRUE(ui.Done());
    EXPECT_TRUE(Received().empty());

    // A quiet message shows nothing, and the code is still kept.
    qvtest::ScriptedUi silent;
    // The quiet flag belongs to the message and suppresses the box only; the return value and the
    // last error stay the same as before.
    msg.bQuiet = 1;
    EXPECT_EQ(session.SendMessage(msg, 1, 1), 0);
    EXPECT_EQ(session.GetLastError(), -8);
    EXPECT_TRUE(silent.messages.empty());
}

TEST_F(SmtpSend, AServerWhoseCertificateIsNotTrustedIsRefused)
{
    qvtest::ScriptedUi ui;
    // The refusal happens while the connection is being made, so it carries -2 and not the login
    // code -8, and no message reaches the server.
    ui.ExpectMessage("Error -2, Unable to make SMTP connection");
    session.SetCaFile((dir / "none.pem").string());
    qvtest::WriteFile(dir / "none.pem", "");
    MailMessage msg = Message("a@example.org");
    EXPECT_EQ(session.SendMessage(msg, 1, 1), 0);
    EXPECT_EQ(session.GetLastError(), -2);
    EXPECT_TRUE(Received().empty());
}

TEST_F(SmtpSend, LineBreaksFromRecordsNeverReachAHeaderOrTheEnvelope)
{
    MailMessage msg = Message("a@example.org");
    // The line break in the subject would start a Bcc header of its own if it were copied as it
    // stands.
    msg.strSubject = "Printer\r\nBcc: victim@example.org";
    ASSERT_EQ(session.SendMessage(msg, 1, 1), 1);
    ASSERT_EQ(Received().size(), 1u);
    EXPECT_EQ(Received()[0].recipients, std::vector<std::string> {"a@example.org"});
    EXPECT_TRUE(HeaderLines(Received()[0].data, "Bcc").empty());
    MailMessage back;
    qv::mail::ParseMimeMessage(Received()[0].data, back);
    // CR and LF each become one blank, which is why two of them follow "Printer".
    EXPECT_EQ(back.strSubject, "Printer  Bcc: victim@example.org");

    qvtest::ScriptedUi ui;
    ui.ExpectMessage("Error: -13\nInvalid email address.");
    MailMessage forged = Message("a@example.org");
    // An address is treated more strictly than a subject: line breaks in it are not replaced, the
    // whole send is refused with -13. The server's count stays at the one message sent before.
    forged.strCc = "b@example.org>\r\nRCPT TO:<victim@example.org";
    EXPECT_EQ(session.SendMessage(forged, 1, 1), 0);
    EXPECT_EQ(session.GetLastError(), -13);
    EXPECT_EQ(Received().size(), 1u);
}

TEST_F(SmtpSend, AMissingAttachmentStopsTheSend)
{
    qvtest::ScriptedUi ui;
    ui.ExpectMessage("Error: -20\nFailed to add the attachment to the email message.");
    MailMessage msg = Message("a@example.org");
    // The file is never created. The error must come before anything is delivered, so the
    // recipient does not get a mail that lacks its attachment.
    msg.strAttachments = (dir / "gone.txt").string();
    EXPECT_EQ(session.SendMessage(msg, 1, 1), 0);
    EXPECT_EQ(session.GetLastError(), -20);
    EXPECT_TRUE(Received().empty());
}

TEST_F(SmtpSend, TheTestMessageGoesToTheSender)
{
    qvtest::ScriptedUi ui; // quiet: no box even if it failed
    ASSERT_EQ(session.SendTestMessage(), 1) << session.GetErrorText(1);
    ASSERT_EQ(Received().size(), 1u);
    // The only recipient is the sender address set in SetUp; the call takes no address of its own.
    EXPECT_EQ(Received()[0].recipients, std::vector<std::string> {"desk@example.org"});
    MailMessage back;
    qv::mail::ParseMimeMessage(Received()[0].data, back);
    EXPECT_EQ(back.strSubject, "Test message from Quorvane");
    // A single text part ends with a line end of its own.
    EXPECT_EQ(back.strBody, "Test message from Quorvane for desk@example.org\r\n");
}

// The desk's road to a session: the technician's profile from the profile table, its passwords
// from the store on this machine (never the shared table), its mail block handed to the session.
TEST_F(SmtpSend, AStoredProfileWithItsKeptPasswordConfiguresTheSession)
{
    // The mail settings are copied as raw bytes to and from the profile, starting at bUseEmail.
    // The sum is the distance to the last field plus that field's 4 bytes. It checks the total
    // size only, so the order of the fields must be kept equal by hand.
    static_assert(offsetof(TechProfile, bUseDefaultEmail) - offsetof(TechProfile, bUseEmail) + 4
                  == sizeof(TechMailSettings));
    DataEnvironment env;
    qvtest::TempDir config;
    qv::data::CMailPasswordFile passwords {QString::fromStdString(config.str())};
    // Puts the previous store back on every way out, including an ASSERT that returns early. It is
    // declared after the password store, so it runs before that store is destroyed.
    struct Installed
    {
        CMailPasswordStore* previous;
        ~Installed() { SetMailPasswordStore(previous); }
    } installed {SetMailPasswordStore(&passwords)};
    // Must come before the lines that dereference g_pTechProfile.
    EnsureTechProfile();
    SetTechProfileDefaults(*g_pTechProfile);
    TechProfile& profile = *g_pTechProfile;
    profile.bUseEmail = 1;
    std::strcpy(profile.szSmtpServer, "127.0.0.1");
    profile.nSmtpPort = server->port();
    // The time-outs stay at the new profile's 0, which means the default.
    std::strcpy(profile.szSenderName, "Help Desk");
    std::strcpy(profile.szSenderAddress, "desk@example.org");
    profile.bSmtpAuth = 1;
    std::strcpy(profile.szSmtpUser, mailtest::kUser);
    std::strcpy(profile.szSmtpPassword, mailtest::kPassword);
    {
        CBPROFIL profil;
        ASSERT_EQ(profil.OpenOrCreate(), 1);
        ASSERT_EQ(profil.Save("BO"), 1);
        // Wipes the profile in memory, so whatever it holds after Load really came from the table
        // and the password store.
        std::memset(&profile, 0, sizeof profile);
        ASSERT_EQ(profil.Load("BO"), 1);
        profil.Close();
    }
    // Searches the raw bytes of the table's file after it was closed. The password must not be
    // there, although Load has to bring it back for the send further down.
    EXPECT_EQ(qvtest::ReadFile(env.dir / "CBPROFIL.DBT").find(mailtest::kPassword),
              std::string::npos);

    TechMailSettings settings;
    // Copies the whole mail block starting at its first field; the static_assert above keeps the
    // two sizes equal.
    std::memcpy(&settings, &profile.bUseEmail, sizeof settings);
    CMailSession fromProfile;
    fromProfile.SetCaFile(mailtest::CertificateFile().string());
    ASSERT_EQ(CMailSession::IsProfileMailConfigured(settings), 1);
    ASSERT_EQ(fromProfile.ConfigureFromProfile(settings), 1) << fromProfile.GetErrorText(1);
    // ConfigureFromProfile replaces the zero time-outs in the block it is given, so the block is
    // copied back for the profile to show the 60 that was used.
    std::memcpy(&profile.bUseEmail, &settings, sizeof settings); // the time-outs it set
    EXPECT_EQ(profile.nSmtpTimeout, 60);
    EXPECT_EQ(profile.nPop3Timeout, 60);
    // This session was filled from the profile alone, so a successful send shows that the stored
    // password survived saving and loading.
    EXPECT_EQ(fromProfile.SendTestMessage(), 1) << fromProfile.GetErrorText(1);
    ASSERT_EQ(Received().size(), 1u);
}

TEST_F(SmtpSend, TextsOfTheCodePageTravelEncodedAndComeBackTheSame)
{
    session.SetAuthorName("Ren\xe9 at the Desk");
    MailMessage msg = Message("a@example.org");
    // The literal is split because the "f" after \xe9 is a hex digit and would be taken into the
    // escape.
    msg.strSubject = "Drucker \x96 d\xe9"
                     "fekt";
    msg.strBody = "Gr\xfc\xdf"
                  "e\r\n\x80 12";
    ASSERT_EQ(session.SendMessage(msg, 1, 1), 1) << session.GetErrorText(1);
    ASSERT_EQ(Received().size(), 1u);
    const std::string data = Received()[0].data;
    // Where char is signed, bytes from 0x80 up are negative, so this demands pure 7-bit data
    // without NUL: the accented letters must have been encoded for the journey.
    EXPECT_TRUE(std::all_of(data.begin(), data.end(), [](char c) { return c > 0; }));
    MailMessage back;
    qv::mail::ParseMimeMessage(data, back);
    EXPECT_EQ(back.strSenderName, "Ren\xe9 at the Desk");
    EXPECT_EQ(back.strSubject, msg.strSubject);
    EXPECT_EQ(back.strBody, msg.strBody);
}

namespace {

// Sender and recipient are enough for a send, so these tests need nothing from the fixture.
MailMessage PlainMessage()
{
    MailMessage msg;
    msg.strSenderAddress = "desk@example.org";
    msg.strTo = "a@example.org";
    return msg;
}

} // namespace

TEST(SmtpImplicitTls, ASessionInImplicitTlsModeSendsFromTheFirstByteOn)
{
    // A server of its own in place of the suite's shared one, because the TLS mode is fixed when
    // the server starts. Its records therefore begin at zero.
    mailtest::SmtpServer server(mailtest::SmtpServer::ImplicitTls);
    CMailSession session;
    session.ConfigureFromValues("127.0.0.1", server.port(), 10, "Help Desk", "desk@example.org", 1,
                                mailtest::kUser, mailtest::kPassword, "", 0, 0, "", "");
    session.SetCaFile(mailtest::CertificateFile().string());
    // The mode has to be set before the first send: a client waiting for a plain greeting would
    // get none from a server that expects TLS at once.
    session.SetTlsMode(MailTls::Implicit);
    MailMessage msg = PlainMessage();
    EXPECT_EQ(session.SendMessage(msg, 1, 1), 1) << session.GetErrorText(1);
    EXPECT_EQ(server.Records().size(), 1u);
}

TEST(SmtpWithoutTls, APasswordIsNeverSentToAServerWithoutTls)
{
    mailtest::SmtpServer plain(mailtest::SmtpServer::NoTls);
    qvtest::ScriptedUi ui;
    ui.ExpectMessage("Error -2, Unable to make SMTP connection");
    CMailSession session;
    // Login is switched on and a password is given, so the session has something it must hold
    // back. The TLS mode stays at its default.
    session.ConfigureFromValues("127.0.0.1", plain.port(), 10, "Help Desk", "desk@example.org", 1,
                                mailtest::kUser, mailtest::kPassword, "", 0, 0, "", "");
    MailMessage msg = PlainMessage();
    EXPECT_EQ(session.SendMessage(msg, 1, 1), 0);
    // The send fails as a connection error, not as a failed login: the session gives up when no
    // TLS is offered, before it uses the password.
    EXPECT_EQ(session.GetLastError(), -2);
    // This count comes from the server's side, so it shows that no login was tried, which the
    // client's error code alone could not prove.
    EXPECT_EQ(plain.LoginAttempts(), 0u);
    EXPECT_TRUE(plain.Records().empty());
    EXPECT_TRUE(ui.Done());
}
