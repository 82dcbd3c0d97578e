// What the import grid holds and decides without a window: one row per data line of the file,
// one column per value position, the field each column carries, the checks of every cell with
// their error bits, and the writing of the rows into the set's table. The grid window shows
// this data and calls these steps.
#pragma once

#include "ExchangeExport.h"
#include "ExchangeFormat.h"
#include "ImportFieldTable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace dbase {
class AppendBatch;
}

// Error bits of a cell after a validation.
enum ImportError : uint32_t {
    kErrTechnician = 0x0001,
    kErrUser = 0x0002,
    kErrLocation = 0x0004,
    kErrEquipment = 0x0008,
    kErrComponent = 0x0010,
    kErrStatus = 0x0020,
    kErrPriority = 0x0040,
    kErrYesNo = 0x0080,
    kErrTicketNumber = 0x0100,
    kErrDate = 0x0200,
    kErrTime = 0x0400,
    kErrTooLong = 0x0800,
    kErrRequired = 0x1000,
    kErrOwner = 0x2000,
};

// The hint of a cell's error bits: the first message that applies; empty for none (a failed
// time check alone has no hint).
std::string ImportErrorHint(uint32_t bits, int maxLen);

inline constexpr const char* kUnassigned = "* Unassigned *";
inline constexpr const char* kAddedColumnsMessage = "Added new, required columns!";

// How a cell is shown.
enum class ImportShade { Plain, Skipped, Failed, SkipColumn, FromDatabase };

struct ImportRowInfo
{
    int nKind = kLineData;
    int bSkip = 0;
    int nReserved = 0;
    long nRecNo = -1; // the existing record the row updates, -1 a new one
    int bFailed = 0; // a cell of the row failed a check
};

struct ImportColumnInfo
{
    int nField = 0; // ImportFieldTable row, 0 Skip
    int bUnmatched = 0; // the header named no field of the set
};

struct ImportCellInfo
{
    uint32_t nError = 0;
    int nReserved = 0;
    ImportShade shade = ImportShade::Plain;
};

struct ImportGridRow
{
    ImportRowInfo info;
    std::vector<std::string> cells;
    std::vector<ImportCellInfo> cellInfo;
};

// The answers of the checks' look-ups over one validation: each distinct text of a kind is
// looked up once. A record number, -1 for none.
class ImportLookups
{
public:
    template<typename Lookup> long Find(char kind, const std::string& text, Lookup lookup)
    {
        auto& answers = m_answers[static_cast<unsigned char>(kind)];
        if (auto it = answers.find(text); it != answers.end())
            return it->second;
        // A file of ever new texts must not keep them all.
        if (answers.size() >= kMostAnswers)
            answers.clear();
        const long found = lookup();
        answers.emplace(text, found);
        return found;
    }

private:
    static constexpr size_t kMostAnswers = 200000;
    std::unordered_map<std::string, long> m_answers[256];
};

// The writing side of an import: new records go into one batch under the table's locks, and
// new tickets take their numbers from one block drawn before the first is written.
class ImportCommit
{
public:
    explicit ImportCommit(int set);
    ~ImportCommit();
    ImportCommit(const ImportCommit&) = delete;
    ImportCommit& operator=(const ImportCommit&) = delete;

    // Draws the numbers of `adds` new tickets as one block.
    void Reserve(long adds);
    // Saves the set's record object as a new record (add 1) or over the record read last.
    // 1 saved, 0 failed.
    int Save(int add);
    // Writes what the batch holds and lets go of its locks; 1 written.
    int Finish();
    // Finishes, and says how the import ended and how many lines it imported.
    ExchangeOutcome Conclude();
    // Lines whose records are in the table.
    long Saved() const;
    // Lines saved so far, those a batch still holds among them.
    long Accepted() const { return m_nAccepted; }

private:
    int m_nSet;
    std::unique_ptr<dbase::AppendBatch> m_batch;
    long m_nNextNumber = 0;
    long m_nNumbersLeft = 0;
    long m_nUpdated = 0;
    long m_nAddedAlone = 0;
    long m_nAccepted = 0;
};

