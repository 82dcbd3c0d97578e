// An import file read in parts, so that what is held does not grow with the file: a first
// reading keeps its header lines and counts its columns; every later reading hands over its data
// lines as grids of a few thousand rows, in file order.
#pragma once

#include "ExchangeFormat.h"
#include "ImportGridData.h"

#include <functional>
#include <memory>
#include <string>

class ImportStream
{
public:
    static constexpr size_t kRowsPerPart = 4096;

    // The header lines only, with the file's columns and set; MapHeader names its columns.
    ImportFile header;

    // Reads the file once; 1, or 0 when it cannot be opened.
    int Open(const std::string& path);
    long DataLines() const { return m_nDataLines; }

    // Hands the data lines to `each` as grids of the set, sharing `lookups`; each grid's
    // nFirstLine counts the lines before it. Stops when `each` gives false. False when it
    // stopped or the file could not be read again.
    bool ForEachPart(int set, const std::shared_ptr<ImportLookups>& lookups,
                     const std::function<bool(ImportGridData&)>& each) const;

private:
    std::string m_strPath;
    long m_nDataLines = 0;
};
