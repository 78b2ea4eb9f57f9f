#pragma once

#include "platform/widgets/keycodes.h"
#include "platform/widgets/palettecolor.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include <optional>

// The event plumbing every classic edit control shares: the arguments of its mouse events, the
// KeyUp of a released key, when focus counts as gained or lost, and its two colour properties.
namespace platform::classic {

// Button (1 left, 2 right, 4 middle), shift state and the position in pixels.
struct MouseArgs {
    int button = 0;
    int shift = 0;
    double x = 0;
    double y = 0;
};

inline MouseArgs mouseArgs(const QMouseEvent &event)
{
    return {keys::mouseButton(event.button()), keys::shiftState(event.modifiers()),
            event.position().x(), event.position().y()};
}

// The key of a KeyUp, or nothing for an auto-repeat or a key without a classic code. The event
// is taken either way: a released key never reaches the parent.
inline std::optional<keys::KeyStroke> releasedKey(QKeyEvent &event)
{
    event.accept();
    if (event.isAutoRepeat()) return std::nullopt;
    const keys::KeyStroke stroke = keys::translate(event);
    if (stroke.keyCode == 0) return std::nullopt;
    return stroke;
}

// The focus counts as the form's: a popup or a switch to another window and back keeps it, so
// those raise neither LostFocus nor GotFocus; the first focus after the window is shown does.
class FormFocus {
public:
    bool gained(const QFocusEvent &event)
    {
        if (event.reason() == Qt::PopupFocusReason || m_has) return false;
        m_has = true;
        return true;
    }
    bool lost(const QFocusEvent &event)
    {
        if (event.reason() == Qt::PopupFocusReason || event.reason() == Qt::ActiveWindowFocusReason
            || !m_has)
            return false;
        m_has = false;
        return true;
    }

private:
    bool m_has = false;
};

// ForeColor and BackColor are the Text and Base roles of the control's own palette.
inline QColor foreColor(const QWidget &widget) { return widget.palette().color(QPalette::Text); }
inline QColor backColor(const QWidget &widget) { return widget.palette().color(QPalette::Base); }
inline void setForeColor(QWidget &widget, const QColor &color) { setPaletteColor(widget, QPalette::Text, color); }
inline void setBackColor(QWidget &widget, const QColor &color) { setPaletteColor(widget, QPalette::Base, color); }

}  // namespace platform::classic
