// The mixin second base of the desk program's table classes and dialogs: shared utilities that
// any derived object can call, and that keep no state between calls. These are the members
// without a window (text stamps, the date-time parser, small text helpers, the technician
// password code); those that work on a window come with the shell.
#pragma once

#include "COleDateTime.h"

#include <cstddef>
#include <string>
#include <string_view>

class CDeskHelpers
{
public:
    CDeskHelpers() = default;
    virtual ~CDeskHelpers();

    // The stamp appended to problem and resolution texts, at the current local date and time:
    // an optional "\r\n", the technician id (left out when empty), the date ("%m/%d/%Y", or
    // "%d/%m/%Y" with international dates), the time ("%I:%M %p"), an optional "\r\n"; one blank
    // between the parts present. The flags are 1 to include.
    static std::string BuildStamp(std::string_view techId, int date, int time, int leadingNewLine,
                                  int trailingNewLine, bool internationalDates);

    // The current time "HHMM" and date "MMDDYYYY"; the number of characters written, or 0 (and
    // nothing written) when the buffer cannot hold them with their NUL.
    static int FormatNowHHMM(char* buffer, size_t size);
    static int FormatTodayMMDDYYYY(char* buffer, size_t size);
    template<size_t N> static int FormatNowHHMM(char (&buffer)[N])
    {
        return FormatNowHHMM(buffer, N);
    }
    template<size_t N> static int FormatTodayMMDDYYYY(char (&buffer)[N])
    {
        return FormatTodayMMDDYYYY(buffer, N);
    }

    // A stored or typed date and time as a date-time value. With isYearFirst 1 the date is
    // "YYYYMMDD"; otherwise "MM/DD/YYYY", "MM/DD/YY" (00-49 are 20xx) or "MMDDYYYY", day first
    // when internationalDates is on and forceMonthFirst is 0. Times are "HHMM", "HMM", "MM",
    // "M", or "HH:MM" with an optional " AM"/" PM". Null for an empty date, one that does not
    // begin with a digit or a year below 1000; invalid for parts that form no date or time.
    static COleDateTime ParseDateTime(std::string_view dateText, std::string_view timeText,
                                      int isYearFirst, int forceMonthFirst,
                                      bool internationalDates = false);

    // Prefixes zeros up to six characters ("42" becomes "000042"); a text of six characters or
    // more, or a buffer too small for the result, is left as it is.
    static void PadTicketNumber(char* buffer, size_t size);
    template<size_t N> static void PadTicketNumber(char (&buffer)[N])
    {
        PadTicketNumber(buffer, N);
    }

    // Removes trailing blanks and returns 1; a text longer than maxLength is left unchanged
    // and gives 0.
    static int TrimTrailingBlanks(std::string& text, size_t maxLength);

    // The technician password code, kept in the 20-character PW field: 19 capital letters, the
    // first 15 derived from the password salted with the technician id, the last four carrying
    // the security level (0 the most privileged, 9 the least) bound to the first 15.
    //
    // The 20-letter code of an id (its first four characters, trailing blanks ignored) and a
    // password; slow on purpose (a key derivation of about 50 ms). Throws std::runtime_error
    // when the derivation cannot run (memory exhausted), rather than give a weak code.
    static void EncodePassword(std::string_view id, std::string_view password, char (&code)[21]);
    // Writes the level into positions 15 to 18 and ends the code there; 1 when written, 0 (code
    // unchanged) for a level outside 0-9 or a code without its 15 letters.
    static int EncodeSecurityLevel(int level, char (&code)[21]);
    // The level a stored code carries: 9 for an empty code, -1 when the code carries none (it
    // was altered, or never given a level).
    static int DecodeSecurityLevel(std::string_view code);

    // The text of a status letter: kind 0 ticket, 1 user, 2 location statuses; empty for any
    // other kind, an empty letter or a letter the list lacks.
    static std::string GetStatusText(int kind, std::string_view letter);
    // The text of a priority letter; empty when the letter is empty or not listed.
    static std::string GetPriorityText(std::string_view letter);

    // The technician's work timer, kept in the profile block so that it outlives the program:
    // off, running for a ticket, or paused with the seconds of its closed intervals. Times are
    // the local clock in whole seconds. Without a loaded profile the timer is off.
    static int IsWorkTimerActive();
    static int IsWorkTimerPaused();
    static long GetWorkTimerStart(); // 0 while paused or off
    static long GetWorkTimerElapsed();
    static std::string GetWorkTimerTicket();
    // Starts (or resumes, when paused) the timer for the first six characters of the ticket
    // number; a timer that was not paused starts again from 0. 1.
    static int StartWorkTimer(std::string_view ticket);
    // Closes the running interval; 0 when no timer is active.
    static int PauseWorkTimer();
    static void StopWorkTimer();

    // 1 when the memo file of the record exists (kinds as MakeMemoFileName).
    static int MemoExists(int kind, std::string_view key);
};
