#include "platform/widgets/textbox.h"
#include "platform/widgets/palettecolor.h"

#include "platform/core/asker.h"
#include "platform/core/codec.h"
#include "platform/core/runtimeerror.h"
#include "platform/widgets/keycodes.h"
#include "platform/widgets/textboxcontent.h"
#include "platform/widgets/classicevents.h"

#include <QClipboard>
#include <QDragLeaveEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>
#include <QUrl>

#include <algorithm>

namespace platform {

namespace {

// The character of Ctrl+Z (and of Ctrl+Shift+Z).
constexpr int kCtrlZ = 26;

QString charFromCode(int code)
{
    // Codes above 0xFFFF need a surrogate pair. For example, 0x1F600 becomes a two-unit QString
    // through fromUcs4.
    if (code <= 0xFFFF)
        return QString(QChar(char16_t(code)));
    const char32_t ucs4 = char32_t(code);
    return QString::fromUcs4(&ucs4, 1);
}

// The characters that put text in: Tab, Enter (and LF), printable characters.
bool typesText(int keyAscii)
{
    // DEL (127) and the control codes below 32 other than tab, LF and CR put in no text.
    return keyAscii == '\t' || keyAscii == '\n' || keyAscii == '\r' || (keyAscii >= 32 && keyAscii != 127);
}

}  // namespace

TextBox::TextBox(QWidget *parent)
    : QPlainTextEdit(parent), m_content(new TextBoxContent(document(), this))
{
    // Qt's undo is off because Ctrl+Z goes to m_content->undo and redo in keyPressEvent.
    document()->setUndoRedoEnabled(false);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    connect(document(), &QTextDocument::contentsChange, this, [this](int, int removed, int added) {
        // Edits made through m_content report as isEditing and already call changed, so they are
        // skipped here. Changes with nothing removed or added are also skipped.
        if (!m_content->isEditing() && (removed != 0 || added != 0))
            externalChange();
    });
    // A selection the user makes replaces one the program placed between CR and LF.
    auto userMoved = [this] {
        // select sets m_settingCursor around its setTextCursor, so only cursor moves made
        // elsewhere drop the stored exact selection.
        if (!m_settingCursor)
            m_exactValid = false;
    };
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, userMoved);
    connect(this, &QPlainTextEdit::selectionChanged, this, userMoved);
    updateTabStops();
}

TextBox::~TextBox() = default;

// --- Text and selection -------------------------------------------------------------------------

QString TextBox::Text() const
{
    return m_content->text();
}

void TextBox::setText(const QString &text)
{
    // The length test is cheap and settles most calls before the full string comparison. Setting
    // the same text does nothing and emits no Change.
    if (text.size() == m_content->length() && text == m_content->text())
        return;
    m_content->setText(text);
    select(0, 0);
    changed();
}

int TextBox::textLength() const
{
    return m_content->length();
}

QChar TextBox::charAt(int pos) const
{
    return m_content->charAt(pos);
}

QString TextBox::lineEnd() const
{
    return m_content->lineEnd();
}

TextBox::Selection TextBox::selection() const
{
    // After select put an end inside a line end, the requested real positions are returned as
    // stored instead of mapping the cursor back through toReal.
    if (m_exactValid)
        return m_exact;
    const QTextCursor cursor = textCursor();
    return {m_content->toReal(cursor.selectionStart()), m_content->toReal(cursor.selectionEnd())};
}

