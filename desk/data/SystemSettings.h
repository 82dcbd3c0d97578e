// The system-wide settings of one data directory: one packed block, stored byte for byte as the
// whole content of ISHDR.FLE. Readers address its fields directly; bytes the block does not name
// are kept so that a read and a write carry them through unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#pragma pack(push, 1)

// One security level: its name and one byte per right (0 refused, anything else granted).
struct SecurityLevelRecord
{
    char szName[15];
    uint8_t abRights[50];
};
static_assert(sizeof(SecurityLevelRecord) == 65);

struct PriorityRecord
{
    char cCode; // the priority digit stored in tickets
    char cNul;
    char szDescription[21];
    uint16_t wExceptionDays; // days until a ticket is listed as an exception
    uint16_t wReserved; // written as 0
    uint8_t abUnused[6];
};
static_assert(sizeof(PriorityRecord) == 33);
static_assert(offsetof(PriorityRecord, wExceptionDays) == 23);
static_assert(offsetof(PriorityRecord, wReserved) == 25);

struct QuickTicketRecord
{
    char szName[21];
    char szPriority[2];
    char szStatus[2];
    char szCategory[51];
    char szProduct[51];
    char szSymptom[51];
    char szResCode[51];
    char szProblem[500];
    char szResolution[500];
    char aszUDF[4][21]; // ticket user-defined text fields 1 to 4
    uint8_t abReserved[630];
    uint8_t bActive;
    uint8_t abUnused[50];
};
static_assert(sizeof(QuickTicketRecord) == 1994);
static_assert(offsetof(QuickTicketRecord, szStatus) == 23);
static_assert(offsetof(QuickTicketRecord, szCategory) == 25);
static_assert(offsetof(QuickTicketRecord, szProduct) == 76);
static_assert(offsetof(QuickTicketRecord, szSymptom) == 127);
static_assert(offsetof(QuickTicketRecord, szResCode) == 178);
static_assert(offsetof(QuickTicketRecord, szProblem) == 229);
static_assert(offsetof(QuickTicketRecord, szResolution) == 729);
static_assert(offsetof(QuickTicketRecord, aszUDF) == 1229);
static_assert(offsetof(QuickTicketRecord, bActive) == 1943);

struct StatusListEntry
{
    char cLetter;
    char cNul;
    char szDescription[25];
};
static_assert(sizeof(StatusListEntry) == 27);

// Captions of a record kind's user-defined fields and the values of its two list fields.
struct UDFLabelBlock
{
    char aszText[7][21]; // UDFS1-7
    char aszDate[3][21]; // UDFD1-3
    char szList1[21]; // UDFL1
    char aszList1Values[10][21];
    char szList2[21]; // UDFL2
    char aszList2Values[10][21];
    char szCheck1[21]; // UDFC1
    char szCheck2[21]; // UDFC2
};
static_assert(sizeof(UDFLabelBlock) == 714);
static_assert(offsetof(UDFLabelBlock, aszDate) == 147);
static_assert(offsetof(UDFLabelBlock, szList1) == 210);
static_assert(offsetof(UDFLabelBlock, aszList1Values) == 231);
static_assert(offsetof(UDFLabelBlock, szList2) == 441);
static_assert(offsetof(UDFLabelBlock, aszList2Values) == 462);
static_assert(offsetof(UDFLabelBlock, szCheck1) == 672);
static_assert(offsetof(UDFLabelBlock, szCheck2) == 693);

// Escalation rule of one priority.
struct PriorityRuleRecord
{
    char szDescription[21]; // a copy of the priority's description
    uint8_t bEscalate;
    uint8_t bEmail;
    uint8_t bReassign;
    uint8_t bDisplay;
    uint16_t wDays;
    uint16_t wHours;
    uint8_t abUnused1[10];
    char szEmailText[101];
    uint8_t abUnused2[2];
};
static_assert(sizeof(PriorityRuleRecord) == 142);
static_assert(offsetof(PriorityRuleRecord, wDays) == 25);
static_assert(offsetof(PriorityRuleRecord, wHours) == 27);
static_assert(offsetof(PriorityRuleRecord, szEmailText) == 39);

// Indexes of the per-kind template arrays.
enum PrintTemplateKind {
    kPrintTicket,
    kPrintUser,
    kPrintLocation,
    kPrintTechnician,
    kPrintEquipment,
    kPrintVendor
};
enum EmailTemplateKind {
    kEmailTicketAdd,
    kEmailTicketClose,
    kEmailTicketUpdate,
    kEmailReviewDate,
    kEmailPrint, // the print-e-mail template, shown nowhere and kept as stored
    kEmailSendTicket // a ticket sent by e-mail; the Templates page's "Email Send" row
};

