// Mail handed to the desktop's mail client through xdg-email, recorded instead of started.
#include "CMapiMailer.h"
#include "ScriptedUi.h"
#include "ShellRecorder.h"

#include <cstring>
#include <gtest/gtest.h>

// The tests follow a message from the command-line switch to the single mailto argument given to
// xdg-email. ShellRecorder keeps the program and arguments of each start, so the exact encoding
// can be compared. It has to exist before the send, as does the ScriptedUi where a failure message
// is expected.
TEST(CMapiMailer, UseMapiOnTheCommandLineSendsThroughTheMailClient)
{
    TechMailSettings settings;
    std::memset(&settings, 0, sizeof settings);
    ApplyMapiCommandLine(settings, {"usemapi"});
    EXPECT_EQ(settings.bUseMapi, 1);
    EXPECT_EQ(settings.bEnabled, 1);

    qvtest::ShellRecorder shell;
    MailMessage msg;
    msg.strTo = "a@example.org;b@example.org;;c@example.org";
    msg.strSubject = "Ticket 000123 & more";
    // The line feed must arrive as %0D%0A, and the Windows-1252 byte E9 as the UTF-8 pair %C3%A9.
    msg.strBody = "Line one\nLine \xe9two";
    ASSERT_EQ(settings.bUseMapi ? SendMailThroughMapi(&msg, {}) : 0, 1);
    ASSERT_EQ(shell.started.size(), 1u);
    EXPECT_EQ(shell.started[0].program, "xdg-email");
    EXPECT_EQ(shell.started[0].arguments,
              QStringList {"mailto:a@example.org,b@example.org,c@example.org"
                           "?subject=Ticket%20000123%20%26%20more"
                           "&body=Line%20one%0D%0ALine%20%C3%A9two"});

    // Only "usemapi" as the first argument counts. The settings still hold 1 from above, so the
    // call must also reset the flag.
    for (const QStringList& other : {QStringList {}, QStringList {"x", "usemapi"}}) {
        ApplyMapiCommandLine(settings, other);
        EXPECT_EQ(settings.bUseMapi, 0);
    }
}

TEST(CMapiMailer, RecipientsAndTextsCannotAddFieldsOfTheirOwn)
{
    qvtest::ShellRecorder shell;
    // Encoding "?", "=" and "&" keeps the whole text inside the address part, while "@" stays
    // readable.
    SendMailThroughMapi(nullptr, "a@example.org?attach=/etc/passwd&cc=x@example.org");
    SendMailThroughMapi(nullptr, "");
    SendMailThroughMapi(nullptr, "a@example.org,b@example.org");
    SendMailThroughMapi(nullptr, " a@example.org ; b@example.org; ");
    ASSERT_EQ(shell.started.size(), 4u);
    EXPECT_EQ(shell.started[0].arguments,
              QStringList {"mailto:a@example.org%3Fattach%3D%2Fetc%2Fpasswd%26cc%3Dx@example.org"});
    EXPECT_EQ(shell.started[1].arguments, QStringList {"mailto:"});
    // Only ";" separates recipients here.
    EXPECT_EQ(shell.started[2].arguments, QStringList {"mailto:a@example.org%2Cb@example.org"});
    // The blanks around each address are no part of it.
    EXPECT_EQ(shell.started[3].arguments, QStringList {"mailto:a@example.org,b@example.org"});
}

TEST(CMapiMailer, AMailClientThatCannotStartIsReported)
{
    qvtest::ShellRecorder shell;
    // Set before Send, so that the start itself fails.
    shell.FailStarts(true);
    qvtest::ScriptedUi ui;
    ui.ExpectMessage("The desktop's mail program could not be started to send this message.");
    CMapiMailer mailer;
    mailer.AddRecipients("a@example.org");
    EXPECT_EQ(mailer.Send(), 0);
    EXPECT_EQ(mailer.TakeError(), CMapiMailer::kNoMailClient);
    // Taking the error also clears it, so a second call finds none.
    EXPECT_EQ(mailer.TakeError(), CMapiMailer::kNoError);
    EXPECT_TRUE(ui.Done());
}
