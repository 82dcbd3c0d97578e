/*
 * Carries numbered messages with two 64-bit values between processes of the same user. Each
 * listener has a local socket named after its process id in a shared folder, so the folder's
 * listing doubles as the list of peers. Exchange() is the sending side behind Broadcast(),
 * SendTo() and PostTo(): it connects, writes the request and, if asked, waits for the answer. On
 * the receiving side OnConnection() and OnReadable() run from Qt signals, so a listener answers
 * only while its event loop runs, whereas the sender blocks for up to its timeout.
 */
#include "MessageBus.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace qv::os {

namespace {

constexpr quint32 kMagic = 0x51564D42; // "QVMB"

bool ProcessGone(qint64 pid)
{
    // Signal 0 delivers nothing and only tests the process. Another error, such as a missing
    // permission, means it exists, so ESRCH alone counts as gone.
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

} // namespace

quint32 RegisterWindowMessage(const QString& text)
{
    // FNV-1a over the UTF-8 text: stable across processes, unlike qHash.
    quint32 h = 2166136261u;
    for (char c : text.toUtf8()) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    // The remainder is at most 0x3FFF, so the results lie between 0xC000 and 0xFFFF, the range
    // Windows uses for registered messages.
    return 0xC000u + (h % 0x4000u);
}

QString MessageBus::DefaultFolder()
{
    // The session's runtime folder is the user's own; without one, a folder of the user's in
    // the temporary folder.
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime + QStringLiteral("/quorvane-bus");
    return QDir::tempPath() + QStringLiteral("/quorvane-bus-%1").arg(::getuid());
}

MessageBus::MessageBus(const QString& folder, QObject* parent) : QObject(parent), m_folder(folder)
{
    QDir().mkpath(m_folder);
    QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // A folder someone else made is nobody's bus: talking through it could reach a stranger.
    QFileInfo info(m_folder);
    // Tested after the attempts above, whose results are ignored: whatever failed there, only a
    // folder that exists and belongs to this user makes the bus usable. Otherwise listening and
    // sending fail and Peers() is empty.
    m_usable = info.isDir() && info.ownerId() == ::getuid();
}

MessageBus::~MessageBus()
{
    // As a child object the server would be deleted only after this class's members; closing it
    // here ends new connections while the handlers still exist.
    if (m_server)
        m_server->close();
}

bool MessageBus::Listen()
{
    if (!m_usable)
        return false;
    // A repeated call makes no second server and reports the state of the first.
    if (m_server)
        return m_server->isListening();
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QString name
        = m_folder + QLatin1Char('/') + QString::number(QCoreApplication::applicationPid());
    QLocalServer::removeServer(name); // left by an ended process that had our id
    connect(m_server, &QLocalServer::newConnection, this, &MessageBus::OnConnection);
    return m_server->listen(name);
}

bool MessageBus::IsListening() const
{
    return m_server && m_server->isListening();
}

void MessageBus::On(quint32 message, Handler handler)
{
    // An empty handler removes the entry, so a late message is answered as not handled.
    if (!handler) {
        m_handlers.erase(message);
        return;
    }
    m_handlers[message] = std::move(handler);
}

void MessageBus::OnConnection()
{
    // One signal can stand for several waiting connections, so the queue is emptied each time.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadable(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Bytes that came before readyRead was connected may bring no further signal, so they are
        // read at once.
        if (socket->bytesAvailable() > 0)
            OnReadable(socket);
    }
}

void MessageBus::OnReadable(QLocalSocket* socket)
{
    QDataStream in(socket);
    // A request is 4 + 4 + 8 + 8 = 24 bytes and may come in pieces. When some are missing, the
    // transaction puts back what was read, and the next readyRead starts again from the first
    // byte.
    in.startTransaction();
    quint32 magic = 0, message = 0;
    qint64 wParam = 0, lParam = 0;
    in >> magic >> message >> wParam >> lParam;
    if (!in.commitTransaction())
        return; // the rest has not arrived yet
    if (magic != kMagic) {
        socket->abort();
        return;
    }
    bool handled = false;
    qint64 result = 0;
    if (auto it = m_handlers.find(message); it != m_handlers.end()) {
        handled = true;
        // The handler runs before the answer is written, so its running time counts against the
        // timeout of a waiting sender.
        result = it->second(wParam, lParam);
    }
    QDataStream out(socket);
    // Exchange() reads these fields in the same order and types; both places must change together.
    // A request nobody handles is answered too, with `handled` false.
    out << kMagic << handled << result;
    socket->flush();
    Q_EMIT MessageReceived(message, wParam, lParam);
}

