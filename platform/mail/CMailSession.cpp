/*
 * Keeps the mail settings, checks them as they are set, and turns a message into MIME text and an
 * envelope that go out over one SMTP connection. Setters and sending return 1 or 0, with the
 * reason for a 0 left in m_nLastError by Fail; the building helpers return the negative code
 * itself, which SendMessage records. SendMessage builds first, connects when m_smtp is empty, and
 * then sends. The connection stays in m_smtp until Disconnect or destruction, so changed server,
 * login or time-out settings take effect with the next Connect.
 */
#include "CMailSession.h"

#include "CMailConnection.h"
#include "MailMime.h"
#include "MessageBox.h"

#include <cstdlib>
#include <cstring>
#include <map>

using qv::mail::CMailConnection;
using qv::mail::MailEndpoint;

// Codes fall into three groups: those in the table give their text, gaps in the ranges -10 to -20
// and -100 to -103 give an empty string, and the rest give "Unknown". So -15 is empty, while -2001
// from SetMsgKey is "Unknown".
std::string MailErrorText(int code)
{
    static const std::map<int, const char*> texts = {
        {-1, "Unable to allocate memory."},
        {-2, "A socket error has occurred."},
        {-3, "Unable to resolve host."},
        {-4, "Timeout period expired."},
        {-5, "Function failed to continue."},
        {-6, "Server closed the connection."},
        {-7, "Unexpected server response."},
        {-8, "Server refused the authentication information. Check login name and password."},
        {-9, "Sender not specified."},
        {-11, "No recipients were specified for the email message."},
        {-12, "Invalid display name."},
        {-13, "Invalid email address."},
        {-20, "Failed to add the attachment to the email message."},
        {-101, "Failed to initialize Windows socket library (Ws2_32.dll)"},
        {-2200, "Invalid SMTP Server Address"},
        {-2201, "Invalid SMTP Port, range is 1 to 65535"},
        {-2202, "Invalid SMTP Timeout, range is 1 to 999 seconds"},
        {-2203, "Invalid SMTP Author"},
        {-2204, "Invalid SMTP Email Address"},
        {-2205, "Invalid SMTP User Name"},
        {-2206, "Invalid SMTP Password"},
        {-2250, "Invalid POP3 Server Address"},
        {-2251, "Invalid POP3 Port, range is 1 to 65535"},
        {-2252, "Invalid POP3 Timeout, range is 1 to 999 seconds"},
        {-2253, "Invalid POP3 User Name"},
        {-2254, "Invalid POP3 Password"},
        {-2300, "Invalid Sender Email Address"},
        {-2301, "Invalid Recipient Email Address(s)"},
    };
    if (auto it = texts.find(code); it != texts.end())
        return it->second;
    // The library's codes without a text of their own.
    if ((code <= -10 && code >= -20) || (code <= -100 && code >= -103))
        return {};
    return "Unknown";
}

