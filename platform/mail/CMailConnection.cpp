/*
 * Drives one libcurl easy handle as a mail client. The constructor turns an endpoint into options
 * that stay on the handle, and each command ends in Perform, which runs the transfer and lets
 * Result turn libcurl's code into 1 or a negative mail code. Reply text reaches the caller's
 * string through Collect, and outgoing text is drawn through Supply. Numbered POP3 replies are
 * split into lines and stored by message number. Since the handle keeps its options between
 * transfers, a command must set or undo whatever the next one would inherit. Check IsValid before
 * the first command.
 */
#include "CMailConnection.h"

#include <curl/curl.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <mutex>
#include <sstream>

namespace qv::mail {

namespace {

// The class holds the handle as void* so that its header does not need curl.h; this gives the type
// back.
CURL* Handle(void* p)
{
    return static_cast<CURL*>(p);
}

// Called by libcurl for each piece of a reply, so one reply may arrive in several calls and is
// appended. A null sink drops the text but still reports the full size, because a smaller count
// makes libcurl abort the transfer with a write error.
size_t Collect(char* data, size_t size, size_t count, void* sink)
{
    if (sink)
        static_cast<std::string*>(sink)->append(data, size * count);
    return size * count;
}

// Read position in a message being sent. It refers to the caller's text, which must outlive the
// transfer.
struct Upload
{
    const std::string& data;
    size_t offset = 0;
};

// Fills libcurl's buffer with the next part of the message. With 10 bytes left and room for 4, the
// calls return 4, 4, 2 and then 0, which tells libcurl that the data has ended.
size_t Supply(char* buffer, size_t size, size_t count, void* source)
{
    auto* upload = static_cast<Upload*>(source);
    const size_t n = std::min(size * count, upload->data.size() - upload->offset);
    upload->data.copy(buffer, n, upload->offset);
    upload->offset += n;
    return n;
}

// True when TLS starts with the connection itself instead of being negotiated on it. Auto goes by
// the port: 465 for SMTP and 995 for POP3, so SMTP on port 587 gives false.
bool ImplicitTls(const MailEndpoint& endpoint)
{
    if (endpoint.tls == MailTls::Auto)
        return endpoint.port == (endpoint.protocol == MailEndpoint::Smtp ? 465 : 995);
    return endpoint.tls == MailTls::Implicit;
}

// Lines of a multi-line reply as "<number> <value>".
template<typename Fn> void ForEachNumberedLine(const std::string& reply, Fn fn)
{
    std::istringstream lines(reply);
    std::string line;
    while (std::getline(lines, line)) {
        const auto blank = line.find(' ');
        int number = 0;
        // Skips status lines such as "+OK" and numbers that are below 1 or overflow an int, so
        // Place can rely on number >= 1.
        if (blank == std::string::npos
            || std::from_chars(line.data(), line.data() + blank, number).ec != std::errc()
            || number < 1)
            continue;
        std::string value = line.substr(blank + 1);
        // getline removes just the line feed; the carriage return of the mail protocols is still
        // there. "2 340\r" gives number 2 and value "340".
        while (!value.empty() && (value.back() == '\r' || value.back() == ' '))
            value.pop_back();
        fn(number, value);
    }
}

// Stores a value at number - 1, growing the list as needed. Number 3 on an empty list makes three
// slots, with the first two 0 or empty; a repeated number overwrites the earlier value.
template<typename T> void Place(std::vector<T>& items, int number, T value)
{
    if (items.size() < static_cast<size_t>(number))
        items.resize(static_cast<size_t>(number));
    items[static_cast<size_t>(number) - 1] = std::move(value);
}

} // namespace

// Defined where CMailConnection is a complete type, so that delete runs its destructor and closes
// the connection.
void CloseConnection::operator()(CMailConnection* connection) const
{
    delete connection;
}

CMailConnection::CMailConnection(MailEndpoint endpoint) : m_endpoint(std::move(endpoint))
{
    // libcurl's global set-up must run once before any handle is made, even if several threads
    // create their first connections together.
    static std::once_flag started;
    std::call_once(started, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    CURL* curl = curl_easy_init();
    if (!curl)
        return;
    m_curl = curl;

    const bool implicit = ImplicitTls(m_endpoint);
    const char* scheme = m_endpoint.protocol == MailEndpoint::Smtp ? (implicit ? "smtps" : "smtp")
                                                                   : (implicit ? "pop3s" : "pop3");
    const bool ipv6 = m_endpoint.host.find(':') != std::string::npos;
    m_strUrl = std::string(scheme) + "://" + (ipv6 ? "[" + m_endpoint.host + "]" : m_endpoint.host)
        + ":" + std::to_string(m_endpoint.port);

    const bool login = !m_endpoint.user.empty();
    // A password never crosses the network in the clear; without one, TLS is taken when offered.
    if (!implicit)
        curl_easy_setopt(curl, CURLOPT_USE_SSL,
                         login || m_endpoint.tls == MailTls::StartTls ? CURLUSESSL_ALL
                                                                      : CURLUSESSL_TRY);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!m_endpoint.caFile.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, m_endpoint.caFile.c_str());
    if (login) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, m_endpoint.user.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, m_endpoint.password.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 1L);
    // The time-out bounds each wait for the server, not a whole transfer of a large message.
    const long timeout = m_endpoint.timeout;
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, timeout);
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeout);
    // Fewer than 1 byte per second for the whole time-out ends the transfer, which Result reports
    // as -4.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, timeout);
    // Without a write function libcurl would print replies to standard output.
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Collect);
}

