// Drags out of the rich text box and drops into it, so that a move takes text away only when
// the editor lets it, and a refused drop loses nothing.
#include "platform/widgets/richtextbox.h"

#include "platform/core/asker.h"

#include <QApplication>
#include <QDropEvent>
#include <QMouseEvent>
#include <QTextCursor>

namespace platform {

void RichTextBox::notePossibleDrag(const QMouseEvent *event)
{
    m_dragFrom.reset();
    m_copyOnlyDrag = false;
    if (event->button() != Qt::LeftButton)
        return;
    const QTextCursor c = textCursor();
    const int at = cursorForPosition(event->position().toPoint()).position();
    if (c.hasSelection() && at >= c.selectionStart() && at <= c.selectionEnd())
        m_dragFrom = event->position().toPoint();
}

void RichTextBox::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragFrom && (event->buttons() & Qt::LeftButton)
        && (event->position().toPoint() - *m_dragFrom).manhattanLength()
               > QApplication::startDragDistance()) {
        m_dragFrom.reset();
        bool cancel = false;
        Q_EMIT BeforeMoveOut(cancel);
        m_copyOnlyDrag = cancel;
    }
    if (!m_copyOnlyDrag || !(event->buttons() & Qt::LeftButton)) {
        QTextEdit::mouseMoveEvent(event);
        return;
    }
    // The control offers a move only while its text is editable; the drag runs inside this call.
    const Qt::TextInteractionFlags flags = textInteractionFlags();
    setTextInteractionFlags(flags & ~Qt::TextInteractionFlags(Qt::TextEditable));
    QTextEdit::mouseMoveEvent(event);
    setTextInteractionFlags(flags);
}

void RichTextBox::dropEvent(QDropEvent *event)
{
    // A locked box refuses a text dropped on it as it refuses typing; files go on to the window.
    if (m_locked) {
        if (canInsertFromMimeData(event->mimeData())) platform::beep();
        event->ignore();
        return;
    }
    // The control touches the document around a drop even when nothing goes in: a refused drop
    // raises no change event, an accepted one raises one.
    ++m_hold;
    const bool move = event->source() == this && event->dropAction() == Qt::MoveAction;
    // A move inside the box: the control would take the selection away before inserting it;
    // here it goes only once the insertion has been let through.
    QTextCursor moved = textCursor();
    if (move)
        event->setDropAction(Qt::CopyAction);
    m_inserted = false;
    QTextEdit::dropEvent(event);
    if (move && m_inserted && moved.hasSelection())
        moved.removeSelectedText();
    if (--m_hold > 0)
        return;
    const bool changed = m_changedInHold && m_inserted;
    m_changedInHold = false;
    if (changed)
        Q_EMIT Change();
    cursorMoved();
}

}  // namespace platform
