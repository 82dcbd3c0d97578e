/*
 * Keeps one copy of a program running through a lock file, and lets a later copy bring the first
 * to the front over the MessageBus. AnswerInstanceQueries registers the two handlers that
 * RaiseRunningInstance calls in turn: the question, then the raise message.
 */
#include "SingleInstance.h"

#include <QDir>
#include <QRegularExpression>

namespace qv::os {

SingleInstance::SingleInstance(const QString& lockName, const QString& folder)
{
    QDir().mkpath(folder);
    QString safe = lockName;
    // "a/b c" becomes "a_b_c"; names that differ only in replaced characters share one lock.
    safe.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    m_lock = std::make_unique<QLockFile>(folder + QStringLiteral("/") + safe
                                         + QStringLiteral(".lock"));
    m_lock->setStaleLockTime(0); // only a lock of an ended process is stale, however old
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::TryLock()
{
    // A lock already held is not taken again; 0 means no waiting.
    return m_lock->isLocked() || m_lock->tryLock(0);
}

bool SingleInstance::IsLocked() const
{
    return m_lock->isLocked();
}

quint32 RaiseWindowMessage()
{
    static const quint32 id = RegisterWindowMessage(QStringLiteral("QV_RAISE_WINDOW"));
    return id;
}

bool RaiseRunningInstance(MessageBus& bus, quint32 areYouMe, int timeoutMs)
{
    for (const auto& reply : bus.Broadcast(areYouMe, 0, 0, timeoutMs)) {
        // Other programs on the bus answer too, so only the question's own id counts as a yes.
        if (reply.handled && reply.result == areYouMe)
            return bus.SendTo(reply.pid, RaiseWindowMessage(), 0, 0, timeoutMs).has_value();
    }
    return false;
}

void AnswerInstanceQueries(MessageBus& bus, quint32 areYouMe, std::function<void()> raise)
{
    bus.On(areYouMe, [areYouMe](qint64, qint64) { return qint64(areYouMe); });
    // The bus keeps this handler, so whatever `raise` refers to must live as long.
    bus.On(RaiseWindowMessage(), [raise = std::move(raise)](qint64, qint64) {
        raise();
        return qint64(1);
    });
}

} // namespace qv::os
