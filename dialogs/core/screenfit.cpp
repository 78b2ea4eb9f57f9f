/*
 * Clamps a window's position and size to a work area; both stay unchanged when the area is
 * invalid.
 */
#include "dialogs/core/screenfit.h"

#include <algorithm>

namespace {

int insideSpan(int start, int length, int areaStart, int areaLength)
{
    const int last = areaStart + areaLength - length;  // the start that ends on the area's far edge
    // Example: width 300 at x 900 in area 0..1000 moves to 700. A frame wider than the area stays
    // at areaStart.
    return std::max(areaStart, std::min(start, last));
}

}  // namespace

QPoint InsideArea(const QRect &frame, const QRect &area)
{
    if (!area.isValid()) return frame.topLeft();
    return {insideSpan(frame.x(), frame.width(), area.x(), area.width()),
            insideSpan(frame.y(), frame.height(), area.y(), area.height())};
}

QSize SizeInsideArea(const QSize &frame, const QSize &area, const QSize &minimum)
{
    if (!area.isValid()) return frame;
    return frame.boundedTo(area).expandedTo(minimum);
}
