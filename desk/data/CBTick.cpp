/*
 * Moves tickets between a CodeBase table and memory by two routes: the object's own buffer, filled
 * by getCB and written by putCB, and a caller's CTicketRecord, filled by LoadRecord and written
 * through SaveRecord. Both share one table position, so a call on one route can move the table
 * away from the ticket the other still holds. Walking and searching place the table first and then
 * fill the buffer; long texts may be read later from wherever the table then stands. The edit lock
 * works on its field directly, under a record lock. The archive class reuses this code with its
 * own alias, append and update.
 */
#include "CBTick.h"

#include "CBSync.h"
#include "EngineContext.h"
#include "DeskPaths.h"
#include "KeyFind.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

void TrimRight(std::string& text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
}

int YesFlag(const std::string& flags, size_t i)
{
    return i < flags.size() && (flags[i] == 'Y' || flags[i] == 'y') ? 1 : 0;
}

int OneFlag(const std::string& flags, size_t i)
{
    return i < flags.size() && flags[i] == '1' ? 1 : 0;
}

// A technician the counter table does not list as on line; when the list cannot be read the
// holder counts as on line, so a lock is never taken over on a guess.
bool IsOffline(const std::string& id)
{
    std::string list;
    if (g_CBSync().GetOnlineList(list, "\n") < 0)
        return false;
    std::istringstream lines(list);
    for (std::string line; std::getline(lines, line);) {
        // Trimming makes a listed "AB  " match the id "AB"; the id itself is not trimmed here.
        TrimRight(line);
        if (line == id)
            return false;
    }
    return true;
}

} // namespace

CBTick::CBTick(TableBuild build)
{
    m_strAlias = "CBTick";
    m_strDefaultTag = "TNr";
    m_build = build;
    BuildPaths();
}

void CBTick::ClearBuffer()
{
    for (std::string& text : m_fields)
        text.clear();
    nTimeSpent = nUDFI1 = 0;
    bDeleted = bProblemLoaded = bResolutionLoaded = 0;
    strProblem.clear();
    strResolution.clear();
    nRecNo = -1;
}

void CBTick::ReadField(DATA4* table, int n)
{
    // Assigned in place, so that a walk reuses each field's buffer from record to record.
    std::string_view text = FieldView(table, n);
    if (n == PROBLEM || n == RESOLUTION) {
        // The cut can fall inside a run of blanks, so the end is trimmed again: a 300-character
        // text with blanks at characters 236 to 240 is kept as 235 characters.
        text = text.substr(0, kShortMemo);
        while (!text.empty() && text.back() == ' ')
            text.remove_suffix(1);
    }
    m_fields[static_cast<size_t>(n - 1)].assign(text.data(), text.size());
}

// Returns the ticket's deleted mark, not a success code. Fields the table does not have stay
// empty, because the loop stops at the smaller of the table's count and 68.
int CBTick::getCB(DATA4* table)
{
    ClearBuffer();
    const int count = std::min(d4numFields(table), static_cast<int>(FieldCount));
    for (int n = 1; n <= count; ++n)
        ReadField(table, n);
    nTimeSpent = GetFieldLong(table, TIME_SPENT);
    nUDFI1 = GetFieldLong(table, UDFI1);
    if (Buffer(ESCFROM).empty())
        Buffer(ESCFROM) = "    ";
    bDeleted = d4deleted(table) ? 1 : 0;
    nRecNo = d4recNoLow(table);
    return bDeleted;
}

// Positions outside the table are skipped, for example field 65 in a table of 63 fields. A ticket
// read this way must not go back through putCB, which would write the unread fields as empty.
void CBTick::GetFields(DATA4* table, const std::vector<int>& fields)
{
    ClearBuffer();
    const int count = std::min(d4numFields(table), static_cast<int>(FieldCount));
    for (const int n : fields) {
        if (n < 1 || n > count)
            continue;
        if (n == PROBLEM || n == RESOLUTION) {
            // Read whole straight away; the buffer's short form is not needed.
            std::string& whole = n == PROBLEM ? strProblem : strResolution;
            const std::string_view text = FieldView(table, n);
            whole.assign(text.data(), text.size());
            (n == PROBLEM ? bProblemLoaded : bResolutionLoaded) = 1;
            continue;
        }
        ReadField(table, n);
        if (n == TIME_SPENT)
            nTimeSpent = GetFieldLong(table, TIME_SPENT);
        else if (n == UDFI1)
            nUDFI1 = GetFieldLong(table, UDFI1);
        else if (n == ESCFROM && Buffer(ESCFROM).empty())
            Buffer(ESCFROM) = "    ";
    }
    bDeleted = d4deleted(table) ? 1 : 0;
    nRecNo = d4recNoLow(table);
}

