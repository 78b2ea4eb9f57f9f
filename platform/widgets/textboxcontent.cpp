#include "platform/widgets/textboxcontent.h"

#include "platform/core/codec.h"

#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace platform {

namespace {

// lineText reads this property back through originalOf to restore the original character.
QTextCharFormat standInFormat(QChar original)
{
    QTextCharFormat format;
    format.setProperty(TextBoxContent::OriginalProperty, int(original.unicode()));
    return format;
}

// Splits text at its line ends: calls line(segment) for every line and end(kind) after every line
// that has a line end.
template <typename LineFn, typename EndFn>
void splitLines(QStringView text, LineFn line, EndFn end)
{
    // from is where the current line starts. "a\r\nb\rc" gives line "a", CrLf, line "b", Cr, line
    // "c"; "a\n" gives "a", Lf, "" (there is always one more line than line ends, matching the
    // document's blocks).
    qsizetype from = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c != u'\r' && c != u'\n')
            continue;
        line(text.mid(from, i - from));
        // A CR directly followed by LF is one line end, so i skips the LF.
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') {
            end(TextBoxContent::CrLf);
            ++i;
        } else {
            end(c == u'\r' ? TextBoxContent::Cr : TextBoxContent::Lf);
        }
        from = i + 1;
    }
    line(text.mid(from));
}

}  // namespace

TextBoxContent::TextBoxContent(QTextDocument *document, QObject *parent)
    : QObject(parent), m_document(document)
{
    // A document without a layout does not report its changes; make sure it has one.
    m_document->documentLayout();
    // Edits this object makes are filtered out in onContentsChange by m_editing.
    connect(m_document, &QTextDocument::contentsChange, this, &TextBoxContent::onContentsChange);
}

bool TextBoxContent::needsStandIn(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x20)
        return u != u'\t';
    return (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029 || u == 0xFDD0 || u == 0xFDD1
        || u == 0xFFFC || codec::isEscape(u);
}

int TextBoxContent::originalOf(const QTextCharFormat &format)
{
    // -1 marks an ordinary character.
    return format.hasProperty(OriginalProperty) ? format.intProperty(OriginalProperty) : -1;
}

TextBoxContent::LineEnd TextBoxContent::lineEndOf(const QTextBlock &block)
{
    // The last block has no line end, whatever its state says.
    if (!block.next().isValid())
        return NoLineEnd;
    const int state = block.userState();
    // Any other state reads as LF: -1 on blocks Qt creates, and NoLineEnd on a block that has
    // since gained a successor.
    return state == CrLf || state == Cr ? LineEnd(state) : Lf;
}

int TextBoxContent::lineEndLength(LineEnd end)
{
    return end == CrLf ? 2 : end == NoLineEnd ? 0 : 1;
}

QString TextBoxContent::lineEndText(LineEnd end)
{
    switch (end) {
    case CrLf: return QStringLiteral("\r\n");
    case Lf: return QStringLiteral("\n");
    case Cr: return QStringLiteral("\r");
    case NoLineEnd: break;
    }
    return {};
}

QString TextBoxContent::lineText(const QTextBlock &block)
{
    QString out;
    out.reserve(block.length());
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int original = originalOf(fragment.charFormat());
        if (original < 0)
            out += fragment.text();
        else
            out += QString(fragment.length(), QChar(char16_t(original)));
    }
    return out;
}