void TextBox::select(int start, int end)
{
    const int total = m_content->length();
    // The values are clamped to the text. For example, with a length of 10, select(-3, 50) becomes
    // 0..10, and select(5, 2) becomes an empty selection at 5.
    start = std::clamp(start, 0, total);
    end = std::clamp(end, start, total);
    QTextCursor cursor = textCursor();
    m_settingCursor = true;
    cursor.setPosition(m_content->toDoc(start));
    cursor.setPosition(m_content->toDoc(end), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    m_settingCursor = false;
    // The exact selection is kept only when an end falls inside a line end, as
    // m_content->isInsideLineEnd reports.
    m_exactValid = m_content->isInsideLineEnd(start) || m_content->isInsideLineEnd(end);
    m_exact = {start, end};
}

int TextBox::SelStart() const
{
    return selection().start;
}

void TextBox::setSelStart(int start)
{
    // A negative start throws, while one past the end is clamped by select.
    if (start < 0)
        throw RuntimeError(err::InvalidPropertyValue);
    select(start, start);
}

int TextBox::SelLength() const
{
    const Selection sel = selection();
    return sel.end - sel.start;
}

void TextBox::setSelLength(int length)
{
    if (length < 0)
        throw RuntimeError(err::InvalidPropertyValue);
    const int start = SelStart();
    // The length is cut to what remains after the start. For example, start 7 and length 10 in 12
    // characters selects 7..12.
    select(start, start + std::min(length, m_content->length() - start));
}

QString TextBox::SelText() const
{
    const Selection sel = selection();
    return m_content->textRange(sel.start, sel.end);
}

void TextBox::setSelText(const QString &text)
{
    // While m_held is set, SelText beeps and leaves the text as it is.
    if (m_held) {
        beep();
        return;
    }
    const Selection sel = selection();
    editRange(sel.start, sel.end, text);
}

void TextBox::selectAll()
{
    select(0, m_content->length());
}

// --- Editing --------------------------------------------------------------------------------------

void TextBox::editRange(int start, int end, const QString &text)
{
    const int total = m_content->length();
    start = std::clamp(start, 0, total);
    end = std::clamp(end, start, total);
    // An empty range with empty text changes nothing, so no Change is emitted.
    if (start == end && text.isEmpty())
        return;
    // replace returns the real position after the new text, where the caret is placed.
    const int caret = m_content->replace(start, end, text);
    select(caret, caret);
    changed();
}

void TextBox::userInsert(QString text)
{
    // A locked box beeps at what the user types, as a read-only edit control does.
    if (Locked()) {
        beep();
        return;
    }
    const Selection sel = selection();
    if (m_maxLength > 0) {
        // room is the space left once the selection is removed. With MaxLength 10, length 8 and 3
        // characters selected, room is 5, so typing 7 characters beeps and inserts 5. Room of 0 or
        // less beeps and inserts nothing. The text is cut in UTF-16 units.
        const int room = m_maxLength - (m_content->length() - (sel.end - sel.start));
        if (room < int(text.size())) {
            beep();
            if (room <= 0)
                return;
            text.truncate(room);
        }
    }
    editRange(sel.start, sel.end, text);
    ensureCursorVisible();
}

void TextBox::deleteRange(int start, int end)
{
    // An empty range returns before the Locked test, so it never beeps.
    if (start >= end)
        return;
    if (Locked()) {
        beep();
        return;
    }
    editRange(start, end, QString());
    ensureCursorVisible();
}

void TextBox::deleteSelection()
{
    const Selection sel = selection();
    deleteRange(sel.start, sel.end);
}

void TextBox::deleteWord(bool forward)
{
    const Selection sel = selection();
    if (sel.start != sel.end) {
        deleteRange(sel.start, sel.end);
        return;
    }
    QTextCursor cursor = textCursor();
    cursor.clearSelection();
    // Qt finds the word boundary from the document caret. min and max order the range for both
    // directions.
    cursor.movePosition(forward ? QTextCursor::NextWord : QTextCursor::PreviousWord);
    const int other = m_content->toReal(cursor.position());
    deleteRange(std::min(sel.start, other), std::max(sel.start, other));
}

void TextBox::copy()
{
    // An empty selection leaves the clipboard untouched.
    if (SelLength() > 0)
        QGuiApplication::clipboard()->setMimeData(createMimeDataFromSelection());
}

void TextBox::cut()
{
    if (SelLength() == 0)
        return;
    if (Locked()) {
        beep();
        return;
    }
    // Copies before deleting, so the removed text reaches the clipboard.
    copy();
    deleteSelection();
}

void TextBox::paste()
{
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    if (mime && mime->hasText())
        userInsert(mime->text());
}

void TextBox::changed()
{
    if (m_batch > 0)
        m_pendingChange = true;
    else
        Q_EMIT Change();
}

void TextBox::externalChange()
{
    // The document changed under one of Qt's own handlers (drag and drop, input method); those
    // run inside batched() and report once at the end. Anything else reports after it returns.
    if (m_batch > 0)
        m_pendingChange = true;
    else
        QMetaObject::invokeMethod(this, &TextBox::Change, Qt::QueuedConnection);
}

template <typename Fn>
void TextBox::batched(Fn fn)
{
    ++m_batch;
    fn();
    // Only the outermost batched call emits, and it emits at most once however many edits ran
    // inside.
    if (--m_batch == 0 && m_pendingChange) {
        m_pendingChange = false;
        Q_EMIT Change();
    }
}

// --- Properties -----------------------------------------------------------------------------------

bool TextBox::Locked() const
{
    return isReadOnly();
}

void TextBox::setLocked(bool locked)
{
    setReadOnly(locked);
    // A locked box still lets the user move the caret and select with the keyboard.
    if (locked)
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void TextBox::setTabWidth(int characters)
{
    // A width below one character is raised to 1.
    m_tabWidth = std::max(1, characters);
    updateTabStops();
}

void TextBox::updateTabStops()
{
    // Uses the average character width of the font. Four characters at 7 px make a 28 px stop.
    // changeEvent calls this again on a font change.
    setTabStopDistance(m_tabWidth * QFontMetricsF(font()).averageCharWidth());
}

bool TextBox::wordWrap() const
{
    return lineWrapMode() != QPlainTextEdit::NoWrap;
}

void TextBox::setWordWrap(bool wrap)
{
    setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

int TextBox::lineCount() const
{
    return m_content->lineCount();
}

int TextBox::lineFromChar(int pos) const
{
    // A negative argument means the line holding the selection start.
    return m_content->lineFromChar(pos < 0 ? SelStart() : pos);
}

int TextBox::lineIndex(int line) const
{
    return m_content->lineIndex(line < 0 ? lineFromChar(-1) : line);
}

int TextBox::firstVisibleLine() const
{
    // Counts paragraphs (document blocks), not the wrapped lines on screen.
    return firstVisibleBlock().blockNumber();
}

// --- Keys -----------------------------------------------------------------------------------------

bool TextBox::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        classic::overrideShortcutForTyping(*static_cast<QKeyEvent *>(event));
        // The event is given to classic::overrideShortcutForTyping and reported as handled, so the
        // base class never sees it.
        return true;
    }
    return QPlainTextEdit::event(event);
}

bool TextBox::focusNextPrevChild(bool)
{
    // Returning false keeps Tab in the box instead of moving focus.
    return false;  // Tab is a key of the text, handled by KeyDown / KeyPress
}

void TextBox::keyPressEvent(QKeyEvent *event)
{
    // KeyDown gets keyCode and KeyPress gets keyAscii by reference, so handlers can change them.
    // The last two callbacks are the defaults for the character and for the key.
    classic::dispatchKey(
        *event, [this](int &keyCode, int shift) { Q_EMIT KeyDown(keyCode, shift); },
        [this](int &keyAscii) { Q_EMIT KeyPress(keyAscii); },
        [this](int keyAscii, const keys::KeyStroke &stroke) {
            // Ctrl+Z and Ctrl+Shift+Z beep when the box is locked or when m_content has no step to
            // take, which it signals with an empty optional.
            if (keyAscii == kCtrlZ) {
                // The control's own undo; with Shift it puts the step back.
                const std::optional<int> caret = Locked() ? std::nullopt
                    : (stroke.shift & keys::ShiftMask) ? m_content->redo() : m_content->undo();
                if (!caret) {
                    beep();
                    return;
                }
                select(*caret, *caret);
                changed();
                ensureCursorVisible();
            } else if (keyAscii != 0 && !(keys::isCommandChord(stroke.shift) && typesText(keyAscii))) {
                // A Ctrl chord's characters are commands (Ctrl+A, Ctrl+V ...); Ctrl+M is no Enter.
                keyPressDefault(keyAscii);
            }
        },
        [this, event](const keys::KeyStroke &stroke) { keyDownDefault(event, stroke.keyCode, stroke.shift); });
}

void TextBox::keyDownDefault(QKeyEvent *event, int keyCode, int shift)
{
    using namespace keys;
    // Keys from vbKeyPageUp to vbKeyDown go to Qt unchanged, which works in a locked box too.
    if (keyCode >= vbKeyPageUp && keyCode <= vbKeyDown) {
        QPlainTextEdit::keyPressEvent(event);  // caret movement and selection only
        return;
    }
    if (keyCode == vbKeyDelete) {
        if (shift == 0) {
            const Selection sel = selection();
            // With nothing selected, the range ends at m_content->nextPosition rather than start +
            // 1. Shift+Delete cuts, Ctrl+Delete deletes the next word, and other combinations do
            // nothing.
            deleteRange(sel.start, sel.start == sel.end ? m_content->nextPosition(sel.start) : sel.end);
        } else if (shift == ShiftMask) {
            cut();
        } else if (shift == CtrlMask) {
            deleteWord(true);
        }
    } else if (keyCode == vbKeyInsert) {
        // Ctrl+Insert copies and Shift+Insert pastes.
        if (shift == CtrlMask)
            copy();
        else if (shift == ShiftMask)
            paste();
    }
}

void TextBox::keyPressDefault(int keyAscii)
{
    // The control codes of Ctrl+A, Ctrl+C, Ctrl+V and Ctrl+X run their commands. 127 deletes the
    // previous word.
    switch (keyAscii) {
    case 1: selectAll(); return;
    case 3: copy(); return;
    case 22: paste(); return;
    case 24: cut(); return;
    case 127: deleteWord(false); return;
    case 9: userInsert(QStringLiteral("\t")); return;
    case 10:
    // Enter and LF both insert the content's own line end, not the key's character.
    case 13: userInsert(m_content->lineEnd()); return;
    case 8: {
        const Selection sel = selection();
        // Backspace with nothing selected deletes back to m_content->previousPosition.
        deleteRange(sel.start == sel.end ? m_content->previousPosition(sel.start) : sel.start, sel.end);
        return;
    }
    default:
        // Other control codes are dropped.
        if (keyAscii >= 32)
            userInsert(charFromCode(keyAscii));
        return;
    }
}

void TextBox::keyReleaseEvent(QKeyEvent *event)
{
    if (const auto stroke = classic::releasedKey(*event)) {
        int keyCode = stroke->keyCode;
        Q_EMIT KeyUp(keyCode, stroke->shift);
    }
}

void TextBox::inputMethodEvent(QInputMethodEvent *event)
{
    // A plain commit goes through userInsert so that Locked and MaxLength apply. A composition is
    // left to Qt, inside batched.
    if (event->preeditString().isEmpty() && event->replacementLength() == 0
        && !event->commitString().isEmpty()) {
        userInsert(event->commitString());
        event->accept();
        return;
    }
    batched([&] {
        // Clearing the char format keeps composed text from taking on the format that
        // paintStandIns reads through originalOf.
        setCurrentCharFormat(QTextCharFormat());
        QPlainTextEdit::inputMethodEvent(event);
    });
}

// --- Focus and mouse ------------------------------------------------------------------------------

void TextBox::focusInEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusInEvent(event);
    if (m_focus.gained(*event)) Q_EMIT GotFocus();
}

