// Export and import of exchange text files, as the supervisor's Export and Import dialogs run
// them, without the dialogs: the set, fields and file come from the command line.
#include "CSettingsFile.h"
#include "Commands.h"
#include "DataMessages.h"
#include "ExchangeExport.h"
#include "ImportFieldTable.h"
#include "ImportGridData.h"
#include "ImportStream.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Takes the switch out of the arguments; true when it was there.
bool TakeSwitch(Args& args, const std::string& name)
{
    const auto it = std::find(args.begin(), args.end(), name);
    if (it == args.end())
        return false;
    args.erase(it);
    return true;
}

// Takes "--name VALUE" out of the arguments into value; false when it is absent or has no value.
bool TakeOption(Args& args, const std::string& name, std::string& value)
{
    const auto it = std::find(args.begin(), args.end(), name);
    if (it == args.end() || it + 1 == args.end())
        return false;
    value = *(it + 1);
    args.erase(it, it + 2);
    return true;
}

const char* ColumnHeading(const ImportColumnInfo& column)
{
    if (column.nField)
        return ImportFieldTable().at(static_cast<size_t>(column.nField)).szCaption;
    return column.bUnmatched ? "Error" : "Skip";
}

void PrintColumns(const ImportGridData& grid)
{
    for (size_t c = 0; c < grid.columns.size(); ++c)
        std::printf("column %zu: %s\n", c + 1, ColumnHeading(grid.columns[c]));
}

// Each line's target and every failed cell with its hint, as the grid would show them.
void PrintRows(const ImportGridData& grid)
{
    for (size_t r = 0; r < grid.rows.size(); ++r) {
        const ImportGridRow& row = grid.rows[r];
        const long line = grid.nFirstLine + static_cast<long>(r) + 1;
        if (row.info.nRecNo == -1)
            std::printf("line %ld: NEW\n", line);
        else
            std::printf("line %ld: updates record %ld\n", line, row.info.nRecNo);
        for (size_t c = 0; c < grid.columns.size(); ++c) {
            const uint32_t bits = row.cellInfo[c].nError;
            if (!bits)
                continue;
            const ImportField& field
                = ImportFieldTable().at(static_cast<size_t>(grid.columns[c].nField));
            std::printf("line %ld, %s \"%s\": error 0x%04x %s\n", line, field.szCaption,
                        row.cells[c].c_str(), bits, ImportErrorHint(bits, field.nMaxLen).c_str());
        }
    }
}

// The lines that update a record, by line, in file order.
using UpdatedLines = std::vector<std::pair<long, long>>;

// Validates the file a part at a time and prints the result; 1 passed, 0 failed, -1 when the
// tables could not be read (after a message).
int ValidateStream(const ImportStream& stream, int set,
                   const std::shared_ptr<ImportLookups>& lookups, long& adds, UpdatedLines& updates)
{
    int result = 1;
    bool first = true;
    stream.ForEachPart(set, lookups, [&](ImportGridData& grid) {
        const int passed = grid.Validate();
        if (first) {
            if (grid.nAddedColumns)
                ShowOutcome({1, kAddedColumnsMessage, qv::data::kBoxInformation});
            PrintColumns(grid);
            first = false;
        }
        const bool anyFailed
            = std::any_of(grid.rows.begin(), grid.rows.end(),
                          [](const ImportGridRow& row) { return row.info.bFailed; });
        if (!passed && !anyFailed) {
            result = -1;
            return false;
        }
        PrintRows(grid);
        if (!passed)
            result = 0;
        for (size_t r = 0; r < grid.rows.size(); ++r) {
            if (grid.rows[r].info.nRecNo == -1)
                ++adds;
            else
                updates.emplace_back(grid.nFirstLine + static_cast<long>(r),
                                     grid.rows[r].info.nRecNo);
        }
        return true;
    });
    return result;
}