class ImportGridData
{
public:
    int nSet = 0;
    std::vector<ImportColumnInfo> columns;
    std::vector<ImportGridRow> rows;
    int nKeyColumn = -1;
    int bValidated = 0;
    int nAddedColumns = 0; // by the last validation
    long nFirstLine = 0; // data lines of the file before the grid's first row
    // Look-up answers shared by the grids of one file read in parts; made by a validation that
    // finds none.
    std::shared_ptr<ImportLookups> pLookups;

    // The data lines of a read file against a set, header lines and skipped lines left out.
    void Setup(const ImportFile& file, int set);
    // The columns alone, no rows; rows then come one by one.
    void SetupColumns(const ImportFile& file, int set);
    void AddRow(std::vector<std::string> values, int reserved = 0);
    int GetColumnField(int col) const { return columns.at(static_cast<size_t>(col)).nField; }
    void MarkNotValidated() { bValidated = 0; }

    // Maps the columns, finds the updated records, adds missing required columns, fills their
    // blanks from the database and checks every cell; 1 passed, 0 failed. A table it checks
    // against that cannot be opened or read fails it after a message.
    int Validate();
    // The same, with findKeys 0 leaving each row's record as it is set.
    int ValidateRows(int findKeys);
    // Opens every table the checks read; false, after a message naming it, when one cannot be.
    bool OpenCheckedTables() const;
    void MapFieldColumns();
    void FindKeyRecords();
    void ClearCellColours();
    int AddRequiredColumns();
    void FillRequiredFromDatabase();
    // The number of cells that failed.
    int CheckCells();

    // Grid commands on one column. Rewrites each date of the column in the given form (1 to 8,
    // as ConvertDate) as eight digits; a cell that does not convert is marked and kept.
    void ReformatDateColumn(int col, int format);
    // Fills the column's blank cells of lines that update a record from that record.
    void PopulateColumnFromDatabase(int col);

    // Writes every unskipped row into the table: updates by key, adds the rest. A line that
    // updates a record changes only the fields it gives a non-blank cell ("~" clears one); the
    // rest, long texts included, stay as stored. Only a validated grid is written, and only
    // while nobody is on line.
    ExchangeOutcome ImportRows(const ExchangeProgress& progress = {});
    // The writing of the rows alone, through `commit`; the outcome of a failure, else success.
    ExchangeOutcome WriteRows(ImportCommit& commit, const ExchangeProgress& progress = {});
    // Rows that add a record.
    long CountNewRows() const;

private:
    // A look-up through the shared answers.
    long Lookup(char kind, const std::string& text) const;
    uint32_t CheckCell(const ImportField& field, std::string& text) const;
    int CheckLocation(std::string& text, int maxLen) const;
    int CheckTicketNumber(std::string& text) const;
    int CheckEquipmentOwner(std::string& text, int maxLen) const;
    int CheckStatus(const std::string& text) const;
    void AppendColumn(int field);
    // A blank cell takes the stored value of its field from the record read last, if any.
    void FillFromRecord(ImportGridRow& row, size_t col);
};

// Record number of the live record of the set whose key is `text`; -1 when none or when the
// text is longer than the key row's maximum.
long FindRecordByKey(int set, const std::string& text, int row);
// Reads record n of the set into its record object, a ticket's long texts left unread; 1 read.
int GotoImportRecord(int set, long n);
void ClearImportRecord(int set);
// Writes the set's record object: add 1 appends (a ticket under a new number), 0 rewrites the
// record read last. 1 written, 0 failed.
int SaveImportRecord(int set, int add);
// The same for a new ticket that takes the given number.
int SaveImportTicket(const std::string& number);

// Stored forms of the checks.
int CheckDate(const std::string& text);
int CheckTime(const std::string& text);

// The date forms a file may carry: 1 yyyymmdd, 2 yyyy/mm/dd, 3 mmddyyyy, 4 mm/dd/yyyy, 5 yymmdd,
// 6 yy/mm/dd, 7 mmddyy, 8 mm/dd/yy; separators are taken by position and not looked at, and a
// two-digit year from 00 to 29 is 20xx, any other 19xx. 1 with the text rewritten as eight
// digits (a blank text passes as it is), 0 with it unchanged when it is no valid date in that
// form or no form is chosen.
int ConvertDate(std::string& text, int format);
