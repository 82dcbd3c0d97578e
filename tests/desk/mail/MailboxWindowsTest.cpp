// The mailbox and attachments windows against a real Dovecot mailbox on 127.0.0.1: the order
// of the list, the reply quote, deleting, an empty mailbox, missing POP3 settings, and saving
// and launching attachments with names that try to leave their folder.
#include "CMailSession.h"
#include "CMailboxDlg.h"
#include "DataTestUtil.h"
#include "MailCommands.h"
#include "MailServers.h"
#include "Screenshot.h"
#include "ScriptedUi.h"
#include "ShellRecorder.h"
#include "SystemSettings.h"
#include "TechProfile.h"

#include <QItemSelectionModel>
#include <QListWidget>
#include <QTreeWidget>

#include <cstring>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Puts a CR before each LF, so "a\nb" becomes "a\r\nb". The input must use bare LF: an existing
// CRLF would come out as CR CR LF.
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

// Builds a one-line text message whose body repeats the subject, so a test can recognise its
// quoted text. The Date header is the same for each message, so it cannot tell two of them apart
// when a test checks the list order.
std::string Plain(const std::string& from, const std::string& subject)
{
    return Crlf("From: " + from + "\nTo: desk@example.org\nSubject: " + subject
                + "\nDate: Tue, 15 Dec 2026 09:30:00 +0100\n\nText of " + subject + "\n");
}

// Holds each byte value once, including NUL, CR and LF, so a save that stops at a NUL or converts
// line ends no longer compares equal.
std::string Binary()
{
    std::string bytes;
    // The counter is an int because a char could not reach 256 and the loop would not end.
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    return bytes;
}

// "AAECAw..." of the 256 bytes 0 to 255.
std::string WithAttachments()
{
    // Must stay the encoding of exactly what Binary() returns, since the save and launch tests
    // compare the written file with it.
    const std::string b64
        = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKissLS4vMDEyMzQ1Njc4\n"
          "OTo7PD0+P0BBQkNERUZHSElKS0xNTk9QUVJTVFVWV1hZWltcXV5fYGFiY2RlZmdoaWprbG1ub3Bx\n"
          "cnN0dXZ3eHl6e3x9fn+AgYKDhIWGh4iJiouMjY6PkJGSk5SVlpeYmZqbnJ2en6ChoqOkpaanqKmq\n"
          "q6ytrq+wsbKztLW2t7i5uru8vb6/wMHCw8TFxsfIycrLzM3Oz9DR0tPU1dbX2Nna29zd3t/g4eLj\n"
          "5OXm5+jp6uvs7e7v8PHy8/T19vf4+fr7/P3+/w==\n";
    // The order of the parts fixes the rows the tests pick: 0 is data.bin, 1 is ../../x and 2 is
    // run.sh. The leading text part has no attachment disposition and gets no row. In MIME the
    // line break before a boundary belongs to the boundary, so the second file's content is
    // "escaped" without a line end.
    return Crlf("From: Ann Baker <ann.baker@example.org>\nTo: desk@example.org\n"
                "Subject: files\nMIME-Version: 1.0\n"
                "Content-Type: multipart/mixed; boundary=\"b1\"\n\n"
                "--b1\nContent-Type: text/plain\n\nSee attached.\n"
                "--b1\nContent-Type: application/octet-stream\n"
                "Content-Disposition: attachment; filename=\"data.bin\"\n"
                "Content-Transfer-Encoding: base64\n\n"
                + b64
                + "--b1\nContent-Type: text/plain\n"
                  "Content-Disposition: attachment; filename=\"../../x\"\n\nescaped\n"
                  "--b1\nContent-Type: text/plain\n"
                  "Content-Disposition: attachment; filename=\"run.sh\"\n\necho hi\n"
                  "--b1--\n");
}

class MailboxWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_SystemSettings.bUseEmail = 1;
        EnsureTechProfile();
        // The copy has to be taken before the mail settings are cleared and refilled below,
        // because TearDown writes it back over the global profile.
        savedProfile = *g_pTechProfile;
        TechMailSettings& s = ProfileMailSettings();
        // Clearing the whole struct first keeps a test from depending on settings left in the
        // profile; fields not set below stay zero or empty.
        std::memset(&s, 0, sizeof s);
        s.bEnabled = 1;
        std::strcpy(s.szSmtpServer, "127.0.0.1");
        s.nSmtpPort = 25;
        std::strcpy(s.szAuthor, "Help Desk");
        std::strcpy(s.szSenderAddress, "desk@example.org");
        std::strcpy(s.szPop3Server, "127.0.0.1");
        // The port comes from the running fixture member, which is constructed before SetUp runs.
        s.nPop3Port = server.port();
        s.nPop3Timeout = 10;
        std::strcpy(s.szPop3User, mailtest::kUser);
        std::strcpy(s.szPop3Password, mailtest::kPassword);
        // Gives the session handed to the hook the test certificate as its CA file. The hook
        // outlives the test object unless TearDown replaces it with an empty one.
        SetMailSessionHook(
            [](CMailSession& session) { session.SetCaFile(mailtest::CertificateFile().string()); });
        fs::create_directories(env.dir / "ATTACH");
    }
    void TearDown() override
    {
        SetMailSessionHook({});
        *g_pTechProfile = savedProfile;
    }

    // Makes the given rows the whole selection and the first of them the current row. The list
    // must not be empty, because its first element is dereferenced, and each row must exist,
    // because topLevelItem returns null outside the range.
    static void SelectRows(CMailboxDlg& mailbox, std::initializer_list<int> rows)
    {
        mailbox.List()->clearSelection();
        for (int row : rows)
            mailbox.List()->topLevelItem(row)->setSelected(true);
        // NoUpdate moves the current item without touching the selection; otherwise making row 0
        // current could undo the selection of {0, 1}.
        mailbox.List()->setCurrentItem(mailbox.List()->topLevelItem(*rows.begin()), 0,
                                       QItemSelectionModel::NoUpdate);
    }

    DataEnvironment env;
    qvtest::TempDir home;
    // Initialised from home, so it must stay declared after it. It points the cache base into the
    // temporary folder for the length of the test.
    qvtest::ScopedEnv cache {"XDG_CACHE_HOME", (home / "cache").string()};
    mailtest::Pop3Server server;
    TechProfile savedProfile {};
};

} // namespace

TEST_F(MailboxWindows, ListsTheNewestFirstAndRepliesToASenderWithoutName)
{
    // Added oldest first, so the expected order three, two, one is the reverse of the order of
    // arrival.
    server.AddMessage("1765000001.M1P1.qv", Plain("Ann Baker <ann@example.org>", "one"));
    server.AddMessage("1765000002.M1P1.qv", Plain("Carl <carl@example.org>", "two"));
    server.AddMessage("1765000003.M1P1.qv", Plain("plain@example.org", "three"));
    qvtest::ScriptedUi ui;
    CMailboxDlg mailbox;
    ASSERT_TRUE(mailbox.InitDialog());
    ASSERT_EQ(mailbox.List()->topLevelItemCount(), 3);
    const char* subjects[] = {"three", "two", "one"};
    // The sender column shows the display name where there is one and falls back to the address
    // for the message without it.
    const char* senders[] = {"plain@example.org", "Carl", "Ann Baker"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(mailbox.List()->topLevelItem(i)->text(2), QString::fromLatin1(subjects[i]));
        EXPECT_EQ(mailbox.List()->topLevelItem(i)->text(0), QString::fromLatin1(senders[i]));
    }
    // No row has been selected by the test here, so the opened dialog itself must already show the
    // newest message.
    EXPECT_EQ(mailbox.GetDlgItemText(CMailboxDlg::IDC_SUBJECT), QStringLiteral("three"));
    qvtest::SaveScreenshot(&mailbox, QStringLiteral("mailbox"));

    MailMessage reply;
    ASSERT_TRUE(mailbox.BuildReply(false, reply));
    EXPECT_EQ(reply.strTo, "plain@example.org");
    EXPECT_EQ(reply.strSubject, "Re: three");
    // rfind with position 0 can match only at the start, so the result 0 means the body begins
    // with this text. "From: " is followed directly by the line end because this sender has no
    // display name. The prefix stops after "Date: ", which leaves the date's format open.
    EXPECT_EQ(reply.strBody.rfind("\r\n***** Orginal Message *****\r\nFrom: \r\nTo: "
                                  "desk@example.org\r\nDate: ",
                                  0),
              0u)
        << reply.strBody;
    EXPECT_NE(reply.strBody.find("Subject: three\r\n\r\nText of three"), std::string::npos);
    MailMessage forward;
    ASSERT_TRUE(mailbox.BuildReply(true, forward));
    // The flag true builds a forward, which leaves the recipient for the user to fill in.
    EXPECT_EQ(forward.strTo, "");
    EXPECT_EQ(forward.strSubject, "Fw: three");
}

