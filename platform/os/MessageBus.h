// Registered messages between the programs of one user on one machine. Each program that
// listens owns one local socket named after its process id in the user's bus folder; a sender
// connects to each of them, sends (message, wParam, lParam) and reads the answer.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QLocalServer;
class QLocalSocket;

namespace qv::os {

// The id of a registered message: the same text gives the same id in every process, in the
// range 0xC000-0xFFFF.
quint32 RegisterWindowMessage(const QString& text);

class MessageBus : public QObject
{
    Q_OBJECT
public:
    // The folder of the user's endpoints; created with access for the user only.
    static QString DefaultFolder();

    // A folder that is not the user's own is not used: nothing is sent or received.
    explicit MessageBus(const QString& folder = DefaultFolder(), QObject* parent = nullptr);
    ~MessageBus() override;

    // Starts this process's endpoint; false when the socket cannot be created.
    bool Listen();
    bool IsListening() const;

    // The handler's value is the answer; messages without a handler are answered with 0 and
    // reported as not handled. An empty handler removes the message's handler.
    using Handler = std::function<qint64(qint64 wParam, qint64 lParam)>;
    void On(quint32 message, Handler handler);

    struct Reply
    {
        qint64 pid = 0;
        bool handled = false;
        qint64 result = 0;
    };
    // Sends to every other listening process and collects their answers; a peer that does not
    // answer within the time-out is left out. Blocks the caller meanwhile.
    std::vector<Reply> Broadcast(quint32 message, qint64 wParam, qint64 lParam,
                                 int timeoutMs = 200);
    // Sends to one process; nothing when it does not answer in time.
    std::optional<Reply> SendTo(qint64 pid, quint32 message, qint64 wParam, qint64 lParam,
                                int timeoutMs = 200);
    // Delivers without waiting for the answer; true when the peer took the message.
    bool PostTo(qint64 pid, quint32 message, qint64 wParam, qint64 lParam, int timeoutMs = 200);

    // Process ids of the other endpoints in the folder (stale ones of ended processes removed).
    std::vector<qint64> Peers() const;
    // The peers whose program file has this name, ignoring case and folder; a stored name
    // "X.exe" means the program X.
    std::vector<qint64> PeersRunning(const QString& programName) const;

    const QString& folder() const { return m_folder; }

Q_SIGNALS:
    void MessageReceived(quint32 message, qint64 wParam, qint64 lParam);

private:
    void OnConnection();
    void OnReadable(QLocalSocket* socket);
    std::optional<Reply> Exchange(qint64 pid, quint32 message, qint64 wParam, qint64 lParam,
                                  int timeoutMs, bool waitForAnswer);

    QString m_folder;
    QLocalServer* m_server = nullptr; // child of this
    bool m_usable = false;
    std::map<quint32, Handler> m_handlers;
};

} // namespace qv::os
