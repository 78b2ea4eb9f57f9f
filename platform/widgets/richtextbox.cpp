/*
 * Implements RichTextBox, a QTextEdit with the classic rich edit control's properties and events,
 * in two modes. In rich mode the document holds formatted paragraphs, and Text() positions count
 * each paragraph break as two characters (CR LF). In binary mode the document holds the characters
 * one to one, and BinaryGlyphHighlighter draws marks for control characters. textPosition and
 * documentPosition convert between Text() positions and document positions; richtextchars converts
 * the text itself both ways. Every editing operation opens a ChangeHold, so that one Change and at
 * most one SelChange are raised when the outermost hold ends.
 */
#include "platform/widgets/richtextbox.h"
#include "platform/widgets/palettecolor.h"

#include "platform/core/asker.h"
#include "platform/core/codec.h"
#include "platform/core/runtimeerror.h"
#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfwriter.h"
#include "platform/widgets/binaryglyphhighlighter.h"
#include "platform/widgets/keycodes.h"
#include "platform/widgets/richtextchars.h"
#include "platform/widgets/richtextfile.h"
#include "platform/widgets/richtextformat.h"
#include "platform/widgets/classicevents.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QUrl>

#include <algorithm>
#include <memory>
#include <vector>

namespace platform {

namespace chars = richtextchars;

namespace {

const QString RtfMime = QStringLiteral("text/rtf");
const QString RtfMimeAlt = QStringLiteral("application/rtf");
// Size in pixels of the block caret that paintEvent draws.
const QSize BlockCaretSize(9, 15);

// Either RTF type name is accepted; the result is empty when the data holds neither.
QByteArray rtfOf(const QMimeData *source)
{
    if (source->hasFormat(RtfMime))
        return source->data(RtfMime);
    if (source->hasFormat(RtfMimeAlt))
        return source->data(RtfMimeAlt);
    return {};
}

}  // namespace

// Gathers the change and selection events of one operation into one of each, raised at its end.
class RichTextBox::ChangeHold {
public:
    // Holds nest: m_hold counts the open holds, and only the outermost destructor raises the
    // events.
    explicit ChangeHold(RichTextBox *box) : m_box(box) { ++m_box->m_hold; }
    ~ChangeHold()
    {
        if (--m_box->m_hold > 0)
            return;
        // Change is raised only if contentChanged ran during the hold. cursorMoved then raises
        // SelChange if anchor or position differ from the last reported ones.
        if (m_box->m_changedInHold) {
            m_box->m_changedInHold = false;
            Q_EMIT m_box->Change();
        }
        m_box->cursorMoved();
    }
    ChangeHold(const ChangeHold &) = delete;
    ChangeHold &operator=(const ChangeHold &) = delete;

private:
    RichTextBox *m_box;
};

RichTextBox::RichTextBox(QWidget *parent) : QTextEdit(parent)
{
    // The editor keeps its own undo; the control's would only hold memory and answer Ctrl keys.
    setUndoRedoEnabled(false);
    setAcceptRichText(false);
    // The editor pops up its own menu on mouse-up.
    setContextMenuPolicy(Qt::PreventContextMenu);
    // Tab stops every half inch, as the classic control has them.
    setTabStopDistance(logicalDpiX() / 2.0);
    m_highlighter = new BinaryGlyphHighlighter(this);
    // Document edits and cursor moves both go through the hold logic below rather than straight to
    // the signals.
    connect(document(), &QTextDocument::contentsChanged, this, &RichTextBox::contentChanged);
    connect(this, &QTextEdit::cursorPositionChanged, this, &RichTextBox::cursorMoved);
    connect(this, &QTextEdit::selectionChanged, this, &RichTextBox::cursorMoved);
}

RichTextBox::~RichTextBox() = default;

void RichTextBox::contentChanged()
{
    // The block caret covers a character, so any edit may have changed what it must invert.
    if (m_blockCaret)
        viewport()->update();
    if (m_hold > 0)
        m_changedInHold = true;
    else
        Q_EMIT Change();
}

void RichTextBox::cursorMoved()
{
    if (m_blockCaret)
        viewport()->update();
    // Inside a hold, SelChange waits; ChangeHold calls this again when the hold ends.
    if (m_hold > 0)
        return;
    const QTextCursor c = textCursor();
    // Qt signals cursor and selection changes separately, and one move may raise both signals.
    // Comparing with the last reported anchor and position raises SelChange once.
    if (c.anchor() == m_lastAnchor && c.position() == m_lastPosition)
        return;
    m_lastAnchor = c.anchor();
    m_lastPosition = c.position();
    Q_EMIT SelChange();
}

// ---- content ----

void RichTextBox::setBinary(bool on)
{
    if (on == m_binary)
        return;
    // Text() is read in the old mode and written back in the new one, so the characters stay while
    // the document is rebuilt.
    const QString text = Text();
    ChangeHold hold(this);
    setBinaryFlag(on);
    setText(text);
    // Text() is what it was: no change to report.
    m_changedInHold = false;
}

void RichTextBox::setBinaryFlag(bool on)
{
    m_binary = on;
    QTextDocument *const highlighted = on ? document() : nullptr;
    // Once attached, the highlighter follows every edit by itself.
    if (m_highlighter->document() == highlighted)
        return;
    m_highlighter->setDocument(highlighted);
    // Now rather than from the event loop, as it would: a highlight run later reports a change
    // of content nobody made, and the file would be marked changed.
    if (highlighted)
        m_highlighter->rehighlight();
}

int RichTextBox::documentLength() const
{
    // characterCount includes the final paragraph separator, which is not content, so an empty
    // document gives 0.
    return document()->characterCount() - 1;
}

int64_t RichTextBox::textLength() const
{
    // In binary mode document and Text() positions match. In rich mode "ab", a break and "c" are 4
    // document characters and 5 text ones (ab CR LF c).
    if (m_binary)
        return documentLength();
    // Each paragraph break reads as two characters.
    return int64_t(documentLength()) + document()->blockCount() - 1;
}

int64_t RichTextBox::textPosition(int docPosition) const
{
    if (m_binary)
        return docPosition;
    // Each block before the position adds one for the LF of its break: document position 3 ("c",
    // block 1) is text position 4.
    return int64_t(docPosition) + document()->findBlock(docPosition).blockNumber();
}

int RichTextBox::documentPosition(int64_t textPos, bool roundUp) const
{
    // Out-of-range positions are clamped first, so any value maps into the document.
    textPos = std::clamp<int64_t>(textPos, 0, textLength());
    if (m_binary)
        return int(textPos);
    // The last block whose first character lies at or before textPos; block k starts at
    // Text() position (document position + k).
    const QTextDocument *doc = document();
    int lo = 0;
    int hi = doc->blockCount() - 1;
    while (lo < hi) {
        // Rounding mid up keeps the search moving when hi = lo + 1; the loop ends on the last
        // block starting at or before textPos.
        const int mid = lo + (hi - lo + 1) / 2;
        if (doc->findBlockByNumber(mid).position() + int64_t(mid) <= textPos)
            lo = mid;
        else
            hi = mid - 1;
    }
    const QTextBlock block = doc->findBlockByNumber(lo);
    const int64_t inBlock = textPos - (block.position() + int64_t(lo));
    const int textInBlock = block.length() - 1;
    // In "ab" CR LF "c", text position 2 is the CR, the block's end, document position 2. Position
    // 3 is the LF, which has no document position: rounding up gives 3 (the next block's start),
    // rounding down gives 2.
    if (inBlock <= textInBlock)
        return block.position() + int(inBlock);
    // Between the CR and the LF of a paragraph break.
    return roundUp ? block.position() + block.length() : block.position() + textInBlock;
}

QString RichTextBox::textOfRange(int from, int to) const
{
    // A fresh cursor on the document leaves the user's selection alone.
    QTextCursor c(document());
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    // selectedText returns paragraph breaks as U+2029; the mode's conversion then turns the raw
    // text into Text() characters, as Text() does for the whole document.
    const QString raw = c.selectedText();
    return m_binary ? chars::binaryFromDocument(raw) : chars::richFromDocument(raw);
}

QString RichTextBox::Text() const
{
    const QString raw = document()->toRawText();
    return m_binary ? chars::binaryFromDocument(raw) : chars::richFromDocument(raw);
}

void RichTextBox::insertPlain(QTextCursor &cursor, const QString &text)
{
    if (m_binary) {
        const int end = cursor.selectionEnd();
        // binaryToDocument is given the character that follows the insertion, or a null QChar at
        // the end of the document.
        const QChar next = end < documentLength() ? document()->characterAt(end) : QChar();
        cursor.insertText(chars::binaryToDocument(text, next));
    } else {
        cursor.insertText(chars::richToDocument(text));
    }
}

void RichTextBox::insertRtf(QTextCursor &cursor, const QByteArray &rtf)
{
    // Bytes without an RTF header go in as plain text, and binary mode keeps only the RTF's
    // characters. Rich mode inserts the RTF with its formats.
    if (!chars::isRtf(rtf))
        insertPlain(cursor, codec::decodeBinary(rtf));
    else if (m_binary)
        insertPlain(cursor, chars::charactersOfRtf(rtf));
    else
        rtf::insert(rtf, cursor);
}

void RichTextBox::setText(const QString &text)
{
    ChangeHold hold(this);
    // Formats reset; one edit for the layout and the display, whatever the number of paragraphs.
    document()->setPlainText(m_binary ? chars::binaryToDocument(text, QChar())
                                      : chars::richToDocument(text));
    // The caret goes to the start; the hold reports that as SelChange if it moved.
    setTextCursor(QTextCursor(document()));
    // Raised even when the text is the same, as setting it always does.
    m_changedInHold = true;
}

// ---- selection ----

int64_t RichTextBox::SelStart() const
{
    // Reported in Text() positions, so after each paragraph break it is one more than the document
    // position.
    return textPosition(textCursor().selectionStart());
}

void RichTextBox::setSelStart(int64_t start)
{
    if (start < 0)
        throw RuntimeError(err::InvalidPropertyValue);
    QTextCursor c = textCursor();
    // Rounding down puts a start that falls on a break's LF before the break.
    c.setPosition(documentPosition(start, false));
    setTextCursor(c);
}

int64_t RichTextBox::SelLength() const
{
    const QTextCursor c = textCursor();
    return textPosition(c.selectionEnd()) - textPosition(c.selectionStart());
}

void RichTextBox::setSelLength(int64_t length)
{
    if (length < 0)
        throw RuntimeError(err::InvalidPropertyValue);
    QTextCursor c = textCursor();
    const int start = c.selectionStart();
    // The end is found in text positions and rounded up. From 0, length 3 in "ab" CR LF "c" ends
    // on the LF, at document 3, so the whole break is selected.
    const int end = documentPosition(textPosition(start) + length, true);
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(c);
}

QString RichTextBox::SelText() const
{
    const QTextCursor c = textCursor();
    return textOfRange(c.selectionStart(), c.selectionEnd());
}

void RichTextBox::setSelText(const QString &text)
{
    // While the box is held, the program's change is refused with a beep.
    if (refusedWhileHeld())
        return;
    ChangeHold hold(this);
    QTextCursor c = textCursor();
    insertPlain(c, text);
    setTextCursor(c);
}

void RichTextBox::setSelCharacters(const QString &text)
{
    if (refusedWhileHeld())
        return;
    QTextCursor c = textCursor();
    const int from = c.selectionStart();
    const int to = c.selectionEnd();
    const int64_t first = textPosition(from);
    // Falls back to setSelText in binary mode, or when the new text's length differs from the
    // selection's Text() length. Otherwise each character is replaced one for one and every run
    // keeps its format.
    if (m_binary || text.size() != textPosition(to) - first) {
        setSelText(text);
        return;
    }
    struct Run {
        int at;
        QString chars;
        QTextCharFormat format;
    };
    // Gathered first: editing would invalidate the fragments. Every run keeps its length.
    std::vector<Run> runs;
    for (QTextBlock b = document()->findBlock(from); b.isValid() && b.position() < to; b = b.next()) {
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const int at = std::max(f.position(), from);
            const int end = std::min(f.position() + f.length(), to);
            if (at >= end || f.charFormat().isImageFormat()) continue;
            const QString old = f.text().mid(at - f.position(), end - at);
            QString chars = old;
            // offset places the fragment's start in text, CR LF counted, so text[offset + i]
            // replaces old[i].
            const qsizetype offset = textPosition(at) - first;
            for (qsizetype i = 0; i < chars.size(); ++i) {
                const char16_t d = old[i].unicode();
                // Line breaks and embedded objects keep their characters, and the replacements at
                // their places are skipped.
                if (d != chars::LineBreak && d != chars::ObjectReplacement) chars[i] = text[offset + i];
            }
            // Unchanged runs are left out, so no edit is made for them.
            if (chars != old) runs.push_back({at, chars, f.charFormat()});
        }
    }
    ChangeHold hold(this);
    QTextCursor edit(document());
    // The runs are written inside one edit block, each with its own format, so formats survive the
    // replacement.
    edit.beginEditBlock();
    for (const Run &r : runs) {
        edit.setPosition(r.at);
        edit.setPosition(r.at + int(r.chars.size()), QTextCursor::KeepAnchor);
        edit.insertText(r.chars, r.format);
    }
    edit.endEditBlock();
    // The caret ends after the replaced characters, with no selection.
    c.setPosition(to);
    setTextCursor(c);
}

