// The time of day as the program sees it. Code asks CurrentClock() instead of the system so
// that tests can set the time.
#pragma once

#include <chrono>
#include <ctime>

namespace qv::os {

class Clock
{
public:
    virtual ~Clock() = default;
    virtual std::chrono::system_clock::time_point Now() const = 0;

    // Local calendar time of Now().
    std::tm LocalNow() const;
};

// The clock in use: the system clock unless a test installed another.
const Clock& CurrentClock();

// Installs a clock for its lifetime and puts the previous one back afterwards.
class ScopedClock
{
public:
    explicit ScopedClock(const Clock& clock);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    const Clock* m_previous;
};

std::tm ToLocalTime(std::chrono::system_clock::time_point t);

} // namespace qv::os
