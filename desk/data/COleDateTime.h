// A date and time with a validity status, as the class library's date-time value: valid,
// invalid (set from parts that form no date) or null (no value at all).
#pragma once

#include <chrono>

class COleDateTime
{
public:
    enum DateTimeStatus { valid = 0, invalid = 1, null = 2 };

    COleDateTime() = default; // null
    COleDateTime(int year, int month, int day, int hour, int minute, int second);

    // 0 and status valid when the parts form a date and time of years 1 to 9999; otherwise 1
    // and status invalid.
    int SetDateTime(int year, int month, int day, int hour, int minute, int second);
    void SetStatus(DateTimeStatus status) { m_status = status; }
    DateTimeStatus GetStatus() const { return m_status; }

    int GetYear() const { return static_cast<int>(m_date.year()); }
    int GetMonth() const { return static_cast<int>(static_cast<unsigned>(m_date.month())); }
    int GetDay() const { return static_cast<int>(static_cast<unsigned>(m_date.day())); }
    int GetHour() const { return m_hour; }
    int GetMinute() const { return m_minute; }
    int GetSecond() const { return m_second; }

    bool operator==(const COleDateTime&) const = default;

private:
    std::chrono::year_month_day m_date {};
    int m_hour = 0;
    int m_minute = 0;
    int m_second = 0;
    DateTimeStatus m_status = null;
};