// Flags are one byte, 1 on and 0 off, unless their comment says otherwise. The abReserved areas
// are the bytes no field names; they are carried, never interpreted.
struct SystemSettings
{
    uint8_t abReserved0[2];
    char szOrganization[43]; // printed in the header of coded reports
    char szHelpRequestDir[260]; // where user-entered tickets arrive
    uint8_t abReserved305[101];
    char aszPrintTemplate[6][13]; // default print template per PrintTemplateKind
    char cUserCanFileTickets; // 'Y' or 'N'
    char achHelpRequestTech[5]; // a technician id, not NUL-terminated when all five are used
    uint8_t bUserProductList;
    uint8_t bLocationProductList;
    uint8_t bUseTimer;
    uint8_t bFlagNewTickets;
    uint8_t bUseEmail;
    uint8_t bUseEquipment;
    uint8_t bAutoEquipmentNumbers;
    uint8_t bDatesShifted; // the one-time date shift has run
    uint8_t bInternationalDates; // DD/MM/YYYY
    uint8_t abReserved499[2];
    uint8_t bCompanyNameOnLists;
    uint8_t bAllowQuickTicket;
    uint8_t bUseSolutionTree;
    uint8_t bUseFlatLists;
    uint8_t bKeepChangeLog;
    uint8_t bAlwaysReloadTree;
    uint8_t bMessageOnTicketAdd;
    uint8_t bRequireResolution;
    uint8_t bRequireClassification;
    uint8_t bRemoveAddTicket;
    uint8_t bTreeInFlatLists;
    uint8_t abReserved512[2];
    uint8_t bUserAddress;
    uint8_t bHideStatusX;
    uint8_t bInternationalFormats; // postal codes and phone numbers
    uint8_t abReserved517[1];
    uint8_t bStampNoLineBefore; // inverted: 1 = no new line before the log stamp
    uint8_t bStampNoLineAfter; // inverted: 1 = no new line after it
    uint8_t bStampNoTime; // inverted: 1 = no time in it
    uint8_t bDepartmentRestriction;
    uint8_t bReviewClosedTickets;
    uint8_t bNotDefaultAssignedTech; // inverted: 0 = "Default to Assigned Tech" on
    uint8_t abReserved524[4];
    uint8_t bUsePicture;
    uint8_t bUseUserMap;
    uint8_t bUseLocationMap;
    uint8_t bUseEquipmentHistory;
    uint8_t abReserved532[1];
    uint8_t nInitialTicketTab; // 0 resolution, 1 equipment, 2 attachments, 3 billing, 4 other
    uint8_t bUseSpellChecker;
    uint8_t bUseThesaurus;
    uint8_t bAutoAssignOnAdd;
    uint8_t bLocationNotRequired;
    uint8_t abReserved538[245];
    uint8_t bAssignByType;
    uint8_t bAssignByModel;
    uint8_t abReserved785[98];
    SecurityLevelRecord aSecurityLevels[10];
    PriorityRecord aPriorities[5];
    char aszDepartments[31][11];
    uint8_t abReserved2039[187];
    QuickTicketRecord aQuickTickets[10]; // quick ticket n at index n - 1
    char aszSpecialDepartments[10][11]; // per security level
    uint8_t abReserved22276[100];
    StatusListEntry aUserStatuses[52];
    StatusListEntry aTicketStatuses[52];
    StatusListEntry aLocationStatuses[52];
    StatusListEntry aTechnicianStatuses[52];
    char aszEquipmentTypes[300][31];
    char aszEquipmentStatuses[52][31];
    char aszEquipmentModels[300][31];
    char aszComponentTypes[300][21];
    char aszCategories[300][51];
    char aszProducts[300][51];
    char aszResolutionCodes[300][51];
    char aszSymptoms[300][51];
    UDFLabelBlock udfUser;
    UDFLabelBlock udfLocation;
    UDFLabelBlock udfTechnician;
    UDFLabelBlock udfTicket;
    UDFLabelBlock udfEquipment;
    UDFLabelBlock udfVendor;
    uint8_t abReserved119988[1428];
    char aszCaptions[1000][21]; // caption of field id n at n - 2000; empty = built-in caption
    uint8_t abReserved142416[130];
    char aszEmailTemplates[6][13]; // default e-mail template per EmailTemplateKind
    uint8_t abReserved142624[21];
    uint8_t bAdvancedBilling;
    uint8_t bSimpleBilling;
    uint8_t abReserved142647[1];
    char aszBillingReasons[5][21];
    char cZeroBalances; // '1' = set begin and current balance to 0
    uint8_t abReserved142754[9];
    char aszHistoryEvents[20][31];
    char aszEvaluations[30][31];
    uint8_t abReserved144313[292];
    PriorityRuleRecord aPriorityRules[5];
    uint8_t abReserved145315[3];

