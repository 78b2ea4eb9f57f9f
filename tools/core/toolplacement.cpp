/*
 * Computes a tool window's frame, with its top at the work area's top and its right edge on the
 * main window's right edge, or on the work area's when the main window is maximized.
 */
#include "tools/core/toolplacement.h"

namespace tools {

std::optional<QRect> ToolWindowPlace(const QRect &workArea, const QRect &mainFrame, MainWindowShape shape,
                                     const QSize &own, bool fullHeight)
{
    if (shape == MainWindowShape::Minimized) return std::nullopt;
    const int rightEdge = shape == MainWindowShape::Maximized ? workArea.x() + workArea.width()
                                                              : mainFrame.x() + mainFrame.width();
    const int height = fullHeight ? workArea.height() : own.height();
    // For a main frame at x 100 with width 800 and an own size of 200 by 300, the left edge is
    // 700.
    return QRect(rightEdge - own.width(), workArea.y(), own.width(), height);
}

}  // namespace tools