// ---- rich text ----

// Binary content as RTF: its characters only, in the control font.
QByteArray RichTextBox::plainRtf(int from, int to) const
{
    // A scratch document in the control's font, so the RTF carries that font and no other format.
    QTextDocument doc;
    doc.setDefaultFont(document()->defaultFont());
    QTextCursor(&doc).insertText(chars::richToDocument(textOfRange(from, to)));
    return rtf::write(&doc);
}

QByteArray RichTextBox::SelRTF() const
{
    const QTextCursor c = textCursor();
    // No selection gives empty bytes rather than an empty RTF document.
    if (!c.hasSelection())
        return {};
    return m_binary ? plainRtf(c.selectionStart(), c.selectionEnd()) : rtf::write(c);
}

void RichTextBox::setSelRTF(const QByteArray &rtf)
{
    if (refusedWhileHeld())
        return;
    ChangeHold hold(this);
    QTextCursor c = textCursor();
    insertRtf(c, rtf);
    setTextCursor(c);
}

void RichTextBox::setSelRTF(const QString &rtf)
{
    // The string is turned into bytes by the binary codec; one without an RTF header is inserted
    // as text.
    const QByteArray bytes = codec::encodeBinary(rtf);
    if (chars::isRtf(bytes))
        setSelRTF(bytes);
    else
        setSelText(rtf);
}

