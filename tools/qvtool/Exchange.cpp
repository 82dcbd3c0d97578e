// Export and import of exchange text files, as the supervisor's Export and Import dialogs run
// them, without the dialogs: the set, fields and file come from the command line.
#include "CSettingsFile.h"
#include "Commands.h"
#include "DataMessages.h"
#include "ExchangeExport.h"
#include "ImportFieldTable.h"
#include "ImportGridData.h"

#include <algorithm>
#include <cstdio>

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

// The validation as the grid would show it: the columns, each line's target and every failed
// cell with its hint.
void PrintValidation(const ImportGridData& grid)
{
    for (size_t c = 0; c < grid.columns.size(); ++c)
        std::printf("column %zu: %s\n", c + 1, ColumnHeading(grid.columns[c]));
    for (size_t r = 0; r < grid.rows.size(); ++r) {
        const ImportGridRow& row = grid.rows[r];
        if (row.info.nRecNo == -1)
            std::printf("line %zu: NEW\n", r + 1);
        else
            std::printf("line %zu: updates record %ld\n", r + 1, row.info.nRecNo);
        for (size_t c = 0; c < grid.columns.size(); ++c) {
            const uint32_t bits = row.cellInfo[c].nError;
            if (!bits)
                continue;
            const ImportField& field
                = ImportFieldTable().at(static_cast<size_t>(grid.columns[c].nField));
            std::printf("line %zu, %s \"%s\": error 0x%04x %s\n", r + 1, field.szCaption,
                        row.cells[c].c_str(), bits, ImportErrorHint(bits, field.nMaxLen).c_str());
        }
    }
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
    ImportFile file;
    if (!file.ReadImportFile(args[1])) {
        std::fprintf(stderr, "qvtool: cannot open %s\n", args[1].c_str());
        return 1;
    }
    const int set = chosenSet ? ExchangeSetFromCode(setCode) : file.nSet;
    if (!set) {
        std::fprintf(stderr, "qvtool: You must select a database set. (--set)\n");
        return 1;
    }
    g_nExchangeSet = set;
    file.MapHeader(set);
    ImportGridData grid;
    grid.Setup(file, set);
    const int passed = grid.Validate();
    if (grid.nAddedColumns)
        ShowOutcome({1, kAddedColumnsMessage, qv::data::kBoxInformation});
    PrintValidation(grid);
    if (!passed) {
        std::printf("Validation failed\n");
        return 1;
    }
    std::printf("Validation passed\n");
    if (!commit)
        return 0;
    outcome = grid.ImportRows();
    ShowOutcome(outcome);
    return outcome.nResult ? 0 : 1;
}
