/*
 * Formats the current date and time, parses stored or typed dates and times, and tidies short
 * texts. The parser reads its fields through two bounds-checked helpers, so short input yields
 * zeros or NULs instead of a read past the end, and leaves the check of the assembled parts to
 * COleDateTime. The buffer formatters share one copy routine that writes the whole text or
 * nothing.
 */
#include "CDeskHelpers.h"

#include "Clock.h"
#include "DateKeys.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

char At(std::string_view text, size_t pos)
{
    return pos < text.size() ? text[pos] : '\0';
}

// The number at the start of up to `count` characters from `pos`: leading blanks, then digits
// as far as they go ("5/" reads 5, "/2" reads 0).
int NumberAt(std::string_view text, size_t pos, size_t count)
{
    // A position past the end gives an empty field, since substr would throw there.
    const std::string_view field
        = pos < text.size() ? text.substr(pos, count) : std::string_view {};
    size_t i = 0;
    while (i < field.size() && field[i] == ' ')
        ++i;
    int value = 0;
    for (; i < field.size() && std::isdigit(static_cast<unsigned char>(field[i])); ++i)
        value = value * 10 + (field[i] - '0');
    return value;
}

// Copies the text with its NUL when the buffer holds both; the characters written, else 0.
int CopyOut(char* buffer, size_t size, const std::string& text)
{
    if (!buffer || text.size() + 1 > size)
        return 0;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<int>(text.size());
}

} // namespace

CDeskHelpers::~CDeskHelpers() = default;

std::string CDeskHelpers::BuildStamp(std::string_view techId, int date, int time,
                                     int leadingNewLine, int trailingNewLine,
                                     bool internationalDates)
{
    // Read once, so that date and time cannot fall on two sides of midnight.
    const std::tm now = qv::os::CurrentClock().LocalNow();
    std::string stamp;
    if (leadingNewLine == 1)
        stamp += "\r\n";
    if (!techId.empty()) {
        stamp += techId;
        if (date == 1 || time == 1)
            stamp += ' ';
    }
    char text[40];
    if (date == 1) {
        const int first = internationalDates ? now.tm_mday : now.tm_mon + 1;
        const int second = internationalDates ? now.tm_mon + 1 : now.tm_mday;
        std::snprintf(text, sizeof text, "%02d/%02d/%04d", first, second, now.tm_year + 1900);
        stamp += text;
        if (time == 1)
            stamp += ' ';
    }
    if (time == 1) {
        // The 12-hour clock in English whatever the locale.
        const int hour = now.tm_hour % 12 == 0 ? 12 : now.tm_hour % 12;
        std::snprintf(text, sizeof text, "%02d:%02d %s", hour, now.tm_min,
                      now.tm_hour < 12 ? "AM" : "PM");
        stamp += text;
    }
    if (trailingNewLine == 1)
        stamp += "\r\n";
    return stamp;
}

int CDeskHelpers::FormatNowHHMM(char* buffer, size_t size)
{
    return CopyOut(buffer, size, CurrentTimeHHMM());
}

int CDeskHelpers::FormatTodayMMDDYYYY(char* buffer, size_t size)
{
    return CopyOut(buffer, size, CurrentDateMMDDYYYY());
}

COleDateTime CDeskHelpers::ParseDateTime(std::string_view dateText, std::string_view timeText,
                                         int isYearFirst, int forceMonthFirst,
                                         bool internationalDates)
{
    COleDateTime result;
    if (dateText.empty() || !std::isdigit(static_cast<unsigned char>(dateText[0])))
        return result;

    int year, month, day;
    if (isYearFirst == 1) {
        year = NumberAt(dateText, 0, 4);
        month = NumberAt(dateText, 4, 2);
        day = NumberAt(dateText, 6, 2);
    } else {
        // Two characters, an optional "/", two characters, then the year: a one-digit month
        // or day keeps its "/" inside its two-character field.
        const int first = NumberAt(dateText, 0, 2);
        // In "3/15/2024" the first field is "3/" and position 2 already holds the 1; in "12/31/49"
        // the slash at 2 is skipped.
        size_t pos = At(dateText, 2) == '/' ? 3 : 2;
        const int second = NumberAt(dateText, pos, 2);
        pos += 2;
        // Without a slash here the year starts at once: "03152024", or "3/5/2024", whose second
        // field "5/" has taken the slash.
        if (At(dateText, pos) != '/') {
            year = NumberAt(dateText, pos, 4);
        } else if (dateText.size() == 8) {
            const char lead = At(dateText, pos + 1);
            std::string full = lead >= '0' && lead <= '4' ? "20" : "19";
            full += dateText.substr(pos + 1, 2);
            year = NumberAt(full, 0, 4);
        } else {
            year = NumberAt(dateText, pos + 1, 4);
        }
        const bool dayFirst = internationalDates && forceMonthFirst == 0;
        month = dayFirst ? second : first;
        day = dayFirst ? first : second;
    }

    std::string_view time = timeText;
    bool afternoon = false;
    if (time.size() > 5) {
        // The marker is looked for at position 6, behind "HH:MM" and one blank; then the text is
        // cut to its five time characters.
        afternoon = time.size() >= 8 && (time[6] == 'P' || time[6] == 'p');
        time = time.substr(0, 5);
    }
    int hour = 0, minute = 0;
    // The length alone selects the layout: "45" is 00:45, "930" is 09:30 and "1430" is 14:30. An
    // empty time stays midnight.
    switch (time.size()) {
    case 1:
    case 2:
        minute = NumberAt(time, 0, 2);
        break;
    case 3:
        hour = NumberAt(time, 0, 1);
        minute = NumberAt(time, 1, 2);
        break;
    case 4:
        hour = NumberAt(time, 0, 2);
        minute = NumberAt(time, 2, 2);
        break;
    case 5:
        hour = NumberAt(time, 0, 2);
        minute = NumberAt(time, 3, 2);
        // "02:30 PM" becomes 14:30, "12:30 PM" stays 12:30 and "12:05 AM" becomes 00:05.
        if (afternoon && hour < 12)
            hour += 12;
        else if (!afternoon && hour == 12)
            hour = 0;
        break;
    default:
        break;
    }

    // A year below 1000 leaves the result null; past this test, wrong parts such as month 13 make
    // it invalid instead.
    if (year >= 1000)
        result.SetDateTime(year, month, day, hour, minute, 0);
    return result;
}

void CDeskHelpers::PadTicketNumber(char* buffer, size_t size)
{
    if (!buffer)
        return;
    // A buffer without a NUL gives its full size as length, which the next test turns away.
    const size_t length = strnlen(buffer, size);
    if (length >= 6 || size < 7)
        return;
    // The ranges overlap, hence memmove; the extra byte carries the NUL. "42" moves up four
    // places, and four zeros fill the gap.
    std::memmove(buffer + (6 - length), buffer, length + 1);
    std::memset(buffer, '0', 6 - length);
}

int CDeskHelpers::TrimTrailingBlanks(std::string& text, size_t maxLength)
{
    // The blanks count here: "AB  " fails a limit of 3 although "AB" would fit.
    if (text.size() > maxLength)
        return 0;
    // For a text of blanks only the search gives npos, and npos + 1 wraps to 0, so everything is
    // erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return 1;
}
