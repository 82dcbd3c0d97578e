/*
 * Shifts the stored dates of three tables by one fixed number of days, in such a way that an
 * interrupted run can be continued. Run takes the journal lock, reloads the settings and calls
 * ShiftAll, which takes the day count from the journal or works it out from a ticket, then hands
 * the tables in list order to ShiftTable. There a record's fields are read, moved as texts in
 * memory, announced in the journal and only then written and flushed. The open journal descriptor
 * is the state shared by these steps, so OpenJournal must come before any read or write of the
 * journal.
 */
#include "CDateShift.h"

#include "CBEQUP.h"
#include "CBEqHist.h"
#include "CBTick.h"
#include "CSettingsFile.h"
#include "Clock.h"
#include "DeskPaths.h"
#include "Paths.h"
#include "SystemSettings.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono;

constexpr const char* kJournalName = "DATESHFT.JRN";
constexpr size_t kJournalBytes = 96;
// Must equal the number of entries in ShiftedTables; as a table number in the journal it means
// that all tables are done.
constexpr int kTableCount = 3;

// One table's work list. Dates before texts is also the order in which ShiftTable collects, checks
// and writes the values.
struct ShiftedTable
{
    CCBase& (*object)();
    std::vector<const char*> dates;
    std::vector<const char*> texts; // memo texts with date stamps
};

const std::vector<ShiftedTable>& ShiftedTables()
{
    // The journal stores a position in this list, so reordering entries would send a resumed run
    // to the wrong table.
    static const std::vector<ShiftedTable> tables = {
        {[]() -> CCBase& { return g_CBTick(); },
         {"DATE_IN", "DATE_OUT", "REVIEWDATE", "ESCDATE"},
         {"PROBLEM", "RESOLUTION"}},
        {[]() -> CCBase& { return g_CBEQUP(); },
         {"PURCHDATE", "WRNTEXPIRE", "LEASEEXPIR", "RENEWDATE", "LASTMAINT", "NEXTMAINT",
          "REPAIRDATE"},
         {}},
        {[]() -> CCBase& { return g_CBEqHist(); }, {"TRANDATE"}, {}},
    };
    return tables;
}

bool Digits(const std::string& text, size_t at, size_t n)
{
    // There is no bounds check here: callers make sure that at + n lies within the text.
    for (size_t i = at; i < at + n; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

int Number(const std::string& text, size_t at, size_t n)
{
    return std::atoi(text.substr(at, n).c_str());
}

// A valid calendar date moved by `days`, or nothing.
bool Moved(int y, int m, int d, long days, year_month_day& out)
{
    const year_month_day date {year {y}, month {static_cast<unsigned>(m)},
                               day {static_cast<unsigned>(d)}};
    // Without this test an impossible day such as 30 February would be converted to a day in March
    // and then shifted.
    if (!date.ok())
        return false;
    out = year_month_day {sys_days {date} + std::chrono::days {days}};
    return true;
}

// FNV-1a over the record's shifted fields, each with its length.
unsigned long long Check(const std::vector<std::string>& values)
{
    unsigned long long h = 1469598103934665603ULL;
    for (const std::string& v : values) {
        // The length prefix keeps field borders distinct: "ab","c" is hashed as 2:ab1:c, but
        // "a","bc" as 1:a2:bc.
        for (unsigned char c : std::to_string(v.size()) + ":" + v)
            h = (h ^ c) * 1099511628211ULL;
    }
    return h;
}

std::string JournalPath()
{
    return qv::os::ResolvePath(JoinPath(g_szDataDir, kJournalName)).string();
}

// A field's stored text without trailing blanks; a memo text whole.
std::string TrimmedText(DATA4* table, const char* name)
{
    FIELD4* field = d4field(table, name);
    // A field the table lacks reads as empty, which the shift functions leave unchanged.
    if (!field)
        return {};
    std::string text(f4type(field) == 'M'
                         ? f4memoView(field)
                         : std::string_view(f4ptr(field), static_cast<size_t>(f4len(field))));
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

bool FileFound(const CCBase& table)
{
    return qv::os::FindExisting(qv::os::HostPath(table.FilePath())).has_value();
}

} // namespace

CDateShift::CDateShift() = default;

CDateShift::~CDateShift()
{
    // Closing the descriptor also gives up the lock taken in OpenJournal.
    if (m_nJournal >= 0)
        ::close(m_nJournal);
}

int CDateShift::ShiftDateField(std::string& field, long days)
{
    if (field.size() != 8 || !Digits(field, 0, 8))
        return 0;
    year_month_day moved;
    if (!Moved(Number(field, 0, 4), Number(field, 4, 2), Number(field, 6, 2), days, moved))
        return 0;
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02u%02u", static_cast<int>(moved.year()),
                  static_cast<unsigned>(moved.month()), static_cast<unsigned>(moved.day()));
    // For example, "20240228" moved by 2 days becomes "20240301", as 2024 has a 29 February.
    field = text;
    return 1;
}

void CDateShift::ShiftDateStamps(std::string& text, long days)
{
    if (text.size() < 11)
        return;
    for (size_t p = 2; p < text.size(); ++p) {
        // p looks for the first slash, so the stamp begins two characters earlier; in "on
        // 12/31/2023 ok" p is 5 and start is 3.
        const size_t start = p - 2;
        if (text[p] != '/' || start + 11 > text.size() || text[start + 5] != '/')
            continue;
        if (!Digits(text, start, 2) || !Digits(text, start + 3, 2) || !Digits(text, start + 6, 4))
            continue;
        year_month_day moved;
        if (!Moved(Number(text, start + 6, 4), Number(text, start, 2), Number(text, start + 3, 2),
                   days, moved))
            continue;
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "%02u/%02u/%04d", static_cast<unsigned>(moved.month()),
                      static_cast<unsigned>(moved.day()), static_cast<int>(moved.year()));
        text.replace(start, 10, stamp, 10);
        // The replacement is as long as the stamp, so positions stay valid; the loop's increment
        // then continues just behind it.
        p = start + 9;
    }
}

