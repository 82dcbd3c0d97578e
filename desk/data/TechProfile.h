// The technician's personal settings block and the entries of the view tree, both stored as
// raw bytes in the profile table CBPROFIL, so their layouts are fixed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#pragma pack(push, 1)

// One folder or view of the technician's view tree.
struct ViewTreeEntry
{
    char cKind; // 'F' folder, 'V' view; 0 ends a stored run of entries
    char cScope; // 'P' personal (standard views too), 'G' global; 0 for a folder
    uint8_t nLevel; // 1 folder, 2 view
    uint8_t bCollapsed; // folders: 1 when collapsed at the last snapshot
    uint8_t bReserved4;
    uint8_t bCurrent; // 1 on the view shown in the main view
    uint8_t nState; // set by the view code on views 904 and 905
    uint8_t abReserved7[7];
    char szName[31];
    char szDescription[71];
    int32_t nNumber; // folder 1 standard, 2 personal, 3 global; or the view number
    char szFileName[28];
    uint16_t wReserved148;
    uint8_t bReserved150;
};
static_assert(sizeof(ViewTreeEntry) == 151);
static_assert(offsetof(ViewTreeEntry, szName) == 14);
static_assert(offsetof(ViewTreeEntry, szDescription) == 45);
static_assert(offsetof(ViewTreeEntry, nNumber) == 116);
static_assert(offsetof(ViewTreeEntry, szFileName) == 120);

// The main window's placement as the window system records it.
struct ProfileWindowPlacement
{
    uint32_t length, flags, showCmd; // showCmd 1 normal, 3 maximised
    int32_t ptMinPosition[2], ptMaxPosition[2];
    int32_t rcNormalPosition[4];
};
static_assert(sizeof(ProfileWindowPlacement) == 44);

// The Search dialog's settings of one search mode.
struct SearchSettings
{
    int32_t nSearchField;
    int32_t bContaining;
    int32_t bIncludeBlanks;
    int32_t bIgnoreCase;
    int32_t anColumnOrder[29]; // column number by display position; -1 past the last
    int32_t anColumnWidth[29]; // pixels, by column number
    int32_t bPhonetic;
    uint8_t abReserved[4];
};
static_assert(sizeof(SearchSettings) == 256);
static_assert(offsetof(SearchSettings, anColumnOrder) == 16);
static_assert(offsetof(SearchSettings, anColumnWidth) == 132);
static_assert(offsetof(SearchSettings, bPhonetic) == 248);

// An external program offered on a record kind's menu.
struct ExternalProgram
{
    char szCommand[255];
    char szMenuText[25];
};
static_assert(sizeof(ExternalProgram) == 280);

inline constexpr int kProfileViewEntries = 100; // view-tree entries held in the block itself
inline constexpr size_t kMailPasswordSize = 50;

struct TechProfile
{
    uint8_t cFormat; // 8
    uint8_t abZero1[2];
    uint8_t bCarried3;
    uint8_t bSwitch4, bSwitch5;
    uint8_t bWantMessage, bWantBeep;
    uint8_t abSwitches8[3];
    uint16_t wPollSeconds;
    uint8_t bAlertBits; // own high, own low, unassigned high, unassigned low
    uint8_t abSwitches14[2];
    uint8_t abZero16[100];
    uint8_t abCarried116[5];
    uint8_t bDeptAlertBits; // high, low
    uint8_t abCarried122[2];
    uint8_t bShowProgressBar;
    uint8_t bAlwaysRefresh;
    uint8_t abCarried126[5];
    uint8_t bHideHowDoI;
    int16_t wCarried132;
    uint8_t abZero134[2];
    int16_t awCarried136[4];
    // Last active sheet page: user, location, technician, My Preferences, -, ticket, equipment,
    // -, vendor.
    uint8_t abLastPage[9];
    uint8_t abZero153[9];
    // Last seen open-ticket sums: department high, low, own high, low, unassigned high, low.
    uint16_t awLastSums[6];
    uint32_t dwNewsTimeLow, dwNewsTimeHigh; // NEWS.RTF last seen, as a 64-bit file time
    uint8_t abCarried182[2];
    char szCarried184[100];
    uint8_t nTimerState; // 0 stopped, 1 running, 2 paused
    char szTimerTicket[11];
    int32_t nTimerStart; // seconds since 1970; 0 while paused
    int32_t nTimerSeconds;
    char aszFonts[5][51]; // face|style|size
    char szPrintTicket[25];
    char aszRecent2[4][25];
    char szPrintUser[25];
    char aszRecent3[4][25];
    char szPrintLocation[25];
    char aszRecent4[4][25];
    char szPrintTechnician[25];
    char aszRecent5[4][25];
    char szPrintEquipment[25];
    char aszRecent6[4][25];
    char szPrintVendor[25];
    char aszRecent7[4][25];
    // On Ticket Add, Close, Update, Set/Change Review Date; Email Send.
    char aszEmailTemplates[5][25];
    char aszRecent1[4][25];
    uint8_t abZero1534[57];
    uint8_t bPlacementSaved;
    uint8_t abZero1592[57];
    uint8_t bCarried1649;
    char szCarried1650[416];
    ProfileWindowPlacement placement;
    uint8_t bUdfPageMask; // "Don't Show" bit per record kind
    uint8_t abCarried2111[19];
    uint8_t abCarried2130[4];
    int16_t aawCarried2134[9][64];
    uint8_t abZero3286[2048];
    ViewTreeEntry aStandardViews[3]; // views 904, 905, 906
    char szStartView[31];
    int32_t nStartView;
    uint8_t abZero5822[965];
    // Users, mode 2, mode 3, modes 4 and 7, mode 6, mode 5.
    SearchSettings aSearch[6];
    int32_t bUseEmail;
    char szSmtpServer[50];
    int32_t nSmtpPort;
    int32_t nSmtpTimeout;
    char szSenderName[50];
    char szSenderAddress[50];
    int32_t bSmtpAuth;
    char szSmtpUser[50];
    char szSmtpPassword[kMailPasswordSize];
    char szPop3Server[50];
    int32_t nPop3Port;
    int32_t nPop3Timeout;
    char szPop3User[50];
    char szPop3Password[kMailPasswordSize];
    int32_t bUseDefaultEmail;
    uint8_t abZero8751[584];
    int32_t nTheme;
    uint32_t crFieldName;
    int32_t bFieldNameBold, bFieldNameItalic;
    uint32_t crData;
    int32_t bDataBold, bDataItalic;
    // Ticket, user, location, technician, equipment, vendor.
    ExternalProgram aExternal[6];
    uint8_t abZero11043[230];
    char szWordProcessor[255];
    char szKnowledgeBase[255];
    char szWebBrowser[255];
    char aszExternalParams[6][30];
    uint8_t abZero12218[145];
    char szCarried12363[255];
    uint8_t bOldStyleMenu;
    char aszViewTabs[50][8];
    uint8_t bTabOptions;
    uint8_t nSkin;
    uint8_t abZero13021[766];
    ViewTreeEntry aViewTree[kProfileViewEntries];
    int32_t nValidMarker; // -1 when valid
};
#pragma pack(pop)

