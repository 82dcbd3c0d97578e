// Every location record in memory for the whole run, indexed by record number, with the ids
// hashed so that a ticket row finds its location without a walk of the list. Locations added
// during the run are found only after the next start.
#pragma once

#include "CBLoc.h"
#include "TicketListRow.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct LocationCacheList
{
    // Slot n holds the location stored at record number n; slot 0 and deleted records stay
    // empty.
    std::vector<std::unique_ptr<LocationListEntry>> slots;
    // The lowest record number of each location id.
    std::unordered_map<std::string_view, int> byID;

    int size() const { return static_cast<int>(slots.size()); }
    const LocationListEntry* at(int n) const
    {
        return n > 0 && n < size() ? slots[static_cast<size_t>(n)].get() : nullptr;
    }
};

class CLocationCache
{
public:
    virtual ~CLocationCache();
    // (Re)builds the cache from the location table in record-number order; the table's tag is
    // selected again afterwards.
    void Load();
    // Frees the cache; g_pLocationCache is null afterwards.
    void Free();
    // Finds the row's location by its exact id, once per row; not found leaves index -1. 1 when
    // the row has a location entry afterwards.
    static int IndexOf(TicketListRow& row);

private:
    char m_szSavedTag[11] = {};
};

CLocationCache& g_LocationCache();
// The cached locations; null while no cache exists.
extern std::unique_ptr<LocationCacheList> g_pLocationCache;