TEST_F(MailboxWindows, DeletingTwoAsksThePluralAndLeavesOneOnTheServer)
{
    for (const char* id : {"1765000001.M1P1.qv", "1765000002.M1P1.qv", "1765000003.M1P1.qv"})
        server.AddMessage(id, Plain("a@example.org", id));
    qvtest::ScriptedUi ui;
    CMailboxDlg mailbox;
    ASSERT_TRUE(mailbox.InitDialog());
    SelectRows(mailbox, {0, 1});
    // Answering No must leave all three files. The selection is not set again before the second
    // OnDelete, so it must also survive the refusal.
    ui.ExpectMessage(QStringLiteral("Are you sure you want to delete these messages?"), IDNO);
    mailbox.OnDelete();
    EXPECT_EQ(server.MessageFiles(), 3u);
    ui.ExpectMessage(QStringLiteral("Are you sure you want to delete these messages?"), IDYES);
    mailbox.OnDelete();
    EXPECT_EQ(mailbox.List()->topLevelItemCount(), 1);
    // Counting the server's files shows that the deletion went beyond the list: 3 messages less
    // the 2 selected leaves 1.
    EXPECT_EQ(server.MessageFiles(), 1u);
    mailbox.List()->clearSelection();
    ui.ExpectMessage(QStringLiteral("Please select a message or messages to delete."));
    mailbox.OnDelete();
}

