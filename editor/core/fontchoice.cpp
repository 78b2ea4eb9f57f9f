/*
 * Small conversions between font record values, the font dialog's sizes and the size items of the
 * BINARY window.
 */
#include "editor/core/fontchoice.h"

#include <cmath>

FontChoice PreparedForDialog(FontChoice font)
{
    if (font.name.isEmpty()) font.name = DefaultDialogFontName;
    if (font.size == 0.0f) font.size = DefaultDialogFontSize;
    return font;
}

int DialogStartPoints(float size)
{
    return int(std::lround(size));
}

float ChosenPoints(double points)
{
    // This rounds to a tenth of a point: 11.96 becomes 119.6, then 120, then 12.0.
    return float(std::lround(points * 10.0)) / 10.0f;
}

float FontDimSize(int item)
{
    return item >= FontDimSmall && item <= FontDimLarge ? FontDimSizes[item] : 0.0f;
}

int FontDimItem(float size)
{
    // Sizes below 10, including 0, give Small; 12 gives Middle.
    if (size <= FontDimSizes[FontDimSmall]) return FontDimSmall;
    if (size <= FontDimSizes[FontDimMiddle]) return FontDimMiddle;
    return FontDimLarge;
}
