/*
 * Builds a list of users in memory from the user table and links ticket rows to its entries. Load
 * fills the list aside and publishes it in g_pUserCache last. The list owns the entries; rows only
 * borrow pointers to them.
 */
#include "CUserCache.h"

std::unique_ptr<UserCacheList> g_pUserCache;

CUserCache::~CUserCache() = default;

void CUserCache::Load()
{
    Free();
    auto list = std::make_unique<UserCacheList>();
    list->slots.resize(1);
    CBUser& table = g_CBUser();
    m_strSavedTag = table.CurrentTag();
    table.SelectTag(nullptr);
    auto entry = std::make_unique<UserListEntry>();
    for (long n = table.ReadNextSummary(*entry, 0); n != -1; n = table.ReadNextSummary(*entry, 1)) {
        // Gaps in the record numbers become empty slots: after record 2, record 5 grows the list
        // to 6 and leaves 3 and 4 null.
        if (n >= list->size())
            list->slots.resize(static_cast<size_t>(n) + 1);
        list->slots[static_cast<size_t>(n)] = std::move(entry);
        entry = std::make_unique<UserListEntry>();
    }
    // Record order: the first of equal names or numbers is the lowest record number.
    for (int n = 1; n < list->size(); ++n)
        if (const UserListEntry* user = list->at(n)) {
            // The key is a view of the entry's own text, so that text must stay unchanged while
            // the list lives.
            list->byName.try_emplace(user->szName, n);
            list->byNumber.try_emplace(user->szNumber, n);
        }
    table.SelectTag(m_strSavedTag.empty() ? nullptr : m_strSavedTag.c_str());
    g_pUserCache = std::move(list);
}

void CUserCache::Free()
{
    g_pUserCache.reset();
}

int CUserCache::IndexOf(TicketListRow& row)
{
    // Only a hit is remembered in the row; a miss leaves -1, so the next call searches again.
    if (row.nUserIndex != -1)
        return row.pUser ? 1 : 0;
    const UserCacheList* list = g_pUserCache.get();
    const TicketRowData* data = row.Data();
    if (!list || !data)
        return 0;
    auto hit = list->byName.find(data->szUserName);
    if (hit == list->byName.end())
        hit = list->byNumber.find(data->szUserNumber);
    if (hit == list->byNumber.end())
        return 0;
    row.nUserIndex = hit->second;
    row.pUser = list->at(hit->second);
    return 1;
}

CUserCache& g_UserCache()
{
    static CUserCache cache;
    return cache;
}
