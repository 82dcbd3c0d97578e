// Shared pieces of the maintenance tests: the expected layouts of the record tables and records
// put into a table directly through the engine.
#pragma once

#include "DataTestUtil.h"
#include "d4all.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// Reads the expected table layouts from a text file, and puts records into a table through the
// engine alone, without the table classes. ExpectedTables goes line by line: a table line starts a
// new entry, and the field and tag lines after it go to the entry started last, so a table line
// has to come before its fields and tags. AppendRecord stands apart from this and opens, writes
// and closes its table in one call.
struct ExpectedField
{
    std::string name;
    char type;
    int len, dec;
};
struct ExpectedTag
{
    std::string name, expression, filter;
    int unique, descending;
};
struct ExpectedTable
{
    std::string name;
    std::vector<ExpectedField> fields;
    std::vector<ExpectedTag> tags;
};

// The reviewed layouts in data/record-tables.txt, in creation order.
inline std::vector<ExpectedTable> ExpectedTables()
{
    std::ifstream in(QV_MAINTENANCE_DATA "/record-tables.txt");
    std::vector<ExpectedTable> tables;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "table") {
            tables.emplace_back();
            words >> tables.back().name;
        } else if (kind == "field") {
            ExpectedField f;
            words >> f.name >> f.type >> f.len >> f.dec;
            tables.back().fields.push_back(f);
        } else if (kind == "tag") {
            // Skips the word tag and its blank, then splits at the bars. NAME|EXPR||0|1 gives five
            // parts, the third one empty.
            std::string rest = line.substr(4);
            std::vector<std::string> parts;
            for (size_t at = 0;;) {
                const size_t bar = rest.find('|', at);
                // For the last part bar is npos, and substr cuts the huge count off at the end of
                // the line.
                parts.push_back(rest.substr(at, bar - at));
                if (bar == std::string::npos)
                    break;
                at = bar + 1;
            }
            // A tag line with fewer than five parts throws here instead of giving a half-filled
            // tag.
            tables.back().tags.push_back({parts.at(0), parts.at(1), parts.at(2),
                                          std::stoi(parts.at(3)), std::stoi(parts.at(4))});
        }
    }
    return tables;
}

// Appends one record with the given field texts; `deleted` marks it.
inline void AppendRecord(const std::string& table,
                         const std::vector<std::pair<const char*, std::string>>& values,
                         bool deleted = false)
{
    CODE4 c4;
    DATA4* d4 = d4open(&c4, table.c_str());
    ASSERT_NE(d4, nullptr) << table;
    d4appendStart(d4, 0);
    // Fields that values does not name are thus appended blank.
    d4blank(d4);
    for (const auto& [name, value] : values)
        f4assignN(d4field(d4, name), value.data(), static_cast<unsigned>(value.size()));
    ASSERT_EQ(d4append(d4), 0) << table;
    if (deleted) {
        d4delete(d4);
        d4flush(d4);
    }
    d4unlock(d4);
    d4close(d4);
}

inline std::string Upper(std::string text)
{
    // toupper is undefined for negative values, hence the unsigned char.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}