void TextBox::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    if (m_focus.lost(*event)) Q_EMIT LostFocus();
}

void TextBox::mousePressEvent(QMouseEvent *event)
{
    // A change that Qt makes during the press is reported before MouseDown.
    batched([&] { QPlainTextEdit::mousePressEvent(event); });
    const classic::MouseArgs m = classic::mouseArgs(*event);
    Q_EMIT MouseDown(m.button, m.shift, m.x, m.y);
}

void TextBox::mouseReleaseEvent(QMouseEvent *event)
{
    batched([&] { QPlainTextEdit::mouseReleaseEvent(event); });
    const classic::MouseArgs m = classic::mouseArgs(*event);
    Q_EMIT MouseUp(m.button, m.shift, m.x, m.y);
    // Click follows MouseUp, and only for the left button.
    if (event->button() == Qt::LeftButton)
        Q_EMIT Click();
}

void TextBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    QPlainTextEdit::mouseDoubleClickEvent(event);
    Q_EMIT DblClick();
}

void TextBox::mouseMoveEvent(QMouseEvent *event)
{
    // Dragging text away to another window removes it here, inside Qt's handler.
    batched([&] { QPlainTextEdit::mouseMoveEvent(event); });
}

void TextBox::dropEvent(QDropEvent *event)
{
    // Qt's own drop would run our insert inside its edit block, where the document reports its
    // changes late; a drop is therefore done here, as a removal and an insertion of our own.
    QDragLeaveEvent leave;
    // Removes the drop caret before any return below.
    QPlainTextEdit::dragLeaveEvent(&leave);  // takes the drop caret away
    const QMimeData *mime = event->mimeData();
    if (Locked() || !mime || !canInsertFromMimeData(mime)) {
        // A locked box beeps only when the data could otherwise have been dropped; refused data is
        // ignored quietly.
        if (Locked() && mime && canInsertFromMimeData(mime)) beep();
        event->ignore();
        return;
    }
    // The drop point is turned into a real position before any text moves.
    int drop = m_content->toReal(cursorForPosition(event->position().toPoint()).position());
    const bool move = event->source() == this && event->dropAction() == Qt::MoveAction;
    const Selection sel = selection();
    // Moving text onto its own selection, its edges included, does nothing.
    if (move && drop >= sel.start && drop <= sel.end) {
        event->ignore();  // dropped onto itself
        return;
    }
    const QString text = mime->text();
    // The delete and insert give one Change. userInsert also applies MaxLength to the dropped
    // text.
    batched([&] {
        if (move) {
            deleteRange(sel.start, sel.end);
            // After the delete, later positions shift left. With selection 2..5 and a drop at 9,
            // the text goes in at 6.
            if (drop > sel.end)
                drop -= sel.end - sel.start;
        }
        select(drop, drop);
        userInsert(text);
    });
    event->acceptProposedAction();
}

