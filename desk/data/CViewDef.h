// The view definition: one packed 2,844-byte record, held in memory and stored in the view files
// VIEWS\*.VEW byte for byte. The ticket list reads its switches and criteria flags; the views
// library reads, writes and filters with it.
//
// The criteria lists hang off 4-byte slots that only have a meaning in memory: a slot holds the
// handle of a list kept by the views library (0 = no list) and is written to files as zero.
#pragma once

#include "FixedText.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

static_assert(std::endian::native == std::endian::little, "view files are little-endian");

#pragma pack(push, 1)

// A date bound of a filter: a fixed day number or a date relative to today.
struct ViewDateBound
{
    int32_t nValue;
    uint8_t cKind; // ViewDateKind
};
static_assert(sizeof(ViewDateBound) == 5);

enum ViewDateKind : uint8_t {
    kDateFixed = 0,
    kDateTodayPlus = 1,
    kDateWeekStart = 2,
    kDateMonthStart = 4,
    kDateYearStart = 6,
    kDateEarliest = 8,
    kDateLatest = 9,
};

struct ViewColumn
{
    int16_t nColumn; // view column of the field catalogue; -1 ends the list
    int16_t nWidth; // pixels
    uint8_t abReserved[10];
};
static_assert(sizeof(ViewColumn) == 14);

struct ViewColumnOptions
{
    uint8_t cAlign; // 0 left, 1 right, 2 centre
    uint8_t cDateStyle; // 1 long form
    uint8_t cCodeFlags; // 1 code, 2 description, 4 icon
    uint8_t cCarried;
    uint8_t cElapsedStyle; // 0 days-hours-minutes, 1 days, 2 graph
    uint8_t abReserved[10];
};
static_assert(sizeof(ViewColumnOptions) == 15);

// Colours are 0x00BBGGRR.
struct ViewColours
{
    uint32_t crListText;
    uint32_t crProblemText;
    uint32_t crListBack;
    uint32_t crSelectedText;
    uint32_t crSelectedProblemText;
    uint32_t crSelectedBack;
    uint32_t crGridLines;
    uint32_t crReserved28; // set by the presets, read by nothing
    uint32_t crHeaderText;
    uint32_t crHeaderBack;
    uint8_t abReserved40[8];
    uint32_t crBandBack;
    uint8_t abReserved52[24];
    uint32_t acrPriorityText[5];
    uint8_t abReserved96[28];
};
static_assert(sizeof(ViewColours) == 124);
static_assert(offsetof(ViewColours, crBandBack) == 48);
static_assert(offsetof(ViewColours, acrPriorityText) == 76);

// A font as the 60-byte ANSI LOGFONT of the originals.
struct ViewFontBlock
{
    int32_t lfHeight, lfWidth, lfEscapement, lfOrientation, lfWeight;
    uint8_t lfItalic, lfUnderline, lfStrikeOut, lfCharSet, lfOutPrecision, lfClipPrecision,
        lfQuality, lfPitchAndFamily;
    char lfFaceName[32];
};
static_assert(sizeof(ViewFontBlock) == 60);

// The criteria lists, in the order of their flags.
enum ViewListIndex {
    kListAssigned, // ASSIGN_TO, by id
    kListTakenBy, // TAKEN_BY, by id
    kListResolvedBy, // RESOLVEDBY, by id
    kListUsers,
    kListLocations,
    kListTree, // solution-tree items
    kListDepartments,
    kListEquipTypes, // no tag in the files
    kListProducts,
    kListResCodes,
    kListSymptoms,
    kListCategories,
    kListCompTypes,
    kViewListCount
};

// Criteria flags, 20 bytes: the six range and set switches, the thirteen list flags, words.
// The ticket list reads them as one array in this order.
struct ViewCriteriaFlags
{
    uint8_t bUseTicketRange;
    uint8_t bUseEntered;
    uint8_t bUseResolved;
    uint8_t bUseReview;
    uint8_t bUseStatuses;
    uint8_t bUsePriorities;
    uint8_t abLists[kViewListCount]; // by ViewListIndex
    uint8_t bUseWords;
};
static_assert(sizeof(ViewCriteriaFlags) == 20);

struct ViewFilterBlock
{
    ViewCriteriaFlags use;
    uint8_t abReserved20[20];
    uint8_t bFilterSet;
    char szTicketFrom[7];
    char szTicketTo[7];
    ViewDateBound dates[6]; // entered, resolved, review; each from and to
    char szStatuses[52]; // one code per slot, 0 = empty slot
    char szPriorities[5];
    char aszWords[4][62];
    uint32_t aListSlots[20]; // in memory only
    uint8_t abReserved470[72];
};
static_assert(sizeof(ViewFilterBlock) == 542);

enum ViewDateIndex { kEnteredFrom, kEnteredTo, kResolvedFrom, kResolvedTo, kReviewFrom, kReviewTo };

