// One connection to an SMTP or POP3 server over libcurl. The connection is opened, secured and
// logged in by the first command and then kept for the following ones, so several messages go
// over one connection and POP3 deletions take effect when it is closed. Results are 1 or the
// mail error codes of the session.
#pragma once

#include "CMailSession.h"

#include <string>
#include <vector>

namespace qv::mail {

struct MailEndpoint
{
    enum Protocol {
        Smtp,
        Pop3,
    };
    Protocol protocol = Smtp;
    std::string host;
    int port = 0;
    int timeout = 60;
    MailTls tls = MailTls::Auto;
    std::string caFile;
    std::string user; // empty: no login
    std::string password;
};

class CMailConnection
{
public:
    explicit CMailConnection(MailEndpoint endpoint);
    ~CMailConnection();
    CMailConnection(const CMailConnection&) = delete;
    CMailConnection& operator=(const CMailConnection&) = delete;

    // False when the transfer handle could not be made.
    bool IsValid() const { return m_curl != nullptr; }

    // SMTP: opens the connection and logs in without sending anything.
    int Open();
    // SMTP: hands one message to the server for the envelope's recipients.
    int Send(const std::string& from, const std::vector<std::string>& recipients,
             const std::string& data);

    // POP3: reads the sizes of the mailbox's messages, kept in server order (message n at
    // n - 1).
    int List();
    const std::vector<long>& Sizes() const { return m_sizes; }
    // POP3: the unique ids, message n at n - 1; empty for numbers the server did not list.
    int UniqueIds(std::vector<std::string>& ids);
    int Retrieve(int number, std::string& data);
    int Delete(int number);

private:
    int Perform(const std::string& path, const char* command, bool noBody, std::string* reply);
    int Result(int curlCode) const;

    MailEndpoint m_endpoint;
    std::string m_strUrl; // scheme, host and port
    void* m_curl = nullptr;
    std::vector<long> m_sizes;
};

} // namespace qv::mail
