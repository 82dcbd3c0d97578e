/*
 * Holds the program's one settings block and the list of view-tree entries, fills a block with a
 * new technician's defaults and picks print templates. EnsureTechProfile must run before
 * g_pTechProfile is dereferenced; DefaultPrintTemplate copes with a null pointer by going straight
 * to the system settings.
 */
#include "TechProfile.h"

#include "FixedText.h"
#include "SystemSettings.h"

#include <cstring>

TechProfile* g_pTechProfile = nullptr;
std::unique_ptr<ViewTreeList> g_pViewList;

void EnsureTechProfile()
{
    // Never freed: windows read the block until the program ends.
    static const std::unique_ptr<TechProfile> block = [] {
        auto p = std::make_unique<TechProfile>();
        std::memset(p.get(), 0, sizeof(TechProfile));
        return p;
    }();
    // A second call sets the same address again and leaves the settings in the block as they are.
    g_pTechProfile = block.get();
}

void SetTechProfileDefaults(TechProfile& profile)
{
    static constexpr const char* kFonts[5]
        = {"Arial|Italic|10", "Times New Roman|Bold|10", "Times New Roman|Regular|10",
           "Times New Roman|Italic|10", "Arial|Regular|8"};
    std::memset(&profile, 0, sizeof profile);
    profile.cFormat = 8;
    profile.bSwitch4 = 2;
    profile.bSwitch5 = 1;
    profile.bWantMessage = profile.bWantBeep = 1;
    std::memset(profile.abSwitches8, 1, sizeof profile.abSwitches8);
    profile.wPollSeconds = 60;
    // 15 is 1 + 2 + 4 + 8, so all four alert bits start set.
    profile.bAlertBits = 15;
    std::memset(profile.abSwitches14, 1, sizeof profile.abSwitches14);
    for (int i = 0; i < 5; ++i)
        std::strcpy(profile.aszFonts[i], kFonts[i]);
    profile.nTheme = 4;
    // No word processor: memos open in the user's own editor.
    profile.nSkin = 2;
    profile.nValidMarker = -1;
}

void FreeViewTreeEntries()
{
    g_pViewList.reset();
}

std::string DefaultPrintTemplate(int kind)
{
    if (kind < kPrintTicket || kind > kPrintVendor)
        return {};
    if (g_pTechProfile) {
        const TechProfile& p = *g_pTechProfile;
        // Indexed by kind directly, so the order here has to follow the print kinds, as that of
        // aszPrintTemplate does.
        const char(*own[])[25] = {&p.szPrintTicket,     &p.szPrintUser,      &p.szPrintLocation,
                                  &p.szPrintTechnician, &p.szPrintEquipment, &p.szPrintVendor};
        std::string name(FixedText(*own[kind]));
        if (!name.empty())
            return name;
    }
    return std::string(FixedText(g_SystemSettings.aszPrintTemplate[kind]));
}
