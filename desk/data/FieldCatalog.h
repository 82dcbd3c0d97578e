// The catalogue of every field that can be shown, merged or printed: its field id, default
// name, display type and width, where its value is held and, for a ticket view column, which
// parts of the ticket list row must be loaded to show it. Fixed for the whole run.
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct FieldCatalogEntry
{
    int32_t id; // 9999 ends the catalogue
    // Lookup and grouping class of a view column: 0 plain, 1 technician id, 2 pick-list code,
    // 3 date, 4 time, 5 priority, 6 status, 7 location or company, 8 ticket number or age,
    // 9 user name.
    int32_t valueKind;
    uint32_t groupBits; // ticket list row groups a view column needs
    int32_t viewColumn; // 0: cannot be a view column
    // Offset of the text in the ticket list row (T), the row's user entry (U) or location
    // entry (L) for view columns; -1 when none.
    int32_t rowMember;
    int32_t captionId; // 2000-2999, 0 when none
    // User-defined fields: 1-7 UDFS1-7, 8/9 UDFD1 and its edit form, 10/11 UDFD2, 12/13 UDFD3,
    // 14/15 UDFL1-2, 16/17 UDFC1-2.
    int32_t udfNumber;
    char defaultName[31];
    char typeLetter;
    int32_t width;
    int32_t valueSource; // the field's position in its table (its record-buffer slot); 0 none
    char tableLetter; // T U L H V E C, blank for special fields, X for the end entry
};
#pragma pack(pop)
// Every member four bytes wide but the name and the two letters; the catalogue lives only in
// memory.
static_assert(sizeof(FieldCatalogEntry) == 69);

inline constexpr int kFieldCatalogSize = 300;
inline constexpr int kFieldCatalogEntries = 290;
inline constexpr int kFieldCatalogEndId = 9999;

extern const FieldCatalogEntry g_FieldCatalog[kFieldCatalogSize];

// Index of the entry with field id `id` (compared as a 16-bit number), or -1.
int FindCatalogEntry(int id);
// Index of the entry shown as view column `column`, or -1.
int FindCatalogColumn(int column);
