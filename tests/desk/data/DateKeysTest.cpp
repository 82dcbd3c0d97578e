// Date keys, their sortable form, the date texts, display dates, durations and ticket ages.
#include "DateKeys.h"
#include "FakeClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// The key of a date by the calendar of the standard library: 1 January of year 1 is day 1.
int32_t CalendarKey(int year, int month, int day)
{
    using namespace std::chrono;
    // Works the key out with std::chrono alone, so the expected values do not depend on the
    // functions being tested. Month and day are cast because chrono takes them unsigned.
    const sys_days date = year_month_day {std::chrono::year {year},
                                          std::chrono::month {static_cast<unsigned>(month)},
                                          std::chrono::day {static_cast<unsigned>(day)}};
    const sys_days first = year_month_day {std::chrono::year {1}, January, std::chrono::day {1}};
    // The difference is 0 for the first day itself, so one is added: 2 January of year 1 gives 1 +
    // 1 = 2.
    return static_cast<int32_t>((date - first).count() + 1);
}

// Goes through the functions under test and takes month, day, year, whereas CalendarKey takes
// year, month, day. Mixing up the two orders still compiles, as all the arguments are ints.
int32_t Key(int month, int day, int year)
{
    SortableDate sortable {};
    EXPECT_EQ(DateToDayNumber(month, day, year, sortable), 0);
    return SortableToDateKey(sortable);
}

TEST(DateKeys, DateToDayNumberCountsFromTheFirstOfJanuaryOfYearOne)
{
    struct Case
    {
        int month, day, year;
        int result;
        int32_t key; // when accepted
    };
    // The key 730120 for 1 January 2000 is the 730119 days up to the end of 1999 plus one. Day 0
    // is accepted and steps back a month, even across a year, but day -1 is refused.
    const Case cases[] = {
        {1, 1, 1, 0, 1},
        {1, 1, 2000, 0, 730120},
        {2, 29, 2000, 0, CalendarKey(2000, 2, 29)},
        {3, 0, 2020, 0, CalendarKey(2020, 2, 29)}, // day 0 is the last day of the month before
        {1, 0, 2021, 0, CalendarKey(2020, 12, 31)},
        {12, 31, 9999, 0, CalendarKey(9999, 12, 31)},
        {2, 29, 1900, kInvalidDate, 0},
        {2, 30, 2020, kInvalidDate, 0},
        {4, 31, 2020, kInvalidDate, 0},
        {13, 1, 2020, kInvalidDate, 0},
        {0, 1, 2020, kInvalidDate, 0},
        {1, -1, 2020, kInvalidDate, 0},
        {1, 1, -5, kInvalidDate, 0},
        {1, 0, 1, kInvalidDate, 0}, // would be day 0
        {1, 1, 10000, kInvalidDate, 0}, // beyond four-digit years
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.month << "/" << c.day << "/" << c.year);
        // The nines stand for a caller's earlier value, which has to survive a refused date.
        const SortableDate untouched = {9, 9, 9, 9};
        SortableDate out = untouched;
        EXPECT_EQ(DateToDayNumber(c.month, c.day, c.year, out), c.result);
        if (c.result == 0)
            EXPECT_EQ(SortableToDateKey(out), c.key);
        else
            EXPECT_EQ(out, untouched) << "a refused date writes no key";
    }
    // Three zeros are the one accepted input with month 0: they mean no date and give four zero
    // bytes, while month 0 with a real day and year is refused above.
    SortableDate none = {9, 9, 9, 9};
    EXPECT_EQ(DateToDayNumber(0, 0, 0, none), 0);
    EXPECT_EQ(none, (SortableDate {0, 0, 0, 0}));
    EXPECT_EQ(SortableToDateKey(none), kNoDateKey);
}

TEST(DateKeys, SortableFormsCompareAsBytesInKeyOrder)
{
    // The list crosses the places where byte order could go wrong: from negative to positive, and
    // from 255 to 256, where the carry moves into the next byte.
    const std::vector<int32_t> keys = {
        kNoDateKey, -730120, -1, 0, 1, 2, 255, 256, 730120, CalendarKey(9999, 12, 31), INT32_MAX};
    // Checks the list itself first, because the order of the forms proves nothing unless the keys
    // are in order.
    ASSERT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    std::vector<SortableDate> forms;
    for (int32_t key : keys) {
        forms.push_back(DateKeyToSortable(key));
        EXPECT_EQ(SortableToDateKey(forms.back()), key);
    }
    EXPECT_TRUE(std::is_sorted(forms.begin(), forms.end())) << "byte order is key order";
    // A missing date is all zero bytes, so it sorts ahead of the other keys in the list.
    EXPECT_EQ(DateKeyToSortable(kNoDateKey), (SortableDate {0, 0, 0, 0}));
    // 730120 is 0x000B2408, stored high byte first with the top bit flipped. Without the flip, -1
    // would start with 0xFF and sort behind the positive keys.
    EXPECT_EQ(DateKeyToSortable(730120), (SortableDate {0x80, 0x0B, 0x24, 0x08}));
}

