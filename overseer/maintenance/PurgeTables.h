// The purge of the users and locations that no record refers to: each deleted one is logged in
// PurgeLogU.txt or PurgeLogL.txt of the data directory, and all tables are rebuilt afterwards.
#pragma once

#include "MaintenanceRun.h"

#include <cstdint>
#include <string>
#include <vector>

struct PurgeUserEntry
{
    std::string szName;
    uint8_t bTicket = 0;
    uint8_t bEquipment = 0;
    long nRecNo = 0;
};

struct PurgeLocationEntry
{
    std::string szID;
    uint8_t bTicket = 0;
    uint8_t bEquipment = 0;
    uint8_t bUser = 0;
    long nRecNo = 0;
};

// The whole purge of the chosen kinds: refused while anyone is on line, under the supervisor
// lock, ending with the rebuild. "Purge finished" when all went well; a rebuild that failed is
// reported with its reason.
MaintenanceOutcome RunPurge(bool users, bool locations, const MaintenanceProgress& progress = {});