void TextBox::contextMenuEvent(QContextMenuEvent *event)
{
    const bool selected = SelLength() > 0;
    const QMimeData *clip = QGuiApplication::clipboard()->mimeData();
    QMenu menu(this);
    // Cut and Delete need a selection and an unlocked box. Paste needs clipboard text.
    menu.addAction(tr("Cu&t"), this, &TextBox::cut)->setEnabled(selected && !Locked());
    menu.addAction(tr("&Copy"), this, &TextBox::copy)->setEnabled(selected);
    menu.addAction(tr("&Paste"), this, &TextBox::paste)->setEnabled(!Locked() && clip && clip->hasText());
    menu.addAction(tr("&Delete"), this, &TextBox::deleteSelection)->setEnabled(selected && !Locked());
    menu.addSeparator();
    menu.addAction(tr("Select &All"), this, &TextBox::selectAll)->setEnabled(textLength() > 0);
    menu.exec(event->globalPos());
}

// --- Clipboard and drops --------------------------------------------------------------------------

QMimeData *TextBox::createMimeDataFromSelection() const
{
    auto *mime = new QMimeData;
    mime->setText(SelText());
    return mime;
}

bool TextBox::canInsertFromMimeData(const QMimeData *source) const
{
    // Files dragged from a file manager are refused here, so that the drag goes on to the window,
    // which opens them.
    for (const QUrl &url : source->urls()) {
        // Any local file URL refuses the whole drop, even when the data also carries text.
        if (url.isLocalFile())
            return false;
    }
    return source->hasText();
}

