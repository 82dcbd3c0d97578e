// The captions the field names editor shows: one row per field name, one caption id per screen
// section where the name is used.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qv::overseer {

inline constexpr int kFieldNameSections = 8;

#pragma pack(push, 1)
struct FieldNameRow
{
    char szName[21];
    int32_t anIds[kFieldNameSections]; // 0: the name is not used in that section
};
#pragma pack(pop)
static_assert(sizeof(FieldNameRow) == 53);

// Ended by a row with an empty name.
extern const FieldNameRow FieldNameTable[];

// The section names, in the order of a row's ids.
extern const char* const kFieldNameSectionNames[kFieldNameSections];

// The rows before the empty one.
int CountFieldNameRows();

// Every "&" removed and every letter a capital, so that "&Ticket nr" matches "Ticket Nr".
std::string NormalizeCaption(std::string_view text);

} // namespace qv::overseer
