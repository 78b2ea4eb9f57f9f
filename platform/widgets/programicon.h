#pragma once

#include <QIcon>

namespace platform {

// The program's own icon (resources/icons) at every size it is drawn in, for the window frames,
// the task bar and the window switcher.
QIcon programIcon();

}  // namespace platform
