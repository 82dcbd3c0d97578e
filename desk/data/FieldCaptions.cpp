/*
 * Reads, stores and spreads captions in the in-memory settings block, and walks the field
 * catalogue to fill pick lists. A caption read looks for a user-defined-field label first and
 * falls back to the captions array, while a caption write goes to the array alone. The constant
 * run tables turn a caption id into a default catalogue field or into related captions by its
 * offset within a run. The list walk shares one cursor, so it needs a reset before it starts and
 * serves one walk at a time.
 */
#include "FieldCaptions.h"

#include "FieldCatalog.h"
#include "MergeFieldText.h"
#include "SystemSettings.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace {

// The caption ids of the user-defined-field labels of one record kind, in label-slot order:
// UDFS1-7, UDFD1-3, UDFL1, UDFL2, UDFC1, UDFC2.
struct UdfCaptionIds
{
    UDFLabelBlock SystemSettings::*block;
    // The position in this array is the slot passed to UdfLabel, so the order must match its
    // ranges.
    int ids[14];
};

constexpr UdfCaptionIds kUdfCaptionIds[] = {
    {&SystemSettings::udfTicket,
     {2030, 2031, 2032, 2033, 2046, 2047, 2048, 2034, 2036, 2049, 2050, 2051, 2052, 2053}},
    {&SystemSettings::udfUser,
     {2163, 2164, 2165, 2166, 2171, 2172, 2173, 2167, 2168, 2174, 2175, 2176, 2177, 2178}},
    {&SystemSettings::udfLocation,
     {2116, 2117, 2118, 2119, 2132, 2133, 2134, 2120, 2121, 2135, 2136, 2137, 2138, 2139}},
    {&SystemSettings::udfTechnician,
     {2216, 2217, 2218, 2219, 2224, 2225, 2226, 2220, 2221, 2227, 2228, 2229, 2230, 2231}},
    {&SystemSettings::udfVendor,
     {2268, 2269, 2270, 2271, 2274, 2275, 2276, 2272, 2273, 2277, 2278, 2279, 2280, 2281}},
    {&SystemSettings::udfEquipment,
     {2328, 2329, 2330, 2331, 2340, 2341, 2342, 2332, 2333, 2343, 2344, 2345, 2346, 2347}},
};

// Slots 0-6 are texts, 7-9 dates and 10-13 lists and checks: slot 9 gives aszDate[2], slot 12
// gives szCheck1. The slot must be 0 to 13, as nothing is checked here.
const char* UdfLabel(const UDFLabelBlock& block, int slot)
{
    if (slot < 7)
        return block.aszText[slot];
    if (slot < 10)
        return block.aszDate[slot - 7];
    const char* const rest[] = {block.szList1, block.szList2, block.szCheck1, block.szCheck2};
    return rest[slot - 10];
}

std::string Text(const char (&field)[21])
{
    // The length is bounded by the array, so an entry that fills all 21 bytes without a NUL is
    // still read within its bounds.
    return std::string(field, strnlen(field, sizeof field));
}

// A run of caption ids mapped element by element onto a run of field ids.
struct CaptionDefault
{
    int firstCaption, lastCaption, firstField;
};

// Runs must not overlap, because the first match wins. Id 2008 lies in the run from 2007 and maps
// to 1007 + 1 = 1008, "Location".
constexpr CaptionDefault kCaptionDefaults[] = {
    {2001, 2003, 1001}, {2005, 2005, 1005}, {2007, 2014, 1007}, {2016, 2017, 1016},
    {2019, 2019, 1019}, {2021, 2022, 1028}, {2023, 2027, 1023}, {2038, 2042, 1048},
    {2044, 2044, 1055}, {2045, 2045, 1053}, {2100, 2100, 1100}, {2101, 2106, 1102},
    {2107, 2113, 1109}, {2114, 2114, 1117}, {2115, 2115, 1119}, {2122, 2123, 1137},
    {2124, 2124, 1108}, {2125, 2125, 1101}, {2126, 2131, 1149}, {2150, 2150, 1201},
    {2151, 2156, 1203}, {2157, 2157, 1211}, {2158, 2158, 1209}, {2159, 2162, 1213},
    {2169, 2170, 1234}, {2182, 2188, 1246}, {2189, 2189, 1202}, {2190, 2194, 1253},
    {2200, 2205, 1300}, {2211, 2215, 1311}, {2222, 2223, 1333}, {2250, 2267, 1400},
    {2300, 2301, 1500}, {2303, 2315, 1503}, {2316, 2316, 1517}, {2317, 2319, 1519},
    {2320, 2322, 1523}, {2323, 2323, 1527}, {2324, 2324, 1529}, {2325, 2325, 1531},
    {2326, 2327, 1533},
};

