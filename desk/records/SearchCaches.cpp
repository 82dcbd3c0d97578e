/*
 * Keeps the search state that is shared across windows: counts of open searches and a cache of
 * entries for each kind of record. KindOfMode folds the dialog's modes into kinds, and
 * SettingsIndexOf turns a kind into its settings number. The accessors return references to
 * function-local statics, so callers of one accessor work on the same cache until FreeSearchCaches
 * clears it.
 */
#include "SearchCaches.h"

int g_nOpenSearches = 0;
int g_nOpenSearchesByKind[kSearchKinds] = {};

SearchKind KindOfMode(int mode)
{
    switch (mode) {
    case kSearchLocations:
        return SearchKind::Locations;
    case kSearchTechnicians:
        return SearchKind::Technicians;
    // Both equipment modes fold into one kind; a mode without a case here counts as Users.
    case kSearchEquipment:
    case kSearchEquipmentWithComponents:
        return SearchKind::Equipment;
    case kSearchComponents:
        return SearchKind::Components;
    case kSearchVendors:
        return SearchKind::Vendors;
    default:
        return SearchKind::Users;
    }
}

// The numbers are written out, so reordering SearchKind does not change them.
int SettingsIndexOf(SearchKind kind)
{
    switch (kind) {
    case SearchKind::Users:
        return 0;
    case SearchKind::Locations:
        return 1;
    case SearchKind::Technicians:
        return 2;
    case SearchKind::Equipment:
        return 3;
    case SearchKind::Vendors:
        return 4;
    case SearchKind::Components:
        return 5;
    }
    return 0;
}

namespace {
template<class Entry> SearchCache<Entry>& CacheOf()
{
    // There is one object per Entry type, so two kinds with the same Entry would share it.
    static SearchCache<Entry> cache; // built on first use
    return cache;
}
} // namespace

SearchCache<CUserSummary>& g_SearchUsers()
{
    return CacheOf<CUserSummary>();
}
SearchCache<CLocationSummary>& g_SearchLocations()
{
    return CacheOf<CLocationSummary>();
}
SearchCache<CTechnicianSummary>& g_SearchTechnicians()
{
    return CacheOf<CTechnicianSummary>();
}
SearchCache<CEquipmentSummary>& g_SearchEquipment()
{
    return CacheOf<CEquipmentSummary>();
}
SearchCache<CComponentRecord>& g_SearchComponents()
{
    return CacheOf<CComponentRecord>();
}
SearchCache<CVendorSummary>& g_SearchVendors()
{
    return CacheOf<CVendorSummary>();
}

void FreeSearchCaches()
{
    g_SearchUsers().clear();
    g_SearchLocations().clear();
    g_SearchTechnicians().clear();
    g_SearchEquipment().clear();
    g_SearchComponents().clear();
    g_SearchVendors().clear();
}
