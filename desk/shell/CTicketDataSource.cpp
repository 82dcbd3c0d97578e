/*
 * Serves the tickets of a view to the grid as a Qt table model that reads its records lazily.
 * LoadRows lists only record numbers; a row's fields are read in groups by LoadRowItem when a
 * cell, tip, colour or sort first needs them, and the finished cell texts are kept in the row.
 * SetView and LoadColumns must come before the rows are used, because the columns decide which
 * groups are read. Grid rows and tickets are different counts when the view shows problem lines,
 * and RowAt converts between them. Sorting moves the rows together with what they have cached.
 */
#include "CTicketDataSource.h"

#include "CBLoc.h"
#include "CBTech.h"
#include "CBTick.h"
#include "CBUser.h"
#include "CLocationCache.h"
#include "CQvdeskView.h"
#include "CTicketFilter.h"
#include "CUserCache.h"
#include "Clock.h"
#include "Cp1252.h"
#include "DateKeys.h"
#include "FieldCaptions.h"
#include "FieldCatalog.h"
#include "MessageBox.h"
#include "SystemSettings.h"

#include <QColor>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <numeric>

namespace {

constexpr int kStatusCatalogIndex = 12; // the ticket Status entry
// Keeps bits 0 to 27. LoadRowItem and SortGroups strip the top four bits before they ask for a
// read.
constexpr uint32_t kLowGroups = 0x0FFFFFFF;
// The whole problem and resolution texts are read only for printing.
constexpr uint32_t kWholeTexts = kGroupProblem | kGroupResolution;

enum ListKind { kPriorities, kTicketStatuses, kUserStatuses, kLocationStatuses };

// The result is cut at 255 characters. The arguments go through C varargs, so a std::string has to
// be passed as its c_str().
std::string Format(const char* format, auto... args)
{
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}

// Null means that the code is 0 or not in the list, and callers must test for it. A status list
// ends at its first zero letter or after 52 entries, whichever comes first.
const char* ListDescription(ListKind kind, char code)
{
    if (code == 0)
        return nullptr;
    if (kind == kPriorities) {
        for (const PriorityRecord& p : g_SystemSettings.aPriorities)
            if (p.cCode == code)
                return p.szDescription;
        return nullptr;
    }
    const StatusListEntry* list = kind == kTicketStatuses ? g_SystemSettings.aTicketStatuses
        : kind == kUserStatuses                           ? g_SystemSettings.aUserStatuses
                                                          : g_SystemSettings.aLocationStatuses;
    for (int i = 0; i < 52 && list[i].cLetter; ++i)
        if (list[i].cLetter == code)
            return list[i].szDescription;
    return nullptr;
}

// Tells which view columns hold a one-letter code and which list explains it. On false, kind is
// left unset and must not be read.
bool CodedColumn(int viewColumn, ListKind& kind)
{
    switch (viewColumn) {
    case 4:
    case 46:
    case 108:
        kind = kPriorities;
        return true;
    case 5:
        kind = kTicketStatuses;
        return true;
    case 45:
        kind = kUserStatuses;
        return true;
    case 109:
        kind = kLocationStatuses;
        return true;
    default:
        return false;
    }
}

// Bit 1 of flags shows the code and bit 2 its description. With flags 3, a code O described as
// "Open" gives "O  Open"; with neither bit the text is empty even though a code exists. Bit 4 is
// not used here: it asks data() for a mark.
std::string CodedText(ListKind kind, const char* value, int flags)
{
    std::string out;
    const char code = value ? value[0] : 0;
    if (code == 0)
        return out;
    if (flags & 1) {
        out += code;
        out += "  ";
    }
    if (flags & 2)
        if (const char* description = ListDescription(kind, code))
            out += description;
    return out;
}

// Reads exactly count leading digits and ignores what follows them. Text that is too short leaves
// value as it was, while a wrong character leaves the digits read before it.
bool ParseDigits(std::string_view text, size_t count, int& value)
{
    if (text.size() < count)
        return false;
    value = 0;
    for (size_t i = 0; i < count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// Minutes since 1970 of a stored local date and time, read as they are written.
bool StampMinutes(std::string_view date, std::string_view time, long long& minutes)
{
    int y = 0, m = 0, d = 0, hh = 0, mm = 0;
    // The order of the tests matters: substr(4) throws on text shorter than four characters, and
    // the first test has ruled that out. The time below relies on the same short circuit.
    if (!ParseDigits(date, 4, y) || !ParseDigits(date.substr(4), 2, m)
        || !ParseDigits(date.substr(6), 2, d))
        return false;
    // The calendar check turns down dates whose digits are fine but which do not exist, such as
    // 20230230.
    const std::chrono::year_month_day ymd {std::chrono::year(y), std::chrono::month(m),
                                           std::chrono::day(d)};
    if (!ymd.ok())
        return false;
    // An empty or blank time is accepted and counts as midnight; a time that is present must be
    // valid up to 2359.
    if (!time.empty() && time.find_first_not_of(' ') != std::string_view::npos
        && (!ParseDigits(time, 2, hh) || !ParseDigits(time.substr(2), 2, mm) || hh > 23 || mm > 59))
        return false;
    // Days since 1970 times 1440, plus the time of day: 19700102 with 0130 gives 1440 + 60 + 30 =
    // 1530.
    minutes = static_cast<long long>(std::chrono::sys_days(ymd).time_since_epoch().count()) * 1440
        + hh * 60 + mm;
    return true;
}

bool IsBlank(const char* text)
{
    return text[std::strspn(text, " ")] == 0;
}

// The low byte is red and the third byte blue, so 0x000000FF is pure red.
QColor FromColorRef(uint32_t c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Small round marks for the icon columns: priorities by the bar colours, statuses open, closed
// and other.
QIcon MarkIcon(QColor colour)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(colour.darker(150));
    painter.setBrush(colour);
    painter.drawEllipse(1, 1, 10, 10);
    return QIcon(pixmap);
}

// Index of a mark: priorities 1-5 at 0-4, then statuses open, closed and other.
int MarkIndex(int column, char code)
{
    // A priority outside 1 to 5 gives -1, for which data() draws no mark. A status has no such
    // case: a blank or unknown one falls to index 7.
    if (column == 4)
        return code >= '1' && code <= '5' ? code - '1' : -1;
    return code == 'O' ? 5 : code == 'C' ? 6 : 7;
}

// FLAGS characters 4 and 5: bookmarked and not yet viewed.
bool IsBookmarked(const TicketRowData& d)
{
    // The length is tested first because a short FLAGS value ends before these characters.
    return std::strlen(d.szFlags) > 3 && d.szFlags[3] == '1';
}
bool IsNotViewed(const TicketRowData& d)
{
    return std::strlen(d.szFlags) > 4 && d.szFlags[4] == '1';
}

} // namespace

// Fails when either stamp is unreadable or the end lies before the start, and then leaves minutes
// untouched, which lets callers preset a fallback. Both stamps are taken as plain local times,
// with no correction for a daylight saving change between them.
bool MinutesBetween(std::string_view dateFrom, std::string_view timeFrom, std::string_view dateTo,
                    std::string_view timeTo, long& minutes)
{
    long long from = 0, to = 0;
    if (!StampMinutes(dateFrom, timeFrom, from) || !StampMinutes(dateTo, timeTo, to) || to < from)
        return false;
    minutes = static_cast<long>(to - from);
    return true;
}

// Gives the present time in the layout of the stored fields, YYYYMMDD and HHMM, so that it can
// stand in for a missing closing date in MinutesBetween.
void StoredNow(std::string& date, std::string& time)
{
    const std::tm now = qv::os::CurrentClock().LocalNow();
    date = Format("%04d%02d%02d", now.tm_year + 1900, now.tm_mon + 1, now.tm_mday);
    time = Format("%02d%02d", now.tm_hour, now.tm_min);
}

// 1505 minutes are 1 day, 1 hour and 5 minutes, shown as "1 D 01 H 05 M". The raw form is
// "0000010105", padded so that comparing texts compares durations. Style bit 1 shows the days
// alone. Hours appear as soon as there are days, even when they are 00.
std::string FormatElapsed(long minutes, int style, int raw)
{
    const long days = minutes / 1440, hours = minutes % 1440 / 60, rest = minutes % 60;
    if (raw)
        return Format("%06ld%02ld%02ld", days, hours, rest);
    if (style & 1)
        return Format("%6ld", days);
    std::string out;
    if (days)
        out += Format("%ld D ", days);
    if (hours || days)
        out += Format("%02ld H ", hours);
    out += Format("%02ld M", rest);
    return out;
}

CTicketDataSource::CTicketDataSource(QObject* parent) : QAbstractTableModel(parent) { }

CTicketDataSource::~CTicketDataSource() = default;

int CTicketDataSource::OpenTables()
{
    g_CBTick().EnsureOpen();
    g_CBUser().EnsureOpen();
    g_CBLoc().EnsureOpen();
    return -1;
}

// Stores both pointers without taking ownership and reads nothing. The definition has to outlive
// its use here, and LoadColumns has to follow for the columns to match it.
void CTicketDataSource::SetView(CQvdeskView* owner, CViewDef* view)
{
    m_pOwner = owner;
    m_pView = view;
}

const GridColumn* CTicketDataSource::Column(int col) const
{
    return col >= 0 && col < GetColumnCount() ? &m_columns[static_cast<size_t>(col)] : nullptr;
}

// Turns the stored columns into grid columns and gathers in m_nColumnFlags the field groups they
// need, so that LoadRowItem can fetch a row in one read. The stored list ends at column number -1
// or after 24 entries.
void CTicketDataSource::LoadColumns()
{
    m_columns.clear();
    m_nColumnFlags = 0;
    if (m_nProblemIndex == -1)
        m_nProblemIndex = FindCatalogEntry(1021);
    if (!m_pView)
        return;
    for (int i = 0; i < 24 && m_pView->columns[i].nColumn != -1; ++i) {
        const ViewColumn& stored = m_pView->columns[i];
        const ViewColumnOptions& options = m_pView->columnOptions[i];
        GridColumn column;
        column.cJustify = options.cAlign;
        column.cDateStyle = options.cDateStyle;
        column.cCodeFlags = options.cCodeFlags;
        column.cCarried = options.cCarried;
        column.cElapsedStyle = options.cElapsedStyle;
        column.nWidth = stored.nWidth;
        column.nViewColumn = stored.nColumn;
        // View column 1 has no catalogue field behind it. It and unknown columns get index -1 and
        // bNonField, which the text, tip and sort methods test before they use the catalogue.
        column.nCatalogIndex = stored.nColumn == 1 ? -1 : FindCatalogColumn(stored.nColumn);
        column.bNonField = column.nCatalogIndex < 0 ? 1 : 0;
        if (stored.nColumn == 1)
            column.nWidth = 10;
        if (column.nCatalogIndex >= 0) {
            const FieldCatalogEntry& entry = g_FieldCatalog[column.nCatalogIndex];
            // A column without a stored width takes 8 units for each character of the field or its
            // default name, whichever is longer: width 6 with a ten-letter name gives 80.
            if (column.nWidth <= 0)
                column.nWidth = static_cast<int16_t>(
                    std::max<int>(entry.width, static_cast<int>(std::strlen(entry.defaultName)))
                    * 8);
            // The whole texts are masked out here, so that scrolling does not fetch them;
            // GetSecondLineText reads them when asked.
            m_nColumnFlags |= entry.groupBits & ~kWholeTexts;
            if (entry.tableLetter == 'U')
                m_nColumnFlags |= kGroupUser;
            if (entry.tableLetter == 'L')
                m_nColumnFlags |= kGroupLocation;
            // The elapsed time and the due bar are counted from the date and time in.
            if (entry.typeLetter == 't')
                m_nColumnFlags |= kGroupTaken | kGroupFlags;
        }
        m_columns.push_back(column);
    }
    // The short texts are needed whatever the columns are, as the problem line and the tips use
    // them.
    m_nColumnFlags |= kGroupShortTexts;
    if (m_pView->bPriorityColours)
        m_nColumnFlags |= kGroupFlags;
}

// Replaces one column in place and returns 0 for an index out of range. Groups are only added to
// m_nColumnFlags; rows that lack a new group fail the test in LoadRowItem and are read again when
// next shown.
int CTicketDataSource::SetColumn(int col, const GridColumn& edited)
{
    if (col < 0 || col >= GetColumnCount())
        return 0;
    GridColumn& column = m_columns[static_cast<size_t>(col)];
    column = edited;
    column.nCatalogIndex = column.nViewColumn == 1 ? -1 : FindCatalogColumn(column.nViewColumn);
    if (column.nCatalogIndex < 0)
        column.bNonField = 1;
    if (column.nViewColumn == 1)
        column.nWidth = 10;
    if (column.nCatalogIndex >= 0) {
        const FieldCatalogEntry& entry = g_FieldCatalog[column.nCatalogIndex];
        m_nColumnFlags |= entry.groupBits & ~kWholeTexts;
        if (entry.tableLetter == 'U')
            m_nColumnFlags |= kGroupUser;
        if (entry.tableLetter == 'L')
            m_nColumnFlags |= kGroupLocation;
        if (entry.typeLetter == 't')
            m_nColumnFlags |= kGroupTaken | kGroupFlags;
    }
    // Clearing the mark is enough, since GetCellContents then makes the text anew. Rows not shown
    // yet have an empty list, hence the size test.
    for (GridRow& row : m_rows)
        if (static_cast<size_t>(col) < row.made.size())
            row.made[static_cast<size_t>(col)] = 0;
    Q_EMIT headerDataChanged(Qt::Horizontal, col, col);
    if (const int rows = rowCount(); rows > 0)
        Q_EMIT dataChanged(index(0, col), index(rows - 1, col));
    return 1;
}

// Appends an empty column of kind 1 and returns its index, which SetColumn can then give its real
// content.
int CTicketDataSource::InsertColumn()
{
    const int col = GetColumnCount();
    beginInsertColumns(QModelIndex(), col, col);
    GridColumn column;
    column.nViewColumn = 1;
    column.nWidth = 20;
    column.bNonField = 1;
    m_columns.push_back(column);
    endInsertColumns();
    return col;
}

int CTicketDataSource::DeleteColumn(int col)
{
    if (col < 0 || col >= GetColumnCount())
        return 0;
    beginRemoveColumns(QModelIndex(), col, col);
    m_columns.erase(m_columns.begin() + col);
    endRemoveColumns();
    return 1;
}

// order lists column indexes of this source from left to right, and widths runs parallel to it.
// Columns beyond the 24th are dropped.
void CTicketDataSource::StoreColumns(CViewDef* view, const std::vector<int>& order,
                                     const std::vector<int>& widths) const
{
    std::memset(view->columns, 0, sizeof view->columns);
    std::memset(view->columnOptions, 0, sizeof view->columnOptions);
    size_t n = 0;
    for (size_t i = 0; i < order.size() && n < 24; ++i) {
        const GridColumn* column = Column(order[i]);
        if (!column)
            continue;
        // Unknown indexes are skipped, so n counts the stored columns while i still pairs each
        // entry with its own width.
        view->columns[n].nColumn = column->nViewColumn;
        view->columns[n].nWidth
            = static_cast<int16_t>(i < widths.size() ? widths[i] : column->nWidth);
        ViewColumnOptions& options = view->columnOptions[n];
        options.cAlign = column->cJustify;
        options.cDateStyle = column->cDateStyle;
        options.cCodeFlags = column->cCodeFlags;
        options.cCarried = column->cCarried;
        options.cElapsedStyle = column->cElapsedStyle;
        ++n;
    }
    // The -1 entry is what stops LoadColumns; without it the zeroed rest would be read as columns.
    // A full list of 24 needs none, because the loop there ends by itself.
    if (n < 24) {
        view->columns[n].nColumn = -1;
        view->columns[n].nWidth = 1000;
    }
}

// Lists the tickets in one of two ways. When the filter needs no fields, the whole table is listed
// by record number without reading a record; otherwise LoadViewRows reads the fields and picks the
// tickets.
void CTicketDataSource::LoadRows()
{
    CBTick& tick = g_CBTick();
    std::vector<std::unique_ptr<TicketListItem>> list;
    TicketLoadRequest request;
    request.pList = &list;
    request.pView = m_pView;
    UseTicketFilter(request);
    tick.GetViewFieldFlags(request);
    // The ticket table is shared, so the selected tag is remembered and put back at the end for
    // its other users.
    const std::string savedTag = tick.CurrentTag();
    tick.SelectTag(nullptr);
    m_rows.clear();
    if (request.nFieldFlags == 0) {
        const long count = tick.GetRecCount();
        // A negative count would turn into a huge size when converted, so it is raised to 0.
        // Record numbers start at 1, which is why record n goes to row n - 1.
        m_rows.resize(static_cast<size_t>(std::max(0L, count)));
        for (long n = 1; n <= count; ++n) {
            auto item = std::make_unique<TicketListItem>();
            item->nRecNo = n;
            m_rows[static_cast<size_t>(n - 1)].item = std::move(item);
        }
    } else {
        tick.LoadViewRows(request);
        m_rows.resize(list.size());
        // A listed ticket keeps only its record number until it is shown: the fields the
        // filter read are let go rather than held for every ticket of a large view.
        for (size_t i = 0; i < list.size(); ++i) {
            m_rows[i].item = std::move(list[i]);
            m_rows[i].item->pRow.reset();
        }
    }
    tick.SelectTag(savedTag.empty() ? nullptr : savedTag.c_str());
    m_bRowsLoaded = true;
}

// Drops the rows together with their memory. The next GetRowCount on a ready source lists the
// tickets again.
void CTicketDataSource::ResetRows()
{
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_bRowsLoaded = false;
}

// Counts grid rows, not tickets, and loads the list on first use. A source that is not ready
// reports 0 and loads nothing.
long CTicketDataSource::GetRowCount()
{
    if (!m_bReady)
        return 0;
    if (!m_bRowsLoaded)
        LoadRows();
    const long count = static_cast<long>(m_rows.size());
    return m_pView && m_pView->bProblemLine ? count * 2 : count;
}

CTicketDataSource::GridRow* CTicketDataSource::RowAt(long gridRow, int& line)
{
    long index = gridRow;
    line = 0;
    if (m_pView && m_pView->bProblemLine) {
        index = gridRow / 2;
        line = static_cast<int>(gridRow & 1);
    }
    // The grid row itself is tested for being negative, because -1 / 2 is 0 and would otherwise
    // pass as the first ticket.
    if (gridRow < 0 || index >= static_cast<long>(m_rows.size()))
        return nullptr;
    return &m_rows[static_cast<size_t>(index)];
}

// Creates the record if the row has none, even when groups is 0, so that callers can read its
// fields afterwards. The groups are marked as read whatever LoadRow did; ReloadRow clears the
// marks to force a new read.
void CTicketDataSource::ReadGroups(GridRow& row, uint32_t groups)
{
    if (!row.item)
        return;
    if (!row.item->pRow)
        row.item->pRow = std::make_unique<TicketRowData>();
    if (groups) {
        TicketLoadRequest request;
        request.nFieldFlags = groups;
        g_CBTick().LoadRow(request, *row.item);
    }
    row.nFlags |= groups;
}

// Brings a row up to what the current columns need and returns at once when it already has that.
// Methods that look into row.Data() call this first.
void CTicketDataSource::LoadRowItem(GridRow& row)
{
    uint32_t flags = m_nColumnFlags;
    // Tested before the mask is applied, so that user and location fields bring in their group
    // even if their own bits are stripped.
    if (flags & kUserFields)
        flags |= kGroupUser;
    if (flags & kLocationFields)
        flags |= kGroupLocation;
    flags &= kLowGroups;
    if (row.item && row.item->pRow && (row.nFlags & flags) == flags)
        return;
    ReadGroups(row, flags);
}

// rowMember is a byte offset into the record chosen by the table letter: the ticket itself, or its
// user or location entry as found through the caches. The result points into that record and is no
// copy. A ticket without such an entry gives an empty text.
const char* CTicketDataSource::FieldText(GridRow& row, const FieldCatalogEntry& entry)
{
    if (entry.rowMember < 0)
        return "";
    const char* base = nullptr;
    switch (entry.tableLetter) {
    case 'T':
        base = reinterpret_cast<const char*>(row.Data());
        break;
    case 'U':
        CUserCache::IndexOf(row);
        base = reinterpret_cast<const char*>(row.pUser);
        break;
    case 'L':
        CLocationCache::IndexOf(row);
        base = reinterpret_cast<const char*>(row.pLocation);
        break;
    default:
        break;
    }
    return base ? base + entry.rowMember : "";
}

// Mode 1 gives the raw value for sorting and lookups, mode 0 the text for display. Both are empty
// for columns without a field and for rows not read yet.
std::string CTicketDataSource::DisplayValue(GridRow& row, const GridColumn& column, int mode)
{
    if (column.bNonField || column.nCatalogIndex < 0 || !row.Data())
        return {};
    const FieldCatalogEntry& entry = g_FieldCatalog[column.nCatalogIndex];
    const TicketRowData& data = *row.Data();
    switch (entry.typeLetter) {
    case 'C':
        return {};
    case 't': {
        std::string nowDate, nowTime;
        StoredNow(nowDate, nowTime);
        // A closing date made of spaces counts as still open, and the time then runs up to now.
        const bool closed = data.szDateOut[0] && !IsBlank(data.szDateOut);
        long minutes = 0;
        if (!MinutesBetween(data.szDateIn, data.szTimeIn, closed ? data.szDateOut : nowDate,
                            closed ? data.szTimeOut : nowTime, minutes))
            return {};
        return FormatElapsed(minutes, column.cElapsedStyle, mode);
    }
    case 's': {
        int32_t seconds = 0;
        // The number lies at a byte offset in the ticket record, so it is copied out instead of
        // being read through a cast pointer. For another table it stays 0.
        if (entry.tableLetter == 'T' && entry.rowMember >= 0)
            std::memcpy(&seconds, reinterpret_cast<const char*>(&data) + entry.rowMember,
                        sizeof seconds);
        // Raw keys are padded so that they sort as numbers.
        if (mode == 1)
            return Format("%010ld", static_cast<long>(seconds));
        return seconds == 0 ? std::string() : FormatSeconds(seconds);
    }
    default:
        break;
    }
    // Raw text leaves before any formatting: a date stored as YYYYMMDD sorts in calendar order,
    // which its display form would not.
    const char* text = FieldText(row, entry);
    if (mode == 1)
        return text;
    switch (entry.typeLetter) {
    case 'D': {
        std::string out;
        FormatDateField(out, text, g_SystemSettings.bInternationalDates != 0);
        return out;
    }
    case 'T':
        return FormatHHMM(text);
    default:
        return text;
    }
}

// Applies the rules of particular view columns on top of DisplayValue. Coded columns come first
// and work from the raw code, since the display options decide what is shown of it.
std::string CTicketDataSource::CellText(GridRow& row, const GridColumn& column, bool firstColumn)
{
    const TicketRowData* data = row.Data();
    ListKind kind;
    if (CodedColumn(column.nViewColumn, kind)) {
        const std::string value = DisplayValue(row, column, 1);
        return CodedText(kind, value.c_str(), column.cCodeFlags);
    }
    switch (column.nViewColumn) {
    case 1:
        return firstColumn && data && data->bDeleted ? "Deleted" : "";
    // Falls back from the field itself to the ticket's department and then to "Unassigned".
    case 3: {
        std::string value = DisplayValue(row, column, 0);
        if (value.empty() && data)
            value = data->szDepartment;
        return value.empty() ? "Unassigned" : value;
    }
    // With style bit 2 the cell is drawn as a bar from kDueRole, so it must not carry a text as
    // well.
    case 22:
        if (column.cElapsedStyle & 2)
            return {};
        break;
    default:
        break;
    }
    return DisplayValue(row, column, 0);
}

// Made once and kept until ReloadRow. Line breaks become spaces one for one, so a CR LF pair
// leaves two spaces.
QString CTicketDataSource::ProblemLine(GridRow& row)
{
    if (!row.bProblemMade) {
        std::string text = row.Data() ? row.Data()->szProblemShort : "";
        std::replace_if(
            text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
        row.problem = qv::os::FromCp1252(text);
        row.bProblemMade = true;
    }
    return row.problem;
}

// The text of such a column changes with the clock, so GetCellContents does not cache it and
// RefreshTimeColumns repaints it.
bool CTicketDataSource::DependsOnNow(const GridColumn& column) const
{
    return column.nCatalogIndex >= 0 && g_FieldCatalog[column.nCatalogIndex].typeLetter == 't';
}

QString CTicketDataSource::GetColumnCaption(int col) const
{
    const GridColumn* column = Column(col);
    if (!column || column->bNonField || column->nCatalogIndex < 0)
        return {};
    const FieldCatalogEntry& entry = g_FieldCatalog[column->nCatalogIndex];
    // A field without a caption number has its caption looked up by its place in the catalogue.
    std::string caption = entry.captionId ? GetFieldCaption(entry.captionId, 0)
                                          : GetCatalogueUDFCaption(column->nCatalogIndex);
    // An empty caption in the settings block stands for the built-in one.
    if (caption.empty())
        caption = entry.defaultName;
    return qv::os::FromCp1252(caption);
}

QString CTicketDataSource::GetCellContents(int col, long row)
{
    if (col < 0)
        return {};
    // A negative row asks for the column's heading; headerData passes -1.
    if (row < 0) {
        if (col >= GetColumnCount())
            return QStringLiteral("Not Found");
        const QString caption = GetColumnCaption(col);
        return Column(col)->nViewColumn == -1 ? QStringLiteral("EOF") : caption;
    }
    int line = 0;
    GridRow* r = RowAt(row, line);
    const GridColumn* column = Column(col);
    if (!r)
        return {};
    if (!column)
        return QStringLiteral("Not Found");
    if (column->nViewColumn == -1)
        return QStringLiteral("EOF");
    LoadRowItem(*r);
    // The problem text belongs to column 0 alone; the other cells of that line are empty.
    if (line == 1)
        return col == 0 ? ProblemLine(*r) : QString();
    if (DependsOnNow(*column))
        return qv::os::FromCp1252(CellText(*r, *column, col == 0));
    // The cache holds one text per column. When the number of columns has changed since it was
    // made, the old texts no longer match their columns and the row starts over.
    if (r->texts.size() != m_columns.size()) {
        r->texts.assign(m_columns.size(), QString());
        r->made.assign(m_columns.size(), 0);
    }
    const size_t c = static_cast<size_t>(col);
    if (!r->made[c]) {
        r->texts[c] = qv::os::FromCp1252(CellText(*r, *column, col == 0));
        r->made[c] = 1;
    }
    return r->texts[c];
}

// Gives the share of the allowed time used up, 1 to 100, plus 1000 times the priority digit.
// Priority 2 with 48 hours allowed and 720 minutes gone gives 720 * 100 / 2880 = 25, hence 2025.
// The result is 0 for no bar and -1 for a closed ticket.
int CTicketDataSource::DueValue(const GridRow& row) const
{
    const TicketRowData* data = row.Data();
    if (!data)
        return 0;
    if (data->szStatus[0] == 'C')
        return -1;
    const char code = data->szPriority[0];
    if (code == 0)
        return 0;
    long dueHours = 0;
    bool found = false;
    for (int i = 0; i < 5; ++i) {
        const PriorityRecord& p = g_SystemSettings.aPriorities[i];
        if (p.cCode != code)
            continue;
        const PriorityRuleRecord& rule = g_SystemSettings.aPriorityRules[i];
        // The rule at the same index as the priority decides when it escalates; otherwise the
        // exception days do. Two days and 6 hours make 54 hours.
        dueHours = rule.bEscalate ? rule.wDays * 24L + rule.wHours : p.wExceptionDays * 24L;
        found = true;
        break;
    }
    // A priority without a due time gives no bar rather than a division by zero.
    if (!found || dueHours <= 0)
        return 0;
    std::string nowDate, nowTime;
    StoredNow(nowDate, nowTime);
    long minutes = 0;
    if (!MinutesBetween(data->szDateIn, data->szTimeIn, nowDate, nowTime, minutes))
        minutes = 0;
    // Kept between 1 and 100: 0 already stands for no bar, and an overdue ticket must not run into
    // the thousands that carry the priority. An unreadable date in also ends up at 1.
    long percent = minutes * 100 / (dueHours * 60);
    if (percent <= 0)
        percent = 1;
    if (percent >= 100)
        percent = 100;
    return code >= '1' && code <= '5' ? static_cast<int>(percent + 1000 * (code - '0'))
                                      : static_cast<int>(percent);
}

int CTicketDataSource::GetDueValue(long row)
{
    int line = 0;
    GridRow* r = RowAt(row, line);
    if (!r)
        return 0;
    LoadRowItem(*r);
    return DueValue(*r);
}

// Both lines of a ticket give the same number; a grid row outside the list gives -1.
long CTicketDataSource::GetRecordNumber(long row)
{
    int line = 0;
    GridRow* r = RowAt(row, line);
    if (!r)
        return -1;
    LoadRowItem(*r);
    return r->RecNo();
}

int CTicketDataSource::ReloadRow(long row)
{
    int line = 0;
    GridRow* r = RowAt(row, line);
    if (!r)
        return 1;
    // With no groups marked, LoadRowItem has to read the record again. The user and location links
    // go too, because the changed ticket may name others. The row keeps its place, as neither the
    // filter nor the sort is applied again.
    r->nFlags = 0;
    r->nUserIndex = r->nLocationIndex = -1;
    r->pUser = nullptr;
    r->pLocation = nullptr;
    r->texts.clear();
    r->made.clear();
    r->bProblemMade = false;
    LoadRowItem(*r);
    // With problem lines both grid rows of the ticket are repainted: row 5 is rounded down to 4,
    // and 4 to 5 are reported.
    const int first
        = m_pView && m_pView->bProblemLine ? static_cast<int>(row & ~1L) : static_cast<int>(row);
    const int last = m_pView && m_pView->bProblemLine ? first + 1 : first;
    Q_EMIT dataChanged(index(first, 0), index(last, std::max(0, GetColumnCount() - 1)));
    return 1;
}

// Returns 0 and leaves out untouched when there is nothing to tell. The catalogue's valueKind
// chooses the content, except in the first column and on the problem line, which show the problem
// and any resolution.
int CTicketDataSource::GetCellTip(int col, long row, QString& out)
{
    const GridColumn* column = Column(col);
    int line = 0;
    GridRow* r = RowAt(row, line);
    if (!column || column->bNonField || column->nCatalogIndex < 0 || !r)
        return 0;
    LoadRowItem(*r);
    const TicketRowData& d = *r->Data();
    const FieldCatalogEntry& entry = g_FieldCatalog[column->nCatalogIndex];
    std::string tip = d.bDeleted ? "Deleted Record\n\n" : "";
    const std::string raw = DisplayValue(*r, *column, 1);
    bool made = true;
    if (line == 1 || col == 0) {
        tip += "PROBLEM: \n";
        tip += d.szProblemShort;
        if (d.szResolutionShort[0]) {
            tip += "\n\nRESOLUTION: \n";
            tip += d.szResolutionShort;
        }
    } else {
        switch (entry.valueKind) {
        case 1: {
            // Column 3 is looked up only when szAssignTo has a value; otherwise CellText supplies
            // the department or "Unassigned".
            const bool lookUp = !raw.empty() && (column->nViewColumn != 3 || d.szAssignTo[0]);
            CBTech& tech = g_CBTech();
            if (lookUp && tech.FindIntoBuffer(raw, 0))
                tip += Format("%s\n%s", tech.Slot(1).c_str(), tech.Slot(2).c_str());
            else
                tip += CellText(*r, *column, false);
            break;
        }
        case 2:
            tip += Format("Category: %s\nProduct: %s\nSymptom: %s\nResolution: %s", d.szCategory,
                          d.szProduct, d.szSymptom, d.szResCode);
            break;
        case 3:
            // A blank date gives no tip at all, even for a deleted record.
            if (raw.empty() || IsBlank(raw.c_str())) {
                made = false;
                break;
            } else {
                std::string shortDate;
                FormatDateField(shortDate, raw, g_SystemSettings.bInternationalDates != 0);
                tip += shortDate + "\n" + FormatDateLong(raw);
            }
            break;
        case 4:
            tip += "Time";
            break;
        case 5: {
            const char code = raw.empty() ? ' ' : raw[0];
            const char* description = ListDescription(kPriorities, code);
            tip += Format("Priority: %c\n%s", code, description ? description : "");
            if (IsNotViewed(d) && (column->cCodeFlags & 4)) {
                tip += "\nNot yet viewed";
                if (d.szAssignTo[0])
                    tip += std::string(" by ") + d.szAssignTo;
            }
            break;
        }
        case 6: {
            // The same kind of value occurs in three tables, and the table letter says which
            // status list explains the code.
            const ListKind kind = entry.tableLetter == 'U' ? kUserStatuses
                : entry.tableLetter == 'L'                 ? kLocationStatuses
                                                           : kTicketStatuses;
            const char code = raw.empty() ? ' ' : raw[0];
            const char* description = ListDescription(kind, code);
            tip += Format("Status: %c\n%s", code, description ? description : "");
            if (IsBookmarked(d) && (column->cCodeFlags & 4))
                tip += "\nBookmarked";
            break;
        }
        case 7: {
            CLocationCache::IndexOf(*r);
            const LocationListEntry* l = r->pLocation;
            // An unlisted location still shows the ID stored in the ticket, unlike an unlisted
            // user below, for whom there is no tip.
            if (!l) {
                tip += std::string("LocationID: ") + d.szLocation;
                break;
            }
            tip += std::string("LocationID: ") + l->szID;
            const std::pair<const char*, const char*> parts[] = {{"\nCompany: ", l->szCompany},
                                                                 {"\nKey: ", l->szKey},
                                                                 {"\nPhone: ", l->szPhone},
                                                                 {"\nExt: ", l->szExt},
                                                                 {"\n", l->szComment}};
            for (const auto& [label, value] : parts)
                if (value[0])
                    tip += std::string(label) + value;
            break;
        }
        case 8: {
            long long in = 0;
            if (!d.szDateIn[0] || !d.szTimeIn[0] || !StampMinutes(d.szDateIn, d.szTimeIn, in)) {
                made = false;
                break;
            }
            // Failed parses are ignored on purpose, because the zeros set above then stand. An
            // empty time is not stepped over, so the minutes are read at its terminator and stay
            // 0.
            const auto stamp = [](const char* date, const char* time) {
                int y = 0, m = 0, dd = 0, hh = 0, mm = 0;
                ParseDigits(date, 4, y);
                ParseDigits(date + 4, 2, m);
                ParseDigits(date + 6, 2, dd);
                ParseDigits(time, 2, hh);
                ParseDigits(time + (time[0] ? 2 : 0), 2, mm);
                return Format("%02d/%02d/%04d at %02d:%02d \n", m, dd, y, hh, mm);
            };
            tip += "Entered " + stamp(d.szDateIn, d.szTimeIn);
            const bool closed = d.szDateOut[0] && !IsBlank(d.szDateOut);
            tip += closed ? "Resolved " + stamp(d.szDateOut, d.szTimeOut) : "Not Resolved \n";
            std::string nowDate, nowTime;
            StoredNow(nowDate, nowTime);
            // Stays 0 if MinutesBetween fails, for example when the ticket closes before its
            // start, and no duration follows the label. Parts that are 0 are left out: 60 minutes
            // show as hours only.
            long minutes = 0;
            MinutesBetween(d.szDateIn, d.szTimeIn, closed ? d.szDateOut : nowDate,
                           closed ? d.szTimeOut : nowTime, minutes);
            tip += "Time Elapsed ";
            if (minutes / 1440)
                tip += Format("%ld Days   ", minutes / 1440);
            if (minutes % 1440 / 60)
                tip += Format("%ld Hours  ", minutes % 1440 / 60);
            if (minutes % 60)
                tip += Format("%ld Minutes", minutes % 60);
            break;
        }
        case 9: {
            CUserCache::IndexOf(*r);
            const UserListEntry* u = r->pUser;
            if (!u) {
                made = false;
                break;
            }
            tip += std::string("Name: ") + u->szName;
            const std::pair<const char*, const char*> parts[]
                = {{"\nTitle: ", u->szTitle}, {"\nKey: ", u->szKey},     {"\nPhone: ", u->szPhone},
                   {"\nExt: ", u->szExt},     {"\nEmail: ", u->szEMail}, {"\n", u->szComment}};
            for (const auto& [label, value] : parts)
                if (value[0])
                    tip += std::string(label) + value;
            break;
        }
        default:
            tip += raw;
            break;
        }
    }
    if (!made)
        return 0;
    out = qv::os::FromCp1252(tip);
    return 1;
}

// Names the least a row must have read for its sort key. User and location columns need just the
// group that leads to their entry; elapsed times also need the date and time in.
uint32_t CTicketDataSource::SortGroups(const FieldCatalogEntry& entry) const
{
    switch (entry.tableLetter) {
    case 'U':
        return kGroupUser;
    case 'L':
        return kGroupLocation;
    default:
        break;
    }
    uint32_t groups = entry.groupBits & kLowGroups & ~kWholeTexts;
    if (entry.typeLetter == 't')
        groups |= kGroupTaken;
    return groups;
}

// Makes one key per row, sorts a list of indexes by those keys and then moves the rows into that
// order. Bit 2 of flags means descending. Columns without a field return 0 and leave the order
// alone.
int CTicketDataSource::SortRows(int col, int flags)
{
    const GridColumn* column = Column(col);
    if (!column || column->bNonField || column->nCatalogIndex < 0)
        return 0;
    const FieldCatalogEntry& entry = g_FieldCatalog[column->nCatalogIndex];
    const uint32_t groups = SortGroups(entry);
    const bool foldCase = column->nCatalogIndex == kStatusCatalogIndex;
    bool userMissing = false, locationMissing = false;
    // Compact keys: only the sort column's group is read for rows not shown yet.
    std::vector<std::string> keys(m_rows.size());
    for (size_t i = 0; i < m_rows.size(); ++i) {
        GridRow& row = m_rows[i];
        if (!row.item)
            continue;
        if (!row.item->pRow || (row.nFlags & groups) != groups)
            ReadGroups(row, groups);
        const TicketRowData& d = *row.Data();
        // A ticket that names no user is not an error; only a name or number without an entry
        // counts as missing.
        if (entry.tableLetter == 'U' && !CUserCache::IndexOf(row)
            && (d.szUserName[0] || d.szUserNumber[0]))
            userMissing = true;
        if (entry.tableLetter == 'L' && !CLocationCache::IndexOf(row) && d.szLocation[0])
            locationMissing = true;
        keys[i] = DisplayValue(row, *column, 1);
        // Status codes in small and capital letters are sorted together; the stored values are not
        // changed.
        if (foldCase)
            for (char& c : keys[i])
                if (c >= 'a' && c <= 'z')
                    c = static_cast<char>(c - 'a' + 'A');
    }
    std::vector<size_t> order(m_rows.size());
    std::iota(order.begin(), order.end(), size_t {0});
    const bool descending = (flags & 2) != 0;
    // Equal keys keep their former order, so sorting by one column and then another leaves the
    // first as the order within ties. Descending reverses the comparison and not the result, which
    // keeps this true both ways.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const int c = keys[a].compare(keys[b]);
        return descending ? c > 0 : c < 0;
    });
    Q_EMIT layoutAboutToBeChanged();
    std::vector<GridRow> sorted;
    sorted.reserve(m_rows.size());
    // The rows are moved, so the records already read and the cached texts go along and need not
    // be made again.
    for (size_t i : order)
        sorted.push_back(std::move(m_rows[i]));
    m_rows = std::move(sorted);
    for (GridColumn& c : m_columns)
        c.bSorted = 0;
    m_columns[static_cast<size_t>(col)].bSorted = 1;
    Q_EMIT layoutChanged();
    if (m_pOwner)
        m_pOwner->m_tLastSort = qv::os::CurrentClock().Now();
    // One report per sort, however many rows miss their user or location.
    if (userMissing)
        AfxMessageBox(QStringLiteral("Error Contact Sarvello - err 0188"), MB_ICONERROR);
    if (locationMissing)
        AfxMessageBox(QStringLiteral("Error Contact Sarvello - err 0189"), MB_ICONERROR);
    return 1;
}

// Announcing the change is enough, because these columns have no cached texts and are worked out
// again when the grid asks.
void CTicketDataSource::RefreshTimeColumns()
{
    const int rows = rowCount();
    if (rows == 0)
        return;
    for (int c = 0; c < GetColumnCount(); ++c)
        if (DependsOnNow(m_columns[static_cast<size_t>(c)]))
            Q_EMIT dataChanged(index(0, c), index(rows - 1, c));
}

// Unlike GetRowCount this does not load anything: until the rows are there, it answers 0.
int CTicketDataSource::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !m_bReady || !m_bRowsLoaded)
        return 0;
    const long count = static_cast<long>(m_rows.size());
    return static_cast<int>(m_pView && m_pView->bProblemLine ? count * 2 : count);
}