struct CViewDef
{
    uint8_t cMarker; // 254 built, 255 converted
    uint8_t cFormat; // 8; anything else is the old 1,904-byte record
    uint8_t cReserved2;
    char szName[31];
    char szDescription[71];
    int32_t nViewNumber;
    char szFileName[31];
    int32_t nStandardNumber;
    int32_t bGlobal;
    char szOwner[5];
    uint8_t bStatusOpen;
    uint8_t bStatusClosed;
    uint8_t bStatusAll;
    uint8_t bHighPriority;
    uint8_t bDueReview;
    uint8_t bFiltered;
    uint8_t bSearchAll;
    uint8_t bActionDue;
    uint8_t bAssignedMine;
    uint8_t bAssignedNone;
    uint8_t bMineOrUnassigned;
    uint8_t bAssignedAll;
    uint8_t bAssignedDept;
    uint8_t bFlagged;
    uint8_t bFitColumns;
    uint8_t abReserved168[9];
    int32_t nReserved177; // carried from the old format
    int32_t bProblemLine;
    int32_t bGridLines;
    int32_t anReserved189[2];
    ViewColumnOptions columnOptions[24];
    ViewColumn columns[24];
    ViewColours colours;
    ViewFontBlock fonts[7]; // slots 1-7; 5 rows, 6 problem line, 7 headers
    uint8_t abReserved1437[360];
    uint8_t bPriorityColours;
    uint8_t cSortDirection;
    uint8_t cSortColumn;
    uint8_t bAutoRefresh;
    uint8_t bRowHeadings;
    uint8_t cSaveState; // in memory only
    uint8_t printOptions[20];
    uint8_t bBandedRows;
    uint8_t abReserved1824[478];
    ViewFilterBlock filter;
};
#pragma pack(pop)

inline constexpr size_t kViewDefSize = 2844;
static_assert(sizeof(CViewDef) == kViewDefSize);
static_assert(std::is_trivial_v<CViewDef> && std::is_standard_layout_v<CViewDef>);

static_assert(offsetof(CViewDef, szName) == 3);
static_assert(offsetof(CViewDef, szDescription) == 34);
static_assert(offsetof(CViewDef, nViewNumber) == 105);
static_assert(offsetof(CViewDef, szFileName) == 109);
static_assert(offsetof(CViewDef, nStandardNumber) == 140);
static_assert(offsetof(CViewDef, bGlobal) == 144);
static_assert(offsetof(CViewDef, szOwner) == 148);
static_assert(offsetof(CViewDef, bStatusOpen) == 153);
static_assert(offsetof(CViewDef, bFlagged) == 166);
static_assert(offsetof(CViewDef, bFitColumns) == 167);
static_assert(offsetof(CViewDef, nReserved177) == 177);
static_assert(offsetof(CViewDef, bProblemLine) == 181);
static_assert(offsetof(CViewDef, bGridLines) == 185);
static_assert(offsetof(CViewDef, columnOptions) == 197);
static_assert(offsetof(CViewDef, columns) == 557);
static_assert(offsetof(CViewDef, colours) == 893);
static_assert(offsetof(CViewDef, fonts) == 1017);
static_assert(offsetof(CViewDef, bPriorityColours) == 1797);
static_assert(offsetof(CViewDef, cSaveState) == 1802);
static_assert(offsetof(CViewDef, printOptions) == 1803);
static_assert(offsetof(CViewDef, bBandedRows) == 1823);
static_assert(offsetof(CViewDef, filter) == 2302);
static_assert(offsetof(CViewDef, filter) + offsetof(ViewFilterBlock, use.abLists) == 2308);
static_assert(offsetof(CViewDef, filter) + offsetof(ViewFilterBlock, use.bUseWords) == 2321);
static_assert(offsetof(CViewDef, filter) + offsetof(ViewFilterBlock, bFilterSet) == 2342);
static_assert(offsetof(CViewDef, filter) + offsetof(ViewFilterBlock, szTicketFrom) == 2343);
static_assert(offsetof(CViewDef, filter) + offsetof(ViewFilterBlock, dates) == 2357);
static_assert(offsetof(CViewDef, filter) + offsetof(ViewFilterBlock, szStatuses) == 2387);
static_assert(offsetof(CViewDef, filter) + offsetof(ViewFilterBlock, szPriorities) == 2439);
static_assert(offsetof(CViewDef, filter) + offsetof(ViewFilterBlock, aszWords) == 2444);
static_assert(offsetof(CViewDef, filter) + offsetof(ViewFilterBlock, aListSlots) == 2692);

// The twenty criteria flags as the ticket list reads them, in their stored order.
inline const uint8_t* CriteriaFlags(const CViewDef& view)
{
    return reinterpret_cast<const uint8_t*>(&view.filter.use);
}
