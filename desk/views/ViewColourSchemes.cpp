/*
 * Spreads one scheme's colours over the text and background fields of a colour block.
 */
#include "ViewColourSchemes.h"

void ApplyColourScheme(ViewColours* block, const ViewColourScheme& scheme)
{
    const uint32_t* c = scheme.acrColours;
    // A scheme has no problem-line colours, so that line takes the list's.
    block->crListText = block->crProblemText = c[kSchemeListText];
    block->crSelectedText = block->crSelectedProblemText = c[kSchemeSelectedText];
    block->crListBack = c[kSchemeListBack];
    block->crBandBack = c[kSchemeBandBack];
    block->crSelectedBack = c[kSchemeSelectedBack];
    block->crHeaderText = c[kSchemeHeaderText];
    block->crHeaderBack = c[kSchemeHeaderBack];
}
