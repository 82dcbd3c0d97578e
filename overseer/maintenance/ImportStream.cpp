/*
 * Reads an import file one record at a time, in two kinds of pass. Open classifies each record,
 * keeps in header those that are neither data nor ignored, and counts the data ones; ForEachPart
 * reopens the same path and splits the data records into grids. Open must succeed first, because
 * the later pass takes its path, delimiter, separator and columns from what Open stored.
 */
#include "ImportStream.h"

#include "Paths.h"

#include <filesystem>
#include <fstream>

namespace {

std::ifstream OpenImportFile(const std::string& path)
{
    const std::filesystem::path host = qv::os::HostPath(path);
    return std::ifstream(qv::os::FindExisting(host).value_or(host), std::ios::binary);
}

} // namespace

int ImportStream::Open(const std::string& path)
{
    std::ifstream in = OpenImportFile(path);
    if (!in)
        return 0;
    m_strPath = path;
    m_nDataLines = 0;
    header = ImportFile {};
    header.nImportColumns = 0;
    ImportRecordReader reader(in, header.chDelimiter);
    for (std::string record; reader.Next(record);) {
        ImportLine line;
        line.strText = std::move(record);
        // The index passed is the number of lines kept so far, not the position in the file, since
        // data and ignored lines are not stored.
        header.ClassifyLine(line, static_cast<int>(header.lines.size()));
        if (line.nKind == kLineData) {
            // Counted for the columns, then let go.
            header.SplitLine(line);
            ++m_nDataLines;
        } else if (line.nKind != kLineIgnored) {
            header.lines.push_back(std::move(line));
        }
    }
    return 1;
}

bool ImportStream::ForEachPart(int set, const std::shared_ptr<ImportLookups>& lookups,
                               const std::function<bool(ImportGridData&)>& each) const
{
    std::ifstream in = OpenImportFile(m_strPath);
    if (!in)
        return false;
    ImportGridData grid;
    grid.SetupColumns(header, set);
    grid.pLookups = lookups;
    ImportFile scratch;
    scratch.chDelimiter = header.chDelimiter;
    scratch.chSeparator = header.chSeparator;
    auto hand = [&] {
        if (grid.rows.empty())
            return true;
        if (!each(grid))
            return false;
        // The rows are counted after `each` has run, so `each` must not add or remove any; with
        // full parts of 4096 the third grid starts at 8192.
        const long before = grid.nFirstLine + static_cast<long>(grid.rows.size());
        grid.SetupColumns(header, set);
        grid.nFirstLine = before;
        return true;
    };
    ImportRecordReader reader(in, header.chDelimiter);
    for (std::string record; reader.Next(record);) {
        ImportLine line;
        line.strText = std::move(record);
        scratch.ClassifyLine(line, 0);
        if (line.nKind != kLineData)
            continue;
        scratch.SplitLine(line);
        grid.AddRow(std::move(line.values));
        if (grid.rows.size() >= kRowsPerPart && !hand())
            return false;
    }
    // Hands over the last, short grid: 5000 data lines give 4096 rows and then 904, and a file
    // without data lines gives true with no call.
    return hand();
}
