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

// KeyDown, then KeyPress for each character the key types followed by `charAction(keyAscii)`
// (the control decides whether the character acts), or, for a key without characters,
// `keyAction(stroke)` unless KeyDown consumed the key. Handlers change the codes in place.
template <typename KeyDown, typename KeyPress, typename CharAction, typename KeyAction>
void dispatchKey(QKeyEvent &event, KeyDown keyDown, KeyPress keyPress, CharAction charAction,
                 KeyAction keyAction)
{
    const keys::KeyStroke stroke = keys::translate(event);
    event.accept();
    bool keyWanted = true;
    if (stroke.keyCode != 0) {
        int keyCode = stroke.keyCode;
        keyDown(keyCode, stroke.shift);
        keyWanted = keyCode != 0;
    }
    if (!stroke.chars.isEmpty()) {
        for (const QChar c : stroke.chars) {
            int keyAscii = c.unicode();
            keyPress(keyAscii);
            charAction(keyAscii, stroke);
        }
    } else if (keyWanted) {
        keyAction(stroke);
    }
}

// A shortcut override: only plain typing wins over a shortcut; everything else goes to the menus
// first.
inline void overrideShortcutForTyping(QKeyEvent &key)
{
    const bool typing = key.key() < Qt::Key_Escape
        && !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        && !keys::keyChars(key.key(), key.modifiers(), key.text()).isEmpty();
    key.setAccepted(typing);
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

// ForeColor and BackColor of an edit control: the Text and Base roles of its own palette.
template <typename Control>
class Colours {
public:
    QColor ForeColor() const { return control().palette().color(QPalette::Text); }
    void setForeColor(const QColor &color) { setPaletteColor(control(), QPalette::Text, color); }
    QColor BackColor() const { return control().palette().color(QPalette::Base); }
    void setBackColor(const QColor &color) { setPaletteColor(control(), QPalette::Base, color); }

private:
    const Control &control() const { return static_cast<const Control &>(*this); }
    Control &control() { return static_cast<Control &>(*this); }
};

}  // namespace platform::classic