int CTicketDataSource::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : GetColumnCount();
}

QVariant CTicketDataSource::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_bReady)
        return {};
    // The row texts are made on first use and kept: a cache, not a change of the model.
    auto* self = const_cast<CTicketDataSource*>(this);
    const int col = index.column();
    const long row = index.row();
    const GridColumn* column = Column(col);
    if (!column)
        return {};
    const bool problemLine = m_pView && m_pView->bProblemLine && (row & 1);
    // The row behind a status or priority cell drawn as a mark, loaded; null for other cells.
    const auto markRow = [&]() -> GridRow* {
        if (problemLine || !(column->cCodeFlags & 4)
            || (column->nViewColumn != 4 && column->nViewColumn != 5))
            return nullptr;
        int line = 0;
        GridRow* r = self->RowAt(row, line);
        if (r)
            self->LoadRowItem(*r);
        return r;
    };
    switch (role) {
    case Qt::DisplayRole:
        return self->GetCellContents(col, row);
    case Qt::ToolTipRole: {
        QString tip;
        return self->GetCellTip(col, row, tip) ? QVariant(tip) : QVariant();
    }
    // Bit 1 of cJustify is tested before bit 2, so a column with both is aligned right.
    case Qt::TextAlignmentRole: {
        if (problemLine)
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        const Qt::Alignment h = (column->cJustify & 1) ? Qt::AlignRight
            : (column->cJustify & 2)                   ? Qt::AlignHCenter
                                                       : Qt::AlignLeft;
        return QVariant::fromValue(h | Qt::AlignVCenter);
    }
    case kProblemLineRole:
        return problemLine;
    case kDueRole:
        if (problemLine || column->nViewColumn != 22 || !(column->cElapsedStyle & 2))
            return {};
        return self->GetDueValue(row);
    // Tells the painter of a second mark beside the icon: 1 for a ticket not yet viewed, in the
    // priority column, 2 for a bookmarked one, in the status column, and 0 for none.
    case kSecondMarkRole: {
        GridRow* r = markRow();
        if (!r)
            return {};
        if (column->nViewColumn == 4)
            return IsNotViewed(*r->Data()) ? 1 : 0;
        return IsBookmarked(*r->Data()) ? 2 : 0;
    }
    case Qt::DecorationRole: {
        GridRow* r = markRow();
        if (!r)
            return {};
        const TicketRowData& d = *r->Data();
        // The marks are drawn when first needed, and the first one stands for all eight. The
        // colours must keep the order of MarkIndex: five priorities, then open, closed and other.
        if (m_aMarks[0].isNull()) {
            const QColor colours[]
                = {QColor(0xFF, 0, 0),       QColor(0xFF, 0x80, 0),   QColor(0xFF, 0xFF, 0),
                   QColor(0, 0xFF, 0),       QColor(0, 0x80, 0),      QColor(0x30, 0xA0, 0x30),
                   QColor(0x90, 0x90, 0x90), QColor(0x30, 0x60, 0xD0)};
            for (int i = 0; i < 8; ++i)
                self->m_aMarks[i] = MarkIcon(colours[i]);
        }
        const int mark = MarkIndex(column->nViewColumn,
                                   column->nViewColumn == 4 ? d.szPriority[0] : d.szStatus[0]);
        return mark < 0 ? QVariant() : QVariant(m_aMarks[mark]);
    }
    case Qt::ForegroundRole: {
        if (!m_pView)
            return {};
        if (problemLine)
            return FromColorRef(m_pView->colours.crProblemText);
        // Priorities 1 to 5 have their own text colour; other codes fall through to the list
        // colour.
        if (m_pView->bPriorityColours) {
            int line = 0;
            GridRow* r = self->RowAt(row, line);
            if (r) {
                self->LoadRowItem(*r);
                const char p = r->Data()->szPriority[0];
                if (p >= '1' && p <= '5')
                    return FromColorRef(m_pView->colours.acrPriorityText[p - '1']);
            }
        }
        return FromColorRef(m_pView->colours.crListText);
    }
    case Qt::BackgroundRole: {
        if (!m_pView)
            return {};
        // Bands follow the ticket and not the grid row, so the two lines of a ticket share a
        // background: rows 4 and 5 are both ticket 2 and take the band colour.
        const long ticket = m_pView->bProblemLine ? row / 2 : row;
        if (m_pView->bBandedRows && ticket % 2 == 0)
            return FromColorRef(m_pView->colours.crBandBack);
        return FromColorRef(m_pView->colours.crListBack);
    }
    default:
        return {};
    }
}