TEST(DateKeys, EveryKeyOfYearsOneTo9999ConvertsToItsDateAndBack)
{
    using namespace std::chrono;
    const sys_days first = year_month_day {std::chrono::year {1}, January, std::chrono::day {1}};
    const int32_t last = CalendarKey(9999, 12, 31);
    int failures = 0;
    // Goes through about 3.65 million keys and stops after five failures, so a general error does
    // not flood the output. A failure is reported only when one occurs, which spares millions of
    // passed assertions.
    for (int32_t key = 1; key <= last && failures < 5; ++key) {
        const year_month_day expected {first + days {key - 1}};
        int month, day, year;
        DayNumberToDate(key, month, day, year);
        SortableDate back {};
        // The order of the conditions matters: DateToDayNumber fills back, and only then is back
        // turned into a key again.
        const bool same = year == static_cast<int>(expected.year())
            && month == static_cast<int>(static_cast<unsigned>(expected.month()))
            && day == static_cast<int>(static_cast<unsigned>(expected.day()))
            && DateToDayNumber(month, day, year, back) == 0 && SortableToDateKey(back) == key;
        if (!same) {
            ++failures;
            ADD_FAILURE() << "key " << key << " gave " << month << "/" << day << "/" << year;
        }
    }
    // Keys outside the range, on either side, give zero for month, day and year. The nines below
    // show that the zeros are really written.
    for (int32_t key : {kNoDateKey, 0, -1, last + 1}) {
        int month = 9, day = 9, year = 9;
        DayNumberToDate(key, month, day, year);
        EXPECT_EQ(month + day + year, 0) << "key " << key;
    }
}

TEST(DateKeys, CalendarArithmetic)
{
    EXPECT_EQ(IsLeapYear(2000), 1);
    EXPECT_EQ(IsLeapYear(2024), 1);
    EXPECT_EQ(IsLeapYear(1900), 0);
    EXPECT_EQ(IsLeapYear(2023), 0);
    // The count includes the year that is passed in: year 1 gives 365, not 0. The days before 1
    // January 2000 are therefore DaysBeforeYear(1999), which is 1999 * 365 + 484 leap days =
    // 730119.
    EXPECT_EQ(DaysBeforeYear(0), 0);
    EXPECT_EQ(DaysBeforeYear(1), 365);
    EXPECT_EQ(DaysBeforeYear(1999), 730119);
}

TEST(DateKeys, TextsConvertToKeys)
{
    struct Case
    {
        const char* text;
        bool yearFirst;
        int32_t key;
    };
    // Month-first texts take two digits for the month, two for the day and the rest as the year. A
    // year of one or two digits is completed, 00-49 to 20xx and 50-99 to 19xx. Year-first texts
    // take four digits for the year before anything else. A text that gives no date yields
    // kNoDateKey, not an error.
    const Case cases[] = {
        {"03152020", false, CalendarKey(2020, 3, 15)},
        {"12/31/99", false, CalendarKey(1999, 12, 31)}, // non-digits dropped, two-digit year
        {"010105", false, CalendarKey(2005, 1, 1)},
        {"010149", false, CalendarKey(2049, 1, 1)},
        {"010150", false, CalendarKey(1950, 1, 1)},
        {"01015", false, CalendarKey(2005, 1, 1)}, // a one-digit year is a short year too
        {"03002020", false, CalendarKey(2020, 2, 29)},
        {"", false, kNoDateKey},
        {"00000000", false, kNoDateKey},
        {"13012020", false, kNoDateKey},
        {"02302021", false, kNoDateKey},
        {"abc", false, kNoDateKey},
        {"20200315", true, CalendarKey(2020, 3, 15)},
        {"2020-03-15", true, CalendarKey(2020, 3, 15)},
        {"00050101", true, CalendarKey(5, 1, 1)}, // a four-digit year is taken as written
        {"9913", true, kNoDateKey}, // "9913" is the year, the month is missing
        {"", true, kNoDateKey},
        {"00000000", true, kNoDateKey},
        {"        ", true, kNoDateKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.yearFirst ? YYYYMMDDToDateKey(c.text) : MMDDYYYYToDateKey(c.text), c.key);
    }
}