TEST_F(MailboxWindows, AnEmptyMailboxOpensEmptyWithoutABox)
{
    qvtest::ScriptedUi ui;
    CMailboxDlg mailbox;
    ASSERT_TRUE(mailbox.InitDialog());
    EXPECT_EQ(mailbox.List()->topLevelItemCount(), 0);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(MailboxWindows, WithoutPop3SettingsTheMailboxRefusesToOpen)
{
    // A zero first character makes the server name an empty string. This has to happen after SetUp
    // filled it and before InitDialog reads the settings.
    ProfileMailSettings().szPop3Server[0] = 0;
    qvtest::ScriptedUi ui;
    ui.ExpectMessage(QStringLiteral(
        "Error: -2250\nInvalid POP3 Server Address.\nPlease check your email settings."));
    CMailboxDlg mailbox;
    EXPECT_FALSE(mailbox.InitDialog());
    // Besides returning false, InitDialog must have ended the dialog itself, with the result of a
    // cancel.
    EXPECT_TRUE(mailbox.IsEnded());
    EXPECT_EQ(mailbox.ModalResult(), IDCANCEL);
}

TEST_F(MailboxWindows, SaveKeepsTheBytesAsksBeforeOverwritingAndDropsFolders)
{
    server.AddMessage("1765000001.M1P1.qv", WithAttachments());
    qvtest::ScriptedUi ui;
    CMailboxDlg mailbox;
    ASSERT_TRUE(mailbox.InitDialog());
    const MailMessage* msg = mailbox.MessageOfRow(0);
    ASSERT_NE(msg, nullptr);
    // Built from the mailbox's message and session, so the mailbox is declared first and is
    // destroyed after this dialog.
    CMailAttachmentsDlg attachments(*msg, mailbox.Session());
    ASSERT_TRUE(attachments.InitDialog());
    ASSERT_EQ(attachments.Entries().size(), 3u);
    qvtest::SaveScreenshot(&attachments, QStringLiteral("mail_attachments"));
    // Two levels deep on purpose: "../../x" taken literally from a/saved would land in env.dir,
    // where the checks at the end look for it, as they do one level up in a.
    const fs::path folder = env.dir / "a" / "saved";
    fs::create_directories(folder);
    attachments.SetDlgItemText(CMailAttachmentsDlg::IDC_FOLDER,
                               QString::fromStdString(folder.string()));

    attachments.List()->setCurrentRow(0);
    attachments.OnSave();
    EXPECT_EQ(qvtest::ReadFile(folder / "data.bin"), Binary());
    EXPECT_EQ(fs::status(folder / "data.bin").permissions() & fs::perms::owner_exec,
              fs::perms::none);
    // The first save left data.bin in the folder, so the second one asks. Answering No counts as a
    // failed save and brings up the second message.
    ui.ExpectMessage(QStringLiteral("File already exist, do you want to overwrite it?"), IDNO)
        .ExpectMessage(QStringLiteral("Unable to save attachment"));
    attachments.OnSave();

    attachments.List()->setCurrentRow(1);
    attachments.OnSave();
    EXPECT_EQ(qvtest::ReadFile(folder / "x"), "escaped");
    EXPECT_FALSE(fs::exists(env.dir / "x"));
    EXPECT_FALSE(fs::exists(env.dir / "a" / "x"));
}

TEST_F(MailboxWindows, LaunchOverwritesTheCachedCopyAndAsksBeforeAScript)
{
    server.AddMessage("1765000001.M1P1.qv", WithAttachments());
    qvtest::ScriptedUi ui;
    qvtest::ShellRecorder shell;
    CMailboxDlg mailbox;
    ASSERT_TRUE(mailbox.InitDialog());
    CMailAttachmentsDlg attachments(*mailbox.MessageOfRow(0), mailbox.Session());
    ASSERT_TRUE(attachments.InitDialog());
    attachments.List()->setCurrentRow(0);
    attachments.OnLaunch();
    // No question is scripted for the repeated launch: the cached copy from the first one is
    // replaced without asking, and both launches reach the recorder.
    attachments.OnLaunch();
    ASSERT_EQ(shell.opened.size(), 2u);
    const QString cached = CMailAttachmentsDlg::CacheFolder() + QStringLiteral("/data.bin");
    EXPECT_EQ(shell.opened[1].toLocalFile(), cached);
    EXPECT_EQ(qvtest::ReadFile(cached.toStdString()), Binary());

    attachments.List()->setCurrentRow(2);
    ui.ExpectMessage(QStringLiteral("run.sh is a program or script. Do you want to open it?"),
                     IDNO);
    attachments.OnLaunch();
    // Still the two launches of data.bin, so answering No kept the script from being opened.
    EXPECT_EQ(shell.opened.size(), 2u);
}

TEST_F(MailboxWindows, BrowseSetsTheSaveFolderAndACancelledPickKeepsIt)
{
    server.AddMessage("1765000001.M1P1.qv", WithAttachments());
    qvtest::ScriptedUi ui;
    CMailboxDlg mailbox;
    ASSERT_TRUE(mailbox.InitDialog());
    CMailAttachmentsDlg attachments(*mailbox.MessageOfRow(0), mailbox.Session());
    ASSERT_TRUE(attachments.InitDialog());
    const QString start = attachments.GetDlgItemText(CMailAttachmentsDlg::IDC_FOLDER);
    ASSERT_FALSE(start.isEmpty());
    const fs::path picked = env.dir / "picked";
    fs::create_directories(picked);

    // An empty file name plays the part of a cancelled pick.
    ui.ExpectFileName({});
    attachments.OnCommand(CMailAttachmentsDlg::IDC_BROWSE);
    EXPECT_EQ(attachments.GetDlgItemText(CMailAttachmentsDlg::IDC_FOLDER), start);
    ui.ExpectFileName(QString::fromStdString(picked.string()));
    attachments.OnCommand(CMailAttachmentsDlg::IDC_BROWSE);
    // Both picks were offered the starting folder, the second one because the cancelled pick had
    // changed nothing.
    EXPECT_EQ(ui.foldersOffered, (std::vector<QString> {start, start}));
    EXPECT_EQ(attachments.GetDlgItemText(CMailAttachmentsDlg::IDC_FOLDER),
              QString::fromStdString(picked.string()));

    // Saving shows that the picked folder is really used as the target and not just displayed in
    // the field.
    attachments.List()->setCurrentRow(0);
    attachments.OnSave();
    EXPECT_EQ(qvtest::ReadFile(picked / "data.bin"), Binary());
    EXPECT_TRUE(ui.Done());
}