void TextBox::insertFromMimeData(const QMimeData *source)
{
    // Drops through userInsert, so Locked and MaxLength apply.
    if (source->hasText())
        userInsert(source->text());
}

// --- Look -----------------------------------------------------------------------------------------

void TextBox::changeEvent(QEvent *event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateTabStops();
}

void TextBox::paintEvent(QPaintEvent *event)
{
    QPlainTextEdit::paintEvent(event);
    QPainter painter(viewport());
    const QRectF area = event->rect();
    const QTextCursor cursor = textCursor();
    // These are document positions, compared below with block.position() + rel, which are document
    // positions too.
    const Selection shown{cursor.selectionStart(), cursor.selectionEnd()};
    QPointF offset = contentOffset();
    // offset grows by each block's height, and the walk stops at the first block below the area.
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF rect = blockBoundingRect(block).translated(offset);
        if (rect.top() > area.bottom())
            break;
        if (block.isVisible() && rect.bottom() >= area.top())
            paintStandIns(painter, block, offset, area, shown);
        offset.ry() += rect.height();
    }
}

void TextBox::paintStandIns(QPainter &painter, const QTextBlock &block, QPointF offset,
                            const QRectF &area, Selection shown)
{
    const QTextLayout *layout = block.layout();
    if (!layout || layout->lineCount() == 0)
        return;
    const QPointF origin = offset + layout->position();
    for (int n = 0; n < layout->lineCount(); ++n) {
        const QTextLine line = layout->lineAt(n);
        // Skips lines outside the repainted area.
        if (origin.y() + line.y() > area.bottom() || origin.y() + line.y() + line.height() < area.top())
            continue;
        // Only the characters in sight: a long line can hold thousands of stand-ins.
        const int first = std::max(line.textStart(), line.xToCursor(area.left() - origin.x()) - 1);
        const int last = std::min(line.textStart() + line.textLength(), line.xToCursor(area.right() - origin.x()) + 1);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Fragments come in order, so the walk ends at the first one past last.
            if (fragment.position() - block.position() >= last)
                break;
            // originalOf is negative for ordinary text, and the loop condition then draws nothing.
            const int original = TextBoxContent::originalOf(fragment.charFormat());
            const int from = std::max(first, fragment.position() - block.position());
            const int to = std::min(last, fragment.position() - block.position() + fragment.length());
            for (int rel = from; original >= 0 && rel < to; ++rel)
                paintStandIn(painter, QRectF(origin.x() + line.cursorToX(rel), origin.y() + line.y(),
                                             line.cursorToX(rel + 1) - line.cursorToX(rel), line.height()),
                             original, block.position() + rel >= shown.start && block.position() + rel < shown.end);
        }
    }
}