static_assert(sizeof(TechProfile) == 28891);
static_assert(offsetof(TechProfile, wPollSeconds) == 11);
static_assert(offsetof(TechProfile, bDeptAlertBits) == 121);
static_assert(offsetof(TechProfile, bHideHowDoI) == 131);
static_assert(offsetof(TechProfile, awCarried136) == 136);
static_assert(offsetof(TechProfile, awLastSums) == 162);
static_assert(offsetof(TechProfile, szCarried184) == 184);
static_assert(offsetof(TechProfile, nTimerState) == 284);
static_assert(offsetof(TechProfile, aszFonts) == 304);
static_assert(offsetof(TechProfile, szPrintTicket) == 559);
static_assert(offsetof(TechProfile, szPrintVendor) == 1184);
static_assert(offsetof(TechProfile, aszEmailTemplates) == 1309);
static_assert(offsetof(TechProfile, aszRecent1) == 1434);
static_assert(offsetof(TechProfile, bPlacementSaved) == 1591);
static_assert(offsetof(TechProfile, szCarried1650) == 1650);
static_assert(offsetof(TechProfile, placement) == 2066);
static_assert(offsetof(TechProfile, bUdfPageMask) == 2110);
static_assert(offsetof(TechProfile, aawCarried2134) == 2134);
static_assert(offsetof(TechProfile, abZero3286) == 3286);
static_assert(offsetof(TechProfile, aStandardViews) == 5334);
static_assert(offsetof(TechProfile, szStartView) == 5787);
static_assert(offsetof(TechProfile, aSearch) == 6787);
static_assert(offsetof(TechProfile, bUseEmail) == 8323);
static_assert(offsetof(TechProfile, szSmtpPassword) == 8539);
static_assert(offsetof(TechProfile, szPop3Password) == 8697);
static_assert(offsetof(TechProfile, bUseDefaultEmail) == 8747);
static_assert(offsetof(TechProfile, nTheme) == 9335);
static_assert(offsetof(TechProfile, aExternal) == 9363);
static_assert(offsetof(TechProfile, szWordProcessor) == 11273);
static_assert(offsetof(TechProfile, szWebBrowser) == 11783);
static_assert(offsetof(TechProfile, aszExternalParams) == 12038);
static_assert(offsetof(TechProfile, szCarried12363) == 12363);
static_assert(offsetof(TechProfile, aszViewTabs) == 12619);
static_assert(offsetof(TechProfile, nSkin) == 13020);
static_assert(offsetof(TechProfile, aViewTree) == 13787);
static_assert(offsetof(TechProfile, nValidMarker) == 28887);

// The logged-in technician's block, allocated zeroed by the first profile store object and kept
// for the whole run.
extern TechProfile* g_pTechProfile;
// Allocates g_pTechProfile when it is not there yet.
void EnsureTechProfile();

// Clears the block and writes a new technician's settings.
void SetTechProfileDefaults(TechProfile& profile);

// The default print template of a record kind (PrintTemplateKind): the technician's own before
// the system's; empty for none.
std::string DefaultPrintTemplate(int kind);

// The technician's view tree in tree order, each folder followed by its views. Items may be
// null; none of it exists until a tree is loaded or built.
using ViewTreeList = std::vector<std::unique_ptr<ViewTreeEntry>>;
extern std::unique_ptr<ViewTreeList> g_pViewList;
void FreeViewTreeEntries();