QByteArray RichTextBox::TextRTF() const
{
    return m_binary ? plainRtf(0, documentLength()) : rtf::write(document());
}

void RichTextBox::setTextRTF(const QByteArray &rtf)
{
    // Without an RTF header, the bytes become plain text through the binary codec.
    if (!chars::isRtf(rtf)) {
        setText(codec::decodeBinary(rtf));
        return;
    }
    if (m_binary) {
        setText(chars::charactersOfRtf(rtf));
        return;
    }
    ChangeHold hold(this);
    // The reader fills the document; with the caret reset, the hold reports one Change and the
    // move.
    rtf::read(rtf, document());
    setTextCursor(QTextCursor(document()));
    m_changedInHold = true;
}

// ---- formatting ----

richtextformat::SelectionFont RichTextBox::selectionFont() const
{
    const QTextCursor c = textCursor();
    return richtextformat::selectionFont(document(), c.selectionStart(), c.selectionEnd(),
                                         currentCharFormat(), ForeColor());
}

void RichTextBox::mergeFormat(const QTextCharFormat &format)
{
    // Binary content shows its formats only; a rich selection's format is part of the file.
    if (!m_binary && textCursor().hasSelection() && refusedWhileHeld())
        return;
    ChangeHold hold(this);
    // mergeCurrentCharFormat formats the selection or, with none, the format used for what is
    // typed next.
    mergeCurrentCharFormat(format);
}