// Writes the buffer over the current record, so it must hold a complete ticket. The two numbers
// come from nTimeSpent and nUDFI1; changes to their texts in m_fields are ignored.
void CBTick::putCB(DATA4* table)
{
    // A ticket never escalated escalates from the time it came in.
    if (Buffer(ESCTIME).empty()) {
        Buffer(ESCDATE) = Buffer(DATE_IN);
        Buffer(ESCTIME) = Buffer(TIME_IN);
    }
    // Unset flag characters are written as blanks.
    for (char& c : Buffer(FLAGS))
        if (static_cast<unsigned char>(c) < 32)
            c = static_cast<char>(c + 32);
    const int count = std::min(d4numFields(table), static_cast<int>(FieldCount));
    for (int n = 1; n <= count; ++n) {
        // The slot holds at most 240 characters of a long text; writing it here would cut the
        // stored one.
        if (n == PROBLEM || n == RESOLUTION)
            continue;
        if (n == TIME_SPENT)
            SetFieldLong(table, n, nTimeSpent);
        else if (n == UDFI1)
            SetFieldLong(table, n, nUDFI1);
        else
            SetFieldCString(table, n, m_fields[static_cast<size_t>(n - 1)]);
    }
    // Only a loaded text is written, and then whole.
    if (bProblemLoaded)
        f4memoAssignN(d4fieldJ(table, PROBLEM), strProblem.data(),
                      static_cast<unsigned>(strProblem.size()));
    if (bResolutionLoaded)
        f4memoAssignN(d4fieldJ(table, RESOLUTION), strResolution.data(),
                      static_cast<unsigned>(strResolution.size()));
}

// Reads from the table's current record without checking nRecNo, so call it before the table moves
// off the buffered ticket. A text already loaded is kept, with edits made to it in memory. The
// result is 0 whether or not something was read.
int CBTick::LoadMemos(int problem, int resolution)
{
    if (!m_nOpen)
        return 0;
    if (problem && !bProblemLoaded) {
        const std::string_view text = FieldView(m_pTable, PROBLEM);
        strProblem.assign(text.data(), text.size());
        bProblemLoaded = 1;
    }
    if (resolution && !bResolutionLoaded) {
        const std::string_view text = FieldView(m_pTable, RESOLUTION);
        strResolution.assign(text.data(), text.size());
        bResolutionLoaded = 1;
    }
    return 0;
}

int CBTick::GetRecCount()
{
    Refresh();
    return m_nOpen ? static_cast<int>(d4recCountDo2(m_pTable)) : 0;
}

// At either end this returns before getCB, so the buffer keeps the ticket it had.
int CBTick::ReadOn(int direction, bool memos)
{
    if (!EnsureOpen())
        return -1;
    // The step also passes over deleted tickets: after a start at the bottom (4), a deleted last
    // ticket must be left backwards, since a step forward would run off the end.
    const int step = direction == 3 || direction == 4 ? -1 : 1;
    int rc = direction == 0 ? d4top(m_pTable)
        : direction == 4    ? d4bottom(m_pTable)
                            : d4skip(m_pTable, step);
    while (rc == 0 && !d4eof(m_pTable) && !d4bof(m_pTable) && d4deleted(m_pTable))
        rc = d4skip(m_pTable, step);
    if (rc != 0 || d4eof(m_pTable) || d4bof(m_pTable))
        return -1;
    getCB(m_pTable);
    if (memos)
        LoadMemos(1, 1);
    return 0;
}

int CBTick::ReadDir(int direction)
{
    Refresh();
    return ReadOn(direction, false);
}

int CBTick::ReadForReport(int direction)
{
    // The supervisor's archive run knows only these four directions.
    if (m_build == TableBuild::Supervisor && direction != 0 && direction != 1 && direction != 3
        && direction != 4)
        return -1;
    return ReadOn(direction, true);
}

long CBTick::GetRecNo()
{
    return m_nOpen ? d4recNoLow(m_pTable) : -1;
}

