// One running copy of a program per user: a named lock held while the program runs, and the
// "are you me" question that a second copy asks before it ends, so that the first one comes
// to the front instead.
#pragma once

#include "MessageBus.h"

#include <QLockFile>
#include <QString>
#include <memory>

namespace qv::os {

class SingleInstance
{
public:
    // The lock file lies in the bus folder, named after `lockName`.
    explicit SingleInstance(const QString& lockName,
                            const QString& folder = MessageBus::DefaultFolder());
    ~SingleInstance();

    // Takes the lock when no running process holds it (a lock left by an ended process is
    // taken over); true when this process holds it.
    bool TryLock();
    bool IsLocked() const;

private:
    std::unique_ptr<QLockFile> m_lock;
};

// The message a first copy obeys by bringing its main window to the front.
quint32 RaiseWindowMessage();

// In the second copy: asks every listening program the registered question `areYouMe` and
// tells the first that answers with the question's own id to raise its window. True when one
// answered within the time-out.
bool RaiseRunningInstance(MessageBus& bus, quint32 areYouMe, int timeoutMs = 200);

// In the first copy: answers `areYouMe` with its id and calls `raise` when asked to. The bus
// must listen.
void AnswerInstanceQueries(MessageBus& bus, quint32 areYouMe, std::function<void()> raise);

} // namespace qv::os