std::vector<qint64> MessageBus::Peers() const
{
    std::vector<qint64> pids;
    if (!m_usable)
        return pids;
    const qint64 self = QCoreApplication::applicationPid();
    // QDir::System is needed because sockets are not regular files and would be left out of the
    // listing without it.
    const auto names = QDir(m_folder).entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        bool ok = false;
        qint64 pid = name.toLongLong(&ok);
        if (!ok || pid == self)
            continue;
        if (ProcessGone(pid)) {
            // A process that was killed leaves its socket file behind; it is cleared away when
            // another process lists the peers.
            QFile::remove(m_folder + QLatin1Char('/') + name);
            continue;
        }
        pids.push_back(pid);
    }
    return pids;
}

std::vector<qint64> MessageBus::PeersRunning(const QString& programName) const
{
    QString wanted = programName;
    if (wanted.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        wanted.chop(4);
    std::vector<qint64> pids;
    for (qint64 pid : Peers()) {
        // The link leads to the program file of the process. Where it cannot be read the name
        // stays empty and the peer is left out.
        QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
        QString name = QFileInfo(exe).fileName();
        if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
            name.chop(4);
        if (!name.isEmpty() && name.compare(wanted, Qt::CaseInsensitive) == 0)
            pids.push_back(pid);
    }
    return pids;
}

std::optional<MessageBus::Reply> MessageBus::Exchange(qint64 pid, quint32 message, qint64 wParam,
                                                      qint64 lParam, int timeoutMs,
                                                      bool waitForAnswer)
{
    if (!m_usable)
        return std::nullopt;
    // One deadline covers connecting, writing and waiting for the answer, so the three together
    // keep to timeoutMs.
    QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(m_folder + QLatin1Char('/') + QString::number(pid));
    if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime())))
        return std::nullopt;
    {
        QDataStream out(&socket);
        out << kMagic << message << wParam << lParam;
    }
    // The stream only fills the socket's buffer, and no event loop runs here to empty it, so the
    // waiting itself sends the bytes.
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
            return std::nullopt;
    }
    Reply reply {pid, false, 0};
    // This reply says only that the request was written; its `handled` is false whatever the
    // receiver does.
    if (!waitForAnswer)
        return reply;
    QDataStream in(&socket);
    for (;;) {
        // An answer that is still incomplete is put back and read anew after more bytes arrive.
        in.startTransaction();
        quint32 magic = 0;
        in >> magic >> reply.handled >> reply.result;
        if (in.commitTransaction())
            return magic == kMagic ? std::optional<Reply>(reply) : std::nullopt;
        if (deadline.hasExpired()
            || !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return std::nullopt;
    }
}

std::vector<MessageBus::Reply> MessageBus::Broadcast(quint32 message, qint64 wParam, qint64 lParam,
                                                     int timeoutMs)
{
    std::vector<Reply> replies;
    // Peers are asked one after another, each with the full timeout: three silent ones at 500 ms
    // can take 1.5 seconds. A peer that does not answer in time is missing from the result.
    for (qint64 pid : Peers()) {
        if (auto reply = Exchange(pid, message, wParam, lParam, timeoutMs, true))
            replies.push_back(*reply);
    }
    return replies;
}

std::optional<MessageBus::Reply> MessageBus::SendTo(qint64 pid, quint32 message, qint64 wParam,
                                                    qint64 lParam, int timeoutMs)
{
    return Exchange(pid, message, wParam, lParam, timeoutMs, true);
}

bool MessageBus::PostTo(qint64 pid, quint32 message, qint64 wParam, qint64 lParam, int timeoutMs)
{
    return Exchange(pid, message, wParam, lParam, timeoutMs, false).has_value();
}

} // namespace qv::os