// A stand-in is drawn as a box holding the hex code of the character it stands for: the byte for
// a TEXT codec escape (in red), two digits for a control, four otherwise, in two rows.
void TextBox::paintStandIn(QPainter &painter, const QRectF &cell, int original, bool selected)
{
    const bool escape = codec::isEscape(char16_t(original));
    QColor back = escape ? QColor(0xf4, 0xcc, 0xcc) : QColor(0xd9, 0xe2, 0xf3);
    QColor fore = escape ? QColor(0x99, 0x00, 0x00) : QColor(0x1f, 0x3a, 0x70);
    // A selected cell uses the highlight colours, matching Qt's selection drawing.
    if (selected) {
        back = palette().color(QPalette::Highlight);
        fore = palette().color(QPalette::HighlightedText);
    }
    const QRectF box = cell.adjusted(0.5, 1.0, -0.5, -1.0);
    painter.fillRect(box, back);

    // For an escape, the code shown is its offset from codec::EscapeFirst plus 0x80, so
    // EscapeFirst + 5 shows as 85.
    const int code = escape ? original - codec::EscapeFirst + 0x80 : original;
    // Codes up to 0xFF get two digits and wider ones four. For example, 0x0D shows as 0D and
    // 0x2010 as 2010.
    const QString digits = QString::number(code, 16).toUpper().rightJustified(code > 0xFF ? 4 : 2, u'0');
    // Two rows: one digit each for a byte, two each for a wider code.
    const int perRow = int(digits.size()) / 2;
    QFont small(QStringLiteral("Sans Serif"));
    // Half the box height, at least 5 px. The font is shrunk in proportion when a row of "D"s is
    // wider than the box.
    small.setPixelSize(std::max(5, int(box.height() * 0.5)));
    const qreal width = QFontMetricsF(small).horizontalAdvance(QString(perRow, u'D'));
    if (width > box.width() && width > 0)
        small.setPixelSize(std::max(5, int(small.pixelSize() * box.width() / width)));
    painter.setFont(small);
    painter.setPen(fore);
    const qreal half = box.height() / 2;
    painter.drawText(QRectF(box.left(), box.top(), box.width(), half), Qt::AlignCenter, digits.left(perRow));
    painter.drawText(QRectF(box.left(), box.top() + half, box.width(), half), Qt::AlignCenter, digits.mid(perRow));
}

}  // namespace platform
