// Reading and changing a real POP3 mailbox (Dovecot on 127.0.0.1, TLS only).
#include "CMailSession.h"
#include "MailServers.h"
#include "MessageBox.h"
#include "ScriptedUi.h"

#include <gtest/gtest.h>

namespace {

// Expects bare LF line ends; text that already has CR LF would come out with the CR doubled.
std::string Crlf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

std::string Base64(const std::string& bytes)
{
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // Three bytes are packed into 24 bits and read out as four 6-bit digits; missing bytes
        // count as zero and their digits become '='. For the single byte 'M' (77) the digits are
        // 19 and 16, giving "TQ==".
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size())
            v |= static_cast<unsigned char>(bytes[i + 2]);
        out += digits[v >> 18 & 63];
        out += digits[v >> 12 & 63];
        out += i + 1 < bytes.size() ? digits[v >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? digits[v & 63] : '=';
        // Breaks the line after 57 input bytes, which are 19 groups or 76 characters. The group
        // starting at byte 54 is the 19th. 5000 bytes end in a shorter line without a break, so
        // the message adds one.
        if (i % 57 == 54)
            out += "\n";
    }
    return out;
}

// Since 31 is odd, any 256 bytes in a row hold every byte value once, including NUL, CR and LF.
// The sequence is fixed, so a test can compute it again for comparison.
std::string AttachmentBytes()
{
    std::string bytes;
    for (int i = 0; i < 5000; ++i)
        bytes += static_cast<char>((i * 31 + 7) % 256);
    return bytes;
}

// The text part has a soft line break ("=" at the line end) that must vanish in decoding, and the
// second attachment's name carries folder steps. The line break before a boundary belongs to the
// boundary, so the body ends at "broken." and the second file is "echo hi" without a line end.
const std::string kWithAttachments
    = Crlf("From: =?iso-8859-1?q?Ren=E9_M=FCller?= <rene@example.org>\n"
           "To: \"Help Desk\" <desk@example.org>, plain@example.org\n"
           "Cc: Boss <boss@example.org>\n"
           "Subject: =?utf-8?q?Drucker_kaputt_=E2=80=93_bitte?=\n"
           "Date: Tue, 15 Dec 2026 09:30:00 +0100\n"
           "MIME-Version: 1.0\n"
           "Content-Type: multipart/mixed; boundary=\"b1\"\n"
           "\n"
           "--b1\n"
           "Content-Type: text/plain; charset=iso-8859-1\n"
           "Content-Transfer-Encoding: quoted-printable\n"
           "\n"
           "Gr=FC=DFe, the printer =\n"
           "is broken.\n"
           "--b1\n"
           "Content-Type: application/octet-stream\n"
           "Content-Disposition: attachment; filename=\"error log.bin\"\n"
           "Content-Transfer-Encoding: base64\n"
           "\n"
           + Base64(AttachmentBytes())
           + "\n"
             "--b1\n"
             "Content-Type: text/plain\n"
             "Content-Disposition: attachment; filename=\"../../.bashrc\"\n"
             "\n"
             "echo hi\n"
             "--b1--\n");

// A plain message of exactly `size` bytes on the wire.
std::string MessageOfSize(size_t size)
{
    // The headers and the blank line take 60 bytes with their CR LF, so a size of 100 gets 40
    // letters of body. The size must be at least 60, because the unsigned subtraction would wrap
    // below that.
    std::string text = Crlf("From: a@example.org\nTo: desk@example.org\nSubject: size\n\n");
    return text + std::string(size - text.size(), 'x');
}

// The server is an ordinary member, so each test gets a Dovecot of its own with an empty mailbox.
// The session is declared after it and is therefore destroyed while the server still runs.
class Pop3 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        session.SetPop3Server("127.0.0.1");
        session.SetPop3Port(server.port());
        session.SetPop3Timeout(10);
        session.SetPop3User(mailtest::kUser);
        session.SetPop3Password(mailtest::kPassword);
        session.SetCaFile(mailtest::CertificateFile().string());
    }

    mailtest::Pop3Server server;
    CMailSession session;
    qvtest::TempDir dir;
};

} // namespace

