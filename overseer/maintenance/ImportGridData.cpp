/*
 * Checks the rows of an import grid against the tables and then writes them as new or changed
 * records. Validation maps columns to fields, adds missing required columns, finds each row's
 * record by its key, fills required blanks from it and checks the cells, rewriting some into their
 * stored form. ImportRows refuses to run until a validation has passed without failures. It then
 * takes each row through the set's global record object, which is cleared or loaded, given the
 * row's values and saved by ImportCommit, which batches additions and keeps the counts.
 */
#include "ImportGridData.h"

#include "Batch4.h"
#include "CBCMPNT.h"
#include "CBEQUP.h"
#include "CBSync.h"
#include "CBTick.h"
#include "DataMessages.h"
#include "EngineContext.h"
#include "ImportFieldTable.h"
#include "PeopleTables.h"
#include "SystemSettings.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>

namespace ov = qv::overseer;

namespace {

// Empty text is not a number here. The cast is needed because isdigit is undefined for a negative
// char.
bool AllDigits(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
}

// A hit leaves the table on that record, which lets FindRecordByKey read its record number
// straight afterwards; this holds for the other finders below as well.
bool TechnicianExists(const std::string& id)
{
    return ov::g_CBTech().FindID(id) == 1;
}
bool UserExists(const std::string& name)
{
    return ov::g_CBUser().FindName(name) == 1;
}
bool LocationExists(const std::string& id)
{
    return ov::g_CBLoc().FindID(id) == 1;
}
bool EquipmentExists(const std::string& id)
{
    return g_CBEQUP().FindID(id) == 1;
}
// The first live component of this component id in component-id order.
bool ComponentExists(const std::string& cid)
{
    CBCMPNT& c = g_CBCMPNT();
    if (!c.SelectTag("ID"))
        return false;
    c.Refresh();
    return c.SeekExact(cid, 3) == 1;
}

// No list is not an error: CheckStatus then takes any single character.
const StatusListEntry* StatusList(int set)
{
    switch (set) {
    case kSetTickets:
        return g_SystemSettings.aTicketStatuses;
    case kSetUsers:
        return g_SystemSettings.aUserStatuses;
    case kSetLocations:
        return g_SystemSettings.aLocationStatuses;
    case kSetTechnicians:
        return g_SystemSettings.aTechnicianStatuses;
    default:
        return nullptr;
    }
}

bool LocationNotRequired()
{
    return g_SystemSettings.bLocationNotRequired != 0;
}

const ImportField& FieldRow(int row)
{
    return ImportFieldTable().at(static_cast<size_t>(row));
}

// A ticket's long text is rewritten only when the line gives it.
void MarkLongTextGiven(const ImportField& field)
{
    if (field.nSet != kSetTickets || field.chType != 'M')
        return;
    CBTick& tick = g_CBTick();
    if (field.nTableField == CBTick::PROBLEM)
        tick.bProblemLoaded = 1;
    else if (field.nTableField == CBTick::RESOLUTION)
        tick.bResolutionLoaded = 1;
}

} // namespace

std::string ImportErrorHint(uint32_t bits, int maxLen)
{
    // Tested first, as the one hint that carries a number. Of several other errors the first in
    // the list wins, so the order below decides which one the user sees.
    if (bits & kErrTooLong) {
        char text[64];
        std::snprintf(text, sizeof text, "Field is too long; Maximum is %d characters", maxLen);
        return text;
    }
    struct Hint
    {
        uint32_t bit;
        const char* text;
    };
    static const Hint hints[] = {
        {kErrDate, "Date is not valid"},
        {kErrRequired, "Required field cannot be blank"},
        {kErrTechnician, "Technician not found"},
        {kErrUser, "User not found"},
        {kErrLocation, "Location not found"},
        {kErrEquipment, "Equipment ID not found"},
        {kErrComponent, "Component ID not found"},
        {kErrStatus, "Status not on list"},
        {kErrPriority, "Priority not on list"},
        {kErrYesNo, "Must be Y or N"},
        {kErrTicketNumber, "Ticket number must be on file for updates or blank for adds"},
        {kErrOwner, "Equipment must be assigned to an user, location, or unassigned"},
    };
    for (const Hint& h : hints)
        if (bits & h.bit)
            return h.text;
    return {};
}

