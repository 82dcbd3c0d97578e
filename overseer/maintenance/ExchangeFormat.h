// The exchange text format: one set's records as lines of quoted, comma-separated values,
// optionally headed by a set line and a field-names line. Writing always uses the double quote
// and the comma; reading takes the delimiter and separator the import options chose.
#pragma once

#include <array>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int kMaxImportColumns = 100;

// Line breaks inside a value travel as these escapes.
inline constexpr std::string_view kEscapedLineFeed = "/$$0a";
inline constexpr std::string_view kEscapedReturn = "/$$0d";

// Line feeds to "/$$0a", then carriage returns to "/$$0d".
std::string EscapeLineBreaks(std::string_view text);
// "/$$0a" back to a line feed and "/$$0d" to a carriage return.
std::string UnescapeLineBreaks(std::string_view text);

// Appends one value to a line being written: a comma unless it is the first, the value between
// double quotes (a double quote inside doubled, line breaks escaped for a memo), and in fixed
// mode (pad >= 0) spaces after the closing quote up to `pad` characters of value.
void AppendExchangeValue(std::string& line, std::string_view value, bool memo, int pad = -1);
// The same with the comma before the value given: for a buffer that holds several lines.
void AppendExchangeCell(std::string& out, std::string_view value, bool memo, int pad, bool comma);

enum ImportLineKind {
    kLineIgnored = 0,
    kLineData = 1,
    kLineSet = 2,
    kLineFieldNames = 3,
    kLineFieldNumbers = 4
};

struct ImportLine
{
    int nKind = kLineIgnored;
    std::string strText; // after joining and escaping
    int nCount = 0; // values of a data line
    int bSkip = 0;
    int nReserved = 0;
    std::vector<std::string> values; // trailing blanks removed
};

struct ImportColumnStats
{
    std::array<int, kMaxImportColumns> nLongest {};
    std::array<int, kMaxImportColumns> nField {}; // ImportFieldTable row named by the header
    std::array<int, kMaxImportColumns> bUnmatched {};
};

// The records of an import file one at a time: physical lines joined where a quoted value runs
// on over a line break, line breaks inside escaped, comments and records under three characters
// dropped.
class ImportRecordReader
{
public:
    ImportRecordReader(std::istream& in, char delimiter);
    // The next record; false at the end of the file.
    bool Next(std::string& record);

private:
    std::istream& m_in;
    char m_chDelimiter;
};

// One file read for import: its lines, their values and what the header lines say.
class ImportFile
{
public:
    char chDelimiter = '"';
    char chSeparator = ',';
    int nSet = 0; // from the set line, 0 none
    std::vector<ImportLine> lines;
    int nImportColumns = -1;
    ImportColumnStats stats;
    int nSetLine = -1;
    int nFieldNamesLine = -1;
    int nFieldNumbersLine = -1;

    // Reads, classifies and splits a file; the columns are then named with MapHeader once the
    // set is known. 1 read, 0 when the file cannot be opened.
    int ReadImportFile(const std::string& path);
    // The reading alone: physical lines joined into records and escaped, comments and records
    // under three characters dropped; every kept record a line of kind 0.
    void ReadImportText(std::istream& in);
    void ScanHeaderLines();
    // Sets the kind of line number i, noting a header line's place (and the set line's set).
    void ClassifyLine(ImportLine& line, int i);
    void SplitDataLines();
    void SplitLine(ImportLine& line);
    // Names the columns from the field-numbers line, else the field-names line, against `set`.
    void MapHeader(int set);
    void MapColumns(int line, bool byNumber, int set);

private:
    std::vector<std::string> SplitValues(const std::string& text, bool header) const;
};
