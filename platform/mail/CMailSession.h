// The desk program's Internet mail: one technician's SMTP and POP3 settings, messages built and
// sent over SMTP, and the POP3 mailbox read and changed. Each mail feature builds its own
// session, configures it and drops it when done. Every operation answers 1 for success and 0
// for failure, the reason being kept as a code in the last error.
#pragma once

#include "MailMessage.h"
#include "TechMailSettings.h"

#include <memory>
#include <string>
#include <vector>

// How the connection is protected. Auto uses implicit TLS on the standard TLS ports (465 and
// 995) and STARTTLS elsewhere: required whenever a password is sent, taken when offered
// otherwise. The server's certificate is always checked.
enum class MailTls {
    Auto,
    StartTls,
    Implicit,
};

namespace qv::mail {
class CMailConnection;
struct MailEndpoint;
// Ends a connection the way the protocol asks (QUIT).
struct CloseConnection
{
    void operator()(CMailConnection* connection) const;
};
} // namespace qv::mail

// An open server connection. For POP3 the mailbox: closing it (or dropping it) removes the
// messages marked deleted.
using MailHandle = std::unique_ptr<qv::mail::CMailConnection, qv::mail::CloseConnection>;
using Pop3Handle = MailHandle;

// The text of a mail error code: empty for the transport codes that have none, "Unknown" for
// any code outside the table.
std::string MailErrorText(int code);

class CMailSession
{
public:
    CMailSession();
    virtual ~CMailSession();
    CMailSession(const CMailSession&) = delete;
    CMailSession& operator=(const CMailSession&) = delete;

    // Settings. An empty text or a number out of range is refused with the field's code.
    int SetSmtpServer(const std::string& server);
    int SetSmtpPort(int port);
    int SetSmtpTimeout(int seconds);
    int SetSmtpPortText(const std::string& text);
    int SetSmtpTimeoutText(const std::string& text);
    int SetAuthorName(const std::string& name);
    int SetSenderAddress(const std::string& address);
    void SetUseAuthentication(int flag) { m_bUseAuthentication = flag; }
    int SetSmtpUser(const std::string& user);
    int SetSmtpPassword(const std::string& password);
    int SetPop3Server(const std::string& server);
    int SetPop3Port(int port);
    int SetPop3Timeout(int seconds);
    int SetPop3PortText(const std::string& text);
    int SetPop3TimeoutText(const std::string& text);
    int SetPop3User(const std::string& user);
    int SetPop3Password(const std::string& password);

    // Transport security of both protocols, and a file of certificates to trust besides the
    // system's (a site's own authority).
    void SetTlsMode(MailTls mode) { m_tls = mode; }
    void SetCaFile(const std::string& path) { m_strCaFile = path; }

    // Takes the technician's settings; a 0 time-out becomes 60 in the block too. The POP3
    // settings are taken only when a POP3 server is given, so sending needs none of them.
    int ConfigureFromProfile(TechMailSettings& settings);
    int ConfigureFromValues(const std::string& smtpServer, int smtpPort, int smtpTimeout,
                            const std::string& author, const std::string& senderAddress,
                            int useAuthentication, const std::string& smtpUser,
                            const std::string& smtpPassword, const std::string& pop3Server,
                            int pop3Port, int pop3Timeout, const std::string& pop3User,
                            const std::string& pop3Password);
    // 1 when the block holds what sending needs.
    static int IsProfileMailConfigured(const TechMailSettings& settings);

    const std::string& GetSenderAddress() const { return m_strSenderAddress; }
    int GetLastError() const { return m_nLastError; }
    // "Error: <code>\n<text>" with the code, else the text alone.
    std::string GetErrorText(int withCode) const;
    int GetMessageCount() const { return m_nMessageCount; }

    // Messages. The setters refuse an empty text with their code.
    static std::unique_ptr<MailMessage> NewMessage();
    int SetMsgKey(MailMessage& msg, const std::string& text);
    int SetMsgSize(MailMessage& msg, const std::string& text);
    void SetMsgQuiet(MailMessage& msg, int quiet) { msg.bQuiet = quiet; }
    int SetMsgSenderName(MailMessage& msg, const std::string& text);
    int SetMsgSenderAddress(MailMessage& msg, const std::string& text);
    int SetMsgDate(MailMessage& msg, const std::string& text);
    int SetMsgTo(MailMessage& msg, const std::string& text);
    int SetMsgCc(MailMessage& msg, const std::string& text);
    int SetMsgBcc(MailMessage& msg, const std::string& text);
    int SetMsgSubject(MailMessage& msg, const std::string& text);
    int SetMsgBody(MailMessage& msg, const std::string& text);
    int SetMsgAttachments(MailMessage& msg, int count, const std::string& list);

    // 1, or -2300 (sender) or -2301 (To list) when the address text is not plausible.
    static int ValidateAddresses(const MailMessage& msg);

    // Sends over the session's SMTP connection, connecting first when needed; the connection
    // stays open for the session's next messages.
    int SendMessage(MailMessage& msg, int showConnectErrors, int showSendError);
    // Opens and logs in to the SMTP server; 0 when already connected or when it fails.
    int Connect(int showErrors, int quiet);
    int Disconnect();
    bool IsConnected() const { return m_smtp != nullptr; }

    void BuildTestMessage(MailMessage& msg) const;
    int SendTestMessage();

    // The next entry of a list, which loses it; empty pieces are skipped.
    static std::string TakeNextAddress(std::string& list);
    static std::string TakeNextAttachment(std::string& list);
    static bool ParseAttachmentEntry(std::string& list, MailAttachmentEntry& entry);

    // POP3: every operation opens its own mailbox except the delete, which works on the
    // caller's.
    Pop3Handle OpenPop3(int showErrors);
    int ClosePop3(Pop3Handle handle);
    int TestPop3Connection();
    int ReceiveMessages(MailMessageList& list);
    int DeleteMessageById(const std::string& uniqueId, qv::mail::CMailConnection& handle);
    int SaveAttachment(const std::string& uniqueId, int attachmentIndex, const std::string& path,
                       int overwrite);
    static void AddMessageToList(MailMessageList& list, std::unique_ptr<MailMessage> msg);
    static void FreeMessageList(MailMessageList& list);

private:
    int Fail(int code);
    int SetText(std::string& field, const std::string& text, int code);
    int SetNumber(int& field, int value, int low, int high, int code);
    int SetMsgText(std::string MailMessage::*field, MailMessage& msg, const std::string& text,
                   int code);
    void ShowIf(int show, const std::string& text) const;
    // The SMTP or (pop3) the POP3 server with this session's security settings; a timeout of 0
    // is 60 seconds.
    qv::mail::MailEndpoint Endpoint(bool pop3, const std::string& host, int port,
                                    int timeout) const;
    int BuildMessage(const MailMessage& msg, std::string& text,
                     std::vector<std::string>& envelope) const;

    std::string m_strSmtpServer;
    int m_nSmtpPort = 25;
    int m_nSmtpTimeout = 60;
    std::string m_strAuthor;
    std::string m_strSenderAddress;
    int m_bUseAuthentication = 0;
    std::string m_strSmtpUser;
    std::string m_strSmtpPassword;
    std::string m_strPop3Server;
    int m_nPop3Port = 110;
    int m_nPop3Timeout = 60;
    std::string m_strPop3User;
    std::string m_strPop3Password;
    int m_nMessageCount = 0;
    int m_nLastError = 0;
    MailTls m_tls = MailTls::Auto;
    std::string m_strCaFile;
    MailHandle m_smtp; // while connected
};