// Fills r straight from the table and leaves the buffer alone, but the table stays on record n
// afterwards. RSPNDTECH, RSPNDDATE and RSPNDTIME are not carried in the record.
int CBTick::LoadRecord(long n, CTicketRecord& r)
{
    if (!EnsureOpen() || d4goLow(m_pTable, n, 0) != 0)
        return 0;
    DATA4* t = m_pTable;
    auto text = [&](Field f) { return GetFieldCString(t, f); };
    auto when = [&](Field date, Field time) { return LoadedDateTime(text(date), text(time)); };
    r.strTicketNr = text(TICKETNR);
    r.strTicketSub = text(TICKETSUB);
    r.strTakenBy = text(TAKEN_BY);
    r.dtIn = when(DATE_IN, TIME_IN);
    r.strAssignTo = text(ASSIGN_TO);
    r.strAssignTo2 = text(ASSIGN_TO2);
    r.strResolvedBy = text(RESOLVEDBY);
    r.dtOut = when(DATE_OUT, TIME_OUT);
    r.strPriority = text(PRIORITY);
    r.strStatus = text(STATUS);
    r.dtReview = when(REVIEWDATE, REVIEWTIME);
    r.strUserNumber = text(USERNUMBER);
    r.strUserName = text(USER_NAME);
    r.strLocation = text(LOCATION);
    r.strCompName = text(COMP_NAME);
    r.strCategory = text(CATEGORY);
    r.strProduct = text(PRODUCT);
    r.strSymptom = text(SYMPTOM);
    r.strResCode = text(RES_CODE);
    r.strProblem = text(PROBLEM);
    r.strResolution = text(RESOLUTION);
    r.nTimeSpent = GetFieldLong(t, TIME_SPENT);
    r.udf.ReadFields(t, UDFS1);
    r.nUDFI1 = GetFieldLong(t, UDFI1);
    r.strEquipNr = text(EQUIPNR);
    r.strEquipType = text(EQUIPTYPE);
    r.strCmpntType = text(CMPNTTYPE);
    r.strCmpntID = text(CMPNTID);
    r.strCmpntDesc = text(CMPNTDESC);
    r.strCmpntSerNo = text(CMPNTSERNO);
    r.strDepartment = text(DEPARTMENT);
    r.strAttachA = text(ATTACHA);
    r.strAttachB = text(ATTACHB);
    r.strAttachC = text(ATTACHC);
    r.strXferFrom = text(XFERFROM);
    r.strEscFrom = text(ESCFROM);
    r.dtEsc = when(ESCDATE, ESCTIME);
    // The text "Y0N10NN" gives nFlags 1, 48, 0, 1, 0, 0, 0: the second entry is the character's
    // code, the others are 0 or 1.
    const std::string flags = text(FLAGS);
    r.nFlags[0] = YesFlag(flags, 0);
    r.nFlags[1] = flags.size() > 1 ? static_cast<unsigned char>(flags[1]) : 0;
    r.nFlags[2] = YesFlag(flags, 2);
    r.nFlags[3] = OneFlag(flags, 3);
    r.nFlags[4] = OneFlag(flags, 4);
    r.nFlags[5] = YesFlag(flags, 5);
    r.nFlags[6] = YesFlag(flags, 6);
    r.strRecurFreq = text(RECURFREQ);
    r.strReferTo = text(REFERTO);
    r.strCkdOutBy = text(CKDOUTBY);
    r.dtCkdOut = when(CKDOUTDT, CHDOUTTM);
    r.strProjID = text(PROJID);
    r.strProjSub = text(PROJSUB);
    r.strProjDesc = text(PROJDESC);
    // A table may end before these two fields, so its count is checked first; with 63 fields both
    // texts come back empty.
    r.strRecType = d4numFields(t) >= RECTYPE ? text(RECTYPE) : std::string();
    r.strEditBy = d4numFields(t) >= EDITBY ? text(EDITBY) : std::string();
    r.bNew = r.bChanged = 0;
    r.bDeleted = d4deleted(t) ? 1 : 0;
    r.nRecNo = d4recNoLow(t);
    return 1;
}