std::optional<QString> RichTextBox::SelFontName() const
{
    // Each Sel font getter reads one field of selectionFont(); an empty optional passes straight
    // through.
    return selectionFont().name;
}

void RichTextBox::setSelFontName(const QString &name)
{
    QTextCharFormat f;
    f.setFontFamilies(QStringList{name});
    mergeFormat(f);
}

std::optional<double> RichTextBox::SelFontSize() const
{
    return selectionFont().size;
}

void RichTextBox::setSelFontSize(double points)
{
    // Zero and negative sizes are refused before any format is made.
    if (points <= 0)
        throw RuntimeError(err::InvalidPropertyValue);
    QTextCharFormat f;
    f.setFontPointSize(points);
    mergeFormat(f);
}

std::optional<bool> RichTextBox::SelBold() const
{
    return selectionFont().bold;
}

void RichTextBox::setSelBold(bool on)
{
    QTextCharFormat f;
    // On sets the Bold weight and off sets Normal, whatever weight the font had.
    f.setFontWeight(on ? QFont::Bold : QFont::Normal);
    mergeFormat(f);
}

std::optional<bool> RichTextBox::SelItalic() const
{
    return selectionFont().italic;
}

void RichTextBox::setSelItalic(bool on)
{
    QTextCharFormat f;
    f.setFontItalic(on);
    mergeFormat(f);
}

