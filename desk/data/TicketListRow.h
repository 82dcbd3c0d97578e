// One listed ticket as the ticket grid keeps it: the list item with its row data, the user and
// location it was matched to in the caches, and the field groups already read into it.
#pragma once

#include "TicketList.h"

#include <cstdint>
#include <memory>

struct UserListEntry;
struct LocationListEntry;

struct TicketListRow
{
    std::unique_ptr<TicketListItem> item; // record number and row data
    int nUserIndex = -1; // -1: not looked up yet
    const UserListEntry* pUser = nullptr;
    int nLocationIndex = -1;
    const LocationListEntry* pLocation = nullptr;
    uint32_t nFlags = 0; // field groups read into the row data

    long RecNo() const { return item ? item->nRecNo : -1; }
    const TicketRowData* Data() const { return item ? item->pRow.get() : nullptr; }
};