// Writes into the record the table stands on; moving, locking and flushing are left to the caller.
void CBTick::WriteRecord(const CTicketRecord& r)
{
    DATA4* t = m_pTable;
    auto put = [&](Field f, const std::string& text) { SetFieldCString(t, f, text); };
    auto when = [&](Field date, Field time, const COleDateTime& value) {
        put(date, StoredDate(value));
        put(time, StoredTime(value));
    };
    auto memo = [&](Field f, const std::string& text) {
        f4memoAssignN(d4fieldJ(t, f), text.data(), static_cast<unsigned>(text.size()));
    };
    put(TICKETNR, r.strTicketNr);
    put(TICKETSUB, r.strTicketSub);
    put(TAKEN_BY, r.strTakenBy);
    when(DATE_IN, TIME_IN, r.dtIn);
    put(ASSIGN_TO, r.strAssignTo);
    put(ASSIGN_TO2, r.strAssignTo2);
    put(RESOLVEDBY, r.strResolvedBy);
    when(DATE_OUT, TIME_OUT, r.dtOut);
    put(PRIORITY, r.strPriority);
    put(STATUS, r.strStatus);
    when(REVIEWDATE, REVIEWTIME, r.dtReview);
    put(USERNUMBER, r.strUserNumber);
    put(USER_NAME, r.strUserName);
    put(LOCATION, r.strLocation);
    put(COMP_NAME, r.strCompName);
    put(CATEGORY, r.strCategory);
    put(PRODUCT, r.strProduct);
    put(SYMPTOM, r.strSymptom);
    put(RES_CODE, r.strResCode);
    memo(PROBLEM, r.strProblem);
    memo(RESOLUTION, r.strResolution);
    SetFieldLong(t, TIME_SPENT, r.nTimeSpent);
    r.udf.WriteFields(t, UDFS1);
    SetFieldLong(t, UDFI1, r.nUDFI1);
    put(EQUIPNR, r.strEquipNr);
    put(EQUIPTYPE, r.strEquipType);
    put(CMPNTTYPE, r.strCmpntType);
    put(CMPNTID, r.strCmpntID);
    put(CMPNTDESC, r.strCmpntDesc);
    put(CMPNTSERNO, r.strCmpntSerNo);
    put(DEPARTMENT, r.strDepartment);
    put(ATTACHA, r.strAttachA);
    put(ATTACHB, r.strAttachB);
    put(ATTACHC, r.strAttachC);
    put(XFERFROM, r.strXferFrom);
    put(ESCFROM, r.strEscFrom);
    when(ESCDATE, ESCTIME, r.dtEsc);
    const int* f = r.nFlags;
    // Seven characters in the positions LoadRecord reads: with entries 0 and 3 set and the rest 0
    // the text is "Y0N10NN".
    std::string flags;
    flags += f[0] ? 'Y' : 'N';
    flags += '0';
    flags += f[2] ? 'Y' : 'N';
    flags += f[3] ? '1' : '0';
    flags += f[4] ? '1' : '0';
    flags += f[5] ? 'Y' : 'N';
    flags += f[6] ? 'Y' : 'N';
    put(FLAGS, flags);
    put(RECURFREQ, r.strRecurFreq);
    put(REFERTO, r.strReferTo);
    put(CKDOUTBY, r.strCkdOutBy);
    when(CKDOUTDT, CHDOUTTM, r.dtCkdOut);
    put(PROJID, r.strProjID);
    put(PROJSUB, r.strProjSub);
    put(PROJDESC, r.strProjDesc);
    if (d4numFields(t) >= EDITBY) {
        put(RECTYPE, r.strRecType);
        put(EDITBY, r.strEditBy);
    }
}

int CBTick::SaveRecord(long n, CTicketRecord& record)
{
    return SaveByFlags(n, record.bNew, record.bChanged, record.bDeleted, record.nRecNo,
                       std::function<void(DATA4*)>([&](DATA4*) { WriteRecord(record); }));
}

// An empty result can mean a free ticket, an unreachable record or a table without the field.
std::string CBTick::GetEditBy(long n)
{
    Refresh();
    if (!m_nOpen || d4goLow(m_pTable, n, 0) != 0 || d4numFields(m_pTable) < EDITBY)
        return {};
    return GetFieldCString(m_pTable, EDITBY);
}

// The holder text receives the previous holder even when the lock is then taken. It is left
// untouched when the record could not be locked or the table lacks the field.
int CBTick::SetEditBy(long n, const std::string& id, std::string* holder)
{
    if (!EnsureOpen() || d4numFields(m_pTable) < EDITBY)
        return 0;
    // Read and write under the record lock, so two programs never both take the ticket.
    if (d4goLow(m_pTable, n, 1) != 0) {
        d4unlock(m_pTable);
        // The error code is cleared so that this failure does not make later CodeBase calls fail.
        error4set(&g_Code4(), 0);
        return 0;
    }
    const std::string current = GetFieldCString(m_pTable, EDITBY);
    if (holder)
        *holder = current;
    // An empty id skips this test and releases the lock whoever holds it. With id "AB" and holder
    // "CD" the call is refused while "CD" is listed on line, and goes on once it is not.
    if (!id.empty() && !current.empty() && current != id && !IsOffline(current)) {
        d4unlock(m_pTable);
        return 0;
    }
    SetFieldCString(m_pTable, EDITBY, id);
    // Flushed before unlocking, so that the next program to lock the record reads the new holder.
    const int rc = d4flush(m_pTable);
    d4unlock(m_pTable);
    error4exitTest(&g_Code4());
    return rc == 0 ? 1 : 0;
}

