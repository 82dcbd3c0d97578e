// Every user record in memory for the whole run, indexed by record number, with the names and
// user numbers hashed so that a ticket row finds its user without a walk of the list.
#pragma once

#include "CBUser.h"
#include "TicketListRow.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct UserCacheList
{
    // Slot n holds the user stored at record number n; slot 0 and deleted users stay empty.
    std::vector<std::unique_ptr<UserListEntry>> slots;
    // The lowest record number of each name and of each user number.
    std::unordered_map<std::string_view, int> byName;
    std::unordered_map<std::string_view, int> byNumber;

    int size() const { return static_cast<int>(slots.size()); }
    const UserListEntry* at(int n) const
    {
        return n > 0 && n < size() ? slots[static_cast<size_t>(n)].get() : nullptr;
    }
};

class CUserCache
{
public:
    virtual ~CUserCache();
    // Reads every live user of the user table in record-number order; the table's tag is
    // selected again afterwards.
    void Load();
    void Free();
    // Finds the row's user by name, failing that by user number, once per row; a row whose
    // user is not found keeps index -1. 1 when the row has a user entry afterwards.
    static int IndexOf(TicketListRow& row);

private:
    std::string m_strSavedTag;
};

CUserCache& g_UserCache();
// The cached users; null while no cache is loaded.
extern std::unique_ptr<UserCacheList> g_pUserCache;
