/*
 * Runs an SMTP server script and Dovecot as child processes on the loopback address and holds
 * their constructors back until the ports answer. Both servers use one certificate, made on first
 * use and kept until the program ends. Each server object has a temporary folder through which the
 * test and the server exchange data: the SMTP script leaves its port, login log and accepted
 * messages there as files, while POP3 mail is written straight into the maildir. Start-up problems
 * surface as std::runtime_error, and destroying the object kills the server's whole process group.
 */
#include "MailServers.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fstream>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace fs = std::filesystem;

namespace mailtest {

namespace {

// Short pauses of a bounded wait for a server; never a wait for time itself.
bool PollUntil(const std::function<bool()>& ready)
{
    // At most 500 tries with 20 ms between them, so a condition that stays false gives up after
    // roughly 10 seconds plus the time its own checks take.
    for (int attempt = 0; attempt < 500; ++attempt) {
        if (ready())
            return true;
        const timespec pause {0, 20'000'000};
        nanosleep(&pause, nullptr);
    }
    return false;
}

// Probes by making a real connection and dropping it at once, so the server sees a client that
// says nothing. If no socket can be had, connect fails on the bad descriptor and the answer is
// simply false.
bool Accepts(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

// Binding with sin_port left at 0 lets the kernel choose the port, and getsockname reads the
// choice back. The socket is closed before returning because Dovecot has to bind that number
// itself.
int FreePort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0
        || getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        throw std::runtime_error("no free port");
    close(fd);
    return ntohs(address.sin_port);
}

// The static initialisers run once, on the first call. The folder is declared before the flag
// because the lambda writes into it. If openssl fails, the exception leaves the flag
// uninitialised, so the next call tries again.
const fs::path& CertificateFolder()
{
    static const qvtest::TempDir dir;
    static const bool made = [] {
        // Readable by the servers' unprivileged processes.
        fs::permissions(dir.path(),
                        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
                            | fs::perms::others_read | fs::perms::others_exec);
        const auto result = qvtest::RunProcess(
            {"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
             "-nodes", "-days", "2", "-subj", "/CN=localhost", "-addext",
             "subjectAltName=IP:127.0.0.1,DNS:localhost", "-keyout", (dir / "key.pem").string(),
             "-out", (dir / "cert.pem").string()});
        if (result.exitCode != 0)
            throw std::runtime_error("openssl: " + result.output);
        // openssl creates the key for its owner alone. This replaces the mode with read access for
        // all, since a server process may run as another user.
        fs::permissions(dir / "key.pem",
                        fs::perms::owner_read | fs::perms::others_read | fs::perms::group_read);
        return true;
    }();
    (void)made;
    return dir.path();
}

} // namespace

// The path is a function-local static, so the returned reference can be kept until the program
// exits.
const fs::path& CertificateFile()
{
    static const fs::path file = CertificateFolder() / "cert.pem";
    return file;
}

const fs::path& KeyFile()
{
    static const fs::path file = CertificateFolder() / "key.pem";
    return file;
}

namespace {

// The server leads a process group of its own, so that its helper processes end with it; they
// are handed to this process when their parent ends, to be collected here.
std::vector<std::string> InOwnGroup(std::vector<std::string> argv)
{
    // Applies to the test process itself, not to the server: the call runs while m_child's
    // argument is being built, before the child exists. Repeating it for a second server changes
    // nothing.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    // setsid runs the server in a new session, where the process group id equals the leader's pid.
    // The destructor depends on this when it uses the negated pid to reach the group.
    argv.insert(argv.begin(), "setsid");
    return argv;
}

} // namespace

ServerProcess::ServerProcess(const std::vector<std::string>& argv) : m_child(InOwnGroup(argv)) { }

// The negative pid sends the signal to every process in the server's group, helpers included, and
// SIGKILL cannot be caught or delayed by them.
ServerProcess::~ServerProcess()
{
    // Nothing of a test server's state outlives the test, so there is nothing to shut down
    // gently.
    kill(-m_child.pid(), SIGKILL);
    // The leader is collected first, through its own object. The loop below matches any child in
    // the group and would otherwise take the leader's exit status away from Wait.
    m_child.Wait();
    // Collects the orphaned helpers handed over to this process. The loop ends when waitpid
    // reports that the group has no children left; an interruption by a signal just repeats the
    // call.
    while (waitpid(-m_child.pid(), nullptr, 0) > 0 || errno == EINTR) { }
}

// The script chooses its own port and reports it in a file, so start-up is awaited in two stages.
// If either stage throws, the members already built are destroyed in reverse order: the process is
// killed before its folder goes away.
SmtpServer::SmtpServer(Security security)
{
    std::vector<std::string> argv {"/usr/bin/python3",
                                   QV_MAIL_TEST_DIR "/SmtpServer.py",
                                   CertificateFile().string(),
                                   KeyFile().string(),
                                   kUser,
                                   kPassword,
                                   m_dir.str()};
    // STARTTLS is the script's mode when no further argument is given, so only the other two modes
    // add one.
    if (security != StartTls)
        argv.push_back(security == NoTls ? "plain" : "implicit");
    m_process = std::make_unique<ServerProcess>(argv);
    const fs::path portFile = m_dir / "port";
    if (!PollUntil([&] { return fs::exists(portFile); }))
        throw std::runtime_error("the SMTP server did not start");
    m_port = std::stoi(qvtest::ReadFile(portFile));
    // The port file shows that the number is known, not that the socket answers yet, hence the
    // second wait.
    if (!PollUntil([&] { return Accepts(m_port); }))
        throw std::runtime_error("the SMTP server does not accept connections");
}

// One line in the file stands for one attempt. The file's absence counts as zero attempts, not as
// an error.
size_t SmtpServer::LoginAttempts() const
{
    if (!fs::exists(m_dir / "logins"))
        return 0;
    const std::string lines = qvtest::ReadFile(m_dir / "logins");
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), '\n'));
}

