// The session's settings, lists, messages and error texts, without a server.
#include "CMailSession.h"
#include "ScriptedUi.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

// The tests call the session directly and check two things: the return value, where 1 mostly means
// success, and the code that GetLastError holds after a refusal. Profile supplies settings
// sufficient for sending, and the configuration tests change a field or two to see which check
// answers. Where the session would show a message, a ScriptedUi is given the expected text first
// and asked at the end whether it is done.
TechMailSettings Profile()
{
    TechMailSettings settings;
    // Zeroing first leaves the POP3 fields empty and authentication off. The tests below count on
    // both, and on the POP3 time-out being 0.
    std::memset(&settings, 0, sizeof settings);
    settings.bEnabled = 1;
    std::strcpy(settings.szSmtpServer, "mail.example.org");
    settings.nSmtpPort = 25;
    settings.nSmtpTimeout = 30;
    std::strcpy(settings.szAuthor, "Help Desk");
    std::strcpy(settings.szSenderAddress, "desk@example.org");
    return settings;
}

} // namespace

TEST(CMailSession, NumberSettersAcceptTheirRangeAndKeepTheOldValueOtherwise)
{
    using Setter = int (CMailSession::*)(int);
    using TextSetter = int (CMailSession::*)(const std::string&);
    // Pairs the number setter with its text form, since both must apply the same range and report
    // the same code.
    struct Field
    {
        Setter set;
        TextSetter setText;
        int high;
        int code;
    };
    const Field fields[] = {
        {&CMailSession::SetSmtpPort, &CMailSession::SetSmtpPortText, 65535, -2201},
        {&CMailSession::SetPop3Port, &CMailSession::SetPop3PortText, 65535, -2251},
        {&CMailSession::SetSmtpTimeout, &CMailSession::SetSmtpTimeoutText, 999, -2202},
        {&CMailSession::SetPop3Timeout, &CMailSession::SetPop3TimeoutText, 999, -2252},
    };
    for (const Field& f : fields) {
        CMailSession session;
        EXPECT_EQ((session.*f.set)(1), 1);
        EXPECT_EQ((session.*f.set)(f.high), 1);
        // The values sit just outside the range: for a port 0, -1 and 65536, for a time-out 0, -1
        // and 1000.
        for (int bad : {0, -1, f.high + 1}) {
            EXPECT_EQ((session.*f.set)(bad), 0) << bad;
            EXPECT_EQ(session.GetLastError(), f.code);
        }
        // Letters after the digits do not matter, but a text without leading digits is refused
        // like a number out of range.
        EXPECT_EQ((session.*f.setText)("12abc"), 1);
        for (const char* bad : {"", "abc", "-5"}) {
            EXPECT_EQ((session.*f.setText)(bad), 0) << bad;
            EXPECT_EQ(session.GetLastError(), f.code);
        }
    }
}

TEST(CMailSession, TextSettersRefuseAnEmptyTextWithTheirCode)
{
    using TextSetter = int (CMailSession::*)(const std::string&);
    const std::pair<TextSetter, int> setters[] = {
        {&CMailSession::SetSmtpServer, -2200},   {&CMailSession::SetSenderAddress, -2204},
        {&CMailSession::SetSmtpUser, -2205},     {&CMailSession::SetSmtpPassword, -2206},
        {&CMailSession::SetPop3Server, -2250},   {&CMailSession::SetPop3User, -2253},
        {&CMailSession::SetPop3Password, -2254},
    };
    for (auto [set, code] : setters) {
        // A new session for each setter keeps a code left by the previous one from passing for
        // this one's.
        CMailSession session;
        EXPECT_EQ((session.*set)("x"), 1);
        EXPECT_EQ((session.*set)(""), 0);
        EXPECT_EQ(session.GetLastError(), code);
    }
    CMailSession session;
    // The author's name is the exception: it may be empty.
    EXPECT_EQ(session.SetAuthorName(""), 1);
}