// A run of caption ids mapped element by element onto a run of related ids, plus at most one
// fixed related id for every id of the run.
struct CaptionRelation
{
    int first, last, firstRelated, alsoRelated;
};

// Most links run both ways, as 2001 to 2465 and back, but not all: 2101 leads to 2482, which leads
// to 2023.
constexpr CaptionRelation kCaptionRelations[] = {
    {2001, 2003, 2465, 0},    {2005, 2005, 2468, 0},    {2007, 2007, 2469, 2150},
    {2008, 2008, 2470, 2153}, {2009, 2014, 2471, 0},    {2016, 2017, 2477, 0},
    {2019, 2019, 2479, 0},    {2021, 2027, 2480, 0},    {2038, 2044, 2487, 0},
    {2100, 2100, 2470, 2008}, {2101, 2101, 2482, 0},    {2102, 2109, 2526, 0},
    {2111, 2111, 2534, 0},    {2150, 2150, 2469, 2007}, {2152, 2152, 2497, 0},
    {2153, 2153, 2493, 2008}, {2154, 2154, 2499, 0},    {2155, 2158, 2502, 0},
    {2160, 2162, 2506, 0},    {2182, 2187, 2520, 0},    {2300, 2300, 2487, 0},
    {2301, 2301, 2469, 2007}, {2303, 2303, 2488, 0},    {2334, 2335, 2489, 0},
    {2336, 2336, 2491, 2042}, {2448, 2451, 2460, 0},    {2460, 2463, 2448, 0},
    {2465, 2467, 2001, 0},    {2468, 2468, 2005, 0},    {2469, 2469, 2007, 2150},
    {2470, 2470, 2008, 2153}, {2471, 2476, 2009, 0},    {2477, 2478, 2016, 0},
    {2479, 2479, 2019, 0},    {2480, 2486, 2021, 0},    {2487, 2493, 2038, 0},
    {2497, 2497, 2152, 0},    {2499, 2499, 2154, 0},    {2502, 2505, 2155, 0},
    {2506, 2508, 2160, 0},    {2520, 2525, 2182, 0},    {2526, 2533, 2102, 0},
    {2534, 2534, 2111, 0},
};

bool IsCaptionId(int id)
{
    return id >= kFirstCaptionId && id <= kLastCaptionId;
}

void StoreCaption(int id, const std::string& text)
{
    if (!IsCaptionId(id))
        return;
    char(&entry)[21] = g_SystemSettings.aszCaptions[id - kFirstCaptionId];
    // Clearing all 21 bytes removes the tail of a longer old caption and, with at most 19
    // characters copied, leaves a closing NUL.
    std::memset(entry, 0, sizeof entry);
    std::memcpy(entry, text.data(), std::min(text.size(), kCaptionLength));
}

// The label slot of a catalogue UDF number, or -1 for the edit forms and the check fields.
int UdfSlot(int udfNumber)
{
    if (udfNumber >= 1 && udfNumber <= 7)
        return udfNumber - 1;
    switch (udfNumber) {
    case 8:
        return 7;
    case 10:
        return 8;
    case 12:
        return 9;
    case 14:
        return 10;
    case 15:
        return 11;
    default:
        return -1;
    }
}

// Catalogue index of the entry last returned; -1 stands before the first.
int s_nFieldListCursor = -1;

} // namespace