TEST_F(Pop3, ReceiveListsSizesNamesBodiesAndAttachments)
{
    server.AddMessage("1765000001.M1P1.qv", kWithAttachments);
    server.AddMessage("1765000002.M1P1.qv", MessageOfSize(1023));
    server.AddMessage("1765000003.M1P1.qv", MessageOfSize(1048575));
    server.AddMessage("1765000004.M1P1.qv", MessageOfSize(1048576));

    MailMessageList list;
    // The return value reports success, not the number of messages; that comes from
    // GetMessageCount and the list.
    ASSERT_EQ(session.ReceiveMessages(list), 1);
    EXPECT_EQ(session.GetMessageCount(), 4);
    ASSERT_EQ(list.size(), 4u);
    const MailMessage& first = *list[0];
    EXPECT_EQ(first.strKey, "1765000001.M1P1.qv");
    EXPECT_EQ(first.strSenderName, "Ren\xe9 M\xfcller");
    EXPECT_EQ(first.strSenderAddress, "rene@example.org");
    // A recipient with a display name is listed by that name alone, one without by its address,
    // joined with ';'.
    EXPECT_EQ(first.strTo, "Help Desk;plain@example.org");
    EXPECT_EQ(first.strCc, "Boss");
    // Texts are delivered in the Windows code page: the dash sent as the UTF-8 bytes E2 80 93
    // arrives as the single byte 96.
    EXPECT_EQ(first.strSubject, "Drucker kaputt \x96 bitte");
    EXPECT_EQ(first.strDate, "Tue, 15 Dec 2026 09:30:00 +0100");
    // The literal is split after \xdf because the following "e" would otherwise be read as another
    // hex digit.
    EXPECT_EQ(first.strBody,
              "Gr\xfc\xdf"
              "e, the printer is broken.");
    // A name from a message is reduced to a plain name before it can reach the disk.
    EXPECT_EQ(first.strAttachments, "0:error log.bin?1:.bashrc?");
    EXPECT_EQ(first.nAttachments, 2);

    // Sizes are cut down to whole units, not rounded: 1048575 bytes are 1023.999 KB and show as
    // "1023 KB", while one byte more makes "1 MB".
    const char* sizes[] = {"1023 B", "1023 KB", "1 MB"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list[static_cast<size_t>(i) + 1]->strSize, sizes[i]);
    CMailSession::FreeMessageList(list);
    EXPECT_TRUE(list.empty());
}

TEST_F(Pop3, ReadingRemovesNothingAndDeleteWithQuitRemovesOne)
{
    server.AddMessage("1765000001.M1P1.qv", MessageOfSize(200));
    server.AddMessage("1765000002.M1P1.qv", MessageOfSize(300));
    MailMessageList list;
    session.ReceiveMessages(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(server.MessageFiles(), 2u);

    Pop3Handle mailbox = session.OpenPop3(1);
    ASSERT_TRUE(mailbox);
    EXPECT_EQ(session.DeleteMessageById("1765000001.M1P1.qv", *mailbox), 1);
    // Deleting an id the mailbox does not hold also returns 1, so the result does not prove that a
    // message was found.
    EXPECT_EQ(session.DeleteMessageById("no such id", *mailbox), 1);
    EXPECT_EQ(server.MessageFiles(), 2u); // removed only when the mailbox is closed
    // Closing consumes the handle and ends the POP3 session properly, which is when Dovecot
    // carries out the deletions marked in it.
    EXPECT_EQ(session.ClosePop3(std::move(mailbox)), 1);
    EXPECT_EQ(server.MessageFiles(), 1u);

    MailMessageList after;
    session.ReceiveMessages(after);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0]->strKey, "1765000002.M1P1.qv");
}

