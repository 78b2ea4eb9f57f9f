#pragma once

#include <QRect>
#include <QSize>

#include <optional>

// Where the ASCII table and the calculator go: at the top of the desktop work area, right edge
// on the main window's right edge (the work area's when the main window is maximized).
namespace tools {

enum class MainWindowShape { Normal, Maximized, Minimized };

// The tool window's frame for a main window frame `mainFrame` in `shape`; `fullHeight` makes it
// as high as the work area (the ASCII table). Nothing is placed while the main window is
// minimized.
std::optional<QRect> ToolWindowPlace(const QRect &workArea, const QRect &mainFrame, MainWindowShape shape,
                                     const QSize &own, bool fullHeight);

}  // namespace tools
