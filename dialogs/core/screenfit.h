#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where a window goes so that it is wholly inside the desktop work area `area`: where `frame` already
// is when it fits, moved back inside by the least amount when it does not. A frame larger than the
// area keeps to its left and top edges, so the title bar and the first controls stay reachable.
QPoint InsideArea(const QRect &frame, const QRect &area);

// The outer size a resizable window takes so that it fits the work area `area`: `frame` where it
// fits, cut to the area's width or height where it does not, but never below `minimum` (the
// outer size of the window's own minimum), which keeps its controls whole.
QSize SizeInsideArea(const QSize &frame, const QSize &area, const QSize &minimum);
