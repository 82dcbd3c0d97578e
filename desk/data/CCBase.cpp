/*
 * Gives the table classes one shared way to open, walk, search, read and write an engine table.
 * Many methods start with EnsureOpen, which opens the table on first use and selects the default
 * tag. Derived classes supply getCB and putCB to move fields between the engine's record and their
 * own buffer; appends and rewrites run a write function before the engine call that stores the
 * record. There is one current record and one selected tag, so a method that changes either
 * affects what runs next. Append and rewrite return 0 for success, while Open and DeleteRecord
 * return 1.
 */
#include "CCBase.h"

#include "CDeskHelpers.h"

#include "Clock.h"
#include "DataMessages.h"
#include "DeskPaths.h"
#include "EngineContext.h"
#include "KeyFind.h"
#include "Paths.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string_view>

namespace {

void TrimRight(char* text)
{
    size_t len = std::strlen(text);
    while (len > 0 && text[len - 1] == ' ')
        text[--len] = '\0';
}

// The number made of `count` digits at `text`, or -1 when one of them is not a digit.
int Digits(const char* text, int count)
{
    int value = 0;
    for (int i = 0; i < count; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

// Reads year, month and day of a "YYYYMMDD" text into `date`; false when the text is too
// short or not all digits.
bool SetFromDateText(COleDateTime& date, const char* text, int hour, int minute)
{
    if (std::strlen(text) < 8) {
        date.SetStatus(COleDateTime::invalid);
        return false;
    }
    // "20240315" gives 2024, 3 and 15; characters after the eighth are ignored.
    const int year = Digits(text, 4), month = Digits(text + 4, 2), day = Digits(text + 6, 2);
    if (year < 0 || month < 0 || day < 0) {
        date.SetStatus(COleDateTime::invalid);
        return false;
    }
    return date.SetDateTime(year, month, day, hour, minute, 0) == 0;
}

} // namespace

CCBase::CCBase()
{
    BuildPaths();
}

// The engine context owns the open table and closes it at its own end; the application closes
// every table through CloseTable before that.
CCBase::~CCBase() = default;

int CCBase::getCB(DATA4*)
{
    DataMessageBox("getCB run from CCBase class.");
    return 0;
}

void CCBase::putCB(DATA4*)
{
    DataMessageBox("putCB run from CCBase class.");
}

// Nothing is appended, so the result must not read as the engine's success (0).
int CCBase::AddRec()
{
    DataMessageBox("AddRec run from CCBase class.");
    return -1;
}

int CCBase::Update()
{
    DataMessageBox("Update run from CCBase class.");
    return -1;
}

void CCBase::BuildPaths()
{
    m_strTableDir = g_szTableDir;
    m_strTablePath = FolderWithSeparator(g_szTableDir) + m_strAlias;
    m_strFilePath = m_strTablePath + ".dbf";
}

int CCBase::Open(const std::string& alias)
{
    // An open table stays as it is, whatever alias is passed; Close must come first to open
    // another.
    if (m_nOpen)
        return 1;
    // The folder is taken afresh: the login sets it after the table objects are built.
    m_strTableDir = g_szTableDir;
    m_strTablePath = FolderWithSeparator(g_szTableDir) + alias;
    m_strFilePath = m_strTablePath + ".dbf";

    CODE4& c4 = g_Code4();
    const int errOpen = c4.errOpen;
    // A missing file is an expected outcome here, so the engine's own report of a failed open is
    // switched off for this one call and the earlier setting is then put back.
    c4.errOpen = 0;
    m_pTable = d4open(&c4, m_strTablePath.c_str());
    c4.errOpen = errOpen;
    // CodeBase functions refuse to work while an error code stands, so the code left by a failed
    // open is cleared for the tables that share this CODE4.
    error4set(&c4, 0);
    if (!m_pTable)
        return 0;
    m_pIndex = d4index(m_pTable, m_strTablePath.c_str());
    m_nOpen = 1;
    return 1;
}

std::string CCBase::HostFilePath() const
{
    return qv::os::ResolvePath(m_strFilePath).string();
}

int CCBase::EnsureOpen()
{
    if (m_nOpen)
        return 1;
    if (!Open(m_strAlias))
        return 0;
    // Reached only when the table was opened just now, so a tag chosen later is kept. SelectTag
    // calls back here only while m_nOpen is 0, so the two do not loop.
    return SelectTag(m_strDefaultTag.c_str());
}

int CCBase::SelectTag(const char* name)
{
    if (!m_nOpen && !EnsureOpen())
        return 0;
    if (!name || !*name) {
        d4tagSelect(m_pTable, nullptr);
        m_strCurrentTag.clear();
        return 1;
    }
    TAG4* tag = d4tag(m_pTable, name);
    // An unknown name gives a null tag, which selects record order. The result is still 1, and
    // only the empty m_strCurrentTag shows the difference.
    d4tagSelect(m_pTable, tag);
    if (tag)
        m_strCurrentTag = name;
    else
        m_strCurrentTag.clear();
    error4exitTest(&g_Code4());
    return 1;
}

int CCBase::Close()
{
    if (!m_nOpen)
        return 1;
    const int rc = d4close(m_pTable);
    // The engine lets go of the table even when its last write failed, so the handle is gone
    // either way; the result still tells the caller.
    m_pTable = nullptr;
    m_pIndex = nullptr;
    m_nOpen = 0;
    m_strCurrentTag.clear();
    return rc < 0 ? 0 : 1;
}

void CCBase::CloseTable()
{
    // Without this test Refresh would open a closed table only to close it again.
    if (!m_nOpen)
        return;
    Refresh();
    Close();
}

int CCBase::Create(const char* name, const FIELD4INFO* fields, const TAG4INFO* tags)
{
    // Tables are created with upper-case file names; they are opened in any case.
    std::string fileName = name ? name : "";
    for (char& c : fileName)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string path = FolderWithSeparator(m_strTableDir.c_str()) + fileName;

    CODE4& c4 = g_Code4();
    DATA4* table = d4create(&c4, path.c_str(), fields, nullptr);
    error4exitTest(&c4);
    if (!table)
        return 0;
    // The index is made in its own step on the new table, which is closed even when that fails;
    // success needs both.
    const bool indexed = i4create(table, nullptr, tags) != nullptr;
    error4exitTest(&c4);
    const bool closed = d4close(table) == 0;
    error4exitTest(&c4);
    return indexed && closed ? 1 : 0;
}

void CCBase::Refresh()
{
    if (EnsureOpen())
        d4refresh(m_pTable);
}

int CCBase::ScanMatching(int field, const std::function<bool(std::string_view)>& matches,
                         const std::function<void()>& found)
{
    if (!EnsureOpen())
        return 0;
    d4refresh(m_pTable);
    // Record order reads the file straight through, far faster than walking a tag.
    TAG4* tag = d4tagSelected(m_pTable);
    d4tagSelect(m_pTable, nullptr);
    FIELD4* chosen = d4fieldJ(m_pTable, static_cast<short>(field));
    // The raw field has no terminator, so its width bounds the view. The field number must exist
    // in the table, as its handle is used directly.
    const size_t width = static_cast<size_t>(f4len(chosen));
    for (int rc = d4top(m_pTable); rc == 0 && !d4eof(m_pTable); rc = d4skip(m_pTable, 1)) {
        if (d4deleted(m_pTable))
            continue;
        std::string_view stored(f4ptr(chosen), width);
        while (!stored.empty() && stored.back() == ' ')
            stored.remove_suffix(1);
        // The view points into the engine's record and holds only until the next skip. The found
        // callback runs with the table on the match and must leave it there, since the loop skips
        // on from the current record.
        if (matches(stored))
            found();
    }
    d4tagSelect(m_pTable, tag);
    return 1;
}

int CCBase::ReadRecord(long recNo)
{
    if (!EnsureOpen() || d4goLow(m_pTable, recNo, 0) != 0)
        return 0;
    return getCB(m_pTable);
}

int CCBase::GetRecCount()
{
    if (!EnsureOpen())
        return 0;
    // Records marked deleted are counted too, as they stay in the file until it is packed.
    return static_cast<int>(d4recCountDo2(m_pTable));
}

int CCBase::ReadNext(int next)
{
    if (!EnsureOpen())
        return -1;
    d4refresh(m_pTable);
    if (!StepToLive(next))
        return -1;
    getCB(m_pTable);
    return 0;
}

int CCBase::StepToLive(int next)
{
    // A zero next starts at the top. With the second of three records marked deleted, in record
    // order, the calls land on 1, then on 3, then return 0 at the end. The table must be open
    // already.
    int rc = next ? d4skip(m_pTable, 1) : d4top(m_pTable);
    while (rc == 0 && !d4eof(m_pTable) && d4deleted(m_pTable))
        rc = d4skip(m_pTable, 1);
    return rc == 0 && !d4eof(m_pTable);
}

int CCBase::DeleteRecord(long recNo)
{
    if (!EnsureOpen() || d4goLow(m_pTable, recNo, 0) != 0)
        return 0;
    d4delete(m_pTable);
    if (d4flush(m_pTable) != 0) {
        // The mark was not written (another program holds the record): the buffer forgets it,
        // so no later write deletes the record behind the caller's back.
        d4recall(m_pTable);
        // Drops the changed mark, or the engine would write the buffer at its next move.
        d4changed(m_pTable, 0);
        d4unlock(m_pTable);
        return 0;
    }
    d4unlock(m_pTable);
    return 1;
}

void CCBase::DeleteAt(long recNo)
{
    if (!EnsureOpen())
        return;
    d4flush(m_pTable);
    if (d4goLow(m_pTable, recNo, 0) == 0) {
        d4delete(m_pTable);
        d4flush(m_pTable);
    }
    d4unlock(m_pTable);
    error4exitTest(&g_Code4());
}

long CCBase::CurrentRecNo()
{
    return m_nOpen ? d4recNoLow(m_pTable) : 0;
}

void CCBase::ShowRecordNotFound()
{
    DataMessageBox("Record not found", qv::data::kBoxError);
}

int CCBase::AppendFromBuffer()
{
    return AppendWith([this](DATA4* table) { putCB(table); });
}

int CCBase::RewriteFromBuffer()
{
    return RewriteWith([this](DATA4* table) { putCB(table); });
}

int CCBase::AppendWith(const std::function<void(DATA4*)>& write)
{
    if (!EnsureOpen())
        return -1;
    d4appendStart(m_pTable, 0);
    // Blanking comes before write, so fields the callback leaves alone are stored empty rather
    // than with leftovers.
    d4blank(m_pTable);
    write(m_pTable);
    return AppendStarted();
}

int CCBase::RewriteWith(const std::function<void(DATA4*)>& write)
{
    if (!EnsureOpen())
        return -1;
    // Works on the current record, which the caller must have chosen. The unlock follows the flush
    // whatever its result, so a failed write does not skip it.
    write(m_pTable);
    const int rc = d4flush(m_pTable);
    d4unlock(m_pTable);
    error4exitTest(&g_Code4());
    return rc;
}

void CCBase::GetFieldText(DATA4* table, int n, size_t size, char* buffer)
{
    if (size == 0)
        return;
    buffer[0] = '\0';
    FIELD4* field = d4fieldJ(table, n);
    if (!field)
        return;
    const std::string_view text = f4memoView(field);
    size_t len = std::min(text.size(), size - 1);
    len = std::find(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(len), '\0')
        - text.begin();
    std::memcpy(buffer, text.data(), len);
    buffer[len] = '\0';
    TrimRight(buffer);
}

std::string_view CCBase::FieldView(DATA4* table, int n)
{
    return qv::data::FieldView(d4fieldJ(table, n));
}

std::string CCBase::GetFieldCString(DATA4* table, int n)
{
    return std::string(FieldView(table, n));
}

void CCBase::GetFieldString(DATA4* table, int n, char* buffer)
{
    buffer[0] = '\0';
    FIELD4* field = d4fieldJ(table, n);
    if (!field)
        return;
    // No size is passed, so the buffer must hold the field's full width plus one byte, even when
    // the trimmed text is short.
    std::memcpy(buffer, f4str(field), static_cast<size_t>(f4len(field)) + 1);
    TrimRight(buffer);
}

long CCBase::GetFieldLong(DATA4* table, int n)
{
    FIELD4* field = d4fieldJ(table, n);
    return field ? f4long(field) : 0;
}

long CCBase::GetFieldLongInto(DATA4* table, int n, long* out)
{
    const long value = GetFieldLong(table, n);
    if (out)
        *out = value;
    return value;
}

void CCBase::SetFieldText(DATA4* table, int n, const char* text)
{
    if (FIELD4* field = d4fieldJ(table, n))
        f4assign(field, text);
}

void CCBase::SetFieldCString(DATA4* table, int n, const std::string& text)
{
    if (FIELD4* field = d4fieldJ(table, n))
        f4assignN(field, text.data(), static_cast<unsigned>(text.size()));
}

void CCBase::SetFieldLong(DATA4* table, int n, long value)
{
    if (FIELD4* field = d4fieldJ(table, n))
        f4assignLong(field, value);
}

int CCBase::CompareField(const char* text, int n)
{
    // Does not open the table: a closed one counts as different. Otherwise 0 means equal, and a
    // null text equals a blank field.
    if (!m_nOpen)
        return 1;
    const std::string field = GetFieldCString(m_pTable, n);
    return std::strcmp(text ? text : "", field.c_str());
}

int CCBase::DateFromText(COleDateTime& date, const char* text)
{
    if (!text || !*text) {
        date.SetStatus(COleDateTime::invalid);
        return 0;
    }
    return SetFromDateText(date, text, 0, 0) ? 1 : 0;
}

int CCBase::DateTimeFromText(COleDateTime& date, const char* dateText, const char* timeText)
{
    if (!dateText || !*dateText || !timeText || !*timeText) {
        date.SetStatus(COleDateTime::invalid);
        return 0;
    }
    const int hour = std::strlen(timeText) < 4 ? -1 : Digits(timeText, 2);
    const int minute = hour < 0 ? -1 : Digits(timeText + 2, 2);
    if (hour < 0 || minute < 0) {
        date.SetStatus(COleDateTime::invalid);
        return 0;
    }
    return SetFromDateText(date, dateText, hour, minute) ? 1 : 0;
}

int CCBase::DateToText(const COleDateTime& date, char* buffer)
{
    // The buffer needs nine bytes. An invalid date becomes eight zeros here, where StoredDate
    // gives an empty text.
    if (date.GetStatus() != COleDateTime::valid)
        std::memcpy(buffer, "00000000", 9);
    else {
        char text[32]; // a valid date has four-digit years, so eight characters and the NUL
        std::snprintf(text, sizeof text, "%04d%02d%02d", date.GetYear(), date.GetMonth(),
                      date.GetDay());
        std::memcpy(buffer, text, 9);
    }
    return 1;
}

int CCBase::AppendWithoutBlank()
{
    if (!EnsureOpen())
        return -1;
    // There is no d4blank here, unlike in AppendWith, so a field that putCB does not set keeps
    // what the record held after d4appendStart.
    d4appendStart(m_pTable, 0);
    putCB(m_pTable);
    return AppendStarted();
}

int CCBase::AppendStarted()
{
    // A batch holds the table's locks itself until it ends.
    if (m_pBatch && m_pBatch->Active()) {
        const int rc = m_pBatch->Add();
        error4exitTest(&g_Code4());
        return rc;
    }
    const int rc = d4append(m_pTable);
    d4unlock(m_pTable);
    error4exitTest(&g_Code4());
    return rc;
}

int CCBase::AppendForBuild()
{
    return m_build == TableBuild::Supervisor ? AppendWithoutBlank() : AppendFromBuffer();
}

int CCBase::DeleteCurrent()
{
    if (!EnsureOpen())
        return 0;
    d4delete(m_pTable);
    const int rc = d4flush(m_pTable);
    d4unlock(m_pTable);
    error4exitTest(&g_Code4());
    return rc == 0 ? 1 : 0;
}

int CCBase::SeekExact(const std::string& key, int n)
{
    return EnsureOpen() ? qv::data::FindExactKey(m_pTable, key, n) : 0;
}

int CCBase::SeekExactIn(const char* tag, const std::string& key, int n)
{
    // The tag stays selected after the search, so later steps follow its order. SeekExact instead
    // uses the current tag and does not refresh.
    if (!SelectTag(tag))
        return 0;
    d4refresh(m_pTable);
    return qv::data::FindExactKey(m_pTable, key, n);
}

int CCBase::GoToRecord(long n, int force)
{
    if (!EnsureOpen())
        return 0;
    // Already there and not forced: the slots are not read again, so edits made in the buffer
    // survive. A forced call reloads them.
    if (!force && d4recNoLow(m_pTable) == n)
        return 1;
    // A record out of range is no engine error; a failed read is, and stays reported.
    if (d4goLow(m_pTable, n, 0) != 0)
        return 0;
    getCB(m_pTable);
    return 1;
}

std::string CCBase::StoredDate(const COleDateTime& date)
{
    if (date.GetStatus() != COleDateTime::valid)
        return {};
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d", date.GetYear(), date.GetMonth(),
                  date.GetDay());
    return text;
}

std::string CCBase::StoredTime(const COleDateTime& date)
{
    if (date.GetStatus() != COleDateTime::valid)
        return {};
    char text[16];
    // Five past nine becomes "0905", the four digits DateTimeFromText reads back; seconds are
    // dropped.
    std::snprintf(text, sizeof text, "%02d%02d", date.GetHour(), date.GetMinute());
    return text;
}

COleDateTime CCBase::LoadedDateTime(const std::string& dateText, const std::string& timeText)
{
    if (dateText.find_first_not_of(' ') == std::string::npos)
        return {};
    return CDeskHelpers::ParseDateTime(dateText, timeText, 1, 0);
}

COleDateTime CCBase::CurrentDateTime()
{
    const std::tm local = qv::os::CurrentClock().LocalNow();
    // A tm counts years from 1900 and months from 0, so 124 and 2 mean March 2024. Seconds are set
    // to zero.
    return COleDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                        local.tm_min, 0);
}

