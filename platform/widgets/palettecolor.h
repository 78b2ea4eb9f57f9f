#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace platform {

// The controls' ForeColor and BackColor are roles of their own palette.
inline void setPaletteColor(QWidget &widget, QPalette::ColorRole role, const QColor &color)
{
    QPalette p = widget.palette();
    p.setColor(role, color);
    widget.setPalette(p);
}

}  // namespace platform
