/*
 * Implements LineBox, a QLineEdit that raises the classic events and keeps the classic properties.
 * Key presses go through classic::dispatchKey, which emits KeyDown and KeyPress with codes that
 * handlers may change. Only after that do keyDownDefault or keyPressDefault hand the key to
 * QLineEdit or act on it, so a handler that sets the code to 0 stops the default. Focus events
 * pass through FormFocus, and mouse events are raised after QLineEdit has handled them.
 */
#include "platform/widgets/linebox.h"
#include "platform/widgets/palettecolor.h"

#include "platform/core/runtimeerror.h"
#include "platform/widgets/keycodes.h"
#include "platform/widgets/classicevents.h"

#include <QKeyEvent>

#include <algorithm>

namespace platform {

namespace {
// QLineEdit's own ceiling, which stands for "no limit".
constexpr int NoLimit = 32767;
}  // namespace

LineBox::LineBox(QWidget *parent)
    : QLineEdit(parent)
{
    // textChanged fires for setText as well as for typing, so Change is raised for both.
    connect(this, &QLineEdit::textChanged, this, [this] { Q_EMIT Change(); });
}

void LineBox::setText(const QString &text)
{
    QLineEdit::setText(text);
    // The caret goes to the start after new text, so a long value shows its beginning.
    setCursorPosition(0);
}

int LineBox::SelStart() const
{
    // With a selection its start, else the caret; QLineEdit's selectionStart is -1 when nothing is
    // selected.
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

void LineBox::setSelStart(int start)
{
    if (start < 0)
        throw RuntimeError(err::InvalidPropertyValue);
    // Deselecting first makes this a plain caret move. A start past the end lands on the end: 10
    // in "abc" gives 3.
    deselect();
    setCursorPosition(std::min(start, int(text().size())));
}

int LineBox::SelLength() const
{
    return hasSelectedText() ? selectionLength() : 0;
}

void LineBox::setSelLength(int length)
{
    if (length < 0)
        throw RuntimeError(err::InvalidPropertyValue);
    // The selection runs forward from SelStart and is cut at the end of the text: length 5 from
    // position 2 of "abcd" selects 2 characters.
    const int start = SelStart();
    setSelection(start, std::min(length, int(text().size()) - start));
}

void LineBox::setSelText(const QString &text)
{
    // insert() replaces the selection, honouring neither MaxLength nor Locked for the program.
    const bool locked = isReadOnly();
    // Read-only is restored to its earlier value, not to false, so a locked box stays locked.
    setReadOnly(false);
    insert(text);
    setReadOnly(locked);
}

int LineBox::MaxLength() const
{
    // A limit at or above the ceiling, QLineEdit's default included, reads back as 0.
    return maxLength() >= NoLimit ? 0 : maxLength();
}

void LineBox::setMaxLength(int maxLength)
{
    // Zero or negative sets no limit; values above the ceiling are held at it.
    QLineEdit::setMaxLength(maxLength <= 0 ? NoLimit : std::min(maxLength, NoLimit));
}

bool LineBox::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool typing = key->key() < Qt::Key_Escape
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            && !keys::keyChars(key->key(), key->modifiers(), key->text()).isEmpty();
        key->setAccepted(typing);
        // Returning true ends the override here; accepting it sends the key on to keyPressEvent
        // instead of a shortcut.
        return true;
    }
    return QLineEdit::event(event);
}

void LineBox::keyPressEvent(QKeyEvent *event)
{
    classic::dispatchKey(
        *event, [this](int &keyCode, int shift) { Q_EMIT KeyDown(keyCode, shift); },
        [this](int &keyAscii) { Q_EMIT KeyPress(keyAscii); },
        [this, event](int keyAscii, const keys::KeyStroke &) {
            // A KeyPress handler that set keyAscii to 0 cancels the character.
            if (keyAscii != 0) keyPressDefault(event, keyAscii);
        },
        [this, event](const keys::KeyStroke &stroke) { keyDownDefault(event, stroke.keyCode, stroke.shift); });
}

void LineBox::keyDownDefault(QKeyEvent *event, int keyCode, int shift)
{
    using namespace keys;
    // Only the navigation keys (codes 33 to 40), Delete, and Insert with any shift held reach
    // QLineEdit; other keys without characters do nothing.
    if ((keyCode >= vbKeyPageUp && keyCode <= vbKeyDown) || keyCode == vbKeyDelete
        || (keyCode == vbKeyInsert && shift != 0)) {
        QLineEdit::keyPressEvent(event);
    }
}

void LineBox::keyPressDefault(QKeyEvent *event, int keyAscii)
{
    switch (keyAscii) {
    // Ctrl+A, Ctrl+C, Ctrl+V and Ctrl+X arrive here as 1, 3, 22 and 24 (1 + letter index).
    case 1: selectAll(); return;
    case 3: copy(); return;
    case 22: paste(); return;
    case 24: cut(); return;
    case 8:
        // Backspace is done here, since QLineEdit never sees the key.
        if (!isReadOnly())
            backspace();
        return;
    case 10:
    case 13:
    case 27:
        event->ignore();  // the dialog's default or cancel button
        return;
    default:
        // Other control characters type nothing; the upper bound keeps the value to one UTF-16
        // unit.
        if (keyAscii >= 32 && keyAscii <= 0xFFFF && !isReadOnly())
            insert(QString(QChar(char16_t(keyAscii))));
        return;
    }
}

void LineBox::keyReleaseEvent(QKeyEvent *event)
{
    if (const auto stroke = classic::releasedKey(*event)) {
        int keyCode = stroke->keyCode;
        Q_EMIT KeyUp(keyCode, stroke->shift);
    }
}

void LineBox::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    if (m_focus.gained(*event)) Q_EMIT GotFocus();
}

void LineBox::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (m_focus.lost(*event)) Q_EMIT LostFocus();
}

void LineBox::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    const classic::MouseArgs m = classic::mouseArgs(*event);
    Q_EMIT MouseDown(m.button, m.shift, m.x, m.y);
}

void LineBox::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    const classic::MouseArgs m = classic::mouseArgs(*event);
    Q_EMIT MouseUp(m.button, m.shift, m.x, m.y);
    // Click follows MouseUp, and only for the left button.
    if (event->button() == Qt::LeftButton)
        Q_EMIT Click();
}

void LineBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    // DblClick comes after QLineEdit's own double-click handling.
    Q_EMIT DblClick();
}

}  // namespace platform