int CBTick::FindNumber(const std::string& number)
{
    if (!SelectTag("TNr"))
        return 0;
    Refresh();
    if (d4top(m_pTable) != 0 || d4eof(m_pTable))
        return 0;
    return SeekExact(number.substr(0, 9), TICKETNR);
}

// A record that cannot be reached counts as deleted.
int CBTick::IsDeleted(long n)
{
    if (!EnsureOpen() || d4goLow(m_pTable, n, 0) != 0) {
        error4set(&g_Code4(), 0);
        return 1;
    }
    return d4deleted(m_pTable) ? 1 : 0;
}

int CBTick::HasCurrentLayout()
{
    if (!EnsureOpen())
        return 0;
    // Worked out before CloseTable, since the field count needs the open table.
    const int current = d4numFields(m_pTable) >= FieldCount ? 1 : 0;
    CloseTable();
    return current;
}

int CBTick::IsCurrentFormat()
{
    if (!EnsureOpen())
        return 0;
    return d4numFields(m_pTable) >= FieldCount ? 1 : 0;
}

// The number travels to SeekKey through the buffer. On a miss getCB does not run, so the buffer
// then holds the sought number beside its earlier fields.
int CBTick::FindTicket(const std::string& number, int show)
{
    Refresh();
    SelectTag("TNr");
    Buffer(TICKETNR) = number.substr(0, 6);
    const int found = SeekKey(0) == 0;
    if (!found && show == 1)
        ShowRecordNotFound();
    SelectTag("TLoc");
    return found ? 1 : 0;
}

// The buffer's number is the key on each call, so it must be unchanged when a search is continued.
int CBTick::SeekKey(int next)
{
    if (!EnsureOpen())
        return -1;
    Refresh();
    const int rc = qv::data::SeekExactKey(m_pTable, Buffer(TICKETNR), TICKETNR, next);
    error4exitTest(&g_Code4());
    if (rc != 0)
        return -1;
    getCB(m_pTable);
    return 0;
}

// "42" becomes "000042", and "12A" becomes "000012" because strtol stops at the first non-digit.
// Text without a leading number gives "000000"; more than six digits are kept in full.
void CBTick::PadTicketNumber(std::string& text)
{
    char padded[32];
    std::snprintf(padded, sizeof padded, "%06ld", std::strtol(text.c_str(), nullptr, 10));
    text = padded;
}

const std::string& CBTick::GetTableFolder()
{
    m_strTableFolder = g_szTableDir;
    return m_strTableFolder;
}

int CBTick::ReadKeyFields(int next)
{
    if (!EnsureOpen())
        return -1;
    Refresh();
    if (!StepToLive(next))
        return -1;
    ClearBuffer();
    Buffer(TICKETNR) = GetFieldCString(m_pTable, TICKETNR);
    Buffer(USER_NAME) = GetFieldCString(m_pTable, USER_NAME);
    Buffer(LOCATION) = GetFieldCString(m_pTable, LOCATION);
    nRecNo = d4recNoLow(m_pTable);
    return 0;
}

CBArch::CBArch(TableBuild build)
    : CBTick(build)
{
    m_strAlias = "CBArch";
    // The supervisor's archive run reads the archive in ticket-number order.
    m_strDefaultTag = build == TableBuild::Supervisor ? "TNr" : "";
    // The base constructor has already run BuildPaths under the alias CBTick, so it runs again
    // once the archive's alias is set.
    BuildPaths();
}

// The supervisor's append returns without a refresh. On the desk path rc is taken first, so the
// result reports the append.
int CBArch::AddRec()
{
    if (m_build == TableBuild::Supervisor)
        return AppendWithoutBlank();
    const int rc = AppendFromBuffer();
    Refresh();
    return rc;
}

int CBArch::Update()
{
    // The change is flushed before the refresh, which would otherwise drop it.
    const int rc = RewriteFromBuffer();
    Refresh();
    return rc;
}

// One table object, built on first use and shared by its callers: reading a ticket through it
// replaces the one another caller had in the buffer.
CBTick& g_CBTick()
{
    static CBTick table;
    return table;
}

CBArch& g_CBArch()
{
    static CBArch table;
    return table;
}