// Blank counts as valid; whether a field may be blank is decided elsewhere. Characters after the
// eighth are ignored. The calendar check turns down dates such as 20230229.
int CheckDate(const std::string& text)
{
    if (text.empty())
        return 1;
    if (text.size() < 8 || !AllDigits(text.substr(0, 8)))
        return 0;
    const int year = std::stoi(text.substr(0, 4));
    const unsigned month = static_cast<unsigned>(std::stoi(text.substr(4, 2)));
    const unsigned day = static_cast<unsigned>(std::stoi(text.substr(6, 2)));
    return std::chrono::year_month_day(std::chrono::year(year), std::chrono::month(month),
                                       std::chrono::day(day))
               .ok()
        ? 1
        : 0;
}

// Rewrites the text to year, month, day without separators and leaves it untouched on failure.
// Format 4 reads 12/31/1999 with the year at position 6, the month at 0 and the day at 3, giving
// 19991231.
int ConvertDate(std::string& text, int format)
{
    if (text.empty())
        return 1;
    struct Layout
    {
        size_t year, yearLength, month, day; // 0-based positions
    };
    static const Layout layouts[] = {
        {0, 4, 4, 6}, {0, 4, 5, 8}, {4, 4, 0, 2}, {6, 4, 0, 3},
        {0, 2, 2, 4}, {0, 2, 3, 6}, {4, 2, 0, 2}, {6, 2, 0, 3},
    };
    if (format < 1 || format > 8)
        return 0;
    const Layout& l = layouts[format - 1];
    // The text must reach the end of its furthest part, or substr below would return short pieces
    // or throw.
    if (text.size() < std::max(l.year + l.yearLength, std::max(l.month, l.day) + 2))
        return 0;
    std::string year = text.substr(l.year, l.yearLength);
    // Two-digit years pivot at 30: 29 becomes 2029 and 30 becomes 1930.
    if (year.size() == 2)
        year = (year[0] >= '0' && year[0] <= '2' ? "20" : "19") + year;
    const std::string date = year + text.substr(l.month, 2) + text.substr(l.day, 2);
    if (!AllDigits(date) || !CheckDate(date))
        return 0;
    text = date;
    return 1;
}

