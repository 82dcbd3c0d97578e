/*
 * Turns values into quoted, comma-separated lines and turns such text back into columns of values.
 * Writing appends one cell at a time to a caller's buffer. Reading runs in a fixed order: physical
 * lines are joined into records, each record is classed as data or header, and the data records
 * are split while column widths and the column count are gathered. MapHeader comes last, since
 * splitting wipes the column statistics it fills. Line breaks stay escaped throughout, which keeps
 * one record on one line.
 */
#include "ExchangeFormat.h"

#include "ImportFieldTable.h"
#include "Paths.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// Text put in is not searched again, since the scan resumes behind the match. The searched text
// must not be empty: an empty one would match at the same place for ever.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to)
{
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0;;) {
        const size_t hit = text.find(from, at);
        out.append(text.substr(at, hit - at));
        if (hit == std::string_view::npos)
            return out;
        out.append(to);
        at = hit + from.size();
    }
}

void TrimTrailingBlanks(std::string& text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
}

bool StartsWith(const std::string& text, char c)
{
    return c && !text.empty() && text.front() == c;
}

} // namespace

std::string EscapeLineBreaks(std::string_view text)
{
    return ReplaceAll(ReplaceAll(text, "\n", kEscapedLineFeed), "\r", kEscapedReturn);
}

std::string UnescapeLineBreaks(std::string_view text)
{
    return ReplaceAll(ReplaceAll(text, kEscapedLineFeed, "\n"), kEscapedReturn, "\r");
}

void AppendExchangeValue(std::string& line, std::string_view value, bool memo, int pad)
{
    AppendExchangeCell(line, value, memo, pad, !line.empty());
}

void AppendExchangeCell(std::string& line, std::string_view value, bool memo, int pad, bool comma)
{
    if (comma)
        line += ',';
    line += '"';
    const size_t start = line.size();
    // A quote inside a value is doubled, so that reading it back does not end the value; a
    // long text's line breaks are written as their escapes. Plain runs are copied whole.
    const auto next = [&](char c, size_t from) {
        const void* hit = std::memchr(value.data() + from, c, value.size() - from);
        return hit ? static_cast<size_t>(static_cast<const char*>(hit) - value.data())
                   : value.size();
    };
    size_t quote = next('"', 0);
    // value.size() stands for no further hit. Outside a memo both line break positions start
    // there, so raw breaks are copied as they are.
    size_t feed = memo ? next('\n', 0) : value.size();
    size_t ret = memo ? next('\r', 0) : value.size();
    for (size_t from = 0;;) {
        const size_t at = std::min({quote, feed, ret});
        line.append(value.data() + from, at - from);
        // This test comes first because a character with no hit left also sits at value.size().
        if (at == value.size())
            break;
        if (at == quote) {
            line += "\"\"";
            quote = next('"', at + 1);
        } else if (at == feed) {
            line += kEscapedLineFeed;
            feed = next('\n', at + 1);
        } else {
            line += kEscapedReturn;
            ret = next('\r', at + 1);
        }
        from = at + 1;
    }
    // The padding counts what was written between the quotes, doubled quotes and escapes included:
    // a"b with pad 6 takes four characters and gets two blanks.
    const size_t written = line.size() - start;
    line += '"';
    if (pad > static_cast<int>(written))
        line.append(static_cast<size_t>(pad) - written, ' ');
}

int ImportFile::ReadImportFile(const std::string& path)
{
    const std::filesystem::path host = qv::os::HostPath(path);
    std::ifstream in(qv::os::FindExisting(host).value_or(host), std::ios::binary);
    if (!in)
        return 0;
    ReadImportText(in);
    ScanHeaderLines();
    // Zero instead of -1 tells a file that was read but has no data lines from one not yet split;
    // SplitLine raises it to the widest line.
    nImportColumns = 0;
    SplitDataLines();
    return 1;
}

ImportRecordReader::ImportRecordReader(std::istream& in, char delimiter)
    : m_in(in), m_chDelimiter(delimiter)
{
}

bool ImportRecordReader::Next(std::string& out)
{
    std::string record;
    bool open = false; // a record is being joined
    for (std::string physical; std::getline(m_in, physical);) {
        if (!physical.empty() && physical.back() == '\r')
            physical.pop_back();
        if (open)
            record += std::string(kEscapedReturn) + std::string(kEscapedLineFeed) + physical;
        else
            record = std::move(physical);
        // A quoted value that runs on over a line break continues on the next line. Whether
        // quoting is still on decides, not the last character, so that lines ending in an
        // unquoted value or in fixed-mode padding stand alone.
        open = StartsWith(record, m_chDelimiter)
            && std::count(record.begin(), record.end(), m_chDelimiter) % 2 == 1;
        // Doubled delimiters add two and leave the parity alone. Reading "a and then b" counts
        // one, so the record stays open, then two, which closes it.
        if (open)
            continue;
        // getline took the line feeds, so this catches carriage returns inside a line; the length
        // test below sees the escaped text.
        record = EscapeLineBreaks(record);
        if (record.size() < 3 || record.front() == ';')
            continue;
        out = std::move(record);
        return true;
    }
    return false;
}

