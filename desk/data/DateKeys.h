// Date keys and date texts: the one set of conversions between the stored date texts
// (YYYYMMDD in the tables, MMDDYYYY in filters and reports), the ten-character display dates
// and the date key, a day count that compares and subtracts. Also times, durations, ticket
// ages and the current date and time as text ("now" comes from qv::os::CurrentClock()).
//
// A date key counts days in the proleptic Gregorian calendar, 1 January of year 1 being day 1.
// Keys exist for years 1 to 9999, the years a four-digit text can carry.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The key of no date.
inline constexpr int32_t kNoDateKey = INT32_MIN; // 0x80000000

// DateToDayNumber's answer for parts that form no date.
inline constexpr int kInvalidDate = 14101;

// The sortable form of a key: big-endian with the top bit inverted, so that keys compare as
// unsigned byte strings and no date is four zero bytes.
using SortableDate = std::array<unsigned char, 4>;
SortableDate DateKeyToSortable(int32_t key);
int32_t SortableToDateKey(const SortableDate& sortable);

// 1 for a Gregorian leap year, else 0.
int IsLeapYear(int year);
// The days of years 1 to y.
int64_t DaysBeforeYear(int y);

// 0 and the sortable key in `out`; kInvalidDate, with `out` untouched, when the parts form no
// date of years 1 to 9999. Day 0 is the last day of the month before; 0/0/0 is no date.
int DateToDayNumber(int month, int day, int year, SortableDate& out);
// Month, day and year of a key; 0, 0, 0 for no date or a key outside years 1 to 9999.
void DayNumberToDate(int32_t key, int& month, int& day, int& year);

// Keys of eight-digit texts; characters other than digits are dropped first. A year written
// with one or two digits means 2000-2049 (00-49) or 1950-1999 (50-99). An empty text, or one
// whose digits form no date, gives kNoDateKey.
int32_t MMDDYYYYToDateKey(std::string_view text);
int32_t YYYYMMDDToDateKey(std::string_view text);

// "MMDDYYYY" of a key; empty for no date.
std::string DateKeyToMMDDYYYY(int32_t key);
// flag 1: "M/D/YYYY" without leading zeros; flag 0: "March 5, 2020". Empty for no date.
std::string DateKeyToText(int32_t key, int flag);

// Ten-character display dates, MM/DD/YYYY or, with international dates, DD/MM/YYYY; ten
// blanks for no date. A stored date that is empty, "00000000" or begins with two blanks is no
// date.
std::string MMDDYYYYToDisplayDate(std::string_view mmddyyyy, bool international);
std::string YYYYMMDDToDisplayDate(std::string_view yyyymmdd, bool international);
// The display date of a stored date field; 1 when a date was written, 0 for ten blanks.
int FormatDateField(std::string& out, std::string_view yyyymmdd, bool international);
// "March 5, 2020" of a stored date; ten blanks for no date.
std::string FormatDateLong(std::string_view yyyymmdd);

// Exchanges day and month in place: flag 1, a display date (characters 1-2 and 4-5); flag 0,
// an eight-digit date (characters 1-2 and 3-4). A text too short is left alone.
void SwapDayMonth(std::string& text, int flag);

// "HH:MM" of a stored "HHMM"; empty stays empty.
std::string FormatHHMM(std::string_view hhmm);
// "H:MM:SS" of a duration in seconds, hours not limited.
std::string FormatSeconds(long seconds);

// How long a ticket was (or, while DATE_OUT is empty, has been) open, from its DATE_IN,
// TIME_IN, DATE_OUT and TIME_OUT fields: longOut "%3ldD %02ldH %02ldM", shortOut the largest
// non-zero unit ("%3ldD", "%2ldH" or "%2ldM"). "--" when it closed before it opened; " " when
// no time passed or a date is missing.
void FormatTicketAge(std::string& longOut, std::string& shortOut, std::string_view dateIn,
                     std::string_view timeIn, std::string_view dateOut, std::string_view timeOut);

// The local time and date now.
std::string CurrentTimeHHMM(); // "HHMM"
std::string CurrentDateMMDDYYYY();
std::string CurrentDateYYYYMMDD();
