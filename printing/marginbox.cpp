/*
 * Routes each typed character of a margin box through the KeyPress callback, which may change or
 * drop it, before inserting it. GotFocus is deferred until after the focus event.
 */
#include "printing/marginbox.h"

#include <QKeyEvent>
#include <QTimer>

namespace {
constexpr int KeyBackspace = 8;
}

void MarginBox::typeKey(int keyAscii)
{
    if (KeyPress) KeyPress(keyAscii);
    if (keyAscii == 0) return;
    // Backspace deletes instead of inserting a control character.
    if (keyAscii == KeyBackspace)
        backspace();
    else
        insert(QString(QChar(keyAscii)));
}

void MarginBox::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    const bool printable = text.size() == 1 && (text[0].unicode() >= 32 || text[0].unicode() == KeyBackspace);
    // Backspace is handled before the printable test, because its text is empty or the code 8.
    if (event->key() == Qt::Key_Backspace) {
        typeKey(KeyBackspace);
        return;
    }
    // Keys without a single character, such as arrows, and Ctrl or Alt combinations go to
    // QLineEdit untouched and bypass KeyPress.
    if (!printable || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    typeKey(text[0].unicode());
}

void MarginBox::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // Selecting in the focus event itself is undone by the mouse press that follows it.
    if (GotFocus) QTimer::singleShot(0, this, [this] { if (GotFocus) GotFocus(); });
}