void ImportFile::ReadImportText(std::istream& in)
{
    lines.clear();
    stats = {};
    nImportColumns = -1;
    ImportRecordReader reader(in, chDelimiter);
    for (std::string record; reader.Next(record);) {
        ImportLine line;
        line.strText = std::move(record);
        lines.push_back(std::move(line));
    }
}

void ImportFile::ScanHeaderLines()
{
    for (size_t i = 0; i < lines.size(); ++i)
        ClassifyLine(lines[i], static_cast<int>(i));
}

void ImportFile::ClassifyLine(ImportLine& line, int i)
{
    // An equals sign within these 19 characters keeps the line from being data; one further on
    // does not. Upper case lets the keys match however they are written.
    std::string head = line.strText.substr(0, 19);
    for (char& c : head)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const size_t equals = head.find('=');
    if (equals == std::string::npos) {
        line.nKind = kLineData;
        return;
    }
    const std::string key = head.substr(0, equals);
    line.nKind = kLineIgnored;
    if (key == "SET") {
        std::string code = head.substr(equals + 1);
        // SET=TICK followed by a separator still gives TICK.
        if (!code.empty() && code.back() == chSeparator)
            code.pop_back();
        line.nKind = kLineSet;
        nSet = ExchangeSetFromCode(code);
        nSetLine = i;
    } else if (key == "FLDNAMES") {
        line.nKind = kLineFieldNames;
        nFieldNamesLine = i;
    } else if (key == "FLDNRS") {
        line.nKind = kLineFieldNumbers;
        nFieldNumbersLine = i;
    }
}

void ImportFile::SplitDataLines()
{
    stats = {};
    for (ImportLine& line : lines) {
        line.values.clear();
        line.nCount = 0;
        if (line.nKind == kLineData)
            SplitLine(line);
    }
}

// Delimiters switch quoting on and off and are not kept; separators count only outside quotes.
// With the double quote and comma, "a""b",c gives a"b and c. The last value is closed after the
// loop, so empty text gives one empty value and a trailing separator adds another.
std::vector<std::string> ImportFile::SplitValues(const std::string& text, bool header) const
{
    std::vector<std::string> values;
    std::string value;
    bool quoting = false;
    auto close = [&] {
        // This also removes fixed-mode padding, which stands between the closing quote and the
        // separator.
        TrimTrailingBlanks(value);
        values.push_back(std::move(value));
        value.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (chDelimiter && c == chDelimiter) {
            // Inside quotes a doubled delimiter stands for one delimiter of the value.
            if (quoting && i + 1 < text.size() && text[i + 1] == chDelimiter) {
                value += c;
                ++i;
            } else {
                quoting = !quoting;
            }
        } else if (!quoting && chSeparator && c == chSeparator) {
            close();
        } else if (header && !quoting && c == '=') {
            // Drops the key before the first field name: FLDNAMES=Name leaves Name.
            value.clear();
        } else {
            value += c;
        }
    }
    close();
    return values;
}

void ImportFile::SplitLine(ImportLine& line)
{
    line.values = SplitValues(line.strText, false);
    // Only the first hundred values have columns.
    if (line.values.size() > kMaxImportColumns)
        line.values.resize(kMaxImportColumns);
    line.nCount = static_cast<int>(line.values.size());
    for (int n = 0; n < line.nCount; ++n) {
        int& longest = stats.nLongest[static_cast<size_t>(n)];
        longest = std::max(longest, static_cast<int>(line.values[static_cast<size_t>(n)].size()));
    }
    nImportColumns = std::max(nImportColumns, line.nCount);
}

void ImportFile::MapHeader(int set)
{
    if (nFieldNumbersLine >= 0)
        MapColumns(nFieldNumbersLine, true, set);
    else if (nFieldNamesLine >= 0)
        MapColumns(nFieldNamesLine, false, set);
}

void ImportFile::MapColumns(int line, bool byNumber, int set)
{
    const std::vector<std::string> values
        = SplitValues(lines.at(static_cast<size_t>(line)).strText, true);
    const size_t count = std::min(values.size(), static_cast<size_t>(kMaxImportColumns));
    for (size_t n = 0; n < count; ++n) {
        // A text that is no number converts to 0, which no field of a set carries, so it ends up
        // unmatched like an unknown caption.
        const int row = byNumber
            ? FindImportFieldNumber(set, std::strtol(values[n].c_str(), nullptr, 10))
            : FindImportField(set, values[n]);
        stats.nField[n] = row;
        stats.bUnmatched[n] = row == 0 ? 1 : 0;
        nImportColumns = std::max(nImportColumns, static_cast<int>(n) + 1);
    }
}
