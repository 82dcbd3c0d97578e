// The values of a record's user-defined fields: seven texts, three dates, two list values and
// two check values ("Y" or "N"), as every record kind stores them in the same fourteen fields
// UDFS1-UDFS7, UDFD1-UDFD3, UDFL1, UDFL2, UDFC1, UDFC2.
#pragma once

#include "COleDateTime.h"
#include "d4all.h"

#include <string>
#include <string_view>

class CUdfValues
{
public:
    static constexpr int kFieldCount = 14;

    // Texts empty, dates null: a block nobody filled saves as empty fields.
    CUdfValues();
    ~CUdfValues();

    std::string UDFS[7]; // UDFS1-UDFS7
    COleDateTime UDFD[3]; // UDFD1-UDFD3
    std::string UDFL[2]; // UDFL1, UDFL2
    std::string UDFC[2]; // UDFC1, UDFC2

    // Reads the block from fields firstField to firstField + 13 of the table's current record:
    // texts right-trimmed; a blank date gives a null date, any other "YYYYMMDD" text is
    // parsed with no time (a text that forms no date gives an invalid one).
    void ReadFields(DATA4* table, int firstField);
    // Assigns the block to the same fields; a date that is not valid writes a blank field.
    void WriteFields(DATA4* table, int firstField) const;

    // The stored form of a date: "YYYYMMDD" when valid, else empty.
    static std::string DateText(const COleDateTime& date);
    // A stored date text as a date: null when empty, else parsed as "YYYYMMDD" with no time.
    static COleDateTime DateFromText(std::string_view text);

    bool operator==(const CUdfValues&) const = default;
};