CMailConnection::~CMailConnection()
{
    // Says goodbye to the server (QUIT), which makes POP3 deletions final.
    if (m_curl)
        curl_easy_cleanup(Handle(m_curl));
}

// Maps libcurl's code to the session's codes. The server's last reply code matters just for send
// and receive errors: with 550 the result is -7, with no reply (0) it is -2.
int CMailConnection::Result(int curlCode) const
{
    long response = 0;
    curl_easy_getinfo(Handle(m_curl), CURLINFO_RESPONSE_CODE, &response);
    switch (static_cast<CURLcode>(curlCode)) {
    case CURLE_OK:
        return 1;
    case CURLE_OUT_OF_MEMORY:
        return -1;
    case CURLE_COULDNT_RESOLVE_HOST:
        return -3;
    case CURLE_OPERATION_TIMEDOUT:
        return -4;
    case CURLE_LOGIN_DENIED:
        return -8;
    case CURLE_GOT_NOTHING:
        return -6;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        // A refusal (a recipient, the message) arrives as a failed exchange with the reply code.
        return response >= 400 ? -7 : -2;
    case CURLE_COULDNT_CONNECT:
    case CURLE_USE_SSL_FAILED: // the server offers no TLS where it is required
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        return -2;
    default:
        return -7;
    }
}

// Without a command libcurl picks one from the scheme and path: on POP3 "/" lists the mailbox and
// "/5" retrieves message 5. A null command also clears the one left by the previous call.
int CMailConnection::Perform(const std::string& path, const char* command, bool noBody,
                             std::string* reply)
{
    CURL* curl = Handle(m_curl);
    curl_easy_setopt(curl, CURLOPT_URL, (m_strUrl + path).c_str());
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, command);
    curl_easy_setopt(curl, CURLOPT_NOBODY, noBody ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, reply);
    return Result(curl_easy_perform(curl));
}

int CMailConnection::Open()
{
    return Perform("", "NOOP", false, nullptr);
}

int CMailConnection::Send(const std::string& from, const std::vector<std::string>& recipients,
                          const std::string& data)
{
    if (recipients.empty())
        return -11;
    CURL* curl = Handle(m_curl);
    curl_slist* list = nullptr;
    // The envelope addresses get their angle brackets here, so callers pass them bare.
    for (const std::string& recipient : recipients)
        list = curl_slist_append(list, ("<" + recipient + ">").c_str());
    Upload upload {data};
    const std::string sender = "<" + from + ">";
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, sender.c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, list);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, Supply);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(data.size()));
    const int result = Perform("", nullptr, false, nullptr);
    // libcurl does not copy the recipient list or the read source, and both end with this call.
    // They are detached before the list is freed, and upload mode is switched off so that a later
    // Open sends its NOOP instead of a message.
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, nullptr);
    curl_easy_setopt(curl, CURLOPT_READDATA, nullptr);
    curl_slist_free_all(list);
    return result;
}

// The old sizes are dropped even when the command fails, so check the result before using Sizes.
int CMailConnection::List()
{
    std::string reply;
    const int result = Perform("/", nullptr, false, &reply);
    m_sizes.clear();
    ForEachNumberedLine(reply, [&](int number, const std::string& value) {
        Place(m_sizes, number, std::strtol(value.c_str(), nullptr, 10));
    });
    return result;
}

int CMailConnection::UniqueIds(std::vector<std::string>& ids)
{
    std::string reply;
    const int result = Perform("/", "UIDL", false, &reply);
    ids.clear();
    ForEachNumberedLine(reply,
                        [&](int number, const std::string& value) { Place(ids, number, value); });
    return result;
}

// Pieces are appended as they arrive, so after a failure data may hold part of the message.
int CMailConnection::Retrieve(int number, std::string& data)
{
    data.clear();
    return Perform("/" + std::to_string(number), nullptr, false, &data);
}

// DELE is answered by a single status line; noBody keeps libcurl from waiting for a multi-line
// reply.
int CMailConnection::Delete(int number)
{
    return Perform("/" + std::to_string(number), "DELE", true, nullptr);
}

} // namespace qv::mail
