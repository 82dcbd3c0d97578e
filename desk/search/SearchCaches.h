// The Search dialog's record caches: one program-wide list of short records per kind, read from
// the tables once and filtered in memory while the technician types, shared by every open
// search, and the counters that tell whether a search is the only one of its kind.
#pragma once

#include "CBCMPNT.h"
#include "CBEQUP.h"
#include "CBLoc.h"
#include "CBTech.h"
#include "CBUser.h"
#include "CBVend.h"

#include <memory>
#include <variant>
#include <vector>

// Search modes: what a search lists.
enum SearchMode {
    kSearchUsers = 1,
    kSearchLocations = 2,
    kSearchTechnicians = 3,
    kSearchEquipment = 4,
    kSearchComponents = 5,
    kSearchVendors = 6,
    kSearchEquipmentWithComponents = 7,
    kSearchEmailBlast = 8, // users
};

// Kinds of record, in the order of the open-search counters.
enum class SearchKind { Users, Locations, Technicians, Equipment, Components, Vendors };
inline constexpr int kSearchKinds = 6;
SearchKind KindOfMode(int mode);
// The kind's search-settings record in the technician profile (users, locations, technicians,
// equipment, vendors, components).
int SettingsIndexOf(SearchKind kind);

// A cache owns its entries; rows of open searches point at them, so entries never move.
template<class Entry> using SearchCache = std::vector<std::unique_ptr<Entry>>;

SearchCache<CUserSummary>& g_SearchUsers();
SearchCache<CLocationSummary>& g_SearchLocations();
SearchCache<CTechnicianSummary>& g_SearchTechnicians(); // with department and unassigned rows
SearchCache<CEquipmentSummary>& g_SearchEquipment();
SearchCache<CComponentRecord>& g_SearchComponents();
SearchCache<CVendorSummary>& g_SearchVendors();

// Empties all six caches; once, at program exit.
void FreeSearchCaches();

// A row of a search list: the cache entry it shows.
using SearchRow = std::variant<CUserSummary*, CLocationSummary*, CTechnicianSummary*,
                               CEquipmentSummary*, CComponentRecord*, CVendorSummary*>;

// Searches alive, in all and by kind.
extern int g_nOpenSearches;
extern int g_nOpenSearchesByKind[kSearchKinds];

// Record numbers of the technician cache's rows that are no technicians.
inline constexpr long kDepartmentRecNo = -20;
inline constexpr long kUnassignedRecNo = -21;
inline constexpr const char* kUnassignedRow = "* Unassigned *";
// A cache of more entries than this survives between searches.
inline constexpr size_t kLargeSearchCache = 500;