std::optional<bool> RichTextBox::SelUnderline() const
{
    return selectionFont().underline;
}

void RichTextBox::setSelUnderline(bool on)
{
    QTextCharFormat f;
    f.setFontUnderline(on);
    mergeFormat(f);
}

std::optional<bool> RichTextBox::SelStrikeThru() const
{
    return selectionFont().strikeThru;
}

void RichTextBox::setSelStrikeThru(bool on)
{
    QTextCharFormat f;
    f.setFontStrikeOut(on);
    mergeFormat(f);
}

std::optional<QColor> RichTextBox::SelColor() const
{
    return selectionFont().color;
}

void RichTextBox::setSelColor(const QColor &color)
{
    QTextCharFormat f;
    f.setForeground(color);
    mergeFormat(f);
}

std::optional<int> RichTextBox::SelAlignment() const
{
    const QTextCursor c = textCursor();
    return richtextformat::selectionAlignment(document(), c.selectionStart(), c.selectionEnd());
}

void RichTextBox::setSelAlignment(int alignment)
{
    // Only 0, 1 and 2 are accepted; richtextformat maps them to Qt alignment flags.
    if (alignment < 0 || alignment > 2)
        throw RuntimeError(err::InvalidPropertyValue);
    if (!m_binary && refusedWhileHeld())
        return;
    ChangeHold hold(this);
    QTextBlockFormat f;
    f.setAlignment(richtextformat::alignmentFlag(alignment));
    QTextCursor c = textCursor();
    // mergeBlockFormat sets every paragraph the selection touches, or the caret's paragraph.
    c.mergeBlockFormat(f);
}