bool CDateShift::WriteJournal(long days, int table, long record, unsigned long long check)
{
    char line[kJournalBytes];
    // The line has a fixed length padded with blanks, so a shorter entry leaves no digits of a
    // longer one behind.
    std::memset(line, ' ', sizeof line);
    const int n
        = std::snprintf(line, sizeof line, "QVDS %ld %d %ld %llu", days, table, record, check);
    // Replaces the terminating zero that snprintf put inside the line.
    line[n] = ' ';
    line[sizeof line - 1] = '\n';
    // One write of a few bytes at the start: a program that dies leaves the old line or the new.
    return ::pwrite(m_nJournal, line, sizeof line, 0) == static_cast<ssize_t>(sizeof line);
}

int CDateShift::ShiftTable(int table, long days, long fromRecord, unsigned long long pendingCheck)
{
    const ShiftedTable& spec = ShiftedTables()[static_cast<size_t>(table)];
    CCBase& object = spec.object();
    object.BuildPaths();
    // An absent table counts as done, so it does not hold up the others.
    if (!FileFound(object))
        return 1;
    if (!object.EnsureOpen())
        return 0;
    DATA4* d4 = object.Table();
    d4refresh(d4);
    const long count = d4recCountDo2(d4);
    // Record number order does not depend on the dates being changed, and it lets a resumed run
    // start at the journal's record.
    for (long rec = std::max(1L, fromRecord); rec <= count; ++rec) {
        if (d4go(d4, rec) != r4success)
            return 0;
        if (d4deleted(d4))
            continue;
        std::vector<std::string> before, after;
        for (const char* name : spec.dates) {
            std::string text = TrimmedText(d4, name);
            before.push_back(text);
            ShiftDateField(text, days);
            after.push_back(text);
        }
        for (const char* name : spec.texts) {
            std::string text = TrimmedText(d4, name);
            before.push_back(text);
            ShiftDateStamps(text, days);
            after.push_back(text);
        }
        // Nothing in this record could be moved, so neither the journal nor the table is touched.
        if (after == before)
            continue;
        // The record a dead run was about to write: when it holds the new values already, the
        // write went through.
        if (rec == fromRecord && Check(before) == pendingCheck)
            continue;
        // The journal must be written before the fields. With 10 days and a DATE_IN of 20240105 it
        // holds the check of 20240115: a resumed run that reads 20240115 skips the record, one
        // that still reads 20240105 shifts it.
        if (!WriteJournal(days, table, rec, Check(after)))
            return 0;
        size_t i = 0;
        for (const char* name : spec.dates)
            f4assign(d4field(d4, name), after[i++].c_str());
        for (const char* name : spec.texts) {
            const std::string& text = after[i++];
            f4memoAssignN(d4field(d4, name), text.data(), static_cast<unsigned>(text.size()));
        }
        // The journal has room for one record only, so this one must be written out before the
        // next pass overwrites its entry.
        if (d4flush(d4) != 0)
            return 0;
        d4unlock(d4);
    }
    object.Close();
    return 1;
}