int CCBase::SaveByFlags(long n, int isNew, int changed, int deleted, long& recNo,
                        const std::function<void(DATA4*)>& write)
{
    // No flags means nothing to do, and a record both new and deleted has no stored row to remove,
    // so both count as success without opening the table.
    if ((!isNew && !changed && !deleted) || (isNew && deleted))
        return 1;
    if (!EnsureOpen())
        return 0;
    // Never rewrite or delete whichever record happens to be current.
    if (!isNew && d4goLow(m_pTable, n, 0) != 0)
        return 0;
    int ok;
    // Deletion wins over a change: with both flags set, write is not called.
    if (deleted)
        ok = DeleteCurrent();
    else
        ok = (isNew ? AppendWith(write) : RewriteWith(write)) == 0 ? 1 : 0;
    // After an append the table stands on the new record, so the caller gets its number.
    if (ok)
        recNo = d4recNoLow(m_pTable);
    return ok;
}

int CCBase::SaveByFlags(long n, int isNew, int changed, int deleted, long& recNo,
                        const std::function<void()>& fill)
{
    return SaveByFlags(n, isNew, changed, deleted, recNo,
                       std::function<void(DATA4*)>([&](DATA4* table) {
                           // The fill callback runs only when a record is really being written,
                           // after any move to record n. It must load the slots that putCB then
                           // copies out.
                           fill();
                           putCB(table);
                       }));
}
