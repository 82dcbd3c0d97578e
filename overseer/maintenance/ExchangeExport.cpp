#include "ExchangeExport.h"

#include "CBSync.h"
#include "CBTick.h"
#include "DataMessages.h"
#include "EngineContext.h"
#include "ExchangeFormat.h"
#include "ImportFieldTable.h"
#include "Paths.h"

#include <cstdio>
#include <fstream>
#include <vector>

using qv::data::kBoxError;
using qv::data::kBoxInformation;

void ResetColumnSlots()
{
    for (ImportField& row : ImportFieldTable())
        row.nColumnSlot = -1;
}

int ChooseExportField(int set, const std::string& caption)
{
    const int found = FindImportField(set, caption);
    if (!found)
        return 0;
    auto& table = ImportFieldTable();
    int next = 0;
    for (const ImportField& row : table)
        if (row.nColumnSlot >= next)
            next = row.nColumnSlot + 1;
    table[static_cast<size_t>(found)].nColumnSlot = next;
    return 1;
}

int ReadExportRecord(int set, int next)
{
    CCBase* table = ExchangeTable(set);
    if (!table || table->ReadNext(next) != 0)
        return 0;
    if (set == kSetTickets)
        g_CBTick().LoadMemos(1, 1);
    return 1;
}

namespace {

// ReadExportRecord for the chosen fields alone: a ticket gets only the fields at positions
// `fields` (its long texts among them whole), the other sets their whole record.
int ReadExportFields(int set, int next, const std::vector<int>& fields)
{
    if (set != kSetTickets)
        return ReadExportRecord(set, next);
    CBTick& tick = g_CBTick();
    if (!tick.EnsureOpen())
        return 0;
    d4refresh(tick.Table());
    if (!tick.StepToLive(next))
        return 0;
    tick.GetFields(tick.Table(), fields);
    return 1;
}

} // namespace

ExchangeOutcome WriteExportFile(const std::string& path, int set, int mode, int withNames,
                                const ExchangeProgress& progress)
{
    std::vector<const ImportField*> chosen;
    std::vector<int> fields;
    for (const ImportField& row : ImportFieldTable())
        if (row.nSet == set && row.nColumnSlot != -1) {
            chosen.push_back(&row);
            fields.push_back(row.nTableField);
        }
    if (chosen.empty())
        return {0, "No fields selected", kBoxError};
    ExchangeOutcome outcome = CheckNobodyOnline();
    if (!outcome.nResult)
        return outcome;
    CCBase* table = ExchangeTable(set);
    if (!table || !table->EnsureOpen())
        return {0, "Unable to open the table to export"
                       + (table ? " " + table->HostFilePath() : std::string()),
                kBoxError};
    // The table's own order, whatever a find selected before.
    table->SelectTag(table->DefaultTag().c_str());
    g_nExchangeSet = set;

    // The file is written beside itself and takes its name only when whole: an export that
    // cannot read its table leaves no file that looks complete, and an earlier one stays.
    const std::string file = qv::os::HostPath(path);
    const std::string work = file + ".new";
    std::ofstream out(work, std::ios::binary | std::ios::trunc);
    if (!out)
        return {0, "Unable to create the file " + path, kBoxError};
    if (withNames) {
        std::string names;
        for (const ImportField* row : chosen)
            AppendExchangeValue(names, row->szCaption, false);
        out << "Set=" << ExchangeSetCode(set) << "\r\n"
            << "FldNames=" << names << "\r\n";
    }
    // A record the engine could not read whole (its index or memo damaged) ends the export.
    CODE4& c4 = g_Code4();
    error4set(&c4, 0);
    // The table is read once, each record with its long texts as one state of the record, while
    // other programs may be writing.
    d4readSnapshot(table->Table(), 1);
    long records = 0;
    constexpr size_t kWriteChunk = 1 << 20;
    std::string line; // the lines not written yet
    line.reserve(kWriteChunk + (64 << 10));
    for (int rc = ReadExportFields(set, 0, fields); rc == 1 && error4code(&c4) >= 0;
         rc = ReadExportFields(set, 1, fields)) {
        bool first = true;
        for (const ImportField* row : chosen) {
            AppendExchangeCell(line, ImportFieldValue(*row), row->chType == 'M',
                               mode == 0 ? row->nMaxLen : -1, !first);
            first = false;
        }
        line += "\r\n";
        // Lines go out in large writes.
        if (line.size() >= kWriteChunk) {
            out.write(line.data(), static_cast<std::streamsize>(line.size()));
            line.clear();
        }
        ++records;
        if (progress)
            progress(records);
    }
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    if (table->IsOpen())
        d4readSnapshot(table->Table(), 0);
    const bool readWhole = error4code(&c4) >= 0;
    error4set(&c4, 0);
    out.close();
    if (!readWhole) {
        std::remove(work.c_str());
        return {0, "Unable to read " + table->HostFilePath() + "\n\nThe file " + path
                       + " was not written.",
                kBoxError, records};
    }
    if (!out || std::rename(work.c_str(), file.c_str()) != 0) {
        std::remove(work.c_str());
        return {0, "Unable to write the file " + path, kBoxError, records};
    }
    return {1, "File written successfully!", kBoxInformation, records};
}