void TextBoxContent::setText(const QString &text)
{
    // setText ends the undo history.
    m_history.clear();
    // Build the shown text in one piece (setPlainText is much faster than block-by-block inserts),
    // then mark the stand-ins and record the line ends.
    QString shown;
    shown.reserve(text.size());
    std::vector<LineEnd> ends;
    std::vector<std::pair<int, QChar>> standIns;
    splitLines(
        text,
        [&](QStringView line) {
            for (QChar c : line) {
                if (needsStandIn(c)) {
                    // shown.size() is the document position, because each line end becomes one
                    // U+2029 that setPlainText turns into a block break.
                    standIns.emplace_back(int(shown.size()), c);
                    shown += QChar(StandIn);
                } else {
                    shown += c;
                }
            }
        },
        [&](LineEnd end) {
            ends.push_back(end);
            shown += QChar(QChar::ParagraphSeparator);
        });

    // Keeps onContentsChange from treating this rebuild as an outside change.
    m_editing = true;
    m_document->setPlainText(shown);
    if (!standIns.empty()) {
        QTextCursor cursor(m_document);
        cursor.beginEditBlock();
        for (std::size_t i = 0; i < standIns.size();) {
            std::size_t j = i + 1;
            while (j < standIns.size() && standIns[j].second == standIns[i].second
                   && standIns[j].first == standIns[j - 1].first + 1)
                ++j;
            cursor.setPosition(standIns[i].first);
            cursor.setPosition(standIns[j - 1].first + 1, QTextCursor::KeepAnchor);
            cursor.setCharFormat(standInFormat(standIns[i].second));
            i = j;
        }
        cursor.endEditBlock();
    }
    // Blocks come in text order, one per recorded end; the block after the last end is the last
    // block and gets NoLineEnd.
    QTextBlock block = m_document->firstBlock();
    for (LineEnd end : ends) {
        block.setUserState(end);
        block = block.next();
    }
    if (block.isValid())
        block.setUserState(NoLineEnd);
    m_editing = false;

    // The line structure is new, so nothing is counted yet, while the total can be taken straight
    // from ends.
    m_counted = 0;
    m_crlfTotal = int(std::count(ends.begin(), ends.end(), CrLf));
    m_totalValid = true;
    // The text as given is kept, so Text() returns it unchanged.
    m_text = text;
    m_textValid = true;
}

QString TextBoxContent::text() const
{
    // Rebuilt only after a change the document made itself.
    if (!m_textValid) {
        m_text = documentText();
        m_textValid = true;
    }
    return m_text;
}

QString TextBoxContent::documentText() const
{
    QString out;
    out.reserve(length());
    for (QTextBlock block = m_document->firstBlock(); block.isValid(); block = block.next()) {
        out += lineText(block);
        out += lineEndText(lineEndOf(block));
    }
    return out;
}

int TextBoxContent::length() const
{
    // characterCount includes a final separator, and every line end is one character in the
    // document. For "a\r\nb", 4 - 1 + 1 CR LF = 4.
    return m_document->characterCount() - 1 + crlfTotal();
}

void TextBoxContent::invalidateFrom(int blockNumber) const
{
    // Entry b counts only the blocks before b, so entries up to the changed block itself stay
    // valid.
    m_counted = std::min(m_counted, blockNumber + 1);
}

void TextBoxContent::ensureCounted(int blockNumber) const
{
    if (blockNumber < m_counted)
        return;
    const int blocks = m_document->blockCount();
    // The array grows with the block count and never shrinks; entries past the last block are
    // never read.
    if (int(m_crlfBefore.size()) < blocks)
        m_crlfBefore.resize(blocks);
    if (m_counted == 0) {
        m_crlfBefore[0] = 0;
        m_counted = 1;
    }
    // Walks on from the last valid entry, adding each block's own line end to get the next entry.
    QTextBlock block = m_document->findBlockByNumber(m_counted - 1);
    int count = m_crlfBefore[m_counted - 1];
    for (int b = m_counted; b <= blockNumber; ++b) {
        if (lineEndOf(block) == CrLf)
            ++count;
        block = block.next();
        m_crlfBefore[b] = count;
    }
    m_counted = blockNumber + 1;
}

int TextBoxContent::crlfTotal() const
{
    if (!m_totalValid) {
        const int last = m_document->blockCount() - 1;
        ensureCounted(last);
        m_crlfTotal = m_crlfBefore[last];  // the last line has no line end
        m_totalValid = true;
    }
    return m_crlfTotal;
}

int TextBoxContent::realStart(int blockNumber) const
{
    ensureCounted(blockNumber);
    return m_document->findBlockByNumber(blockNumber).position() + m_crlfBefore[blockNumber];
}

TextBoxContent::Location TextBoxContent::locate(int realPos) const
{
    realPos = std::clamp(realPos, 0, length());
    // A line starts at its document position plus the CR LFs before it, so the line holding
    // realPos is at or before the block holding the document position realPos.
    const int docLength = m_document->characterCount() - 1;
    int hi = realPos >= docLength ? m_document->blockCount() - 1
                                  : m_document->findBlock(realPos).blockNumber();
    ensureCounted(hi);
    // ... and at or after the block before the one holding realPos less every CR LF up to hi.
    const int below = m_document->findBlock(std::max(0, realPos - m_crlfBefore[hi])).blockNumber();
    int lo = std::clamp(below - 1, 0, hi);
    while (lo < hi) {
        // mid rounds up, so lo = mid always moves forward and the loop ends.
        const int mid = lo + (hi - lo + 1) / 2;
        if (realStart(mid) <= realPos)
            lo = mid;
        else
            hi = mid - 1;
    }
    Location location;
    location.block = lo;
    location.start = realStart(lo);
    location.offset = realPos - location.start;
    return location;
}