int CDateShift::ShiftAll()
{
    long days = 0;
    int table = 0;
    long record = 1;
    unsigned long long check = 0;
    if (!OpenJournal())
        return 0;
    char line[kJournalBytes + 1] = {};
    const ssize_t read = ::pread(m_nJournal, line, kJournalBytes, 0);
    if (read < 0)
        return 0;
    if (read > 0) {
        // An unreadable journal stops the run, since records may already have been moved and
        // starting over would move them again.
        if (std::sscanf(line, "QVDS %ld %d %ld %llu", &days, &table, &record, &check) != 4)
            return 0;
    } else {
        // The newest ticket, by number, gives the days to today.
        CBTick& tickets = g_CBTick();
        tickets.BuildPaths();
        if (!FileFound(tickets) || !tickets.SelectTag("TNr")
            || d4bottom(tickets.Table()) != r4success)
            return 1;
        // Copied out before Close, while the table is still positioned on the ticket.
        const std::string dateIn = TrimmedText(tickets.Table(), "DATE_IN");
        tickets.Close();
        if (dateIn.size() != 8 || !Digits(dateIn, 0, 8))
            return 1;
        const std::tm now = qv::os::CurrentClock().LocalNow();
        const year_month_day today {year {now.tm_year + 1900},
                                    month {static_cast<unsigned>(now.tm_mon + 1)},
                                    day {static_cast<unsigned>(now.tm_mday)}};
        const year_month_day in {year {Number(dateIn, 0, 4)},
                                 month {static_cast<unsigned>(Number(dateIn, 4, 2))},
                                 day {static_cast<unsigned>(Number(dateIn, 6, 2))}};
        if (!in.ok())
            return 1;
        // Whole calendar days, signed: a ticket of 20240301 and a today of 20240311 give 10, and a
        // ticket dated after today gives a negative count.
        days = (sys_days {today} - sys_days {in}).count();
        if (days == 0)
            return 1;
        // The count must be on disk before any ticket changes, because once the newest ticket has
        // moved it can't be worked out again.
        if (!WriteJournal(days, 0, 1, 0) || ::fsync(m_nJournal) != 0)
            return 0;
    }
    // The journal's record and check apply only to the table it names. With table 1 and record 40,
    // table 0 is skipped, table 1 starts at record 40 and table 2 at record 1.
    for (; table < kTableCount; ++table, record = 1, check = 0) {
        if (!ShiftTable(table, days, record, check))
            return 0;
    }
    // Should the run end before the done flag is stored, the next one reads this entry, finds no
    // table left and moves nothing.
    return WriteJournal(days, kTableCount, 0, 0) ? 1 : 0;
}

bool CDateShift::OpenJournal()
{
    if (m_nJournal >= 0)
        return true;
    // Created with the umask's rights: when a run dies half-way, another user of the group may
    // be the one who finishes it.
    m_nJournal = ::open(JournalPath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // Held until this object goes: a second program starting now waits here.
    return m_nJournal >= 0 && ::flock(m_nJournal, LOCK_EX) == 0;
}

int CDateShift::Run()
{
    // The lock comes before the settings are read, so that the flag tested below can't be one from
    // before the wait.
    if (!OpenJournal())
        return 0;
    // A program that waited for another one finds the flag set by it.
    g_SettingsFile().Read();
    if (g_SystemSettings.bDatesShifted == 0 && !ShiftAll())
        return 0;
    g_SystemSettings.bDatesShifted = 1;
    // The flag is stored before the journal is removed. In the opposite order, a run that died in
    // between would leave neither, and a start on a later day would shift everything again.
    if (!g_SettingsFile().Write())
        return 0;
    ::unlink(JournalPath().c_str());
    return 1;
}