std::string ReadFieldCaption(int id)
{
    for (const UdfCaptionIds& kind : kUdfCaptionIds) {
        const int* slot = std::find(std::begin(kind.ids), std::end(kind.ids), id);
        if (slot == std::end(kind.ids))
            continue;
        const char* label
            = UdfLabel(g_SystemSettings.*kind.block, static_cast<int>(slot - std::begin(kind.ids)));
        if (*label)
            return std::string(label, strnlen(label, 21));
        // An empty label ends the search, and the captions array supplies the text instead.
        break;
    }
    return IsCaptionId(id) ? Text(g_SystemSettings.aszCaptions[id - kFirstCaptionId]) : "";
}

std::string GetFieldCaption(int id, int keepAmpersand)
{
    if (!IsCaptionId(id))
        return GetCatalogueFieldText(FindCatalogEntry(id));
    std::string caption = ReadFieldCaption(id);
    // Any nonzero keepAmpersand keeps the marks.
    if (!keepAmpersand)
        std::erase(caption, '&');
    return caption;
}

std::string DefaultFieldCaption(int id)
{
    for (const CaptionDefault& d : kCaptionDefaults) {
        if (id < d.firstCaption || id > d.lastCaption)
            continue;
        const int index = FindCatalogEntry(d.firstField + id - d.firstCaption);
        return index < 0 ? "" : g_FieldCatalog[index].defaultName;
    }
    return {};
}

int SetFieldCaption(int id, const std::string& text, int changeAll)
{
    StoreCaption(id, text);
    if (changeAll == 1)
        SetRelatedCaptions(id, text);
    return 1;
}

void SetRelatedCaptions(int id, const std::string& text)
{
    // Only one step is taken: the related ids are stored directly, not looked up in turn, since
    // two-way links would otherwise never end. Renaming 2007 stores the text in 2469 and 2150.
    for (const CaptionRelation& r : kCaptionRelations) {
        if (id < r.first || id > r.last)
            continue;
        StoreCaption(r.firstRelated + id - r.first, text);
        if (r.alsoRelated)
            StoreCaption(r.alsoRelated, text);
        return;
    }
}

void ResetFieldList()
{
    s_nFieldListCursor = -1;
}

int GetNextFieldListEntry(std::string& caption)
{
    for (int i = s_nFieldListCursor + 1; g_FieldCatalog[i].id != kFieldCatalogEndId; ++i) {
        const FieldCatalogEntry& entry = g_FieldCatalog[i];
        if (entry.viewColumn == 0)
            continue;
        std::string label;
        if (entry.udfNumber != 0) {
            label = GetCatalogueUDFCaption(i);
            // A user-defined field without a label is left out of the list. The check fields,
            // numbers 16 and 17, have no slot and so are always skipped here.
            if (label.empty())
                continue;
        }
        s_nFieldListCursor = i;
        // User and location labels get a prefix to tell them from ticket labels. Entries with
        // neither caption id nor UDF number, such as 1115, are returned with an empty caption.
        if (entry.captionId != 0)
            caption = GetFieldCaption(entry.captionId, 0);
        else if (entry.udfNumber != 0)
            caption = (entry.tableLetter == 'U'       ? "*User "
                           : entry.tableLetter == 'L' ? "*Loc "
                                                      : "")
                + label;
        else
            caption.clear();
        return entry.viewColumn;
    }
    // The end also rewinds the cursor, so a further call starts the list again; caption keeps its
    // former value.
    s_nFieldListCursor = -1;
    return -1;
}

std::string GetCatalogueUDFCaption(int index)
{
    if (index < 0 || index >= kFieldCatalogSize)
        return {};
    const FieldCatalogEntry& entry = g_FieldCatalog[index];
    const int slot = UdfSlot(entry.udfNumber);
    const char* letters = "TUL";
    // The test for a zero letter matters because strchr would find the closing NUL and give index
    // 3, past the three blocks below.
    const char* kind = entry.tableLetter ? std::strchr(letters, entry.tableLetter) : nullptr;
    if (slot < 0 || !kind)
        return {};
    // The order must follow the letters "TUL": 'L' is at offset 2 and picks the location block.
    const UDFLabelBlock* blocks[]
        = {&g_SystemSettings.udfTicket, &g_SystemSettings.udfUser, &g_SystemSettings.udfLocation};
    const char* label = UdfLabel(*blocks[kind - letters], slot);
    return std::string(label, strnlen(label, 21));
}
