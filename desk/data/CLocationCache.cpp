/*
 * Loads the location table into one list behind a global pointer and resolves ticket rows against
 * it. Load fills the list by record number and then indexes the ids; IndexOf looks a row's id up
 * and stores index and pointer in the row. The list owns the entries, so pointers kept in rows end
 * with Free or the next Load.
 */
#include "CLocationCache.h"

#include <cstdio>

std::unique_ptr<LocationCacheList> g_pLocationCache;

CLocationCache::~CLocationCache() = default;

void CLocationCache::Load()
{
    Free();
    auto list = std::make_unique<LocationCacheList>();
    CBLoc& table = g_CBLoc();
    std::snprintf(m_szSavedTag, sizeof m_szSavedTag, "%s", table.CurrentTag().c_str());
    table.SelectTag(nullptr);
    auto entry = std::make_unique<LocationListEntry>();
    for (long n = table.ReadNextListEntry(*entry, 0); n != -1;
         n = table.ReadNextListEntry(*entry, 1)) {
        if (n >= list->size())
            list->slots.resize(static_cast<size_t>(n) + 1);
        list->slots[static_cast<size_t>(n)] = std::move(entry);
        entry = std::make_unique<LocationListEntry>();
    }
    // The keys are views of the entries' ids, which stay put because each entry has its own
    // allocation. try_emplace keeps the first, lowest record number of a repeated id.
    for (int n = 1; n < list->size(); ++n)
        if (const LocationListEntry* location = list->at(n))
            list->byID.try_emplace(location->szID, n);
    table.SelectTag(m_szSavedTag[0] ? m_szSavedTag : nullptr);
    g_pLocationCache = std::move(list);
}

void CLocationCache::Free()
{
    g_pLocationCache.reset();
}

int CLocationCache::IndexOf(TicketListRow& row)
{
    // Only a found index is kept, so a row without a match is looked up again at its next call.
    if (row.nLocationIndex != -1)
        return row.pLocation ? 1 : 0;
    const LocationCacheList* list = g_pLocationCache.get();
    const TicketRowData* data = row.Data();
    if (!list || !data)
        return 0;
    const auto hit = list->byID.find(data->szLocation);
    if (hit == list->byID.end())
        return 0;
    row.nLocationIndex = hit->second;
    row.pLocation = list->at(hit->second);
    return 1;
}

CLocationCache& g_LocationCache()
{
    static CLocationCache cache;
    return cache;
}