TEST(DateKeys, KeysConvertToTexts)
{
    const int32_t march5 = Key(3, 5, 2020);
    EXPECT_EQ(DateKeyToMMDDYYYY(march5), "03052020");
    // The second argument selects the form: 1 gives numbers without leading zeros, 0 spells the
    // month out.
    EXPECT_EQ(DateKeyToText(march5, 1), "3/5/2020");
    EXPECT_EQ(DateKeyToText(march5, 0), "March 5, 2020");
    EXPECT_EQ(DateKeyToText(Key(12, 31, 1999), 0), "December 31, 1999");
    EXPECT_EQ(DateKeyToMMDDYYYY(kNoDateKey), "");
    EXPECT_EQ(DateKeyToText(kNoDateKey, 0), "");
    EXPECT_EQ(DateKeyToText(kNoDateKey, 1), "");
    // An early year keeps its digits, so the text reads back as the same key.
    const int32_t early = Key(1, 1, 5);
    EXPECT_EQ(DateKeyToMMDDYYYY(early), "01010005");
    // The year has to be written with four digits here. As 05 it would be read back as 2005.
    EXPECT_EQ(MMDDYYYYToDateKey(DateKeyToMMDDYYYY(early)), early);
    EXPECT_EQ(MMDDYYYYToDateKey(DateKeyToMMDDYYYY(march5)), march5);
}

TEST(DateKeys, DisplayDates)
{
    struct Case
    {
        const char* text;
        bool yearFirst;
        bool international;
        const char* display;
    };
    // A missing date becomes ten blanks, the width of a full display date, and not an empty text.
    const Case cases[] = {
        {"03152020", false, false, "03/15/2020"},
        {"03152020", false, true, "15/03/2020"},
        {"", false, false, "          "},
        {"00000000", false, true, "          "},
        {"20200315", true, false, "03/15/2020"},
        {"20200315", true, true, "15/03/2020"},
        {"", true, false, "          "},
        {"00000000", true, false, "          "},
        {"        ", true, false, "          "},
        {"2020", true, false, "  /  /2020"}, // a short text fills what it has
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" international " << c.international);
        if (c.yearFirst) {
            EXPECT_EQ(YYYYMMDDToDisplayDate(c.text, c.international), c.display);
            // The x shows that the field is replaced rather than added to.
            std::string field = "x";
            const int written = FormatDateField(field, c.text, c.international);
            EXPECT_EQ(field, c.display);
            // The result is 1 when something was written and 0 for the ten blanks. The incomplete
            // text 2020 counts as written.
            EXPECT_EQ(written, std::string(c.display) != "          " ? 1 : 0);
        } else {
            EXPECT_EQ(MMDDYYYYToDisplayDate(c.text, c.international), c.display);
        }
    }
}

TEST(DateKeys, LongDatesAndSwaps)
{
    EXPECT_EQ(FormatDateLong("20200315"), "March 15, 2020");
    EXPECT_EQ(FormatDateLong("19991201"), "December 1, 1999");
    EXPECT_EQ(FormatDateLong(""), "          ");
    EXPECT_EQ(FormatDateLong("00000000"), "          ");
    EXPECT_EQ(FormatDateLong("20201315"), " 15, 2020") << "a month outside 1-12 has no name";

    std::string display = "03/15/2020";
    // The second argument tells whether separators stand between the parts, and so whether the
    // second pair of digits starts at position 3 or at position 2.
    SwapDayMonth(display, 1);
    EXPECT_EQ(display, "15/03/2020");
    std::string digits = "03152020";
    SwapDayMonth(digits, 0);
    EXPECT_EQ(digits, "15032020");
    // Three characters do not hold two full pairs, so the text is left alone.
    std::string shortText = "031";
    SwapDayMonth(shortText, 0);
    EXPECT_EQ(shortText, "031");
}