void RichTextBox::setLocked(bool on)
{
    // m_locked is kept beside the read-only flag; the typing, delete and drop paths test it to
    // beep.
    m_locked = on;
    setReadOnly(on);
    // Read-only still shows the caret and lets it move.
    if (on)
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

// ---- lines, printing, files ----

int64_t RichTextBox::GetLineFromChar(int64_t position) const
{
    // Negative positions count as 0.
    const int pos = documentPosition(std::max<int64_t>(position, 0), false);
    const QTextBlock target = document()->findBlock(pos);
    // Lays out every block up to the target.
    document()->documentLayout()->blockBoundingRect(target);
    int64_t line = 0;
    // The lines of each block before the target add up, and an empty block still counts as one
    // line.
    for (QTextBlock b = document()->begin(); b.isValid() && b != target; b = b.next())
        line += std::max(1, b.layout()->lineCount());
    const QTextLayout *layout = target.layout();
    if (layout->lineCount() > 0) {
        const QTextLine tl = layout->lineForTextPosition(pos - target.position());
        if (tl.isValid())
            line += tl.lineNumber();
    }
    return line;
}

void RichTextBox::SelPrint(QPrinter *printer) const
{
    const QTextCursor sel = textCursor();
    // The copy looks its pictures up in this document.
    const std::unique_ptr<QTextDocument> doc(
        document()->clone(const_cast<QTextDocument *>(document())));
    if (sel.hasSelection()) {
        // The clone is cut down to the selection, tail first, so the start positions still hold
        // when the head is removed.
        QTextCursor c(doc.get());
        c.setPosition(sel.selectionEnd());
        c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        c.setPosition(0);
        c.setPosition(sel.selectionStart(), QTextCursor::KeepAnchor);
        c.removeSelectedText();
    }
    doc->print(printer);
}

void RichTextBox::LoadFile(const QString &path, int type)
{
    // Only rtfRTF and rtfText are accepted.
    if (type != rtfRTF && type != rtfText)
        throw RuntimeError(err::InvalidPropertyValue);
    // The file is read before the box is changed.
    const QByteArray bytes = richtextfile::readAll(path);
    ChangeHold hold(this);
    if (type == rtfText) {
        // A text file switches the box to binary mode, and its bytes are decoded by the binary
        // codec.
        setBinaryFlag(true);
        setText(codec::decodeBinary(bytes));
        return;
    }
    // The header is checked before the mode is switched to rich.
    rtf::RtfReader::checkHeader(bytes);
    setBinaryFlag(false);
    setTextRTF(bytes);
}

void RichTextBox::SaveFile(const QString &path, int type) const
{
    if (type != rtfRTF && type != rtfText)
        throw RuntimeError(err::InvalidPropertyValue);
    richtextfile::writeAll(path, type == rtfRTF ? TextRTF() : codec::encodeBinary(Text()));
}

void RichTextBox::setBlockCaret(bool on)
{
    if (on == m_blockCaret)
        return;
    m_blockCaret = on;
    // The block caret is drawn by paintEvent; the control's own caret steps aside.
    setCursorWidth(on ? 0 : 1);
    viewport()->update();
}

// ---- clipboard and drops ----

QMimeData *RichTextBox::createMimeDataFromSelection() const
{
    // Plain text always goes in; RTF goes in under both type names, only in rich mode.
    auto *mime = new QMimeData;
    mime->setText(SelText());
    if (!m_binary) {
        const QByteArray rtf = SelRTF();
        mime->setData(RtfMime, rtf);
        mime->setData(RtfMimeAlt, rtf);
    }
    return mime;
}

bool RichTextBox::canInsertFromMimeData(const QMimeData *source) const
{
    // Files dragged from a file manager are refused here, so that the drag goes on to the window,
    // which opens them.
    for (const QUrl &url : source->urls()) {
        if (url.isLocalFile())
            return false;
    }
    // Images are accepted only in rich mode.
    return source->hasText() || source->hasFormat(RtfMime) || source->hasFormat(RtfMimeAlt)
        || (!m_binary && source->hasImage());
}

void RichTextBox::insertFromMimeData(const QMimeData *source)
{
    // m_inserted reports whether this call inserted anything; every refusal leaves it false.
    m_inserted = false;
    if (!canInsertFromMimeData(source))
        return;
    if (m_locked) {
        platform::beep();
        return;
    }
    bool cancel = false;
    // A BeforeInsert handler can veto the insert by setting cancel.
    Q_EMIT BeforeInsert(source->text(), cancel);
    if (cancel)
        return;
    m_inserted = true;
    ChangeHold hold(this);
    QTextCursor c = textCursor();
    const QByteArray rtf = rtfOf(source);
    // Rich mode prefers the RTF. Otherwise text is taken, cut to the room MaxLength leaves: with
    // limit 10 and 8 characters, 2 of them selected, the room is 10 - 6 = 4.
    if (!m_binary && !rtf.isEmpty()) {
        insertRtf(c, rtf);
    } else if (source->hasText()) {
        QString text = source->text();
        if (m_maxLength > 0) {
            const int64_t room = m_maxLength - (textLength() - SelLength());
            // No room at all inserts an empty string.
            text.truncate(std::max<int64_t>(room, 0));
        }
        insertPlain(c, text);
    } else if (!rtf.isEmpty()) {
        insertRtf(c, rtf);
    } else if (!m_binary && source->hasImage()) {
        c.insertImage(qvariant_cast<QImage>(source->imageData()));
    }
    setTextCursor(c);
    ensureCursorVisible();
}

// ---- painting ----

void RichTextBox::paintEvent(QPaintEvent *event)
{
    QTextEdit::paintEvent(event);
    QPainter painter(viewport());
    if (m_binary) {
        BinaryGlyphHighlighter::drawMarks(
            painter, document(), cursorForPosition(QPoint(0, 0)).block(),
            QPointF(-horizontalScrollBar()->value(), -verticalScrollBar()->value()),
            viewport()->height(), palette());
    }
    if (m_blockCaret && hasFocus()) {
        // A solid caret inverts what it covers, so the character to be overwritten stays legible.
        painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        // The caret cell starts at the top-left of cursorRect and is 9 by 15 pixels.
        painter.fillRect(QRect(cursorRect().topLeft(), BlockCaretSize), Qt::black);
    }
}

// ---- events ----

bool RichTextBox::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // Plain typing beats shortcuts; the override event is consumed either way.
        classic::overrideShortcutForTyping(*static_cast<QKeyEvent *>(event));
        return true;
    }
    return QTextEdit::event(event);
}

