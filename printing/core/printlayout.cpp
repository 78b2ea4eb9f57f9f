/*
 * Places printed lines on a page in twips. RawLinesPerPage gives the classic line count, and
 * ComputePageLayout checks it against the margins and the page. When no line fits, it falls back
 * to a single line centred vertically.
 */
#include "printing/core/printlayout.h"


#include <algorithm>
#include <cmath>
#include <limits>

int16_t RawLinesPerPage(double pageHeightTwips, double marginTopBottomCm, double lineHeightTwips)
{
    // The negated test also rejects a NaN line height.
    if (!(lineHeightTwips > 0)) return 0;
    // Example: a page height of 16838, a 1 cm margin and a 240-twip line give (16838 - 1134) / 240
    // = 65.43, which rounds to 65.
    const double q = (pageHeightTwips - 2.0 * marginTopBottomCm * TwipsPerCm) / lineHeightTwips;
    if (!std::isfinite(q)) return 0;
    // std::nearbyint follows the default rounding mode: half to even.
    const double r = std::nearbyint(q);
    if (r > std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
    if (r < std::numeric_limits<int16_t>::min()) return std::numeric_limits<int16_t>::min();
    return static_cast<int16_t>(r);
}

PageLayout ComputePageLayout(double pageWidthTwips, double pageHeightTwips,
                             double marginLeftRightCm, double marginTopBottomCm,
                             double lineHeightTwips)
{
    PageLayout layout;
    // A line height that is not positive becomes 1, which keeps the fit test and the centring
    // below meaningful.
    layout.lineHeight = lineHeightTwips > 0 ? lineHeightTwips : 1.0;
    layout.xMargin = marginLeftRightCm * TwipsPerCm;
    layout.yMargin = marginTopBottomCm * TwipsPerCm;
    // The negated test also catches negative and NaN margins; a margin that would meet or pass the
    // middle of the page is dropped.
    if (!(layout.xMargin >= 0) || 2.0 * layout.xMargin >= pageWidthTwips) {
        layout.xMargin = 0;
        layout.clamped = true;
    }
    const int lines = RawLinesPerPage(pageHeightTwips, marginTopBottomCm, layout.lineHeight);
    // The margins are kept only when at least one line fits and the top margin plus one line stays
    // on the page.
    if (lines >= 1 && layout.yMargin >= 0 && layout.yMargin + layout.lineHeight <= pageHeightTwips) {
        layout.linesPerPage = lines;
        return layout;
    }
    // No room for a line: keep the margins as even as possible around one line.
    layout.clamped = true;
    layout.linesPerPage = 1;
    // A 1000-twip page with a 200-twip line gets a top margin of 400; with a 1200-twip line the
    // difference is negative and the margin becomes 0.
    layout.yMargin = std::max(0.0, (pageHeightTwips - layout.lineHeight) / 2.0);
    if (!(layout.yMargin >= 0)) layout.yMargin = 0;
    return layout;
}

double TwipsToDevice(double twips, int deviceDpi)
{
    return twips * deviceDpi / TwipsPerInch;
}

double DeviceToTwips(double units, int deviceDpi)
{
    // A DPI of zero or below returns the units unchanged instead of dividing by it.
    return deviceDpi > 0 ? units * TwipsPerInch / deviceDpi : units;
}