TEST_F(Pop3, ASavedAttachmentIsByteIdenticalAndAnExistingFileIsKeptUnlessAllowed)
{
    server.AddMessage("1765000001.M1P1.qv", kWithAttachments);
    const std::string path = (dir / "saved.bin").string();
    // The last argument decides about an existing file: 0 asks first, 1 overwrites without a
    // question. The file does not exist yet, so nothing is asked here.
    ASSERT_EQ(session.SaveAttachment("1765000001.M1P1.qv", 0, path, 0), 1);
    EXPECT_EQ(qvtest::ReadFile(path), AttachmentBytes());

    ASSERT_EQ(session.SaveAttachment("1765000001.M1P1.qv", 1, path, 1), 1);
    EXPECT_EQ(qvtest::ReadFile(path), "echo hi");

    qvtest::ScriptedUi ui;
    // The answers are used up in this order: No makes the first save return 0 and keep the file,
    // Yes lets the second replace it.
    ui.ExpectMessage("File already exist, do you want to overwrite it?", IDNO)
        .ExpectMessage("File already exist, do you want to overwrite it?", IDYES);
    EXPECT_EQ(session.SaveAttachment("1765000001.M1P1.qv", 0, path, 0), 0);
    EXPECT_EQ(qvtest::ReadFile(path), "echo hi");
    EXPECT_EQ(session.SaveAttachment("1765000001.M1P1.qv", 0, path, 0), 1);
    EXPECT_EQ(qvtest::ReadFile(path), AttachmentBytes());
    EXPECT_TRUE(ui.Done());

    // Overwriting is allowed in both calls, so the 0 comes from the attachment index and the
    // message id that do not exist.
    EXPECT_EQ(session.SaveAttachment("1765000001.M1P1.qv", 5, path, 1), 0);
    EXPECT_EQ(session.SaveAttachment("unknown", 0, path, 1), 0);
}

TEST_F(Pop3, AnEmptyMailboxOpensWithNoMessages)
{
    // No message is scripted, so the check at the end shows that a successful connection test
    // brings up no box.
    qvtest::ScriptedUi ui;
    EXPECT_EQ(session.TestPop3Connection(), 1);
    EXPECT_EQ(session.GetMessageCount(), 0);
    MailMessageList list;
    EXPECT_EQ(session.ReceiveMessages(list), 1);
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(Pop3, BadCredentialsGiveTheLoginCode)
{
    qvtest::ScriptedUi ui;
    ui.ExpectMessage("Error -8, Unable to login to POP3 Server.");
    session.SetPop3Password("wrong");
    // One failed login only: the server slows down the next ones from the same address.
    EXPECT_EQ(session.TestPop3Connection(), 0);
    EXPECT_EQ(session.GetLastError(), -8);
    EXPECT_TRUE(ui.Done());
}

TEST_F(Pop3, AFailedConnectKeepsItsOwnCode)
{
    qvtest::ScriptedUi ui;
    // Code -2 stands for the failed connection. It must not be replaced by -8, the login code,
    // since no login was reached.
    ui.ExpectMessage("Error -2, Unable to make POP3 connection");
    session.SetCaFile((dir / "other.pem").string());
    qvtest::WriteFile(dir / "other.pem", "");
    EXPECT_EQ(session.TestPop3Connection(), 0);
    EXPECT_EQ(session.GetLastError(), -2);
    EXPECT_TRUE(ui.Done());

    // Receiving shows nothing and lists nothing; saving saves nothing.
    server.AddMessage("1765000001.M1P1.qv", kWithAttachments);
    MailMessageList list;
    // Receiving returns 1 even though the connection fails, so a caller cannot tell this result
    // from an empty mailbox.
    EXPECT_EQ(session.ReceiveMessages(list), 1);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(session.SaveAttachment("1765000001.M1P1.qv", 0, (dir / "a.bin").string(), 1), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "a.bin"));
}

TEST_F(Pop3, StartTlsAndImplicitTlsBothReadTheMailbox)
{
    server.AddMessage("1765000001.M1P1.qv", MessageOfSize(100));
    struct Case
    {
        MailTls tls;
        int port;
    };
    // Auto and StartTls share the plain port, while Implicit needs the port where TLS starts at
    // once. Reading removes nothing, so each round finds the same single message.
    for (const Case& c :
         {Case {MailTls::Auto, server.port()}, Case {MailTls::StartTls, server.port()},
          Case {MailTls::Implicit, server.tlsPort()}}) {
        session.SetTlsMode(c.tls);
        session.SetPop3Port(c.port);
        MailMessageList list;
        session.ReceiveMessages(list);
        EXPECT_EQ(list.size(), 1u) << c.port;
    }
}