bool RichTextBox::focusNextPrevChild(bool)
{
    return false;  // Tab is a key of the text, handled by KeyDown / KeyPress
}

void RichTextBox::focusInEvent(QFocusEvent *event)
{
    QTextEdit::focusInEvent(event);
    if (m_blockCaret)
        viewport()->update();
    // GotFocus is raised on each focus gain except from popups and window switches.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        Q_EMIT GotFocus();
}

void RichTextBox::focusOutEvent(QFocusEvent *event)
{
    QTextEdit::focusOutEvent(event);
    if (m_blockCaret)
        viewport()->update();
}

// KeyDown, then KeyPress for each character the key types and the character's own action, or,
// for a key without characters, the key's own action unless KeyDown consumed it.
void RichTextBox::keyPressEvent(QKeyEvent *event)
{
    // A Ctrl chord (Ctrl+M, Ctrl+Shift+Z ...) is a command, which KeyDown has: its characters
    // are not raised, so that no handler types them.
    const bool chord = keys::isCommandChord(keys::shiftState(event->modifiers()));
    classic::dispatchKey(
        *event, [this](int &keyCode, int shift) { Q_EMIT KeyDown(keyCode, shift); },
        [this, chord](int &keyAscii) {
            // keyAscii 0 also keeps charAction from acting, so the chord types nothing.
            if (chord)
                keyAscii = 0;
            else
                Q_EMIT KeyPress(keyAscii);
        },
        [this](int keyAscii, const keys::KeyStroke &) {
            if (keyAscii != 0) keyPressDefault(keyAscii);
        },
        [this, event](const keys::KeyStroke &stroke) { keyDownDefault(event, stroke.keyCode, stroke.shift); });
}

void RichTextBox::keyDownDefault(QKeyEvent *event, int keyCode, int shift)
{
    using namespace keys;
    if (keyCode >= vbKeyPageUp && keyCode <= vbKeyDown) {
        QTextEdit::keyPressEvent(event);  // caret movement and selection only
        return;
    }
    if (keyCode == vbKeyDelete) {
        // Delete alone deletes forward, Ctrl+Delete the next word. Shift+Delete cuts, or beeps
        // when the box is locked and has a selection.
        if (shift == 0)
            deleteAt(true, false);
        else if (shift == ShiftMask && m_locked && textCursor().hasSelection())
            platform::beep();
        else if (shift == ShiftMask)
            cut();
        else if (shift == CtrlMask)
            deleteAt(true, true);
    } else if (keyCode == vbKeyInsert) {
        // Ctrl+Insert copies; Shift+Insert pastes, which goes through insertFromMimeData.
        if (shift == CtrlMask)
            copy();
        else if (shift == ShiftMask)
            paste();
    }
}