    QuickTicketRecord& QuickTicket(int n) { return aQuickTickets[n - 1]; }
    const QuickTicketRecord& QuickTicket(int n) const { return aQuickTickets[n - 1]; }
};
#pragma pack(pop)

inline constexpr size_t kSystemSettingsSize = 145318;
static_assert(sizeof(SystemSettings) == kSystemSettingsSize);
static_assert(std::is_trivial_v<SystemSettings> && std::is_standard_layout_v<SystemSettings>);

// Every named offset, so the layout is proven when it is compiled.
static_assert(offsetof(SystemSettings, szOrganization) == 2);
static_assert(offsetof(SystemSettings, szHelpRequestDir) == 45);
static_assert(offsetof(SystemSettings, aszPrintTemplate) == 406);
static_assert(offsetof(SystemSettings, aszPrintTemplate) + 13 * kPrintVendor == 471);
static_assert(offsetof(SystemSettings, cUserCanFileTickets) == 484);
static_assert(offsetof(SystemSettings, achHelpRequestTech) == 485);
static_assert(offsetof(SystemSettings, bUserProductList) == 490);
static_assert(offsetof(SystemSettings, bLocationProductList) == 491);
static_assert(offsetof(SystemSettings, bUseTimer) == 492);
static_assert(offsetof(SystemSettings, bFlagNewTickets) == 493);
static_assert(offsetof(SystemSettings, bUseEmail) == 494);
static_assert(offsetof(SystemSettings, bUseEquipment) == 495);
static_assert(offsetof(SystemSettings, bAutoEquipmentNumbers) == 496);
static_assert(offsetof(SystemSettings, bDatesShifted) == 497);
static_assert(offsetof(SystemSettings, bInternationalDates) == 498);
static_assert(offsetof(SystemSettings, bCompanyNameOnLists) == 501);
static_assert(offsetof(SystemSettings, bAllowQuickTicket) == 502);
static_assert(offsetof(SystemSettings, bUseSolutionTree) == 503);
static_assert(offsetof(SystemSettings, bUseFlatLists) == 504);
static_assert(offsetof(SystemSettings, bKeepChangeLog) == 505);
static_assert(offsetof(SystemSettings, bAlwaysReloadTree) == 506);
static_assert(offsetof(SystemSettings, bMessageOnTicketAdd) == 507);
static_assert(offsetof(SystemSettings, bRequireResolution) == 508);
static_assert(offsetof(SystemSettings, bRequireClassification) == 509);
static_assert(offsetof(SystemSettings, bRemoveAddTicket) == 510);
static_assert(offsetof(SystemSettings, bTreeInFlatLists) == 511);
static_assert(offsetof(SystemSettings, bUserAddress) == 514);
static_assert(offsetof(SystemSettings, bHideStatusX) == 515);
static_assert(offsetof(SystemSettings, bInternationalFormats) == 516);
static_assert(offsetof(SystemSettings, bStampNoLineBefore) == 518);
static_assert(offsetof(SystemSettings, bStampNoLineAfter) == 519);
static_assert(offsetof(SystemSettings, bStampNoTime) == 520);
static_assert(offsetof(SystemSettings, bDepartmentRestriction) == 521);
static_assert(offsetof(SystemSettings, bReviewClosedTickets) == 522);
static_assert(offsetof(SystemSettings, bNotDefaultAssignedTech) == 523);
static_assert(offsetof(SystemSettings, bUsePicture) == 528);
static_assert(offsetof(SystemSettings, bUseUserMap) == 529);
static_assert(offsetof(SystemSettings, bUseLocationMap) == 530);
static_assert(offsetof(SystemSettings, bUseEquipmentHistory) == 531);
static_assert(offsetof(SystemSettings, nInitialTicketTab) == 533);
static_assert(offsetof(SystemSettings, bUseSpellChecker) == 534);
static_assert(offsetof(SystemSettings, bUseThesaurus) == 535);
static_assert(offsetof(SystemSettings, bAutoAssignOnAdd) == 536);
static_assert(offsetof(SystemSettings, bLocationNotRequired) == 537);
static_assert(offsetof(SystemSettings, bAssignByType) == 783);
static_assert(offsetof(SystemSettings, bAssignByModel) == 784);
static_assert(offsetof(SystemSettings, aSecurityLevels) == 883);
static_assert(offsetof(SystemSettings, aSecurityLevels) + offsetof(SecurityLevelRecord, abRights)
              == 898);