// Judges the shape alone: 0930 and 09:30 both pass, since each has four digits and at most one
// other character. WriteRows drops that character before storing.
int CheckTime(const std::string& text)
{
    if (text.empty())
        return 1;
    const auto digits = std::count_if(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
    return (text.size() == 4 || text.size() == 5) && digits == 4 ? 1 : 0;
}

// Returns -1 for no match, which the grid reads as a row to add. Text longer than the key field
// cannot match a record and is not searched for.
long FindRecordByKey(int set, const std::string& text, int row)
{
    if (text.empty() || static_cast<int>(text.size()) > FieldRow(row).nMaxLen)
        return -1;
    CCBase* table = ExchangeTable(set);
    int found = 0;
    switch (set) {
    case kSetTickets: {
        std::string number = text;
        // Ticket numbers are kept padded, so a short number has to be padded before the search.
        if (AllDigits(number))
            CBTick::PadTicketNumber(number);
        found = g_CBTick().FindNumber(number);
        break;
    }
    case kSetUsers:
        found = UserExists(text);
        break;
    case kSetLocations:
        found = LocationExists(text);
        break;
    case kSetTechnicians:
        found = TechnicianExists(text);
        break;
    case kSetEquipment:
        found = EquipmentExists(text);
        break;
    case kSetComponents:
        found = ComponentExists(text);
        break;
    default:
        break; // vendors have no key: every line adds
    }
    return found ? table->CurrentRecNo() : -1;
}

int GotoImportRecord(int set, long n)
{
    CCBase* table = ExchangeTable(set);
    return table && table->GoToRecord(n, 1) ? 1 : 0;
}

// Called before a new row is filled, so that values of the previous record do not carry over into
// fields the file lacks.
void ClearImportRecord(int set)
{
    switch (set) {
    case kSetTickets:
        g_CBTick().ClearBuffer();
        break;
    case kSetUsers:
        ov::g_CBUser().ClearBuffer();
        break;
    case kSetLocations:
        ov::g_CBLoc().ClearBuffer();
        break;
    case kSetTechnicians:
        ov::g_CBTech().ClearBuffer();
        break;
    case kSetEquipment:
        g_CBEQUP().ClearBuffer();
        break;
    case kSetVendors:
        ov::g_CBVend().ClearBuffer();
        break;
    case kSetComponents:
        g_CBCMPNT().ClearBuffer();
        break;
    default:
        break;
    }
}

int SaveImportRecord(int set, int add)
{
    CCBase* table = ExchangeTable(set);
    if (!table)
        return 0;
    // The grid shows a word for a user's blank location or an equipment's blank owner, while the
    // table stores a blank. The change has to come before both the update and the addition.
    if (set == kSetUsers && ov::g_CBUser().Slot(5) == kUnassigned)
        ov::g_CBUser().Slot(5).clear();
    if (set == kSetEquipment && g_CBEQUP().Buffer(CBEQUP::USER) == kUnassigned)
        g_CBEQUP().Buffer(CBEQUP::USER).clear();
    if (!add)
        return table->Update() == 0 ? 1 : 0;
    if (set == kSetTickets) {
        const std::string number = g_CBSync().NextTicketNumber(1);
        return number.empty() ? 0 : SaveImportTicket(number);
    }
    if (set == kSetUsers) {
        // A new user takes the next user number, as one added at the desk does.
        const int number = g_CBSync().NextUserNumber(1);
        if (number < 0)
            return 0;
        char text[16];
        std::snprintf(text, sizeof text, "%06d", number);
        ov::g_CBUser().Slot(3) = text;
    }
    return table->AddRec() == 0 ? 1 : 0;
}

int SaveImportTicket(const std::string& number)
{
    CBTick& tick = g_CBTick();
    tick.Buffer(CBTick::TICKETNR) = number;
    // A new record has no stored texts to protect, so both are marked for writing even when the
    // file gave neither.
    tick.bProblemLoaded = tick.bResolutionLoaded = 1;
    // Flag 5 marks a ticket that came in by import.
    std::string& flags = tick.Buffer(CBTick::FLAGS);
    if (flags.size() < 5)
        flags.resize(5, ' ');
    flags[4] = '1';
    return tick.AddRec() == 0 ? 1 : 0;
}

ImportCommit::ImportCommit(int set) : m_nSet(set)
{
    CCBase* table = ExchangeTable(set);
    // If the table does not open, there is no batch and additions are saved one by one.
    if (table && table->EnsureOpen()) {
        m_batch = std::make_unique<dbase::AppendBatch>(table->Table());
        table->SetAppendBatch(m_batch.get());
    }
}

// The batch is closed and the table's pointer to it cleared before the member is destroyed, so the
// table is not left pointing at freed memory. Conclude is the call that reports how the close
// went.
ImportCommit::~ImportCommit()
{
    Finish();
    if (CCBase* table = ExchangeTable(m_nSet))
        table->SetAppendBatch(nullptr);
}

void ImportCommit::Reserve(long adds)
{
    if (m_nSet != kSetTickets || adds <= 0 || adds > kMaxTicketNumber)
        return;
    // When the block cannot be had, each new ticket draws its own number and the first that
    // cannot stops the run at its line.
    const int first = g_CBSync().NextTicketBlock(static_cast<int>(adds));
    if (first <= 0)
        return;
    // Asking for 3 and getting 500 covers 500, 501 and 502, which Save hands out one by one.
    m_nNextNumber = first;
    m_nNumbersLeft = adds;
}

// Additions open the batch when needed and updates close it first, so a file that mixes both
// switches between the two modes. Returns 1 only when the row was accepted; a batch that cannot be
// opened or closed refuses the row.
int ImportCommit::Save(int add)
{
    if (!add) {
        // A rewrite takes its record's lock, which the batch's whole-file lock would swallow.
        if (m_batch && m_batch->Active() && m_batch->End() != 0)
            return 0;
        const int saved = SaveImportRecord(m_nSet, 0);
        m_nUpdated += saved;
        m_nAccepted += saved;
        return saved;
    }
    if (m_batch && !m_batch->Active() && m_batch->Begin() != 0)
        return 0;
    int saved;
    if (m_nSet == kSetTickets && m_nNumbersLeft > 0) {
        char number[16];
        std::snprintf(number, sizeof number, "%06ld", m_nNextNumber++);
        --m_nNumbersLeft;
        saved = SaveImportTicket(number);
    } else {
        saved = SaveImportRecord(m_nSet, 1);
    }
    // Rows added under an active batch are counted by the batch itself; counting them here too
    // would double them in Saved.
    if (saved && !(m_batch && m_batch->Active()))
        ++m_nAddedAlone;
    m_nAccepted += saved;
    return saved;
}

// No batch, or an inactive one, has nothing left to write and counts as success.
int ImportCommit::Finish()
{
    return m_batch && m_batch->Active() ? (m_batch->End() == 0 ? 1 : 0) : 1;
}

ExchangeOutcome ImportCommit::Conclude()
{
    if (!Finish())
        return {0,
                "The imported lines could not all be written; " + std::to_string(Saved())
                    + " lines were imported.",
                qv::data::kBoxError, Saved()};
    return {1, "File successfully imported", qv::data::kBoxInformation, Saved()};
}

// Counts what was written, whereas m_nAccepted also includes additions the batch may still be
// holding.
long ImportCommit::Saved() const
{
    return m_nUpdated + m_nAddedAlone + (m_batch ? m_batch->Written() : 0);
}

// The file must have been split and its header mapped, because the column fields are copied from
// its statistics here.
void ImportGridData::Setup(const ImportFile& file, int set)
{
    SetupColumns(file, set);
    for (const ImportLine& line : file.lines) {
        if (line.nKind != kLineData || line.bSkip)
            continue;
        AddRow(line.values, line.nReserved);
    }
}

void ImportGridData::SetupColumns(const ImportFile& file, int set)
{
    nSet = set;
    const size_t count = static_cast<size_t>(std::max(file.nImportColumns, 0));
    columns.assign(count, {});
    for (size_t c = 0; c < count && c < kMaxImportColumns; ++c)
        columns[c] = {file.stats.nField[c], file.stats.bUnmatched[c]};
    rows.clear();
    nKeyColumn = -1;
    bValidated = 0;
}

void ImportGridData::AddRow(std::vector<std::string> values, int reserved)
{
    ImportGridRow row;
    row.info.nKind = kLineData;
    row.info.nReserved = reserved;
    row.cells = std::move(values);
    // Short lines gain blank cells and long ones lose the excess, so that a cell exists for each
    // column index in every row.
    row.cells.resize(columns.size());
    row.cellInfo.assign(columns.size(), {});
    rows.push_back(std::move(row));
}

int ImportGridData::Validate()
{
    return ValidateRows(1);
}

// A result of 0 or more means found. Only kind K gives a record number; the other kinds give 1.
// The kind is passed along with the text because the same text can name both a user and a
// location.
long ImportGridData::Lookup(char kind, const std::string& text) const
{
    auto find = [&]() -> long {
        switch (kind) {
        case 'T':
            return TechnicianExists(text) ? 1 : -1;
        case 'U':
            return UserExists(text) ? 1 : -1;
        case 'L':
            return LocationExists(text) ? 1 : -1;
        case 'E':
            return EquipmentExists(text) ? 1 : -1;
        case 'C':
            return ComponentExists(text) ? 1 : -1;
        case 'Z':
            return g_CBTick().FindNumber(text) ? 1 : -1;
        case 'K':
            return FindRecordByKey(nSet, text, GetColumnField(nKeyColumn));
        default:
            return -1;
        }
    };
    return pLookups ? pLookups->Find(kind, text, find) : find();
}

// The steps depend on each other: mapping comes before the required columns, which are those left
// unmapped; key records come before the filling that reads them; shades are cleared before filling
// sets its own; and the checks come last so that filled values are tested too. With findKeys 0 the
// record numbers already in the rows are kept.
int ImportGridData::ValidateRows(int findKeys)
{
    // One validation looks each text up once; a later one looks again.
    const bool ownLookups = !pLookups;
    if (ownLookups)
        pLookups = std::make_shared<ImportLookups>();
    struct Forget
    {
        ImportGridData& grid;
        bool own;
        // A destructor clears the cache on the early returns as well, but only when this call
        // created it.
        ~Forget()
        {
            if (own)
                grid.pLookups.reset();
        }
    } forget {*this, ownLookups};
    // A check against a table that cannot be read would fail every cell, or pass a key as new
    // that exists: a validation only counts when the engine read every table it asked.
    CODE4& c4 = g_Code4();
    // An older error would otherwise be taken for a failed read of this run.
    error4set(&c4, 0);
    bValidated = 0;
    for (ImportGridRow& row : rows)
        row.info.bFailed = 0;
    MapFieldColumns();
    nAddedColumns = AddRequiredColumns();
    if (!OpenCheckedTables())
        return 0;
    if (findKeys)
        FindKeyRecords();
    ClearCellColours();
    FillRequiredFromDatabase();
    const int failed = CheckCells();
    // A read error overrides the cell results, whatever they were, and is cleared so that it does
    // not affect later calls.
    if (error4code(&c4) < 0) {
        error4set(&c4, 0);
        DataMessageBox("Unable to read the tables to check the file against; it was not "
                       "validated.",
                       qv::data::kBoxError);
        return 0;
    }
    bValidated = failed == 0 ? 1 : 0;
    return bValidated;
}

// Gathers the set's own table and those its mapped lookups ask. The same table may be listed
// twice, and a set without a table adds a null that the loop skips.
bool ImportGridData::OpenCheckedTables() const
{
    std::vector<CCBase*> tables {ExchangeTable(nSet)};
    for (const ImportColumnInfo& column : columns) {
        if (column.nField == 0)
            continue;
        switch (FieldRow(column.nField).chLookup) {
        case 'T':
            tables.push_back(&ov::g_CBTech());
            break;
        case 'U':
            tables.push_back(&ov::g_CBUser());
            break;
        case 'L':
            tables.push_back(&ov::g_CBLoc());
            break;
        case '@':
            tables.push_back(&ov::g_CBUser());
            tables.push_back(&ov::g_CBLoc());
            break;
        case 'E':
            tables.push_back(&g_CBEQUP());
            break;
        case 'C':
            tables.push_back(&g_CBCMPNT());
            break;
        case 'Z':
            tables.push_back(&g_CBTick());
            break;
        default:
            break;
        }
    }
    for (CCBase* table : tables) {
        if (table && !table->EnsureOpen()) {
            DataMessageBox("Unable to open " + table->HostFilePath()
                               + "\n\nThe file was not validated.",
                           qv::data::kBoxError);
            return false;
        }
    }
    return true;
}

void ImportGridData::MapFieldColumns()
{
    // The field table is shared, so columns from an earlier grid or pass are wiped first. When two
    // columns name one field the later one wins, as in WriteRows.
    for (ImportField& row : ImportFieldTable())
        row.nGridColumn = -1;
    nKeyColumn = -1;
    for (size_t c = 0; c < columns.size(); ++c) {
        if (columns[c].nField == 0)
            continue;
        ImportField& field = ImportFieldTable().at(static_cast<size_t>(columns[c].nField));
        field.nGridColumn = static_cast<int>(c);
        if (field.chKey == 'K')
            nKeyColumn = static_cast<int>(c);
    }
}

void ImportGridData::FindKeyRecords()
{
    for (ImportGridRow& row : rows) {
        row.info.nRecNo = -1;
        if (nKeyColumn >= 0)
            row.info.nRecNo = Lookup('K', row.cells[static_cast<size_t>(nKeyColumn)]);
    }
}

void ImportGridData::ClearCellColours()
{
    for (ImportGridRow& row : rows)
        for (ImportCellInfo& cell : row.cellInfo)
            cell.shade = row.info.bSkip ? ImportShade::Skipped : ImportShade::Plain;
}

void ImportGridData::AppendColumn(int field)
{
    columns.push_back({field, 0});
    for (ImportGridRow& row : rows) {
        row.cells.emplace_back();
        row.cellInfo.emplace_back();
    }
}

// Adds a blank column for each required field the file lacks: a user file with just Name gains
// Location, Status and Priority, and the result is 3. A second run finds them mapped and adds
// none.
int ImportGridData::AddRequiredColumns()
{
    int added = 0;
    auto& table = ImportFieldTable();
    for (size_t i = 1; i < table.size() && table[i].nSet != kSetEnd; ++i) {
        if (table[i].nSet != nSet || table[i].chRequired != 'Y' || table[i].nGridColumn != -1)
            continue;
        AppendColumn(static_cast<int>(i));
        table[i].nGridColumn = static_cast<int>(columns.size()) - 1;
        ++added;
    }
    return added;
}

// The row's record must already be current in the set's record object. Only a blank cell is
// filled, and a blank stored value changes neither text nor shade.
void ImportGridData::FillFromRecord(ImportGridRow& row, size_t col)
{
    if (columns[col].nField == 0 || !row.cells[col].empty())
        return;
    const ImportField& field = FieldRow(columns[col].nField);
    if (field.chType == 'M')
        g_CBTick().LoadMemos(1, 1);
    const std::string& stored = ImportFieldValue(field);
    if (stored.empty())
        return;
    row.cells[col] = EscapeLineBreaks(stored);
    row.cellInfo[col].shade = ImportShade::FromDatabase;
}

void ImportGridData::FillRequiredFromDatabase()
{
    for (ImportGridRow& row : rows) {
        if (row.info.bSkip || row.info.nRecNo == -1 || !GotoImportRecord(nSet, row.info.nRecNo))
            continue;
        // A long text is never filled in: a blank one keeps the stored text as it is, and a
        // text that went through the grid's escapes would not come back byte for byte.
        for (size_t c = 0; c < columns.size(); ++c)
            if (columns[c].nField != 0 && FieldRow(columns[c].nField).chRequired == 'Y'
                && FieldRow(columns[c].nField).chType != 'M')
                FillFromRecord(row, c);
    }
}

// Unlike the filling during validation, this serves any mapped column, long texts and optional
// fields included. Cell contents may change here, so an earlier validation no longer counts.
void ImportGridData::PopulateColumnFromDatabase(int col)
{
    MapFieldColumns();
    if (GetColumnField(col) == 0)
        return;
    FindKeyRecords();
    ClearCellColours();
    for (ImportGridRow& row : rows)
        if (!row.info.bSkip && row.info.nRecNo != -1 && GotoImportRecord(nSet, row.info.nRecNo))
            FillFromRecord(row, static_cast<size_t>(col));
    MarkNotValidated();
}

void ImportGridData::ReformatDateColumn(int col, int format)
{
    const size_t c = static_cast<size_t>(col);
    for (ImportGridRow& row : rows) {
        if (row.info.bSkip || ConvertDate(row.cells.at(c), format))
            continue;
        row.cellInfo[c].nError |= kErrDate;
        row.cellInfo[c].shade = ImportShade::Failed;
        row.info.bFailed = 1;
    }
    MarkNotValidated();
}

// Returns the number of failed cells, not rows. CheckCell may rewrite a cell, so a pass also
// changes the grid.
int ImportGridData::CheckCells()
{
    int failed = 0;
    for (ImportGridRow& row : rows) {
        if (row.info.bSkip)
            continue;
        for (size_t c = 0; c < columns.size(); ++c) {
            ImportCellInfo& info = row.cellInfo[c];
            if (columns[c].nField == 0) {
                info.shade = ImportShade::SkipColumn;
                continue;
            }
            info.nError = CheckCell(FieldRow(columns[c].nField), row.cells[c]);
            if (info.nError) {
                info.shade = ImportShade::Failed;
                row.info.bFailed = 1;
                ++failed;
            }
        }
    }
    return failed;
}

// Works on a copy of the cell's text, which the helper checks may turn into its stored form, and
// collects one bit per failed check so that several can be set at once.
uint32_t ImportGridData::CheckCell(const ImportField& field, std::string& cell) const
{
    // A lone "~" stands for a blank; it stays in the cell unless a check rewrites the cell.
    const bool tilde = cell == "~";
    std::string text = tilde ? std::string() : cell;
    const bool blank = text.empty();
    const bool fits = static_cast<int>(text.size()) <= field.nMaxLen;
    // A ticket without equipment exports its equipment and component ids blank; only a field
    // that must name a record fails a blank.
    const bool optionalBlank = blank && field.chRequired != 'Y';
    uint32_t bits = 0;
    if (field.chRequired == 'Y' && field.chLookup == 'L' && blank && !LocationNotRequired())
        bits |= kErrRequired;
    if (field.chType == 'D' && !CheckDate(text))
        bits |= kErrDate;
    if (field.chType == 'T' && !CheckTime(text))
        bits |= kErrTime;
    switch (field.chLookup) {
    case 'T':
        if (!blank && !(fits && Lookup('T', text) >= 0))
            bits |= kErrTechnician;
        break;
    case 'U':
        if (!(fits && !blank && Lookup('U', text) >= 0))
            bits |= kErrUser;
        break;
    case 'L':
        if (!CheckLocation(text, field.nMaxLen))
            bits |= kErrLocation;
        break;
    case 'E':
        if (!(optionalBlank || (fits && !blank && Lookup('E', text) >= 0)))
            bits |= kErrEquipment;
        break;
    case 'C':
        if (!(optionalBlank || (fits && !blank && Lookup('C', text) >= 0)))
            bits |= kErrComponent;
        break;
    case 'S':
        if (!CheckStatus(text))
            bits |= kErrStatus;
        break;
    case 'P':
        if (!(text.size() == 1 && text[0] >= '1' && text[0] <= '5'))
            bits |= kErrPriority;
        break;
    case 'Y':
        if (!(text == "Y" || text == "N"))
            bits |= kErrYesNo;
        break;
    case 'Z':
        if (!CheckTicketNumber(text))
            bits |= kErrTicketNumber;
        break;
    case '@':
        if (!CheckEquipmentOwner(text, field.nMaxLen))
            bits |= kErrOwner;
        break;
    default:
        break;
    }
    // The length that counts is that of the text as it will be stored: line breaks back from
    // their escapes, a location owner with its "@".
    if (static_cast<int>(UnescapeLineBreaks(text).size()) > field.nMaxLen)
        bits |= kErrTooLong;
    // A ~ that still stands for blank is kept, because WriteRows treats it differently from an
    // empty cell: on an update ~ clears the stored value and an empty cell keeps it.
    if (!tilde || !text.empty())
        cell = text;
    return bits;
}

// When the settings allow it, a blank is replaced by the unassigned word, which SaveImportRecord
// turns back into a blank for a user.
int ImportGridData::CheckLocation(std::string& text, int maxLen) const
{
    if (LocationNotRequired() && (text.empty() || text == kUnassigned)) {
        text = kUnassigned;
        return 1;
    }
    return !text.empty() && static_cast<int>(text.size()) <= maxLen && Lookup('L', text) >= 0;
}

// Blank passes and means a ticket to add. Otherwise the padded number must be on file, and it
// replaces the text only then.
int ImportGridData::CheckTicketNumber(std::string& text) const
{
    if (text.empty())
        return 1;
    if (!AllDigits(text) || text.size() > 6)
        return 0;
    std::string number = text;
    CBTick::PadTicketNumber(number);
    if (Lookup('Z', number) < 0)
        return 0;
    text = number;
    return 1;
}

// Users are tried before locations, so a name that is both means the user. A location gets @ in
// front, and that counts toward the length: one of 30 characters becomes 31, and CheckCell then
// reports it as too long for a maximum of 30.
int ImportGridData::CheckEquipmentOwner(std::string& text, int maxLen) const
{
    if (static_cast<int>(text.size()) > maxLen)
        return 0;
    if (text.empty() || text == kUnassigned) {
        text = kUnassigned;
        return 1;
    }
    if (text.front() == '@')
        return Lookup('L', text.substr(1)) >= 0;
    if (Lookup('U', text) >= 0)
        return 1;
    if (Lookup('L', text) < 0)
        return 0;
    text = "@" + text;
    return 1;
}

int ImportGridData::CheckStatus(const std::string& text) const
{
    if (text.size() != 1)
        return 0;
    const StatusListEntry* list = StatusList(nSet);
    if (!list)
        return 1;
    // Unused entries have a zero letter and are passed over wherever they stand in the list.
    for (int i = 0; i < 52; ++i)
        if (list[i].cLetter != '\0' && list[i].cLetter == text[0])
            return 1;
    return 0;
}

// Counts the same rows that WriteRows will add, so that the block of ticket numbers fits them
// exactly.
long ImportGridData::CountNewRows() const
{
    return std::count_if(rows.begin(), rows.end(), [](const ImportGridRow& row) {
        return !row.info.bSkip && row.info.nRecNo == -1;
    });
}

// The commit object is created after the refusals, since making it opens the table. If WriteRows
// fails, its message already gives the count, and the destructor detaches the batch.
ExchangeOutcome ImportGridData::ImportRows(const ExchangeProgress& progress)
{
    if (!bValidated)
        return {0, "The import has not been validated.", qv::data::kBoxError};
    ExchangeOutcome outcome = CheckNobodyOnline();
    if (!outcome.nResult)
        return outcome;
    ImportCommit commit(nSet);
    commit.Reserve(CountNewRows());
    outcome = WriteRows(commit, progress);
    if (!outcome.nResult)
        return outcome;
    return commit.Conclude();
}

ExchangeOutcome ImportGridData::WriteRows(ImportCommit& commit, const ExchangeProgress& progress)
{
    // Of two columns of one field the rightmost is the field's.
    std::vector<bool> fieldColumn(columns.size(), false);
    for (size_t c = 0; c < columns.size(); ++c) {
        if (columns[c].nField == 0)
            continue;
        for (size_t earlier = 0; earlier < c; ++earlier)
            if (columns[earlier].nField == columns[c].nField)
                fieldColumn[earlier] = false;
        fieldColumn[c] = true;
    }
    auto failure = [&](size_t r, const char* what) -> ExchangeOutcome {
        // Closing the batch first lets the count in the message include additions it still held.
        commit.Finish();
        return {0,
                "Line " + std::to_string(nFirstLine + static_cast<long>(r) + 1) + what
                    + std::to_string(commit.Saved()) + " lines were imported.",
                qv::data::kBoxError, commit.Saved()};
    };
    for (size_t r = 0; r < rows.size(); ++r) {
        const ImportGridRow& row = rows[r];
        if (row.info.bSkip)
            continue;
        const int add = row.info.nRecNo == -1 ? 1 : 0;
        if (add)
            ClearImportRecord(nSet);
        else if (!GotoImportRecord(nSet, row.info.nRecNo))
            return failure(r, " could not be read for its update; ");
        for (size_t c = 0; c < columns.size(); ++c) {
            // An update changes only what the line gives: a blank cell keeps the stored value.
            if (!fieldColumn[c] || (!add && row.cells[c].empty()))
                continue;
            const ImportField& field = FieldRow(columns[c].nField);
            // "~" passed the checks as a blank and is stored as one.
            std::string text
                = row.cells[c] == "~" ? std::string() : UnescapeLineBreaks(row.cells[c]);
            // 09:30 is stored as 0930.
            if (field.chType == 'T')
                std::erase_if(
                    text, [](char ch) { return !std::isdigit(static_cast<unsigned char>(ch)); });
            ImportFieldValue(field) = std::move(text);
            MarkLongTextGiven(field);
        }
        if (!commit.Save(add))
            return failure(r, " could not be saved; ");
        if (progress)
            progress(commit.Accepted());
    }
    return {1, {}, qv::data::kBoxInformation, commit.Saved()};
}
