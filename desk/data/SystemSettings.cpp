#include "SystemSettings.h"

#include <cstdio>
#include <cstring>
#include <iterator>

SystemSettings g_SystemSettings;
int g_nCurSecurityLevel = -1;
char g_szCurTechID[11];
char g_szCurDept[11];

namespace {

constexpr int kRightCount = 50;
constexpr int kLevelCount = 10;

struct Status
{
    char letter;
    const char* description;
};
constexpr Status kTicketStatuses[] = {{'O', "Open"}, {'C', "Closed"}, {'H', "On Hold"}};
// Users, locations and technicians; "X" is the status the lists may leave out.
constexpr Status kRecordStatuses[] = {{'A', "Active"}, {'I', "Inactive"}, {'X', "Removed"}};

struct Priority
{
    char code;
    const char* description;
    uint16_t exceptionDays;
};
constexpr Priority kPriorities[] = {
    {'1', "Urgent", 1}, {'2', "High", 2}, {'3', "Normal", 5}, {'4', "Low", 10}, {'5', "Planned", 30},
};

// Rights 27 and 28 limit what a level sees, and 2, 3, 26 and 40-49 mean nothing, so a level
// that holds every right holds none of them.
bool IsGrantableRight(int right)
{
    return right < 40 && right != 2 && right != 3 && right != 26 && right != 27 && right != 28;
}

template<size_t N> void SetStatuses(StatusListEntry* list, const Status (&statuses)[N])
{
    for (size_t i = 0; i < N; ++i) {
        list[i].cLetter = statuses[i].letter;
        std::snprintf(list[i].szDescription, sizeof list[i].szDescription, "%s",
                      statuses[i].description);
    }
}

} // namespace

bool HasRight(int right)
{
    if (g_nCurSecurityLevel < 0 || g_nCurSecurityLevel >= kLevelCount || right < 0
        || right >= kRightCount)
        return false;
    return g_SystemSettings.aSecurityLevels[g_nCurSecurityLevel].abRights[right] != 0;
}

void SetNewSettingsDefaults(SystemSettings& block)
{
    std::memset(&block, 0, sizeof block);
    for (int level = 0; level < kLevelCount; ++level)
        std::snprintf(block.aSecurityLevels[level].szName,
                      sizeof block.aSecurityLevels[level].szName, "Level %d", level);
    // Level 0 is the supervisor's, with every right; the others start with none.
    for (int right = 0; right < kRightCount; ++right)
        if (IsGrantableRight(right))
            block.aSecurityLevels[0].abRights[right] = 255;
    for (int n = 1; n <= 10; ++n)
        std::snprintf(block.QuickTicket(n).szName, sizeof block.QuickTicket(n).szName,
                      "Quick Ticket %d", n);
    SetStatuses(block.aTicketStatuses, kTicketStatuses);
    SetStatuses(block.aUserStatuses, kRecordStatuses);
    SetStatuses(block.aLocationStatuses, kRecordStatuses);
    SetStatuses(block.aTechnicianStatuses, kRecordStatuses);
    for (size_t i = 0; i < std::size(kPriorities); ++i) {
        PriorityRecord& p = block.aPriorities[i];
        p.cCode = kPriorities[i].code;
        std::snprintf(p.szDescription, sizeof p.szDescription, "%s", kPriorities[i].description);
        p.wExceptionDays = kPriorities[i].exceptionDays;
        std::snprintf(block.aPriorityRules[i].szDescription,
                      sizeof block.aPriorityRules[i].szDescription, "%s",
                      kPriorities[i].description);
    }
    block.cUserCanFileTickets = 'N';
    block.bUseFlatLists = 1; // neither the tree nor the lists chosen means the lists
}