TEST(CMailSession, AddressListsSplitAtSemicolonsElseCommas)
{
    struct Case
    {
        std::string list;
        std::vector<std::string> addresses;
    };
    // The fourth list mixes both separators and still gives three addresses: once the part before
    // the semicolon is taken, the rest holds only a comma and is split there.
    const Case cases[] = {
        {"a@x.org;b@x.org", {"a@x.org", "b@x.org"}},
        {"a@x.org,b@x.org", {"a@x.org", "b@x.org"}},
        {"a@x.org;", {"a@x.org"}},
        {"a@x.org;b@x.org,c@x.org", {"a@x.org", "b@x.org", "c@x.org"}},
        {";;a@x.org;;", {"a@x.org"}},
        // Blanks around an address are dropped; a piece of blanks alone is empty.
        {"a@x.org; b@x.org", {"a@x.org", "b@x.org"}},
        {" a@x.org , b@x.org ", {"a@x.org", "b@x.org"}},
        {"\ta@x.org;\t b@x.org\t", {"a@x.org", "b@x.org"}},
        {"a@x.org; ;  ", {"a@x.org"}},
        {"   ", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::string list = c.list;
        std::vector<std::string> taken;
        // Each call removes what it took from the list, which is what ends this loop. Doubled
        // separators and blank pieces come back as empty strings, so an empty result does not mean
        // the list is finished.
        while (!list.empty())
            if (std::string address = CMailSession::TakeNextAddress(list); !address.empty())
                taken.push_back(address);
        EXPECT_EQ(taken, c.addresses) << c.list;
    }
}

TEST(CMailSession, AttachmentEntriesGiveTheirIndexAndName)
{
    // An entry is an index, a colon, a name and a closing question mark. Only the first colon
    // separates, so "notes: old.txt" keeps its own. The extra question mark at the end gives no
    // third entry.
    std::string list = "0:report.pdf?12:notes: old.txt??";
    MailAttachmentEntry entry;
    ASSERT_TRUE(CMailSession::ParseAttachmentEntry(list, entry));
    EXPECT_EQ(entry.nIndex, 0);
    EXPECT_EQ(entry.strName, "report.pdf");
    ASSERT_TRUE(CMailSession::ParseAttachmentEntry(list, entry));
    EXPECT_EQ(entry.nIndex, 12);
    EXPECT_EQ(entry.strName, "notes: old.txt");
    EXPECT_FALSE(CMailSession::ParseAttachmentEntry(list, entry));
}

TEST(CMailSession, ErrorTexts)
{
    EXPECT_EQ(MailErrorText(-8),
              "Server refused the authentication information. Check login name and password.");
    EXPECT_EQ(MailErrorText(-2301), "Invalid Recipient Email Address(s)");
    // Some codes have an empty text on purpose of the table, which differs from "Unknown", the
    // answer for codes such as -42.
    EXPECT_EQ(MailErrorText(-15), "");
    EXPECT_EQ(MailErrorText(-102), "");
    EXPECT_EQ(MailErrorText(-2005), "Unknown");
    EXPECT_EQ(MailErrorText(-42), "Unknown");

    CMailSession session;
    session.SetSmtpPort(0);
    // A nonzero argument puts the code on a line of its own before the text; 0 gives the text
    // alone.
    EXPECT_EQ(session.GetErrorText(1), "Error: -2201\nInvalid SMTP Port, range is 1 to 65535");
    EXPECT_EQ(session.GetErrorText(0), "Invalid SMTP Port, range is 1 to 65535");
}

TEST(CMailSession, MessageSettersRefuseEmptyTextsAndKeepTheCountOnlyWithAList)
{
    CMailSession session;
    std::unique_ptr<MailMessage> msg = CMailSession::NewMessage();
    EXPECT_EQ(session.SetMsgSubject(*msg, "Hello"), 1);
    // The refusal still clears the subject: "Hello" is gone afterwards, so a caller cannot count
    // on the old text after a 0.
    EXPECT_EQ(session.SetMsgSubject(*msg, ""), 0);
    EXPECT_EQ(session.GetLastError(), -2008);
    EXPECT_EQ(msg->strSubject, "");
    // Without a list the count of 2 is not stored, so the message never claims attachments it has
    // no paths for.
    EXPECT_EQ(session.SetMsgAttachments(*msg, 2, ""), 0);
    EXPECT_EQ(session.GetLastError(), -2010);
    EXPECT_EQ(msg->nAttachments, 0);
    EXPECT_EQ(session.SetMsgAttachments(*msg, 1, "/tmp/a.txt"), 1);
    EXPECT_EQ(msg->nAttachments, 1);
}

TEST(CMailSession, AddressesAreValidatedSenderFirst)
{
    struct Case
    {
        const char* sender;
        const char* to;
        int result;
    };
    // Success is 1 and a failure is the negative code itself, so the result cannot be tested as a
    // plain truth value. An address needs an "@" with something after it: "a@" and "ax.org" both
    // fail.
    const Case cases[] = {
        {"a@x.org", "b@x.org", 1}, {"a@", "b@x.org", -2300}, {"ax.org", "b@x.org", -2300},
        {"", "b@x.org", -2300},    {"a@x.org", "", -2301},   {"a@x.org", "bx.org", -2301},
    };
    for (const Case& c : cases) {
        MailMessage msg;
        msg.strSenderAddress = c.sender;
        msg.strTo = c.to;
        EXPECT_EQ(CMailSession::ValidateAddresses(msg), c.result) << c.sender << " " << c.to;
    }
}

TEST(CMailSession, AnInvalidSenderFailsBeforeAnyConnection)
{
    qvtest::ScriptedUi ui;
    ui.ExpectMessage("Error: -2300\nInvalid Sender Email Address");
    CMailSession session;
    session.SetSmtpServer("127.0.0.1");
    session.SetSmtpPort(1); // nothing listens there; a connection attempt would fail otherwise
    MailMessage msg;
    msg.strSenderAddress = "a@";
    msg.strTo = "b@x.org";
    EXPECT_EQ(session.SendMessage(msg, 1, 1), 0);
    // The address code, not one from a failed connection, shows that the check came before the
    // network was tried.
    EXPECT_EQ(session.GetLastError(), -2300);
    EXPECT_FALSE(session.IsConnected());
    EXPECT_TRUE(ui.Done());
}

TEST(CMailSession, ProfileTimeOutsOfZeroBecomeSixtyInTheBlock)
{
    TechMailSettings settings = Profile();
    settings.nSmtpTimeout = 0;
    // With a server named, the port, user and password must be there too, or configuring would
    // stop before the time-outs could be compared.
    std::strcpy(settings.szPop3Server, "pop.example.org");
    settings.nPop3Port = 110;
    std::strcpy(settings.szPop3User, "tech");
    std::strcpy(settings.szPop3Password, "pw");
    CMailSession session;
    EXPECT_EQ(session.ConfigureFromProfile(settings), 1);
    // The 60 is written back into the caller's own block, not only into the session. The POP3
    // time-out was 0 from the zeroing in Profile.
    EXPECT_EQ(settings.nSmtpTimeout, 60);
    EXPECT_EQ(settings.nPop3Timeout, 60);
    EXPECT_EQ(session.GetSenderAddress(), "desk@example.org");
}

TEST(CMailSession, SendingNeedsNoPop3Settings)
{
    TechMailSettings settings = Profile();
    EXPECT_EQ(CMailSession::IsProfileMailConfigured(settings), 1);
    CMailSession session;
    EXPECT_EQ(session.ConfigureFromProfile(settings), 1);

    // Given a POP3 server, the rest of the POP3 settings are checked.
    std::strcpy(settings.szPop3Server, "pop.example.org");
    settings.nPop3Port = 110;
    EXPECT_EQ(session.ConfigureFromProfile(settings), 0);
    // Server and port are now present and a zero time-out is accepted, so the missing user is the
    // first thing to fail.
    EXPECT_EQ(session.GetLastError(), -2253);
}

TEST(CMailSession, ProfileChecksAndConfigurationStopAtTheFirstBadField)
{
    struct Case
    {
        const char* name;
        // The lambdas capture nothing, so they convert to this plain function pointer.
        void (*change)(TechMailSettings&);
        int configured;
        int code; // of ConfigureFromProfile, 0 when it succeeds
    };
    // The "disabled" row separates the two functions: the profile does not count as configured for
    // mail, yet ConfigureFromProfile succeeds, because the enabled flag does not stop it.
    const Case cases[] = {
        {"disabled", [](TechMailSettings& s) { s.bEnabled = 0; }, 0, 0},
        {"no server", [](TechMailSettings& s) { s.szSmtpServer[0] = 0; }, 0, -2200},
        {"port 0", [](TechMailSettings& s) { s.nSmtpPort = 0; }, 0, -2201},
        {"time-out 0 is the default", [](TechMailSettings& s) { s.nSmtpTimeout = 0; }, 1, 0},
        {"negative time-out", [](TechMailSettings& s) { s.nSmtpTimeout = -5; }, 0, -2202},
        {"no sender", [](TechMailSettings& s) { s.szSenderAddress[0] = 0; }, 0, -2204},
        {"auth without user", [](TechMailSettings& s) { s.bUseAuthentication = 1; }, 0, -2205},
        {"auth without password",
         [](TechMailSettings& s) {
             // With a user filled in, the failure moves on from -2205 to the missing password,
             // -2206.
             s.bUseAuthentication = 1;
             std::strcpy(s.szSmtpUser, "tech");
         },
         0, -2206},
        {"no author", [](TechMailSettings& s) { s.szAuthor[0] = 0; }, 1, 0},
    };
    for (const Case& c : cases) {
        TechMailSettings settings = Profile();
        c.change(settings);
        // This check has to run first, because ConfigureFromProfile may replace a zero time-out
        // with 60 in the same block, and the row for time-out 0 would then test nothing.
        EXPECT_EQ(CMailSession::IsProfileMailConfigured(settings), c.configured) << c.name;
        CMailSession session;
        EXPECT_EQ(session.ConfigureFromProfile(settings), c.code ? 0 : 1) << c.name;
        // The last error is compared only after a refusal; a success promises nothing about it
        // here.
        if (c.code) {
            EXPECT_EQ(session.GetLastError(), c.code) << c.name;
        }
    }
}

TEST(CMailSession, AMailboxWithoutItsSettingsIsRefusedWhenOpened)
{
    qvtest::ScriptedUi ui;
    // The messages are listed in the order in which the two attempts below raise them.
    ui.ExpectMessage("Error: -2250\nInvalid POP3 Server Address")
        .ExpectMessage("Error: -2254\nInvalid POP3 Password");
    CMailSession session;
    EXPECT_EQ(session.TestPop3Connection(), 0);
    EXPECT_EQ(session.GetLastError(), -2250);
    // Server and user are now set, but no port. The refusal names the password, so an unset port
    // is not what stops a new session.
    session.SetPop3Server("127.0.0.1");
    session.SetPop3User("tech");
    EXPECT_EQ(session.TestPop3Connection(), 0);
    EXPECT_EQ(session.GetLastError(), -2254);
    EXPECT_TRUE(ui.Done());
}