// The classic control acts on Backspace, Tab, Enter and printable characters; other control
// characters (Ctrl+letter) type nothing.
void RichTextBox::keyPressDefault(int keyAscii)
{
    switch (keyAscii) {
    case 8: deleteAt(false, false); return;
    case 9: typeText(QStringLiteral("\t")); return;
    // Enter types CR LF, the Text() form of a paragraph break.
    case 13: typeText(QStringLiteral("\r\n")); return;
    default:
        // Other control characters and DEL type nothing.
        if (keyAscii >= 32 && keyAscii != 127)
            typeText(QString(QChar(char16_t(keyAscii))));
        return;
    }
}

void RichTextBox::inputMethodEvent(QInputMethodEvent *event)
{
    // A composition in progress, or a commit that replaces text, is left to QTextEdit inside one
    // hold.
    if (!event->preeditString().isEmpty() || event->replacementLength() != 0) {
        ChangeHold hold(this);
        QTextEdit::inputMethodEvent(event);
        return;
    }
    event->accept();
    // A plain commit goes character by character through KeyPress, as typed keys do.
    for (const QChar c : event->commitString()) {
        int keyAscii = c.unicode();
        Q_EMIT KeyPress(keyAscii);
        if (keyAscii != 0)
            keyPressDefault(keyAscii);
    }
}

void RichTextBox::keyReleaseEvent(QKeyEvent *event)
{
    if (const auto stroke = classic::releasedKey(*event)) {
        int keyCode = stroke->keyCode;
        Q_EMIT KeyUp(keyCode, stroke->shift);
    }
}

void RichTextBox::typeText(const QString &text)
{
    // A locked box beeps at what the user types, as a read-only edit control does.
    if (m_locked) {
        platform::beep();
        return;
    }
    // With MaxLength set, text that would overflow is dropped whole, not cut.
    if (!roomFor(text.size()))
        return;
    ChangeHold hold(this);
    QTextCursor c = textCursor();
    insertPlain(c, text);
    setTextCursor(c);
    ensureCursorVisible();
}

// Backspace (backward) and Delete (forward) of the selection, or of one character (binary: one
// byte exactly; rich: one character as shown), or of a word.
void RichTextBox::deleteAt(bool forward, bool word)
{
    if (m_locked) {
        platform::beep();
        return;
    }
    ChangeHold hold(this);
    QTextCursor c = textCursor();
    if (!c.hasSelection()) {
        const int pos = c.position();
        if (word) {
            // With no selection, the cursor is extended by a word, a character or a byte, and the
            // removal below deletes that span.
            c.movePosition(forward ? QTextCursor::NextWord : QTextCursor::PreviousWord,
                           QTextCursor::KeepAnchor);
        } else if (m_binary) {
            // In binary mode one document position is one Text() character; the new position is
            // clamped to the document.
            const int to = forward ? std::min(pos + 1, documentLength()) : std::max(pos - 1, 0);
            c.setPosition(to, QTextCursor::KeepAnchor);
        } else {
            c.movePosition(forward ? QTextCursor::NextCharacter : QTextCursor::PreviousCharacter,
                           QTextCursor::KeepAnchor);
        }
    }
    // With a selection, the selection is removed whatever forward and word say.
    c.removeSelectedText();
    setTextCursor(c);
    ensureCursorVisible();
}

bool RichTextBox::refusedWhileHeld() const
{
    if (!m_held)
        return false;
    platform::beep();
    return true;
}

bool RichTextBox::roomFor(int64_t added) const
{
    // The length after the selection is replaced: limit 10, text 9 with 2 selected, plus 3 gives
    // 10, which fits.
    return m_maxLength <= 0 || textLength() - SelLength() + added <= m_maxLength;
}

void RichTextBox::mousePressEvent(QMouseEvent *event)
{
    // Noted before QTextEdit handles the press.
    notePossibleDrag(event);
    QTextEdit::mousePressEvent(event);
    const classic::MouseArgs m = classic::mouseArgs(*event);
    Q_EMIT MouseDown(m.button, m.shift, m.x, m.y);
}

void RichTextBox::mouseReleaseEvent(QMouseEvent *event)
{
    QTextEdit::mouseReleaseEvent(event);
    const classic::MouseArgs m = classic::mouseArgs(*event);
    Q_EMIT MouseUp(m.button, m.shift, m.x, m.y);
}

}  // namespace platform