TEST(DateKeys, TimesAndDurations)
{
    EXPECT_EQ(FormatHHMM("0930"), "09:30");
    EXPECT_EQ(FormatHHMM("2359"), "23:59");
    EXPECT_EQ(FormatHHMM(""), "");
    // Hours are neither padded nor limited: 3725 is 3600 + 2 * 60 + 5, so 1:02:05, and 360000
    // gives 100 hours. A negative duration has its sign in front and is then split like a positive
    // one.
    const std::pair<long, const char*> durations[] = {{0, "0:00:00"},
                                                      {59, "0:00:59"},
                                                      {3725, "1:02:05"},
                                                      {360000, "100:00:00"},
                                                      {-61, "-0:01:01"}};
    for (const auto& [seconds, text] : durations)
        EXPECT_EQ(FormatSeconds(seconds), text) << seconds;
}

TEST(DateKeys, TicketAges)
{
    struct Case
    {
        const char* name;
        const char *dateIn, *timeIn, *dateOut, *timeOut;
        const char *longAge, *shortAge;
    };
    // The first case is two days less 1 hour 15 minutes, so 1 day, 22 hours and 45 minutes. The
    // short age keeps only the largest unit that is not zero. Closing at or before the opening
    // time on the same day gives one blank, as a missing or broken date does, while closing on an
    // earlier day gives two dashes.
    const Case cases[] = {
        {"out earlier in the day two days later", "20200301", "0930", "20200303", "0815",
         "  1D 22H 45M", "  1D"},
        {"minutes only", "20200301", "0900", "20200301", "0945", "  0D 00H 45M", "45M"},
        {"hours and minutes", "20200301", "0900", "20200301", "1130", "  0D 02H 30M", " 2H"},
        {"whole days", "20200301", "0900", "20200311", "0900", " 10D 00H 00M", " 10D"},
        {"across a year end", "20191231", "2330", "20200101", "0010", "  0D 00H 40M", "40M"},
        {"closed at the time it opened", "20200301", "0900", "20200301", "0900", " ", " "},
        {"closed before it opened, same day", "20200301", "1000", "20200301", "0900", " ", " "},
        {"closed on an earlier day", "20200303", "0900", "20200301", "1000", "--", "--"},
        {"no time out counts as midnight", "20200301", "0930", "20200302", "", "  0D 14H 30M",
         "14H"},
        {"no time in counts as midnight", "20200301", "", "20200301", "0130", "  0D 01H 30M",
         " 1H"},
        {"no date in", "", "0930", "20200302", "1000", " ", " "},
        {"broken date out", "20200301", "0930", "20201340", "1000", " ", " "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string longAge = "x", shortAge = "x";
        FormatTicketAge(longAge, shortAge, c.dateIn, c.timeIn, c.dateOut, c.timeOut);
        EXPECT_EQ(longAge, c.longAge);
        EXPECT_EQ(shortAge, c.shortAge);
    }
}

TEST(DateKeys, AnOpenTicketAgesUntilNow)
{
    qvtest::FakeClock clock(2024, 4, 3, 10, 15);
    // An empty date out and one of eight blanks, as a blank table field holds, both mean the
    // ticket is open. The empty time out then does not count as midnight; the clock supplies date
    // and time.
    for (const char* dateOut : {"", "        "}) {
        std::string longAge, shortAge;
        FormatTicketAge(longAge, shortAge, "20240401", "0800", dateOut, "");
        EXPECT_EQ(longAge, "  2D 02H 15M");
        EXPECT_EQ(shortAge, "  2D");
    }
    // The same ticket is a day older after the clock moves, so the current time is read on each
    // call.
    clock.Advance(std::chrono::hours(24));
    std::string longAge, shortAge;
    FormatTicketAge(longAge, shortAge, "20240401", "0800", "", "");
    EXPECT_EQ(longAge, "  3D 02H 15M");
}

TEST(DateKeys, CurrentDateAndTimeComeFromTheClock)
{
    qvtest::FakeClock clock(2024, 4, 3, 9, 5);
    EXPECT_EQ(CurrentTimeHHMM(), "0905");
    EXPECT_EQ(CurrentDateMMDDYYYY(), "04032024");
    EXPECT_EQ(CurrentDateYYYYMMDD(), "20240403");
    // Fifteen hours after 09:05 is 00:05 the next day, so the date has to change along with the
    // time, and midnight is written as hour 00.
    clock.Advance(std::chrono::hours(15));
    EXPECT_EQ(CurrentTimeHHMM(), "0005");
    EXPECT_EQ(CurrentDateYYYYMMDD(), "20240404");
}

} // namespace
