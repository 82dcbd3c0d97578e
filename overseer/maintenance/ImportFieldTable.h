// The fields that the exchange text files carry, for every set: captions, field numbers,
// maximum lengths, the checks the import applies, and where in the set's record object the
// value lives. Export, import and the field lists all walk this one table.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class CCBase;

// The exchange sets.
inline constexpr int kSetTickets = 1;
inline constexpr int kSetUsers = 2;
inline constexpr int kSetLocations = 3;
inline constexpr int kSetTechnicians = 4;
inline constexpr int kSetEquipment = 5;
inline constexpr int kSetVendors = 6;
inline constexpr int kSetComponents = 14;
inline constexpr int kSetEnd = 99;

inline constexpr int kImportFieldRows = 300;
inline constexpr int kMemoMaximum = 8000;

struct ImportField
{
    uint8_t nSet; // 0 the Skip row, 99 the end row
    int32_t nFieldNr;
    char chRequired; // 'Y' or blank
    char chLookup; // Z T P S U L E C @ V Y or blank
    char chType; // A text, D date, T time, M memo
    char chKey; // K the set's key, V the vendor id, blank
    int32_t nGridColumn; // working: the import column holding the field, -1 none
    int32_t nMaxLen;
    char szCaption[31];
    int32_t nTableField; // position of the stored field in the set's table
    int32_t nColumnSlot; // working: position among the exported fields, -1 not chosen
};

// The 300 rows: 0 Skip, the field rows by set, then the end row; the rest zero.
std::array<ImportField, kImportFieldRows>& ImportFieldTable();

// The current exchange set: 1 tickets ... 6 vendors, 14 components, 0 none.
extern int g_nExchangeSet;

// "TICK", "USER", "LOC", "TECH", "EQUP", "VEND", "CMPNT"; empty for no set.
const char* ExchangeSetCode(int set);
// The set of a code (exact, upper case); 0 for none.
int ExchangeSetFromCode(const std::string& code);

// The row of a set whose caption is `caption` exactly, or whose field number is `number`;
// 0 (Skip) when none.
int FindImportField(int set, const std::string& caption);
int FindImportFieldNumber(int set, long number);

// The set's global record object and the text of a row's field in it: what export reads and
// import writes. Ticket memo rows reach the whole texts.
CCBase* ExchangeTable(int set);
// Closes the seven record objects, so that they open afresh in the current table folder.
void CloseExchangeTables();
std::string& ImportFieldValue(const ImportField& row);