int TextBoxContent::toReal(int docPos) const
{
    docPos = std::clamp(docPos, 0, m_document->characterCount() - 1);
    const int blockNumber = m_document->findBlock(docPos).blockNumber();
    ensureCounted(blockNumber);
    return docPos + m_crlfBefore[blockNumber];
}

int TextBoxContent::toDoc(int realPos) const
{
    const Location loc = locate(realPos);
    const QTextBlock block = m_document->findBlockByNumber(loc.block);
    // An offset between CR and LF is capped at the line's text length, i.e. before the separator.
    return block.position() + std::min(loc.offset, block.length() - 1);
}

bool TextBoxContent::isInsideLineEnd(int realPos) const
{
    const Location loc = locate(realPos);
    // Only a position between CR and LF has an offset past the line's text length, since locate
    // clamps to the end.
    return loc.offset > m_document->findBlockByNumber(loc.block).length() - 1;
}

QChar TextBoxContent::charAt(int pos) const
{
    const QString all = text();
    return pos >= 0 && pos < all.size() ? all[pos] : QChar();
}

QString TextBoxContent::textRange(int start, int end) const
{
    const QString all = text();
    start = std::clamp(start, 0, int(all.size()));
    end = std::clamp(end, start, int(all.size()));
    return all.mid(start, end - start);
}

int TextBoxContent::previousPosition(int pos) const
{
    pos = std::clamp(pos, 0, length());
    if (pos == 0)
        return 0;
    const Location loc = locate(pos);
    // At a line start, step back over the whole previous line end (2 for CR LF).
    if (loc.offset == 0) {
        const QTextBlock previous = m_document->findBlockByNumber(loc.block - 1);
        return pos - lineEndLength(lineEndOf(previous));
    }
    // offset >= 2 keeps both halves of the pair inside this line.
    if (loc.offset >= 2 && charAt(pos - 1).isLowSurrogate() && charAt(pos - 2).isHighSurrogate())
        return pos - 2;
    return pos - 1;
}

int TextBoxContent::nextPosition(int pos) const
{
    const int total = length();
    pos = std::clamp(pos, 0, total);
    const Location loc = locate(pos);
    const QTextBlock block = m_document->findBlockByNumber(loc.block);
    const int textLength = block.length() - 1;
    // At the end of the text, the last line's NoLineEnd has length 0, so pos stays at length().
    if (loc.offset == textLength)
        return pos + lineEndLength(lineEndOf(block));
    // Between CR and LF: step to after the LF.
    if (loc.offset > textLength)
        return pos + 1;
    if (loc.offset + 1 < textLength && charAt(pos).isHighSurrogate() && charAt(pos + 1).isLowSurrogate())
        return pos + 2;
    return pos + 1;
}

QString TextBoxContent::lineEnd() const
{
    // One block means there are no line ends.
    if (m_document->blockCount() < 2)
        return QStringLiteral("\r\n");
    return lineEndText(lineEndOf(m_document->firstBlock()));
}

int TextBoxContent::lineCount() const
{
    return m_document->blockCount();
}

int TextBoxContent::lineFromChar(int pos) const
{
    return locate(pos).block;
}

int TextBoxContent::lineIndex(int line) const
{
    return realStart(std::clamp(line, 0, m_document->blockCount() - 1));
}

void TextBoxContent::insertLine(QTextCursor &cursor, QStringView line) const
{
    const QTextCharFormat plain;
    qsizetype from = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (!needsStandIn(line[i]))
            continue;
        if (i > from)
            cursor.insertText(line.mid(from, i - from).toString(), plain);
        cursor.insertText(QString(QChar(StandIn)), standInFormat(line[i]));
        from = i + 1;
    }
    if (from < line.size())
        cursor.insertText(line.mid(from).toString(), plain);
}

