/*
 * Serves the time through one process-wide pointer: a ScopedClock points it at its own clock and
 * puts the earlier one back at its end, and while it is null CurrentClock() returns the system
 * clock.
 */
#include "Clock.h"

namespace qv::os {

namespace {

class SystemClock final : public Clock
{
public:
    std::chrono::system_clock::time_point Now() const override
    {
        return std::chrono::system_clock::now();
    }
};

const Clock*& Installed()
{
    static const Clock* clock = nullptr;
    return clock;
}

} // namespace

std::tm ToLocalTime(std::chrono::system_clock::time_point t)
{
    std::time_t secs = std::chrono::system_clock::to_time_t(t);
    std::tm tm {};
    localtime_r(&secs, &tm);
    return tm;
}

std::tm Clock::LocalNow() const
{
    return ToLocalTime(Now());
}

const Clock& CurrentClock()
{
    static const SystemClock system;
    const Clock* installed = Installed();
    return installed ? *installed : system;
}

ScopedClock::ScopedClock(const Clock& clock) : m_previous(Installed())
{
    // Only the address is kept, so `clock` must outlive this object.
    Installed() = &clock;
}

ScopedClock::~ScopedClock()
{
    Installed() = m_previous;
}

} // namespace qv::os
