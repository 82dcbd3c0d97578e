#include "SystemSettings.h"

#include <cstdio>
#include <cstring>

SystemSettings g_SystemSettings;
int g_nCurSecurityLevel = -1;
char g_szCurTechID[11];
char g_szCurDept[11];

namespace {

constexpr int kRightCount = 50;
constexpr int kLevelCount = 10;
constexpr int kRightChangeTemplates = 34;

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
    block.aSecurityLevels[0].abRights[kRightChangeTemplates] = 255;
    for (int n = 1; n <= 10; ++n)
        std::snprintf(block.QuickTicket(n).szName, sizeof block.QuickTicket(n).szName,
                      "Quick Ticket %d", n);
    block.cUserCanFileTickets = 'N';
    block.bUseFlatLists = 1; // neither the tree nor the lists chosen means the lists
}