namespace {

constexpr int kDefaultTimeout = 60;

// A time-out of 0 in the settings means the default, never "no time-out".
int TimeoutOrDefault(int seconds)
{
    return seconds == 0 ? kDefaultTimeout : seconds;
}

// Leading decimal digits; none reads as 0.
int ReadNumber(const std::string& text)
{
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

// Sending a line break inside an address would add SMTP commands or headers of its own.
bool PlainAddress(const std::string& address)
{
    // Angle brackets are refused too, because CMailConnection::Send wraps each address in a pair
    // of its own.
    return address.find_first_of("\r\n<>") == std::string::npos;
}

// Removes the first non-empty item from the list and returns it; an empty result means the list is
// used up. From "a;;b" the calls give "a", "b" and then "". Separators holds one or two
// characters, and the second is looked for when the first does not occur in the rest of the list.
std::string TakeNext(std::string& list, const char* separators)
{
    for (;;) {
        if (list.empty())
            return {};
        auto end = list.find(separators[0]);
        // With a single separator, separators[1] is the string's terminating zero and the second
        // search is skipped.
        if (end == std::string::npos && separators[1])
            end = list.find(separators[1]);
        std::string item = list.substr(0, end);
        // The last item has no separator after it. npos + 1 would wrap to 0 and erase nothing, so
        // that case clears the whole list.
        list.erase(0, end == std::string::npos ? list.size() : end + 1);
        if (!item.empty())
            return item;
    }
}

// A rough test whose shortest match is of the form "a@b". ValidateAddresses applies it to the
// whole To list, so it does not check each address there.
bool Plausible(const std::string& address)
{
    return address.size() >= 3 && address.find('@') != std::string::npos;
}

// Adds a list's addresses to the envelope. A refused address stops the send only after the rest
// of its list was tried; the result is the first refusal's code.
int AddRecipients(std::string list, std::vector<std::string>& envelope)
{
    int result = 1;
    while (!list.empty()) {
        const std::string address = CMailSession::TakeNextAddress(list);
        // What remained of the list was separators or blanks; the list is now empty and the loop
        // ends.
        if (address.empty())
            continue;
        if (PlainAddress(address))
            envelope.push_back(address);
        else if (result == 1)
            result = -13;
    }
    return result;
}

} // namespace

CMailSession::CMailSession() = default;

CMailSession::~CMailSession()
{
    Disconnect();
}

// Returns 0 so that a caller can record the code and fail in one statement. A later success does
// not reset the code, so read it just after a 0.
int CMailSession::Fail(int code)
{
    m_nLastError = code;
    return 0;
}

// An empty text is refused, but the field has been cleared by then: a failed call also removes the
// earlier value.
int CMailSession::SetText(std::string& field, const std::string& text, int code)
{
    field.clear();
    if (text.empty())
        return Fail(code);
    field = text;
    return 1;
}

// Both limits are allowed values. Unlike SetText, a refusal leaves the earlier value in place.
int CMailSession::SetNumber(int& field, int value, int low, int high, int code)
{
    if (value < low || value > high)
        return Fail(code);
    field = value;
    return 1;
}

int CMailSession::SetSmtpServer(const std::string& server)
{
    return SetText(m_strSmtpServer, server, -2200);
}

int CMailSession::SetSmtpPort(int port)
{
    return SetNumber(m_nSmtpPort, port, 1, 65535, -2201);
}

int CMailSession::SetSmtpTimeout(int seconds)
{
    return SetNumber(m_nSmtpTimeout, seconds, 1, 999, -2202);
}

// Text without leading digits reads as 0, which is out of range, so "abc" fails with -2201 just as
// empty text does.
int CMailSession::SetSmtpPortText(const std::string& text)
{
    return text.empty() ? Fail(-2201) : SetSmtpPort(ReadNumber(text));
}

int CMailSession::SetSmtpTimeoutText(const std::string& text)
{
    return text.empty() ? Fail(-2202) : SetSmtpTimeout(ReadNumber(text));
}

// The author's name is optional: an empty one is stored and the result is 1.
int CMailSession::SetAuthorName(const std::string& name)
{
    m_strAuthor = name;
    return 1;
}

int CMailSession::SetSenderAddress(const std::string& address)
{
    return SetText(m_strSenderAddress, address, -2204);
}

int CMailSession::SetSmtpUser(const std::string& user)
{
    return SetText(m_strSmtpUser, user, -2205);
}

int CMailSession::SetSmtpPassword(const std::string& password)
{
    return SetText(m_strSmtpPassword, password, -2206);
}

int CMailSession::SetPop3Server(const std::string& server)
{
    return SetText(m_strPop3Server, server, -2250);
}

int CMailSession::SetPop3Port(int port)
{
    return SetNumber(m_nPop3Port, port, 1, 65535, -2251);
}

int CMailSession::SetPop3Timeout(int seconds)
{
    return SetNumber(m_nPop3Timeout, seconds, 1, 999, -2252);
}

int CMailSession::SetPop3PortText(const std::string& text)
{
    return text.empty() ? Fail(-2251) : SetPop3Port(ReadNumber(text));
}

int CMailSession::SetPop3TimeoutText(const std::string& text)
{
    return text.empty() ? Fail(-2252) : SetPop3Timeout(ReadNumber(text));
}

int CMailSession::SetPop3User(const std::string& user)
{
    return SetText(m_strPop3User, user, -2253);
}

int CMailSession::SetPop3Password(const std::string& password)
{
    return SetText(m_strPop3Password, password, -2254);
}

// Time-outs of 0 are replaced in the caller's block as well, so it holds 60 afterwards.
int CMailSession::ConfigureFromProfile(TechMailSettings& settings)
{
    settings.nSmtpTimeout = TimeoutOrDefault(settings.nSmtpTimeout);
    settings.nPop3Timeout = TimeoutOrDefault(settings.nPop3Timeout);
    // The block's texts need not be terminated when a field is full.
    auto text = [](const char(&field)[50]) { return std::string(field, strnlen(field, 50)); };
    // The lambda takes a reference to a 50-character array, so a field of another size would not
    // compile instead of being read past its end.
    return ConfigureFromValues(
        text(settings.szSmtpServer), settings.nSmtpPort, settings.nSmtpTimeout,
        text(settings.szAuthor), text(settings.szSenderAddress), settings.bUseAuthentication,
        text(settings.szSmtpUser), text(settings.szSmtpPassword), text(settings.szPop3Server),
        settings.nPop3Port, settings.nPop3Timeout, text(settings.szPop3User),
        text(settings.szPop3Password));
}

int CMailSession::ConfigureFromValues(const std::string& smtpServer, int smtpPort, int smtpTimeout,
                                      const std::string& author, const std::string& senderAddress,
                                      int useAuthentication, const std::string& smtpUser,
                                      const std::string& smtpPassword,
                                      const std::string& pop3Server, int pop3Port, int pop3Timeout,
                                      const std::string& pop3User, const std::string& pop3Password)
{
    // Stops at the first refusal, whose code is then the last error. Settings stored before it
    // stay changed, so a 0 can leave a mix of old and new values.
    if (!SetSmtpServer(smtpServer) || !SetSmtpPort(smtpPort)
        || !SetSmtpTimeout(TimeoutOrDefault(smtpTimeout)) || !SetAuthorName(author)
        || !SetSenderAddress(senderAddress))
        return 0;
    // Just the value 1 turns the login on, here and in the check below; another non-zero number
    // counts as off.
    SetUseAuthentication(useAuthentication == 1);
    // User and password are required just when the login is on, so a profile without it may leave
    // both blank.
    if (useAuthentication == 1 && (!SetSmtpUser(smtpUser) || !SetSmtpPassword(smtpPassword)))
        return 0;
    // POP3 is optional. Without a server the result is success and earlier POP3 settings stay as
    // they were.
    if (pop3Server.empty())
        return 1;
    return SetPop3Server(pop3Server) && SetPop3Port(pop3Port)
        && SetPop3Timeout(TimeoutOrDefault(pop3Timeout)) && SetPop3User(pop3User)
        && SetPop3Password(pop3Password);
}

// Looks at a profile without changing it or the last error, and ignores its POP3 part. Port and
// time-out are tested against their lower limits alone: a time-out of 1000 passes here, while
// SetSmtpTimeout would refuse it with -2202. A time-out of 0 passes because it stands for the
// default.
int CMailSession::IsProfileMailConfigured(const TechMailSettings& settings)
{
    const bool credentials = settings.bUseAuthentication != 1
        || (settings.szSmtpUser[0] && settings.szSmtpPassword[0]);
    return settings.bEnabled && settings.szSmtpServer[0] && settings.szSenderAddress[0]
        && settings.nSmtpPort >= 1 && TimeoutOrDefault(settings.nSmtpTimeout) >= 1 && credentials;
}

// With a code, -7 gives "Error: -7", a line break and "Unexpected server response."; without one,
// just the text.
std::string CMailSession::GetErrorText(int withCode) const
{
    const std::string text = MailErrorText(m_nLastError);
    return withCode ? "Error: " + std::to_string(m_nLastError) + "\n" + text : text;
}

std::unique_ptr<MailMessage> CMailSession::NewMessage()
{
    return std::make_unique<MailMessage>();
}

// The pointer to member picks the field, so one body serves the text setters of a message.
// SetText's rule holds here too: empty text clears the field and returns 0. For Cc or Bcc that
// result can be ignored, since BuildMessage accepts them empty.
int CMailSession::SetMsgText(std::string MailMessage::*field, MailMessage& msg,
                             const std::string& text, int code)
{
    return SetText(msg.*field, text, code);
}

int CMailSession::SetMsgKey(MailMessage& msg, const std::string& text)
{
    return SetMsgText(&MailMessage::strKey, msg, text, -2001);
}

int CMailSession::SetMsgSize(MailMessage& msg, const std::string& text)
{
    return SetMsgText(&MailMessage::strSize, msg, text, -2002);
}

int CMailSession::SetMsgSenderName(MailMessage& msg, const std::string& text)
{
    return SetMsgText(&MailMessage::strSenderName, msg, text, -2003);
}

// Shares -2003 with the sender's name, so the code does not tell which of the two was empty.
int CMailSession::SetMsgSenderAddress(MailMessage& msg, const std::string& text)
{
    return SetMsgText(&MailMessage::strSenderAddress, msg, text, -2003);
}

int CMailSession::SetMsgDate(MailMessage& msg, const std::string& text)
{
    return SetMsgText(&MailMessage::strDate, msg, text, -2004);
}

int CMailSession::SetMsgTo(MailMessage& msg, const std::string& text)
{
    return SetMsgText(&MailMessage::strTo, msg, text, -2005);
}

int CMailSession::SetMsgCc(MailMessage& msg, const std::string& text)
{
    return SetMsgText(&MailMessage::strCc, msg, text, -2006);
}

int CMailSession::SetMsgBcc(MailMessage& msg, const std::string& text)
{
    return SetMsgText(&MailMessage::strBcc, msg, text, -2007);
}

int CMailSession::SetMsgSubject(MailMessage& msg, const std::string& text)
{
    return SetMsgText(&MailMessage::strSubject, msg, text, -2008);
}

int CMailSession::SetMsgBody(MailMessage& msg, const std::string& text)
{
    return SetMsgText(&MailMessage::strBody, msg, text, -2009);
}

int CMailSession::SetMsgAttachments(MailMessage& msg, int count, const std::string& list)
{
    // Reset first, so that a refused list leaves neither paths nor a count. The count is stored as
    // given and not compared with the list; BuildMessage goes by the list.
    msg.nAttachments = 0;
    if (!SetMsgText(&MailMessage::strAttachments, msg, list, -2010))
        return 0;
    msg.nAttachments = count;
    return 1;
}

// Returns the code without recording it. To must hold an address even when Cc or Bcc has some.
int CMailSession::ValidateAddresses(const MailMessage& msg)
{
    if (!Plausible(msg.strSenderAddress))
        return -2300;
    if (!Plausible(msg.strTo))
        return -2301;
    return 1;
}

std::string CMailSession::TakeNextAddress(std::string& list)
{
    // People write "a@x; b@y": the blanks around an address are no part of it, and strict
    // servers refuse a recipient that carries them.
    for (;;) {
        std::string address = TakeNext(list, ";,");
        const size_t first = address.find_first_not_of(" \t");
        // In "  a@x " the first character kept is at 2 and the last at 4, so 4 - 2 + 1 = 3
        // characters are taken.
        if (first != std::string::npos)
            return address.substr(first, address.find_last_not_of(" \t") - first + 1);
        // The item was blank. With more items left the loop goes on, so " ; b@y" gives "b@y" and
        // an empty result means the end of the list.
        if (list.empty())
            return {};
    }
}

// A question mark cannot occur in a Windows file name, so paths containing commas or semicolons
// stay whole.
std::string CMailSession::TakeNextAttachment(std::string& list)
{
    return TakeNext(list, "?");
}

// Takes one "index:name" item off the list: "3:a.pdf?4:b.txt" gives 3 and "a.pdf" and leaves
// "4:b.txt". The first colon splits, so later ones stay in the name. False means the list has
// ended or the item has no colon; such an item is gone from the list all the same, and entry is
// unchanged.
bool CMailSession::ParseAttachmentEntry(std::string& list, MailAttachmentEntry& entry)
{
    const std::string item = TakeNextAttachment(list);
    const auto colon = item.find(':');
    if (item.empty() || colon == std::string::npos)
        return false;
    entry.nIndex = ReadNumber(item.substr(0, colon));
    entry.strName = item.substr(colon + 1);
    return true;
}

void CMailSession::ShowIf(int show, const std::string& text) const
{
    if (show)
        AfxMessageBox(QString::fromStdString(text), MB_OK);
}

// The message in its MIME form and its envelope; 1, or the code of what was refused.
int CMailSession::BuildMessage(const MailMessage& msg, std::string& text,
                               std::vector<std::string>& envelope) const
{
    if (const int valid = ValidateAddresses(msg); valid != 1)
        return valid;
    // The mail carries the session's sender address, not the message's own, which is just tested
    // for plausibility above. It therefore needs its own check for characters that would break a
    // command or header.
    if (!PlainAddress(m_strSenderAddress))
        return -13;
    qv::mail::OutgoingMail mail;
    mail.strAuthor = m_strAuthor;
    mail.strSender = m_strSenderAddress;
    // Bcc has no header list: its addresses join the envelope, so they receive the mail, but they
    // are not handed on for the headers that other recipients can read.
    const std::pair<const std::string*, std::vector<std::string>*> lists[]
        = {{&msg.strTo, &mail.to}, {&msg.strCc, &mail.cc}, {&msg.strBcc, nullptr}};
    for (auto [list, header] : lists) {
        // Marks where this list starts in the shared envelope, so that the header gets just its
        // own part. With two To addresses and one Cc, first is 0 and then 2, and the Cc header
        // gets the third entry.
        const size_t first = envelope.size();
        if (const int code = AddRecipients(*list, envelope); code != 1)
            return code;
        if (header)
            header->assign(envelope.begin() + static_cast<std::ptrdiff_t>(first), envelope.end());
    }
    mail.strSubject = msg.strSubject;
    mail.strBody = msg.strBody;
    std::string files = msg.strAttachments;
    // Leftover separators can make the last call return an empty path, which must not be added as
    // an attachment.
    while (!files.empty())
        if (std::string path = TakeNextAttachment(files); !path.empty())
            mail.attachments.push_back(path);
    return qv::mail::BuildMimeMessage(mail, text);
}

int CMailSession::SendMessage(MailMessage& msg, int showConnectErrors, int showSendError)
{
    std::string text;
    std::vector<std::string> envelope;
    // Building comes before connecting, so a refused address or attachment is reported without
    // contacting the server.
    int code = BuildMessage(msg, text, envelope);
    if (code == 1) {
        // A failed connection has reported itself.
        if (!m_smtp && !Connect(showConnectErrors, msg.bQuiet))
            return 0;
        // After a failed send m_smtp is kept, and the next message goes through the same
        // connection object.
        code = m_smtp->Send(m_strSenderAddress, envelope, text);
        if (code == 1)
            return 1;
    }
    // Must come before GetErrorText, which reads the code stored here.
    Fail(code);
    ShowIf(showSendError && !msg.bQuiet, GetErrorText(1));
    return 0;
}

// Leaves user and password empty, which means no login; Connect fills them in when authentication
// is on.
MailEndpoint CMailSession::Endpoint(bool pop3, const std::string& host, int port, int timeout) const
{
    MailEndpoint endpoint;
    endpoint.protocol = pop3 ? MailEndpoint::Pop3 : MailEndpoint::Smtp;
    endpoint.host = host;
    endpoint.port = port;
    endpoint.timeout = TimeoutOrDefault(timeout);
    endpoint.tls = m_tls;
    endpoint.caFile = m_strCaFile;
    return endpoint;
}

int CMailSession::Connect(int showErrors, int quiet)
{
    // Already connected: returns 0 without setting an error code or showing a message.
    if (m_smtp)
        return 0;
    const bool show = showErrors && !quiet;
    MailEndpoint endpoint = Endpoint(false, m_strSmtpServer, m_nSmtpPort, m_nSmtpTimeout);
    if (m_bUseAuthentication == 1) {
        endpoint.user = m_strSmtpUser;
        endpoint.password = m_strSmtpPassword;
    }
    // Held locally until Open has succeeded, so each early return closes it, and a set m_smtp
    // means that the server was reached and any login accepted.
    MailHandle connection(new CMailConnection(endpoint));
    if (!connection->IsValid()) {
        ShowIf(show,
               "Error -1, Unable to create SMTP Session with ServerAddress:" + m_strSmtpServer
                   + " ServerPort:" + std::to_string(m_nSmtpPort));
        return Fail(-1);
    }
    const int code = connection->Open();
    if (code != 1) {
        // -8 is the code for refused credentials; the other failures are shown as connection
        // errors.
        const char* step
            = code == -8 ? ", Unable to login to SMTP Server." : ", Unable to make SMTP connection";
        ShowIf(show, "Error " + std::to_string(code) + step);
        return Fail(code);
    }
    m_smtp = std::move(connection);
    return 1;
}

// Gives 1 even when nothing was open. The settings stay, so the next SendMessage connects again.
int CMailSession::Disconnect()
{
    m_smtp.reset();
    return 1;
}

void CMailSession::BuildTestMessage(MailMessage& msg) const
{
    // Quiet overrides the two 1s that SendTestMessage passes: no box appears, and the outcome is
    // in the return value and the last error.
    msg.bQuiet = 1;
    // The test mail goes from the configured sender to that same address, so no other recipient is
    // needed.
    if (!m_strSenderAddress.empty()) {
        msg.strSenderAddress = m_strSenderAddress;
        msg.strTo = m_strSenderAddress;
    }
    msg.strSubject = "Test message from Quorvane";
    msg.strBody = "Test message from Quorvane for " + m_strSenderAddress;
}

int CMailSession::SendTestMessage()
{
    std::unique_ptr<MailMessage> msg = NewMessage();
    BuildTestMessage(*msg);
    return SendMessage(*msg, 1, 1);
}
