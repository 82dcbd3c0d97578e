// A plain SMTP server on 127.0.0.1 that drops the connection at a chosen message, as servers
// with a per-connection cap do: it takes the messages before that one, then either answers the
// chosen message's MAIL FROM with 421 and closes, or closes without a word. Connections are
// served one after another on a thread of their own; no TLS, no login.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace mailtest {

class DroppingSmtpServer
{
public:
    enum Drop {
        Refuse421, // "421 Too many messages" to the MAIL FROM, then closed
        Silent, // closed as soon as the MAIL FROM arrived
    };
    struct Accepted
    {
        int connection = 0; // 1 for the first connection
        std::vector<std::string> recipients;
    };

    // Drops at the `dropAt`-th MAIL FROM of the server's life (1 = the first).
    DroppingSmtpServer(int dropAt, Drop drop) : m_dropAt(dropAt), m_drop(drop)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0
            || ::listen(m_listener, 4) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }

    ~DroppingSmtpServer()
    {
        // Wakes the accept call, which then fails and ends the thread.
        ::shutdown(m_listener, SHUT_RDWR);
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_listener);
    }

    DroppingSmtpServer(const DroppingSmtpServer&) = delete;
    DroppingSmtpServer& operator=(const DroppingSmtpServer&) = delete;

    int port() const { return m_port; }

    std::vector<Accepted> Messages() const
    {
        std::lock_guard lock(m_mutex);
        return m_accepted;
    }

    int Connections() const
    {
        std::lock_guard lock(m_mutex);
        return m_connections;
    }

private:
    void Serve()
    {
        for (;;) {
            const int client = ::accept(m_listener, nullptr, nullptr);
            if (client < 0)
                return;
            int number = 0;
            {
                std::lock_guard lock(m_mutex);
                number = ++m_connections;
            }
            Talk(client, number);
            ::close(client);
        }
    }

    static void Say(int client, const std::string& text)
    {
        ::send(client, text.data(), text.size(), MSG_NOSIGNAL);
    }

    // One line without its CR LF; false when the client went away.
    static bool ReadLine(int client, std::string& buffer, std::string& line)
    {
        for (;;) {
            if (const size_t end = buffer.find("\r\n"); end != std::string::npos) {
                line = buffer.substr(0, end);
                buffer.erase(0, end + 2);
                return true;
            }
            char chunk[4096];
            const ssize_t n = ::recv(client, chunk, sizeof chunk, 0);
            if (n <= 0)
                return false;
            buffer.append(chunk, static_cast<size_t>(n));
        }
    }

    void Talk(int client, int connection)
    {
        std::string buffer;
        std::string line;
        Accepted message {connection, {}};
        Say(client, "220 localhost ESMTP\r\n");
        while (ReadLine(client, buffer, line)) {
            std::string verb = line.substr(0, 4);
            for (char& c : verb)
                c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
            if (verb == "EHLO") {
                Say(client, "250-localhost\r\n250 8BITMIME\r\n");
            } else if (verb == "MAIL") {
                if (++m_mailCommands == m_dropAt) {
                    if (m_drop == Refuse421)
                        Say(client, "421 4.7.0 Too many messages, closing connection\r\n");
                    return;
                }
                message = {connection, {}};
                Say(client, "250 OK\r\n");
            } else if (verb == "RCPT") {
                const size_t open = line.find('<');
                const size_t close = line.find('>', open);
                message.recipients.push_back(line.substr(open + 1, close - open - 1));
                Say(client, "250 OK\r\n");
            } else if (verb == "DATA") {
                Say(client, "354 End data with <CR><LF>.<CR><LF>\r\n");
                while (ReadLine(client, buffer, line) && line != ".") { }
                {
                    std::lock_guard lock(m_mutex);
                    m_accepted.push_back(message);
                }
                Say(client, "250 OK\r\n");
            } else if (verb == "QUIT") {
                Say(client, "221 Bye\r\n");
                return;
            } else if (verb == "NOOP" || verb == "RSET" || verb == "HELO") {
                Say(client, "250 OK\r\n");
            } else {
                Say(client, "502 Command not implemented\r\n");
            }
        }
    }

    const int m_dropAt;
    const Drop m_drop;
    int m_listener = -1;
    int m_port = 0;
    int m_mailCommands = 0; // the server thread's own
    mutable std::mutex m_mutex;
    int m_connections = 0;
    std::vector<Accepted> m_accepted;
    std::thread m_thread;
};

} // namespace mailtest