std::vector<SmtpRecord> SmtpServer::Records() const
{
    std::vector<SmtpRecord> records;
    // Files are numbered from 1 and reading stops at the first gap: with 1.json, 2.json and 4.json
    // present, two records come back. The .eml is read as soon as its .json is seen, so it must be
    // complete by then.
    for (int n = 1; fs::exists(m_dir / (std::to_string(n) + ".json")); ++n) {
        const std::string base = (m_dir / std::to_string(n)).string();
        // Everything is read from disk again on each call, so the result is a snapshot. A field
        // missing from the JSON becomes an empty string, 0 or false.
        const QJsonObject json
            = QJsonDocument::fromJson(QByteArray::fromStdString(qvtest::ReadFile(base + ".json")))
                  .object();
        SmtpRecord record;
        record.from = json["from"].toString().toStdString();
        for (const QJsonValue& to : json["rcpt"].toArray())
            record.recipients.push_back(to.toString().toStdString());
        record.clientPort = json["client_port"].toInt();
        record.tls = json["tls"].toBool();
        record.data = qvtest::ReadFile(base + ".eml");
        records.push_back(record);
    }
    return records;
}

Pop3Server::Pop3Server()
{
    // Dovecot takes its ports from the configuration, so they must be known before the file is
    // written.
    m_port = FreePort();
    m_tlsPort = FreePort();
    const fs::path& root = m_dir.path();
    // Others may pass through the folder without listing it, which lets the mailbox's user reach
    // its home below.
    fs::permissions(root, fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
    // The home folder's name has to equal kUser, because Maildir() and the %u in the configuration
    // both lead there.
    for (const char* sub : {"run", "state", "home/tech/Maildir/new", "home/tech/Maildir/cur",
                            "home/tech/Maildir/tmp"})
        fs::create_directories(root / sub);
    qvtest::WriteFile(root / "passwd", std::string(kUser) + ":{PLAIN}" + kPassword + "\n");
    fs::permissions(root / "passwd",
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read
                        | fs::perms::group_read);

    // Dovecot refuses to serve mail as root: as root the mailbox belongs to nobody; otherwise
    // every process runs as the current user, without the chroots only root can make.
    const bool root_user = getuid() == 0;
    const passwd* owner = root_user ? getpwnam("nobody") : getpwuid(getuid());
    if (!owner)
        throw std::runtime_error("no user for the mailbox");
    // The group may have no name entry. The configuration then falls back to the user's name.
    const group* ownerGroup = getgrgid(owner->pw_gid);
    m_uid = owner->pw_uid;
    m_gid = owner->pw_gid;
    // pop3_uidl_format = %f makes a message's unique id its file name, which is what lets tests
    // address a message by the id given to AddMessage. first_valid_uid is lowered to 1 so that a
    // mailbox owner with a small uid is still accepted.
    std::string config = "base_dir = " + (root / "run").string() + "\n" + "state_dir = "
        + (root / "state").string() + "\n" + "log_path = " + (root / "dovecot.log").string() + "\n"
        + "protocols = pop3\nlisten = 127.0.0.1\nssl = required\n" + "ssl_cert = <"
        + CertificateFile().string() + "\n" + "ssl_key = <" + KeyFile().string() + "\n"
        + "auth_mechanisms = plain\ndisable_plaintext_auth = yes\nauth_failure_delay = 0\n"
        + "passdb {\n  driver = passwd-file\n  args = scheme=PLAIN " + (root / "passwd").string()
        + "\n}\n" + "userdb {\n  driver = static\n  args = uid=" + std::to_string(owner->pw_uid)
        + " gid=" + std::to_string(owner->pw_gid) + " home=" + (root / "home").string() + "/%u\n}\n"
        + "first_valid_uid = 1\nmail_location = maildir:~/Maildir\npop3_uidl_format = %f\n"
        + "service pop3-login {\n  inet_listener pop3 {\n    address = 127.0.0.1\n    port = "
        + std::to_string(m_port) + "\n  }\n  inet_listener pop3s {\n    address = 127.0.0.1\n"
        + "    port = " + std::to_string(m_tlsPort) + "\n    ssl = yes\n  }\n"
        + (root_user ? "" : "  chroot =\n") + "}\n";
    if (!root_user)
        config += std::string("default_login_user = ") + owner->pw_name
            + "\ndefault_internal_user = " + owner->pw_name
            + "\ndefault_internal_group = " + (ownerGroup ? ownerGroup->gr_name : owner->pw_name)
            + "\nservice anvil {\n  chroot =\n}\nservice auth-worker {\n  user = "
              "$default_internal_user\n}\n";
    qvtest::WriteFile(root / "dovecot.conf", config);
    // Needs m_uid and m_gid from above, and must come before the start so that Dovecot finds a
    // mailbox it can write to.
    ChownMailbox();

    // -F keeps Dovecot in the foreground. If it went into the background, the child held here
    // would end while the server ran on.
    m_process = std::make_unique<ServerProcess>(std::vector<std::string> {
        "/usr/sbin/dovecot", "-F", "-c", (root / "dovecot.conf").string()});
    // Both listeners must answer, since tests use either port. On failure Dovecot's own log
    // becomes part of the exception text.
    if (!PollUntil([&] { return Accepts(m_port) && Accepts(m_tlsPort); }))
        throw std::runtime_error("Dovecot did not start: "
                                 + (fs::exists(root / "dovecot.log")
                                        ? qvtest::ReadFile(root / "dovecot.log")
                                        : std::string()));
}

fs::path Pop3Server::Maildir() const
{
    return m_dir / "home" / kUser / "Maildir";
}

void Pop3Server::ChownMailbox() const
{
    // The iterator visits what lies below home but not home itself, so that folder gets a chown of
    // its own afterwards. Without root the ids are the current user's own, and the calls change
    // nothing.
    for (const auto& entry : fs::recursive_directory_iterator(m_dir / "home"))
        if (chown(entry.path().c_str(), m_uid, m_gid) != 0)
            throw std::runtime_error("cannot hand the mailbox to its user");
    if (chown((m_dir / "home").c_str(), m_uid, m_gid) != 0)
        throw std::runtime_error("cannot hand the mailbox to its user");
}

void Pop3Server::AddMessage(const std::string& uniqueId, const std::string& text)
{
    // Written aside, then moved in whole, as a delivery would.
    const fs::path temporary = Maildir() / "tmp" / uniqueId;
    // The owner is set while the file is still in tmp, because Dovecot may open it the moment it
    // appears in new. A second message with the same id would replace the first one there.
    qvtest::WriteFile(temporary, text);
    if (chown(temporary.c_str(), m_uid, m_gid) != 0)
        throw std::runtime_error("cannot hand the message to the mailbox's user");
    fs::rename(temporary, Maildir() / "new" / uniqueId);
}

// Dovecot moves a message from new to cur once a session has seen it, so both folders are counted.
// Reading therefore leaves the number unchanged, and only a removal lowers it.
size_t Pop3Server::MessageFiles() const
{
    size_t count = 0;
    for (const char* sub : {"new", "cur"})
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(Maildir() / sub))
            ++count;
    return count;
}

} // namespace mailtest