QVariant CTicketDataSource::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return const_cast<CTicketDataSource*>(this)->GetCellContents(section, -1);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

// A column index of -1 finds no column in SortRows, so the present order stays.
void CTicketDataSource::sort(int column, Qt::SortOrder order)
{
    SortRows(column, order == Qt::DescendingOrder ? 2 : 1);
}

// Widens the groups that LoadRowItem asks for and then reads each ticket of the view, which takes
// time on a long list. The wider set stays in force until LoadColumns starts it afresh.
int CTicketDataSource::LoadFullRows()
{
    m_nColumnFlags |= 0x19F7;
    if (!m_bRowsLoaded)
        LoadRows();
    for (GridRow& row : m_rows)
        LoadRowItem(row);
    return 1;
}

// Takes a ticket index, not a grid row. The record stays the property of its row, so the pointer
// must not be kept across a reload.
const TicketRowData* CTicketDataSource::TicketRow(long ticket)
{
    if (ticket < 0 || ticket >= static_cast<long>(m_rows.size()))
        return nullptr;
    GridRow& row = m_rows[static_cast<size_t>(ticket)];
    LoadRowItem(row);
    // A record that could not be read leaves the row without its record number.
    const TicketRowData* data = row.Data();
    return data && data->nRecNo > 0 ? data : nullptr;
}

int CTicketDataSource::GetSecondLineText(long ticket, int which, QString& text)
{
    if (ticket < 0 || ticket >= static_cast<long>(m_rows.size()))
        return 0;
    GridRow& row = m_rows[static_cast<size_t>(ticket)];
    LoadRowItem(row);
    // The whole text is read the first time it is wanted and then stays with the row. A which of 1
    // means the problem, other values the resolution.
    const uint32_t group = which == 1 ? kGroupProblem : kGroupResolution;
    if (!(row.nFlags & group))
        ReadGroups(row, group);
    const TicketRowData* d = row.Data();
    if (which == 1) {
        text = QStringLiteral("PROBLEM: ")
            + qv::os::FromCp1252(d && d->strProblem ? *d->strProblem : std::string());
    } else if (!d || !d->szResolutionShort[0]) {
        text = QStringLiteral("RESOLUTION: None");
    } else {
        // The short text decides whether there is a resolution at all, and it also stands in when
        // the whole text is absent.
        text = QStringLiteral("RESOLUTION: ")
            + qv::os::FromCp1252(d->strResolution ? *d->strResolution : d->szResolutionShort);
    }
    return 1;
}
