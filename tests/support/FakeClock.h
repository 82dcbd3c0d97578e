// A clock for tests: it stands still until the test sets or advances it.
#pragma once

#include "Clock.h"

#include <chrono>

namespace qvtest {

class FakeClock final : public qv::os::Clock
{
public:
    using time_point = std::chrono::system_clock::time_point;

    // Starts at the given local calendar time and installs itself until destroyed.
    FakeClock(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
        : m_now(FromLocal(year, month, day, hour, minute, second)), m_scope(*this)
    { }

    time_point Now() const override { return m_now; }
    void Set(time_point t) { m_now = t; }
    void Advance(std::chrono::system_clock::duration d) { m_now += d; }

    static time_point FromLocal(int year, int month, int day, int hour, int minute, int second)
    {
        std::tm tm {};
        tm.tm_year = year - 1900;
        tm.tm_mon = month - 1;
        tm.tm_mday = day;
        tm.tm_hour = hour;
        tm.tm_min = minute;
        tm.tm_sec = second;
        tm.tm_isdst = -1;
        return std::chrono::system_clock::from_time_t(std::mktime(&tm));
    }

private:
    time_point m_now;
    qv::os::ScopedClock m_scope;
};

} // namespace qvtest
