// The named colour schemes a view's appearance can take at one click.
#pragma once

#include "CViewDef.h"

#include <cstdint>

#pragma pack(push, 1)
struct ViewColourScheme
{
    char szName[31];
    uint32_t acrColours[8];
};
static_assert(sizeof(ViewColourScheme) == 63);
#pragma pack(pop)

enum ViewSchemeColour {
    kSchemeHeaderBack,
    kSchemeHeaderText,
    kSchemeListBack,
    kSchemeListText,
    kSchemeBandBack,
    kSchemeUnused,
    kSchemeSelectedBack,
    kSchemeSelectedText,
};

// The named colour schemes of the view fonts and colours dialog; each colour 0x00BBGGRR.
// Fields: header background, header text, list background, list text, alternate band,
// unused, selected background, selected text. An empty name ends the table.
inline constexpr ViewColourScheme kViewColourSchemes[] = {
    {"Colorful", {0x000099, 0xFFFFFF, 0xD6FBFF, 0x333333, 0xFFFFFF, 0x000000, 0x66CCFF, 0x000000}},
    {"Classic", {0xD17C50, 0xFFFFFF, 0xF3FBEF, 0x000000, 0xFFFFFF, 0x000000, 0xF1DDD1, 0x000000}},
    {"Simple", {0x555E1C, 0xFFFFFF, 0xEBEAE3, 0x000000, 0xFFFFFF, 0x000000, 0xAFBBC5, 0x000000}},
    {"Professional", {0x9D785D, 0xFFFFFF, 0xF3F6F7, 0x333333, 0xFFFFFF, 0x754728, 0xD6DEE2, 0x333333}},
    {"Slate", {0x8C3C4A, 0xF7F7F7, 0xFFE7E7, 0x8C3C4A, 0xF7F7F7, 0x000000, 0x9C8A73, 0xF7F7F7}},
    {"Mocha", {0x6B696B, 0xFFFFFF, 0xDEF7F7, 0x000000, 0xFFFFFF, 0x000000, 0x5A5DCE, 0xFFFFFF}},
    {"", {}},
};

// Writes a scheme's colours into a colour block; grid lines, the reserved colour and the
// priority colours stay as they are.
void ApplyColourScheme(ViewColours* block, const ViewColourScheme& scheme);
