/*
 * Sets a date and time from its parts, storing them only when they form a real one.
 */
#include "COleDateTime.h"

COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second)
{
    SetDateTime(year, month, day, hour, minute, second);
}

int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second)
{
    const bool inRange = year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1
        && day <= 31 && hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0
        && second < 60;
    // Built from 1s when a part is out of range, so no odd number reaches the calendar types; ok()
    // then catches days the month lacks, such as 31 April.
    const std::chrono::year_month_day date {
        std::chrono::year {inRange ? year : 1},
        std::chrono::month {static_cast<unsigned>(inRange ? month : 1)},
        std::chrono::day {static_cast<unsigned>(inRange ? day : 1)}};
    if (!inRange || !date.ok()) {
        // The parts of the earlier value stay; only the status changes.
        m_status = invalid;
        return 1;
    }
    m_date = date;
    m_hour = hour;
    m_minute = minute;
    m_second = second;
    m_status = valid;
    return 0;
}
