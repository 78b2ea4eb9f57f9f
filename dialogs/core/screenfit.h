#pragma once

#include <QPoint>
#include <QRect>

// Where a window goes so that it is wholly inside the desktop work area `area`: where `frame` already
// is when it fits, moved back inside by the least amount when it does not. A frame larger than the
// area keeps to its left and top edges, so the title bar and the first controls stay reachable.
QPoint InsideArea(const QRect &frame, const QRect &area);
