// Real mail servers on 127.0.0.1 for the mail tests, each in a folder of its own and stopped
// when dropped: an SMTP server (aiosmtpd) that records what it accepts, and Dovecot serving a
// maildir over POP3. Both speak TLS only, with a certificate made for the test run.
#pragma once

#include "TestSupport.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mailtest {

inline constexpr char kUser[] = "tech";
inline constexpr char kPassword[] = "s3cret pass";

// The certificate (its own authority) of 127.0.0.1 and localhost, made once per test program.
const std::filesystem::path& CertificateFile();
const std::filesystem::path& KeyFile();

// A server process stopped (terminated and waited for) when dropped.
class ServerProcess
{
public:
    explicit ServerProcess(const std::vector<std::string>& argv);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

private:
    qvtest::ChildProcess m_child;
};

struct SmtpRecord
{
    std::string from;
    std::vector<std::string> recipients;
    int clientPort = 0; // one port per connection
    bool tls = false;
    std::string data; // as received
};

class SmtpServer
{
public:
    enum Security {
        StartTls, // required before anything else
        ImplicitTls, // from the start of the connection
        NoTls, // offers no TLS at all
    };
    explicit SmtpServer(Security security = StartTls);
    int port() const { return m_port; }
    // How many times a client tried to log in.
    size_t LoginAttempts() const;
    // The accepted messages in order.
    std::vector<SmtpRecord> Records() const;

private:
    qvtest::TempDir m_dir;
    std::unique_ptr<ServerProcess> m_process;
    int m_port = 0;
};

class Pop3Server
{
public:
    Pop3Server();
    int port() const { return m_port; } // STARTTLS
    int tlsPort() const { return m_tlsPort; } // implicit TLS
    // Puts a message (CR LF line ends) into the mailbox under a file name that is its unique id.
    void AddMessage(const std::string& uniqueId, const std::string& text);
    // The messages the mailbox holds on disk.
    size_t MessageFiles() const;

private:
    std::filesystem::path Maildir() const;
    void ChownMailbox() const;
    qvtest::TempDir m_dir;
    std::unique_ptr<ServerProcess> m_process;
    int m_port = 0;
    int m_tlsPort = 0;
    unsigned m_uid = 0;
    unsigned m_gid = 0;
};

} // namespace mailtest
