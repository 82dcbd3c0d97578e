/*
 * Converts dates between stored texts, display texts and a day count, and turns times and
 * durations into text. Text going to a key is reduced to digits, cut into parts by position,
 * checked by DateToDayNumber and passed through the sortable form, while DayNumberToDate takes a
 * key apart again. The display functions skip that path: they move characters by position without
 * checking that they form a date. FormatTicketAge builds on the keys, because they subtract to a
 * number of days. Apart from constants there is no shared state; the current time is read from the
 * clock at each call.
 */
#include "DateKeys.h"

#include "Clock.h"

#include <cctype>
#include <cstdio>

namespace {

constexpr int kDaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
// Running day totals at each month's end. DayNumberToDate searches these, while DateToDayNumber
// uses kDaysBeforeMonth and adds the leap day itself.
constexpr int kMonthEndCommon[12] = {31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr int kMonthEndLeap[12] = {31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};
constexpr int kLargestDay[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
// The empty entry 0 lets a month number from 1 to 12 serve as the index directly.
constexpr const char* kMonthNames[13]
    = {"",     "January", "February",  "March",   "April",    "May",     "June",
       "July", "August",  "September", "October", "November", "December"};

constexpr int kLastYear = 9999;
// Equals DaysBeforeYear(9999): 3,649,635 + 2,499 - 99 + 24. It has to change together with
// kLastYear.
constexpr int32_t kLastKey = 3652059; // 31 December 9999

const std::string kBlankDate(10, ' ');

// The number of up to `count` digits from `pos`; `read` gets how many digits there were.
int DigitsAt(std::string_view text, size_t pos, size_t count, int* read = nullptr)
{
    int value = 0, n = 0;
    for (size_t i = pos; i < text.size() && i < pos + count; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            break;
        value = value * 10 + (text[i] - '0');
        ++n;
    }
    // The count tells a missing number from a written zero, and "20" from "0020", which the value
    // alone cannot.
    if (read)
        *read = n;
    return value;
}

// Leading blanks, then digits as far as they go; callers pass at most eight characters.
long NumberOf(std::string_view text)
{
    // A blank or empty part gives 0, so a missing time counts as midnight.
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

std::string OnlyDigits(std::string_view text)
{
    std::string digits;
    for (char c : text)
        if (std::isdigit(static_cast<unsigned char>(c)))
            digits += c;
    return digits;
}

// A year written with one or two digits lies in 1950-2049.
int WidenYear(int year, int digitsRead)
{
    // The number of digits decides, not the value: "20" becomes 2020, but "0020" stays year 20. No
    // digits at all leave year 0, which DateToDayNumber refuses unless month and day are 0 too.
    if (digitsRead == 0 || digitsRead > 2)
        return year;
    return year + (year < 50 ? 2000 : 1900);
}

int32_t KeyOf(int month, int day, int year)
{
    SortableDate sortable {};
    // The parts 0/0/0 pass this test with four zero bytes, which SortableToDateKey turns into
    // kNoDateKey, so both ways of having no date end in the same key.
    if (DateToDayNumber(month, day, year, sortable) != 0)
        return kNoDateKey;
    return SortableToDateKey(sortable);
}

bool IsNoStoredDate(std::string_view text)
{
    // Two leading blanks are enough, whatever follows; a single blank is not taken for an empty
    // date.
    return text.empty() || text == "00000000" || text.substr(0, 2) == "  ";
}

// Lays MM, DD and YYYY into "  /  /    "; positions beyond the text stay blank.
std::string LayDisplayDate(std::string_view mm, std::string_view dd, std::string_view yyyy,
                           bool international)
{
    std::string out = "  /  /    ";
    // Each part replaces as many characters as it has, so the length stays ten and the slashes
    // stay in place as long as callers pass at most 2, 2 and 4 characters.
    out.replace(0, mm.size(), mm);
    out.replace(3, dd.size(), dd);
    out.replace(6, yyyy.size(), yyyy);
    if (international)
        SwapDayMonth(out, 1);
    return out;
}

std::string_view Part(std::string_view text, size_t pos, size_t count)
{
    // substr throws when the position lies beyond the end, so a short text has to be caught here;
    // it yields an empty or shortened part instead.
    return pos < text.size() ? text.substr(pos, count) : std::string_view {};
}

bool IsBlank(std::string_view text)
{
    return text.find_first_not_of(' ') == std::string_view::npos;
}

std::tm Now()
{
    return qv::os::CurrentClock().LocalNow();
}

} // namespace

SortableDate DateKeyToSortable(int32_t key)
{
    // Flipping the top bit turns signed order into unsigned byte order: key 1 becomes 80 00 00 01
    // and kNoDateKey becomes 00 00 00 00. The shifts fix the byte order independently of the
    // machine.
    const uint32_t bits = static_cast<uint32_t>(key) ^ 0x80000000u;
    return {static_cast<unsigned char>(bits >> 24), static_cast<unsigned char>(bits >> 16),
            static_cast<unsigned char>(bits >> 8), static_cast<unsigned char>(bits)};
}

int32_t SortableToDateKey(const SortableDate& sortable)
{
    const uint32_t bits = (uint32_t {sortable[0]} << 24) | (uint32_t {sortable[1]} << 16)
        | (uint32_t {sortable[2]} << 8) | uint32_t {sortable[3]};
    return static_cast<int32_t>(bits ^ 0x80000000u);
}

int IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 1 : 0;
}

int64_t DaysBeforeYear(int y)
{
    const int64_t years = y;
    // The integer divisions count the leap days up to and including year y: for 4 the result is
    // 1460 + 1 = 1461, for 0 it is 0.
    return 365 * years + years / 4 - years / 100 + years / 400;
}

int DateToDayNumber(int month, int day, int year, SortableDate& out)
{
    if (month == 0 && day == 0 && year == 0) {
        out = {0, 0, 0, 0};
        return 0;
    }
    if (day < 0 || month < 1 || month > 12 || year < 1 || year > kLastYear)
        return kInvalidDate;
    // Day 0 passes on purpose and yields the day before the first of the month. The month has been
    // checked by now, so the table index is within 0 to 11.
    if (month == 2 ? (day >= 30 || (day == 29 && !IsLeapYear(year))) : day > kLargestDay[month - 1])
        return kInvalidDate;
    // For 5 March 2020: 5 + 59 + 737,424 days before the year + 1 leap day = 737,489.
    const int64_t key = day + kDaysBeforeMonth[month - 1] + DaysBeforeYear(year - 1)
        + (IsLeapYear(year) && month > 2 ? 1 : 0);
    if (key < 1) // day 0 of January in year 1
        return kInvalidDate;
    out = DateKeyToSortable(static_cast<int32_t>(key));
    return 0;
}

void DayNumberToDate(int32_t key, int& month, int& day, int& year)
{
    month = day = year = 0;
    if (key < 1 || key > kLastKey)
        return;
    const int64_t k = key;
    // Estimates the year from the average length, 146,097 days in 400 years. The estimate can be
    // one year off next to New Year, which the two special cases below put right.
    const int y = static_cast<int>((400 * k + 146097) / 146097);
    const int64_t r = k - DaysBeforeYear(y - 1);
    const int* ends = IsLeapYear(y) ? kMonthEndLeap : kMonthEndCommon;
    int i = 1;
    while (i <= 12 && ends[i - 1] < r)
        ++i;
    const int64_t endBefore = i == 1 ? 0 : ends[i - 2];
    // The estimate was a year too high: key 1461 gives year 5 with r = 0, which is 31 December of
    // year 4.
    if (r == endBefore && i == 1) {
        month = 12, day = 31, year = y - 1;
        return;
    }
    const int d = static_cast<int>(r - endBefore);
    // The estimate was a year too low: key 110,668 gives year 303 with r = 366, one past its 365
    // days, which is 1 January 304.
    if (i == 13 && d == 1) {
        month = 1, day = 1, year = y + 1;
        return;
    }
    month = i, day = d, year = y;
}

int32_t MMDDYYYYToDateKey(std::string_view text)
{
    if (text.empty())
        return kNoDateKey;
    const std::string digits = OnlyDigits(text);
    int yearDigits = 0;
    // Parts are taken by position once the separators are gone, so month and day need their
    // leading zeros: "03/05/2020" works, but "3/5/2020" becomes "352020" with month 35 and gives
    // kNoDateKey.
    const int month = DigitsAt(digits, 0, 2), day = DigitsAt(digits, 2, 2);
    const int year = DigitsAt(digits, 4, 4, &yearDigits);
    return KeyOf(month, day, WidenYear(year, yearDigits));
}

int32_t YYYYMMDDToDateKey(std::string_view text)
{
    if (text.empty())
        return kNoDateKey;
    const std::string digits = OnlyDigits(text);
    int yearDigits = 0;
    const int year = DigitsAt(digits, 0, 4, &yearDigits);
    // Digits that end after the month leave day 0, so "202003" gives the key of 29 February 2020.
    const int month = DigitsAt(digits, 4, 2), day = DigitsAt(digits, 6, 2);
    return KeyOf(month, day, WidenYear(year, yearDigits));
}

std::string DateKeyToMMDDYYYY(int32_t key)
{
    int month, day, year;
    DayNumberToDate(key, month, day, year);
    // Month 0 is how DayNumberToDate reports a key without a date.
    if (month == 0)
        return {};
    char text[16];
    std::snprintf(text, sizeof text, "%02d%02d%04d", month, day, year);
    return text;
}

std::string DateKeyToText(int32_t key, int flag)
{
    int month, day, year;
    DayNumberToDate(key, month, day, year);
    if (month == 0)
        return {};
    char text[32];
    if (flag == 1)
        std::snprintf(text, sizeof text, "%i/%i/%i", month, day, year);
    else
        std::snprintf(text, sizeof text, "%s %d, %d", kMonthNames[month], day, year);
    return text;
}

std::string MMDDYYYYToDisplayDate(std::string_view mmddyyyy, bool international)
{
    if (mmddyyyy.empty() || mmddyyyy == "00000000")
        return kBlankDate;
    return LayDisplayDate(Part(mmddyyyy, 0, 2), Part(mmddyyyy, 2, 2), Part(mmddyyyy, 4, 4),
                          international);
}

std::string YYYYMMDDToDisplayDate(std::string_view yyyymmdd, bool international)
{
    if (IsNoStoredDate(yyyymmdd))
        return kBlankDate;
    return LayDisplayDate(Part(yyyymmdd, 4, 2), Part(yyyymmdd, 6, 2), Part(yyyymmdd, 0, 4),
                          international);
}

int FormatDateField(std::string& out, std::string_view yyyymmdd, bool international)
{
    out = YYYYMMDDToDisplayDate(yyyymmdd, international);
    return IsNoStoredDate(yyyymmdd) ? 0 : 1;
}

std::string FormatDateLong(std::string_view yyyymmdd)
{
    if (IsNoStoredDate(yyyymmdd))
        return kBlankDate;
    const int year = DigitsAt(yyyymmdd, 0, 4), month = DigitsAt(yyyymmdd, 4, 2);
    const int day = DigitsAt(yyyymmdd, 6, 2);
    char text[40];
    // The parts are printed as stored, without a calendar check: "20200230" reads "February 30,
    // 2020", and a month outside 1 to 12 leaves the name empty.
    std::snprintf(text, sizeof text, "%s %d, %d",
                  month >= 1 && month <= 12 ? kMonthNames[month] : "", day, year);
    return text;
}

void SwapDayMonth(std::string& text, int flag)
{
    // The second pair starts after the slash in a display date and directly after the first pair
    // in an eight-digit one. Swapping twice restores the text.
    const size_t second = flag == 1 ? 3 : 2;
    if (text.size() < second + 2)
        return;
    std::swap(text[0], text[second]);
    std::swap(text[1], text[second + 1]);
}

std::string FormatHHMM(std::string_view hhmm)
{
    if (hhmm.empty())
        return {};
    std::string out(Part(hhmm, 0, 2));
    out += ':';
    out += Part(hhmm, 2, 2);
    return out;
}

std::string FormatSeconds(long seconds)
{
    const bool negative = seconds < 0;
    // Negating as unsigned keeps the smallest long from overflowing. For example, -3661 prints as
    // "-1:01:01".
    const unsigned long long total = negative ? 0ull - static_cast<unsigned long long>(seconds)
                                              : static_cast<unsigned long long>(seconds);
    char text[40];
    std::snprintf(text, sizeof text, "%s%llu:%02llu:%02llu", negative ? "-" : "", total / 3600,
                  total / 60 % 60, total % 60);
    return text;
}

void FormatTicketAge(std::string& longOut, std::string& shortOut, std::string_view dateIn,
                     std::string_view timeIn, std::string_view dateOut, std::string_view timeOut)
{
    // Set first, because the early returns below rely on both outputs already holding the blank.
    longOut = shortOut = " ";
    int32_t endDay;
    std::string endTime;
    if (IsBlank(dateOut)) { // still open: its age until now
        endDay = YYYYMMDDToDateKey(CurrentDateYYYYMMDD());
        endTime = CurrentTimeHHMM();
    } else {
        endDay = YYYYMMDDToDateKey(dateOut);
        endTime = timeOut.empty() ? std::string("0000") : std::string(timeOut);
    }
    const int32_t startDay = YYYYMMDDToDateKey(dateIn);
    if (startDay == kNoDateKey || endDay == kNoDateKey)
        return;
    if (endDay < startDay) {
        longOut = shortOut = "--";
        return;
    }
    const long startHour = NumberOf(Part(timeIn, 0, 2)), startMinute = NumberOf(Part(timeIn, 2, 8));
    const long endHour = NumberOf(Part(endTime, 0, 2)), endMinute = NumberOf(Part(endTime, 2, 8));
    if (endDay == startDay
        && (endHour < startHour || (endHour == startHour && endMinute <= startMinute)))
        return;
    long days = endDay - startDay;
    const long m1 = startHour * 60 + startMinute;
    long m2 = endHour * 60 + endMinute;
    // Borrows a day when the closing time is earlier in the day: from 23:30 to 00:15 the next day,
    // 15 becomes 1455, less 1410 leaves 45 minutes and 0 days.
    if (m2 < m1) {
        m2 += 1440;
        --days;
    }
    // Reached on one day when a minute field exceeds 59: "0075" to "0100" passes the hour
    // comparison above, yet 60 is less than 75 and the borrow makes days -1.
    if (days < 0)
        return;
    const long hours = (m2 - m1) / 60, minutes = (m2 - m1) % 60;
    char text[64];
    std::snprintf(text, sizeof text, "%3ldD %02ldH %02ldM", days, hours, minutes);
    longOut = text;
    if (days != 0)
        std::snprintf(text, sizeof text, "%3ldD", days);
    else if (hours != 0)
        std::snprintf(text, sizeof text, "%2ldH", hours);
    else if (minutes != 0)
        std::snprintf(text, sizeof text, "%2ldM", minutes);
    else
        return;
    shortOut = text;
}

std::string CurrentTimeHHMM()
{
    const std::tm now = Now();
    char text[16];
    std::snprintf(text, sizeof text, "%02d%02d", now.tm_hour, now.tm_min);
    return text;
}

std::string CurrentDateMMDDYYYY()
{
    const std::tm now = Now();
    char text[40];
    // std::tm counts months from 0 and years from 1900.
    std::snprintf(text, sizeof text, "%02d%02d%04d", now.tm_mon + 1, now.tm_mday,
                  now.tm_year + 1900);
    return text;
}

std::string CurrentDateYYYYMMDD()
{
    const std::tm now = Now();
    char text[40];
    std::snprintf(text, sizeof text, "%04d%02d%02d", now.tm_year + 1900, now.tm_mon + 1,
                  now.tm_mday);
    return text;
}
