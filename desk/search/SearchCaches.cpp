/*
 * Holds the storage behind the record caches and the open-search counters, and translates a search
 * mode to its kind and a kind to its settings slot. The accessors all go through one template that
 * keeps a single vector per entry type, so whatever one search loads or removes is seen by other
 * searches of that kind.
 */
#include "SearchCaches.h"

int g_nOpenSearches = 0;
int g_nOpenSearchesByKind[kSearchKinds] = {};

SearchKind KindOfMode(int mode)
{
    // By mode 1 to 8; equipment with components shares the equipment kind, the e-mail blast
    // lists users.
    static constexpr SearchKind kKinds[]
        = {SearchKind::Users,     SearchKind::Locations,  SearchKind::Technicians,
           SearchKind::Equipment, SearchKind::Components, SearchKind::Vendors,
           SearchKind::Equipment, SearchKind::Users};
    // Modes count from 1, so mode 5 reads entry 4, Components. A mode outside 1 to 8 falls back to
    // Users.
    return mode >= 1 && mode <= 8 ? kKinds[mode - 1] : SearchKind::Users;
}

int SettingsIndexOf(SearchKind kind)
{
    // The profile keeps vendors before components.
    static constexpr int kIndex[kSearchKinds] = {0, 1, 2, 3, 5, 4};
    // Components are kind 4 but use slot 5, and vendors are kind 5 but use slot 4.
    return kIndex[static_cast<int>(kind)];
}

namespace {
template<class Entry> SearchCache<Entry>& CacheOf()
{
    // The instance is chosen by entry type alone, so two kinds with the same entry type would
    // share one cache.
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
    // Clearing destroys the entries, so any SearchRow still pointing at one dangles afterwards.
    g_SearchUsers().clear();
    g_SearchLocations().clear();
    g_SearchTechnicians().clear();
    g_SearchEquipment().clear();
    g_SearchComponents().clear();
    g_SearchVendors().clear();
}
