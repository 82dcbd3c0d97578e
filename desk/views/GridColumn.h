// A grid column with the options the Column Options dialog edits.
#pragma once

#include <cstdint>

struct GridColumn
{
    uint8_t cJustify = 0; // 0 left, 1 right, 2 centre
    uint8_t cDateStyle = 0;
    uint8_t cCodeFlags = 0; // 1 code, 2 description, 4 icon
    uint8_t cCarried = 0;
    uint8_t cElapsedStyle = 0; // 1 days only, 2 graph
    int16_t nWidth = 0;
    int16_t nViewColumn = -1;
    int32_t nCatalogIndex = -1;
    uint8_t bNonField = 0;
    uint8_t bSorted = 0;
};
