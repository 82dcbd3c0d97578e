// The mixin's stamps, date-time parser and small text helpers.
#include "CDeskHelpers.h"
#include "FakeClock.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Runs the static helpers of CDeskHelpers over tables of cases, giving each helper its input and
// comparing the result and the text left in the buffer. When serves two purposes: it sets the fake
// clock for the stamps and holds the expected parts of a parsed date. Stamps and the now and today
// texts read the clock, so a FakeClock must be alive around those calls. The parser returns a
// COleDateTime, whose status is checked before its parts.
struct When
{
    int year, month, day, hour, minute;
};

TEST(CDeskHelpers, StampsCarryThePartsAskedFor)
{
    // The four int members are switches: date and time choose the parts, leading and trailing put
    // a line break before or after the stamp.
    struct Case
    {
        const char* name;
        When now;
        const char* techId;
        int date, time, leading, trailing;
        bool international;
        const char* stamp;
    };
    // Parts are joined by one blank, and no blank is left over when the id is missing. Hours are
    // on the twelve-hour clock: 14:30 becomes 02:30 PM, 00:10 becomes 12:10 AM and 12:00 stays
    // 12:00 PM. The international form puts the day first, so 3 April reads 03/04/2024.
    const Case cases[] = {
        {"id and time only", {2024, 4, 3, 9, 5}, "AB", 0, 1, 0, 0, false, "AB 09:05 AM"},
        {"log stamp with everything",
         {2024, 4, 3, 9, 5},
         "AB",
         1,
         1,
         1,
         1,
         false,
         "\r\nAB 04/03/2024 09:05 AM\r\n"},
        {"international date", {2024, 4, 3, 9, 5}, "AB", 1, 0, 0, 0, true, "AB 03/04/2024"},
        {"date and time without id",
         {2024, 4, 3, 14, 30},
         "",
         1,
         1,
         0,
         0,
         false,
         "04/03/2024 02:30 PM"},
        {"id alone", {2024, 4, 3, 14, 30}, "AB", 0, 0, 0, 1, false, "AB\r\n"},
        {"just after midnight", {2024, 4, 3, 0, 10}, "", 0, 1, 0, 0, false, "12:10 AM"},
        {"noon", {2024, 4, 3, 12, 0}, "", 0, 1, 0, 0, false, "12:00 PM"},
        {"nothing", {2024, 4, 3, 12, 0}, "", 0, 0, 0, 0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own clock, which goes away at the end of the pass before the next one
        // is set.
        qvtest::FakeClock clock(c.now.year, c.now.month, c.now.day, c.now.hour, c.now.minute);
        EXPECT_EQ(CDeskHelpers::BuildStamp(c.techId, c.date, c.time, c.leading, c.trailing,
                                           c.international),
                  c.stamp);
    }
}

TEST(CDeskHelpers, NowAndTodayFillTheCallersBuffer)
{
    qvtest::FakeClock clock(2024, 12, 31, 23, 59);
    // The buffers have room for exactly four and eight digits plus the NUL. They start full of x,
    // so digits left unwritten would show up in the comparison.
    char time[5] = "xxxx", date[9] = "xxxxxxxx";
    EXPECT_EQ(CDeskHelpers::FormatNowHHMM(time), 4);
    EXPECT_STREQ(time, "2359");
    EXPECT_EQ(CDeskHelpers::FormatTodayMMDDYYYY(date), 8);
    EXPECT_STREQ(date, "12312024");
    // Eight bytes hold the digits but not the NUL. The helper then returns 0 and leaves the buffer
    // as it was, so callers can tell from the result whether there is a date.
    char tooSmall[8] = "keep";
    EXPECT_EQ(CDeskHelpers::FormatTodayMMDDYYYY(tooSmall), 0);
    EXPECT_STREQ(tooSmall, "keep");
}

TEST(CDeskHelpers, ParseDateTimeReadsStoredAndTypedDates)
{
    struct Case
    {
        const char* date;
        const char* time;
        // yearFirst selects the stored form YYYYMMDD. forceMonthFirst overrides international:
        // 05/03/2020 is 5 March under international alone and 3 May with both.
        int yearFirst, forceMonthFirst;
        bool international;
        COleDateTime::DateTimeStatus status;
        When when; // when valid
    };
    using S = COleDateTime::DateTimeStatus;
    // The two failing states differ. Null means no usable date was found, as with an empty text, a
    // leading blank or year 0000; invalid means the parts were read but do not exist, as with
    // 02/30/2020 or the time 2460. One or two digits of time are minutes, so 45 is 00:45, while
    // 930 is 9:30. Hour 12 without PM counts as the hour after midnight, so 12:30 gives 0:30.
    const Case cases[] = {
        // Two-digit years 00-49 are 20xx, 50-99 19xx.
        {"12/25/49", "", 0, 0, false, S::valid, {2049, 12, 25, 0, 0}},
        {"12/25/50", "", 0, 0, false, S::valid, {1950, 12, 25, 0, 0}},
        {"12/25/00", "", 0, 0, false, S::valid, {2000, 12, 25, 0, 0}},
        {"12/25/2020", "", 0, 0, false, S::valid, {2020, 12, 25, 0, 0}},
        {"12252020", "", 0, 0, false, S::valid, {2020, 12, 25, 0, 0}},
        {"1/5/2020", "", 0, 0, false, S::valid, {2020, 1, 5, 0, 0}},
        {"05/03/2020", "", 0, 0, true, S::valid, {2020, 3, 5, 0, 0}},
        {"05/03/2020", "", 0, 1, true, S::valid, {2020, 5, 3, 0, 0}},
        {"13/01/2020", "", 0, 0, false, S::invalid, {}},
        {"02/30/2020", "", 0, 0, false, S::invalid, {}},
        {"12/25/0999", "", 0, 0, false, S::null, {}},
        {"", "1200", 0, 0, false, S::null, {}},
        {"x12/25/2020", "", 0, 0, false, S::null, {}},
        {" 12/25/2020", "", 0, 0, false, S::null, {}},
        // Year first, as stored.
        {"20061231", "2359", 1, 0, false, S::valid, {2006, 12, 31, 23, 59}},
        {"20061231", "", 1, 0, true, S::valid, {2006, 12, 31, 0, 0}},
        {"00001231", "2359", 1, 0, false, S::null, {}},
        {"20060231", "", 1, 0, false, S::invalid, {}},
        // Times by their length.
        {"20200101", "12:30", 1, 0, false, S::valid, {2020, 1, 1, 0, 30}},
        {"20200101", "12:30 PM", 1, 0, false, S::valid, {2020, 1, 1, 12, 30}},
        {"20200101", "12:30 am", 1, 0, false, S::valid, {2020, 1, 1, 0, 30}},
        {"20200101", "01:15 PM", 1, 0, false, S::valid, {2020, 1, 1, 13, 15}},
        {"20200101", "01:15 pm", 1, 0, false, S::valid, {2020, 1, 1, 13, 15}},
        {"20200101", "14:45", 1, 0, false, S::valid, {2020, 1, 1, 14, 45}},
        {"20200101", "5", 1, 0, false, S::valid, {2020, 1, 1, 0, 5}},
        {"20200101", "45", 1, 0, false, S::valid, {2020, 1, 1, 0, 45}},
        {"20200101", "930", 1, 0, false, S::valid, {2020, 1, 1, 9, 30}},
        {"20200101", "2460", 1, 0, false, S::invalid, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << '"' << c.date << "\" \"" << c.time << "\" mode " << c.yearFirst << " force "
                     << c.forceMonthFirst << " international " << c.international);
        const COleDateTime value = CDeskHelpers::ParseDateTime(c.date, c.time, c.yearFirst,
                                                               c.forceMonthFirst, c.international);
        // A wrong status ends the whole test here, since the parts below mean something only for a
        // valid value.
        ASSERT_EQ(value.GetStatus(), c.status);
        if (c.status != S::valid)
            continue;
        EXPECT_EQ(value.GetYear(), c.when.year);
        EXPECT_EQ(value.GetMonth(), c.when.month);
        EXPECT_EQ(value.GetDay(), c.when.day);
        EXPECT_EQ(value.GetHour(), c.when.hour);
        EXPECT_EQ(value.GetMinute(), c.when.minute);
        EXPECT_EQ(value.GetSecond(), 0);
    }
}

TEST(CDeskHelpers, PadTicketNumberFillsToSixDigits)
{
    // Zeros go in front, and an empty number becomes six zeros. A text of six or more characters
    // is left alone, not cut.
    const std::pair<const char*, const char*> cases[]
        = {{"42", "000042"}, {"", "000000"}, {"123456", "123456"}, {"1234567", "1234567"}};
    for (const auto& [text, padded] : cases) {
        // Twelve bytes leave room for the longest case, seven digits and the NUL, when strcpy
        // fills the buffer.
        char buffer[12];
        std::strcpy(buffer, text);
        CDeskHelpers::PadTicketNumber(buffer);
        EXPECT_STREQ(buffer, padded);
    }
    // Seven bytes are the smallest buffer that can be padded. The call passes no length, so the
    // capacity comes from the array itself.
    char tight[7] = "7";
    CDeskHelpers::PadTicketNumber(tight);
    EXPECT_STREQ(tight, "000007");
    char tooSmall[6] = "7";
    CDeskHelpers::PadTicketNumber(tooSmall);
    EXPECT_STREQ(tooSmall, "7") << "no room for six digits and the NUL";
}

TEST(CDeskHelpers, TrimTrailingBlanksKeepsTextsLongerThanTheMaximum)
{
    struct Case
    {
        std::string text;
        size_t maximum;
        int result;
        std::string after;
    };
    // The result is 1 when the text fits the maximum and 0 when it is longer. A text that is too
    // long is not trimmed at all: six characters against a maximum of 5 fail even though three
    // would remain. Leading blanks are kept.
    const Case cases[] = {
        {"   ", 31, 1, ""},         {"Smith  ", 31, 1, "Smith"},
        {" a b ", 5, 1, " a b"},    {std::string(32, 'n'), 31, 0, std::string(32, 'n')},
        {"abc   ", 5, 0, "abc   "}, // the length counts before trimming
    };
    for (const Case& c : cases) {
        // The helper trims in place, so it works on a copy and the case's own text stays available
        // for the failure message.
        std::string text = c.text;
        EXPECT_EQ(CDeskHelpers::TrimTrailingBlanks(text, c.maximum), c.result)
            << '"' << c.text << '"';
        EXPECT_EQ(text, c.after);
    }
}

} // namespace