int TextBoxContent::replace(int start, int end, const QString &with)
{
    const int total = length();
    start = std::clamp(start, 0, total);
    end = std::clamp(end, start, total);
    // The clamped range is recorded before any widening; m_replaying keeps undo and redo from
    // recording themselves.
    if (!m_replaying) m_history.record(start, textRange(start, end), with);
    // Taken from the unwidened start: the caret goes after the caller's text.
    const int insertedEnd = start + int(with.size());
    QString insert = with;

    // A boundary between the CR and the LF of a line end takes the whole line end, and gives the
    // half that stays back through the inserted text.
    if (isInsideLineEnd(start)) {
        // For "a\r\nb", replace(2, 2, "x") widens to replace(1, 3, "\rx\n") and gives "a\rx\nb",
        // returning 3.
        --start;
        insert.prepend(u'\r');
    }
    if (isInsideLineEnd(end)) {
        ++end;
        insert.append(u'\n');
    }
    // A lone CR line end followed by a LF that comes to stand after it makes one CR LF: widen the
    // edit over them so that the document shows one line end.
    const QChar before = start > 0 ? charAt(start - 1) : QChar();
    const QChar first = insert.isEmpty() ? charAt(end) : insert.front();
    if (before == u'\r' && first == u'\n') {
        --start;
        insert.prepend(u'\r');
    }
    // For "a\rx\nb", deleting 2..3 first widens to (1, 3, "\r") and then to (1, 4, "\r\n"),
    // leaving "a\r\nb".
    const QChar last = insert.isEmpty() ? (start > 0 ? charAt(start - 1) : QChar()) : insert.back();
    if (last == u'\r' && charAt(end) == u'\n') {
        ++end;
        insert.append(u'\n');
    }

    const int docStart = toDoc(start);
    const int docEnd = toDoc(end);
    QTextBlock firstBlock = m_document->findBlock(docStart);
    const int firstNumber = firstBlock.blockNumber();
    // Counts the CR LF ends of blocks whose separator lies inside the removed document range;
    // those line ends disappear with their separators.
    int crlfRemoved = 0;
    for (QTextBlock block = firstBlock; block.isValid(); block = block.next()) {
        const int separator = block.position() + block.length() - 1;
        if (separator >= docEnd)
            break;
        if (lineEndOf(block) == CrLf)
            ++crlfRemoved;
    }

    m_editing = true;
    QTextCursor cursor(m_document);
    cursor.beginEditBlock();
    cursor.setPosition(docStart);
    cursor.setPosition(docEnd, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    int crlfAdded = 0;
    splitLines(
        insert, [&](QStringView line) { insertLine(cursor, line); },
        [&](LineEnd lineEnd) {
            // Splitting leaves the old block (and its state: the old line end) with the first part.
            const int oldEnd = cursor.block().userState();
            cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
            cursor.block().previous().setUserState(lineEnd);
            // The new block gets the old line end, which still follows the last piece of the split
            // line.
            cursor.block().setUserState(oldEnd);
            if (lineEnd == CrLf)
                ++crlfAdded;
        });
    cursor.endEditBlock();
    m_editing = false;

    // Blocks from the first changed one on may have moved or changed their line ends.
    invalidateFrom(firstNumber);
    if (m_totalValid)
        m_crlfTotal += crlfAdded - crlfRemoved;
    if (m_textValid)
        m_text.replace(start, end - start, insert);
    return insertedEnd;
}

std::optional<int> TextBoxContent::undo()
{
    const auto edit = m_history.takeUndo();
    if (!edit) return std::nullopt;
    const QScopedValueRollback replaying(m_replaying, true);
    // Puts the removed text back over the inserted text.
    return replace(edit->start, edit->start + int(edit->inserted.size()), edit->removed);
}

std::optional<int> TextBoxContent::redo()
{
    const auto edit = m_history.takeRedo();
    if (!edit) return std::nullopt;
    const QScopedValueRollback replaying(m_replaying, true);
    // Puts the inserted text back over the text it had replaced.
    return replace(edit->start, edit->start + int(edit->removed.size()), edit->inserted);
}

void TextBoxContent::onContentsChange(int position, int removed, int added)
{
    Q_UNUSED(removed);
    Q_UNUSED(added);
    // Own edits have already adjusted the caches in replace or setText.
    if (m_editing)
        return;
    m_history.clear();
    // A change made by the document itself (a drag that moves text away): count again from there.
    invalidateFrom(m_document->findBlock(position).blockNumber());
    // The total and the text are rebuilt the next time they are read.
    m_totalValid = false;
    m_textValid = false;
    m_text.clear();
}

}  // namespace platform