// Writes the validated file a part at a time, each line to the record validation chose.
ExchangeOutcome CommitStream(const ImportStream& stream, int set,
                             const std::shared_ptr<ImportLookups>& lookups, long adds,
                             const UpdatedLines& updates)
{
    ExchangeOutcome outcome = CheckNobodyOnline();
    if (!outcome.nResult)
        return outcome;
    ImportCommit commit(set);
    commit.Reserve(adds);
    size_t next = 0;
    const bool whole = stream.ForEachPart(set, lookups, [&](ImportGridData& grid) {
        for (size_t r = 0; r < grid.rows.size(); ++r) {
            const long line = grid.nFirstLine + static_cast<long>(r);
            const bool updating = next < updates.size() && updates[next].first == line;
            grid.rows[r].info.nRecNo = updating ? updates[next++].second : -1;
        }
        if (!grid.ValidateRows(0)) {
            outcome = {0,
                       "The file no longer passes its validation; " + std::to_string(commit.Saved())
                           + " lines were imported.",
                       qv::data::kBoxError, commit.Saved()};
            return false;
        }
        outcome = grid.WriteRows(commit);
        return outcome.nResult != 0;
    });
    if (!whole) {
        if (outcome.nResult)
            outcome = {0, "The file could not be read again; nothing more was imported.",
                       qv::data::kBoxError, commit.Saved()};
        return outcome;
    }
    return commit.Conclude();
}

} // namespace

bool ReadSettings()
{
    if (g_SettingsFile().Read())
        return true;
    std::fprintf(stderr, "qvtool: cannot read %s\n", CSettingsFile::FilePath().c_str());
    return false;
}

// qvtool export DIR SET FIELD... FILE [--fixed] [--no-names]: the chosen fields of every live
// record of the set, in the field table's order.
int ExchangeExport(const Args& input)
{
    const char* usage = "export DIR SET FIELD... FILE [--fixed] [--no-names]";
    Args args = input;
    const bool fixed = TakeSwitch(args, "--fixed");
    const bool noNames = TakeSwitch(args, "--no-names");
    if (args.size() < 4)
        return Usage(usage);
    const int set = ExchangeSetFromCode(args[1]);
    if (!set)
        return Usage(usage);
    if (!UseDataDirectory(args[0]))
        return 1;
    ResetColumnSlots();
    for (size_t i = 2; i + 1 < args.size(); ++i) {
        if (!ChooseExportField(set, args[i])) {
            std::fprintf(stderr, "qvtool: %s has no field \"%s\"\n", args[1].c_str(),
                         args[i].c_str());
            return 1;
        }
    }
    const ExchangeOutcome outcome
        = WriteExportFile(args.back(), set, fixed ? 0 : 1, noNames ? 0 : 1);
    ShowOutcome(outcome);
    return outcome.nResult ? 0 : 1;
}

// qvtool import DIR FILE [--validate|--commit] [--set SET]: reads the file, maps its columns,
// validates every cell and prints the result; --commit then writes a file that passed.
int ExchangeImport(const Args& input)
{
    const char* usage = "import DIR FILE [--validate|--commit] [--set SET]";
    Args args = input;
    std::string setCode;
    const bool chosenSet = TakeOption(args, "--set", setCode);
    const bool commit = TakeSwitch(args, "--commit");
    TakeSwitch(args, "--validate");
    if (args.size() != 2)
        return Usage(usage);
    if (!UseDataDirectory(args[0]) || !ReadSettings())
        return 1;
    ExchangeOutcome outcome = CheckNobodyOnline();
    if (!outcome.nResult) {
        ShowOutcome(outcome);
        return 1;
    }
    // The file is read in parts, so that a file of any length is held a part at a time.
    ImportStream stream;
    if (!stream.Open(args[1])) {
        std::fprintf(stderr, "qvtool: cannot open %s\n", args[1].c_str());
        return 1;
    }
    const int set = chosenSet ? ExchangeSetFromCode(setCode) : stream.header.nSet;
    if (!set) {
        std::fprintf(stderr, "qvtool: You must select a database set. (--set)\n");
        return 1;
    }
    g_nExchangeSet = set;
    stream.header.MapHeader(set);
    const auto lookups = std::make_shared<ImportLookups>();
    long adds = 0;
    UpdatedLines updates;
    const int passed = ValidateStream(stream, set, lookups, adds, updates);
    if (passed <= 0) {
        std::printf("Validation failed\n");
        return 1;
    }
    std::printf("Validation passed\n");
    if (!commit)
        return 0;
    std::fflush(stdout);
    outcome = CommitStream(stream, set, lookups, adds, updates);
    ShowOutcome(outcome);
    return outcome.nResult ? 0 : 1;
}