static_assert(offsetof(SystemSettings, aPriorities) == 1533);
static_assert(offsetof(SystemSettings, aszDepartments) == 1698);
static_assert(offsetof(SystemSettings, abReserved2039) == 2039);
static_assert(offsetof(SystemSettings, aQuickTickets) == 232 + 1994 * 1);
static_assert(offsetof(SystemSettings, aQuickTickets) + sizeof(QuickTicketRecord) * 10 == 22166);
static_assert(offsetof(SystemSettings, aszSpecialDepartments) == 22166);
static_assert(offsetof(SystemSettings, abReserved22276) == 22276);
static_assert(offsetof(SystemSettings, aUserStatuses) == 22376);
static_assert(offsetof(SystemSettings, aTicketStatuses) == 23780);
static_assert(offsetof(SystemSettings, aLocationStatuses) == 25184);
static_assert(offsetof(SystemSettings, aTechnicianStatuses) == 26588);
static_assert(offsetof(SystemSettings, aszEquipmentTypes) == 27992);
static_assert(offsetof(SystemSettings, aszEquipmentStatuses) == 37292);
static_assert(offsetof(SystemSettings, aszEquipmentModels) == 38904);
static_assert(offsetof(SystemSettings, aszComponentTypes) == 48204);
static_assert(offsetof(SystemSettings, aszCategories) == 54504);
static_assert(offsetof(SystemSettings, aszProducts) == 69804);
static_assert(offsetof(SystemSettings, aszResolutionCodes) == 85104);
static_assert(offsetof(SystemSettings, aszSymptoms) == 100404);
static_assert(offsetof(SystemSettings, udfUser) == 115704);
static_assert(offsetof(SystemSettings, udfLocation) == 116418);
static_assert(offsetof(SystemSettings, udfTechnician) == 117132);
static_assert(offsetof(SystemSettings, udfTicket) == 117846);
static_assert(offsetof(SystemSettings, udfEquipment) == 118560);
static_assert(offsetof(SystemSettings, udfVendor) == 119274);
static_assert(offsetof(SystemSettings, abReserved119988) == 119988);
static_assert(offsetof(SystemSettings, aszCaptions) == 121416);
static_assert(offsetof(SystemSettings, aszCaptions) + 21 * 999 == 142395);
static_assert(offsetof(SystemSettings, abReserved142416) == 142416);
static_assert(offsetof(SystemSettings, aszEmailTemplates) == 142546);
static_assert(offsetof(SystemSettings, aszEmailTemplates) + 13 * kEmailPrint == 142598);
static_assert(offsetof(SystemSettings, aszEmailTemplates) + 13 * kEmailSendTicket == 142611);
static_assert(offsetof(SystemSettings, bAdvancedBilling) == 142645);
static_assert(offsetof(SystemSettings, bSimpleBilling) == 142646);
static_assert(offsetof(SystemSettings, aszBillingReasons) == 142648);
static_assert(offsetof(SystemSettings, cZeroBalances) == 142753);
static_assert(offsetof(SystemSettings, aszHistoryEvents) == 142763);
static_assert(offsetof(SystemSettings, aszEvaluations) == 143383);
static_assert(offsetof(SystemSettings, abReserved144313) == 144313);
static_assert(offsetof(SystemSettings, aPriorityRules) == 144605);
static_assert(offsetof(SystemSettings, abReserved145315) == 145315);

// The program's one copy of the block. It is plain data, zero before any code runs, so no
// start-up order can catch it half built.
extern SystemSettings g_SystemSettings;

// The logged-in technician's security level, 0 to 9; -1 before login.
extern int g_nCurSecurityLevel;
// The logged-in technician's id, set by the login; empty before it.
extern char g_szCurTechID[11];
// The logged-in technician's department, set by the login; empty when there is none.
extern char g_szCurDept[11];

// True when the current security level grants right `right` (0 to 49). Before login, and for a
// level or right out of range, every right is refused.
bool HasRight(int right);

// The content of a new data directory's block: all zero but for what a directory needs before
// the supervisor has set it up: the level names, level 0 (the supervisor's) holding every
// right; the quick-ticket names; the status lists of tickets (O, C, H) and of users, locations
// and technicians (A, I, X); the five priorities; the user-entered tickets switch off and flat
// lists as the classification.
void SetNewSettingsDefaults(SystemSettings& block);
