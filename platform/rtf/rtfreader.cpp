/*
 * Reads RTF bytes into a QTextDocument, either replacing its contents (read) or at a cursor
 * (insert). RtfReader::parse walks the bytes once and splits them into group braces, control
 * words, control symbols and plain bytes. Each plain byte goes to a handler chosen by the current
 * group's destination in m_state. Opening a group pushes m_state onto m_stack and closing it pops
 * it back; groups beyond MaxDepth only bump a counter and share one saved state. While no body
 * text has been seen, the reader records byte offsets of the document's opening and of its font,
 * colour and list tables, so that kept() can later hand back that opening.
 */
#include "platform/rtf/rtfreader.h"

#include "platform/core/codec.h"
#include "platform/core/runtimeerror.h"

#include <QTextDocument>
#include <QTextImageFormat>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

namespace platform::rtf {

namespace {

// Parameters are 16 or 32 bit in RTF; anything longer is damage and saturates.
constexpr int64_t MaxParam = 0x7FFFFFFF;
// Control word names longer than this are cut to this length before lookup, but all their letters
// are still consumed from the input.
constexpr int MaxWordLength = 32;
// Longer font names are damage; they are cut here, after decoding, whatever their encoding.
constexpr qsizetype MaxFontName = 256;
// Paragraph lengths beyond this (22 inches) and more tab stops than this are damage.
constexpr int MaxParagraphTwips = 31680;
// Further \tx words are dropped once a paragraph holds this many stops, though each one still
// resets the pending tab kind.
constexpr qsizetype MaxTabStops = 64;

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The UTF-16 unit of \uN: signed or unsigned 16 bits, anything else is damage.
char16_t unicodeUnit(int64_t param)
{
    if (param < -32768 || param > 65535)
        return 0xFFFD;
    return char16_t(param < 0 ? param + 65536 : param);
}

// Returns -1 for any non-hex byte. Callers use this to drop a malformed \' escape or to ignore
// spaces between picture digits.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

// Undo is off while loading so the old contents and the load are not recorded, and the caller's
// setting is restored afterwards. The kept opening is stored only after the edit block ends, while
// rtf, which the reader points at, is still alive.
void read(const QByteArray &rtf, QTextDocument *doc)
{
    RtfReader::checkHeader(rtf);
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    doc->clear();
    QTextCursor cursor(doc);
    // Inside an edit block the cursor does not lay out its block after every insertion.
    cursor.beginEditBlock();
    // read passes false for mergeFirst and insert passes true. The flag goes only to m_body.
    RtfReader reader(cursor, false);
    reader.parse(rtf, true);
    cursor.endEditBlock();
    reader.kept().store(doc);
    doc->setUndoRedoEnabled(undo);
    doc->setModified(false);
}

// The selection is removed and the RTF inserted inside one edit block, so both are undone
// together. Unlike read, no kept opening is stored.
void insert(const QByteArray &rtf, QTextCursor &cursor)
{
    RtfReader::checkHeader(rtf);
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    RtfReader reader(cursor, true);
    reader.parse(rtf, false);
    cursor.endEditBlock();
}

RtfReader::RtfReader(QTextCursor &cursor, bool mergeFirst)
    : m_cursor(cursor), m_body(cursor, mergeFirst)
{
}

// Skips a UTF-8 byte order mark and leading blanks and returns the offset of "{\rtf". For example,
// BOM, space, "\n", then "{\rtf1" gives 3 + 2 = 5. Any other start throws, so nothing is cleared
// or inserted for data that is not RTF.
qsizetype RtfReader::checkHeader(const QByteArray &rtf)
{
    qsizetype at = rtf.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (at < rtf.size() && (rtf[at] == ' ' || rtf[at] == '\r' || rtf[at] == '\n' || rtf[at] == '\t'))
        ++at;
    if (!QByteArrayView(rtf).sliced(at).startsWith("{\\rtf"))
        throw RuntimeError(err::PathFileAccess,
                           QStringLiteral("Invalid RTF: the data does not begin with {\\rtf"));
    return at;
}

void RtfReader::parse(const QByteArray &rtf, bool wholeDocument)
{
    // m_data holds the caller's array, not a copy. kept() reads it later, so the array must
    // outlive that call.
    m_data = &rtf;
    m_documentStart = checkHeader(rtf);
    const char *p = rtf.constData() + m_documentStart;
    const char *const end = rtf.constData() + rtf.size();
    while (p < end) {
        const char c = *p;
        // Offset of the current token. Group bookkeeping uses it to record where the body and the
        // opening tables begin and end.
        m_tokenStart = p - rtf.constData();
        if (c == '{') {
            // Bytes held after the document's last brace become text only when another group opens
            // after them. Control bytes below 0x20 are dropped.
            if (!m_trailing.isEmpty()) {
                for (const char byte : std::exchange(m_trailing, {})) {
                    if (uchar(byte) >= 0x20)
                        textByte(byte);
                }
            }
            openGroup();
            ++p;
        } else if (c == '}') {
            closeGroup();
            ++p;
            // Set once the outermost group closes. Later bare bytes are held in m_trailing instead
            // of being shown.
            if (m_stack.empty() && m_overflow == 0)
                m_afterDocument = true;  // what follows is read on, so nothing is lost
        } else if (c == '\\') {
            ++p;
            if (p == end)
                break;
            p = isLetter(*p) ? controlWord(p, end) : controlSymbol(p, end);
        } else if (c == '\r' || c == '\n') {
            ++p;
        } else if (m_afterDocument && m_stack.empty()) {
            // Text after the document is read only when another group follows it: what ends a
            // file after its last group is a signature or padding no reader shows.
            m_trailing.append(c);
            ++p;
        } else {
            if (!consumeFallback()) {
                switch (m_state.dest) {
                case Dest::Text:
                case Dest::FieldInstruction: textByte(c); break;
                case Dest::FontTable: fontTableByte(c); break;
                case Dest::ColorTable: colorTableByte(c); break;
                case Dest::Picture: pictureByte(c); break;
                case Dest::NumberText: numberTextByte(c); break;
                case Dest::Skip:
                case Dest::Upr:
                case Dest::ListTable:
                case Dest::ListOverrideTable:
                case Dest::Pn: break;
                }
            }
            ++p;
        }
    }
    // A truncated file leaves groups open: close them so their pictures and names still count.
    // What it opened with is not kept: it may end inside one of them.
    if (m_bodyStart < 0)
        m_data = nullptr;
    // Overflowed groups are closed as well, so m_overflow reaches zero before the final run is
    // flushed.
    while (!m_stack.empty() || m_overflow > 0)
        closeGroup();
    // Flushes the pending run before the last paragraph is taken, so its text is part of that
    // paragraph.
    prepareRun();
    flushRun();
    // Closing the open groups popped the paragraph state. The snapshot taken when the document
    // group closed gives the last paragraph the properties in force there.
    if (m_endAlignment) {
        m_state.alignment = *m_endAlignment;
        m_state.list = m_endList;
        m_state.paragraph = m_endParagraph;
    }
    Paragraph last = takeParagraph();
    // When inserting, the last paragraph takes its own format only if some paragraph ended before
    // it; otherwise it has applyFormat false.
    last.applyFormat = wholeDocument || m_paragraphs > 0;
    // Text of a cell whose table never ended still goes into that table.
    if (const int level = m_endAlignment ? m_endLevel : tableLevel(); level > 0 && !last.empty()) {
        m_tables.addParagraph(level, std::move(last));
        last = takeParagraph();
        last.applyFormat = false;
    }
    addToBody(last);
}

// Reads letters, then an optional signed number, then one delimiting space. For example, "\fs24 x"
// gives name "fs" and param 24, and returns a pointer at "x".
const char *RtfReader::controlWord(const char *p, const char *end)
{
    const char *start = p;
    while (p < end && isLetter(*p))
        ++p;
    const std::string_view name(start, size_t(std::min<ptrdiff_t>(p - start, MaxWordLength)));
    bool negative = false;
    bool hasParam = false;
    int64_t param = 0;
    // A minus counts only before a digit, so in "\b-x" the minus stays for the next token.
    if (p < end && *p == '-' && p + 1 < end && isDigit(p[1])) {
        negative = true;
        ++p;
    }
    while (p < end && isDigit(*p)) {
        hasParam = true;
        // Long digit runs saturate at MaxParam + 1 instead of overflowing. word later clamps this
        // to ±MaxParam.
        param = std::min<int64_t>(param * 10 + (*p - '0'), MaxParam + 1);
        ++p;
    }
    if (negative)
        param = -param;
    // Only one space belongs to the word; a second space is text.
    if (p < end && *p == ' ')
        ++p;

    const KeywordInfo info = keywordInfo(name);
    // \binN skips N raw bytes, limited to what is left of the input; for example, \bin5 with 3
    // bytes left skips 3. Without a parameter it skips nothing. As a whole it uses up one pending
    // fallback character.
    if (info.keyword == Keyword::Bin) {
        // Raw bytes follow: they are picture data or skipped, never parsed.
        m_starPending = false;
        const int64_t n = std::clamp<int64_t>(hasParam ? param : 0, 0, end - p);
        if (m_state.dest == Dest::Picture && m_skipChars == 0)
            m_picture.data.append(p, qsizetype(n));
        consumeFallback();
        return p + n;
    }
    word(info, hasParam, param);
    return p;
}

const char *RtfReader::controlSymbol(const char *p, const char *end)
{
    const char c = *p++;
    switch (c) {
    case '\'': {
        // One hex digit is enough, so "\'4g" yields byte 0x04 and leaves "g". The digits are
        // consumed before the fallback check, so a dropped fallback escape drops them too.
        const int hi = p < end ? hexValue(p[0]) : -1;
        const int lo = p + 1 < end ? hexValue(p[1]) : -1;
        if (hi < 0) {
            consumeFallback();
            return p;  // "\'" without hex digits: dropped
        }
        p += lo < 0 ? 1 : 2;
        const char byte = char(lo < 0 ? hi : hi * 16 + lo);
        if (consumeFallback())
            return p;
        switch (m_state.dest) {
        case Dest::Text:
        case Dest::FieldInstruction: textByte(byte); break;
        case Dest::FontTable: fontTableByte(byte); break;
        case Dest::NumberText: numberTextByte(byte); break;
        default: break;
        }
        return p;
    }
    // Marks the next control word as an optional destination, which word() skips if it does not
    // know it. Any group brace clears the mark.
    case '*':
        m_starPending = true;
        return p;
    // A backslash before a line end is the same as \par.
    case '\r':
    case '\n':
        word(keywordInfo("par"), false, 0);
        return p;
    case '\\':
    case '{':
    case '}':
        if (consumeFallback())
            return p;
        if (m_state.dest == Dest::Text || m_state.dest == Dest::FieldInstruction)
            textByte(c);
        else if (m_state.dest == Dest::FontTable)
            fontTableByte(c);
        else if (m_state.dest == Dest::NumberText)
            numberTextByte(c);
        return p;
    default:
        break;
    }
    // These symbols give text only in body text, not in field instructions or tables.
    if (consumeFallback() || m_state.dest != Dest::Text)
        return p;
    switch (c) {
    case '~': textChars(u"\u00A0"); break;
    case '-': textChars(u"\u00AD"); break;
    case '_': textChars(u"\u2011"); break;
    case '\t': textChars(u"\t"); break;
    default: break;  // \| \: and unknown symbols carry no text
    }
    return p;
}

// Saves the state so closeGroup can restore it. Past MaxDepth, only the state at the first
// overflowing group is kept.
void RtfReader::openGroup()
{
    m_skipChars = 0;
    m_starPending = false;
    if (m_stack.size() >= size_t(MaxDepth)) {
        if (m_overflow++ == 0)
            m_overflowBase = m_state;
        return;
    }
    // The stack holds one entry, so this group lies directly inside the document group. Its start
    // is where an opening table or the body may begin.
    if (m_stack.size() == 1)
        m_childStart = m_tokenStart;
    m_stack.push_back(m_state);
}

// Ends a group. It finishes whatever the group's destination was collecting, records opening
// tables and the body start, and restores the outer state.
void RtfReader::closeGroup()
{
    m_skipChars = 0;
    m_starPending = false;
    if (m_overflow > 0) {
        // Groups beyond the cap share one state: each of them ends back at the cap's state.
        --m_overflow;
        m_state = m_overflowBase;
        m_formatDirty = true;
        return;
    }
    if (m_stack.empty())
        return;  // a stray closing brace
    // A font entry without its closing ';' is still finished when its group ends.
    if (m_state.dest == Dest::FontTable)
        finishFontName();
    const Dest outer = m_stack.back().dest;
    // Nested groups inside a number text keep collecting it; only leaving the outermost one
    // finishes it.
    if (m_state.dest == Dest::NumberText && outer != Dest::NumberText)
        finishNumberText();
    // The document's own group ends: its last paragraph keeps the properties in force here,
    // even without a closing \par.
    if (m_stack.size() == 1 && m_state.dest == Dest::Text) {
        m_endAlignment = m_state.alignment;
        m_endLevel = tableLevel();
        m_endList = m_state.list;
        m_endParagraph = m_state.paragraph;
    }
    // Opening bookkeeping runs only while no body start has been set and the source data is still
    // held.
    if (m_bodyStart < 0 && m_data) {
        if (m_stack.size() == 1) {
            // The document ends before any text: all of it is its opening.
            setBodyStart(m_bodyCandidate >= 0 ? m_bodyCandidate : m_tokenStart);
        } else if (m_stack.size() == 2 && m_state.dest != Dest::Text) {
            // Offset one past the closing brace, so the table's byte range includes both braces.
            const qsizetype groupEnd = m_tokenStart + 1;
            switch (m_state.dest) {
            case Dest::FontTable:
                m_openingTables.push_back({m_childStart, groupEnd, KeptRtf::Piece::FontTable});
                break;
            case Dest::ColorTable:
                m_openingTables.push_back({m_childStart, groupEnd, KeptRtf::Piece::ColorTable});
                break;
            case Dest::ListTable:
            case Dest::ListOverrideTable:
                m_openingTables.push_back({m_childStart, groupEnd, KeptRtf::Piece::ListTables});
                break;
            default: break;
            }
            // A \pard before a header or another destination begins no text.
            m_bodyCandidate = -1;
        }
    }
    // Tested before the pop, which replaces m_state.dest with the outer group's.
    const bool pnEnds = m_state.dest == Dest::Pn && outer != Dest::Pn;
    m_state = m_stack.back();
    m_stack.pop_back();
    // The numbering a \pn group describes is the paragraph's, as if given outside the group.
    if (pnEnds)
        m_state.list.pn = m_pn;
    // m_pictureDepth is the stack size inside the \pict group, so the picture finishes as soon as
    // that group has closed, whatever it nested.
    if (m_pictureDepth > 0 && m_stack.size() < m_pictureDepth) {
        finishPicture();
        m_pictureDepth = 0;
    }
    m_formatDirty = true;
}

bool RtfReader::consumeFallback()
{
    if (m_skipChars <= 0)
        return false;
    --m_skipChars;
    return true;
}

void RtfReader::word(const KeywordInfo &info, bool hasParam, int64_t param)
{
    const bool star = m_starPending;
    m_starPending = false;
    if (m_state.dest == Dest::Skip)
        return;
    if (consumeFallback())
        return;
    if (destinationWord(info.keyword))
        return;
    if (star) {
        // An optional destination we do not know: its whole group is ignored.
        m_state.dest = Dest::Skip;
        return;
    }
    // Saturated parameters land here; for example, 99999999999 becomes 0x7FFFFFFF and fits in an
    // int.
    const int value = int(std::clamp<int64_t>(param, -MaxParam, MaxParam));
    switch (m_state.dest) {
    case Dest::Skip:
    case Dest::Upr:
        return;
    case Dest::ListTable:
    case Dest::ListOverrideTable:
        listTableWord(info.keyword, value);
        return;
    case Dest::FontTable:
        fontTableWord(info.keyword, param);
        return;
    case Dest::ColorTable:
        if (info.keyword == Keyword::Red)
            m_red = std::clamp(value, 0, 255), m_colorGiven = true;
        else if (info.keyword == Keyword::Green)
            m_green = std::clamp(value, 0, 255), m_colorGiven = true;
        else if (info.keyword == Keyword::Blue)
            m_blue = std::clamp(value, 0, 255), m_colorGiven = true;
        return;
    case Dest::Picture:
        pictureWord(info.keyword, value);
        return;
    case Dest::Pn:
        pnWord(info.keyword, hasParam, value);
        return;
    case Dest::NumberText:
        if (info.keyword == Keyword::U) {
            const char16_t unit = unicodeUnit(param);
            numberTextChars(QStringView(&unit, 1));
            m_skipChars = m_state.uc;
        } else if (info.keyword == Keyword::Character) {
            numberTextChars(QStringView(&info.ch, 1));
        }
        return;
    case Dest::FieldInstruction:
        if (info.keyword == Keyword::U || info.keyword == Keyword::Character)
            break;  // characters of the instruction
        return;
    case Dest::Text:
        break;
    }
    // Only words at the document's top level, before any body text, can mark where the body
    // begins.
    if (m_bodyStart < 0 && m_stack.size() == 1)
        openingWord(info.keyword);

    switch (info.keyword) {
    // Other values, such as \ansicpg0, keep the previous code page.
    case Keyword::AnsiCpg:
        if (param > 0 && param < 100000)
            m_ansiCodepage = value;
        break;
    case Keyword::Mac: m_ansiCodepage = 10000; break;
    case Keyword::Pc: m_ansiCodepage = 437; break;
    case Keyword::Pca: m_ansiCodepage = 850; break;
    case Keyword::Deff:
        m_defaultFont = value;
        if (m_state.font < 0)
            m_state.font = value;
        m_formatDirty = true;
        break;
    // Beyond 16 the count of fallback characters is taken as damage and capped.
    case Keyword::Uc: m_state.uc = std::clamp(value, 0, 16); break;
    case Keyword::U: {
        const char16_t unit = unicodeUnit(param);
        textChars(QStringView(&unit, 1));
        // The next uc characters or symbols are the ANSI fallback for this one and are dropped by
        // consumeFallback.
        m_skipChars = m_state.uc;
        break;
    }
    case Keyword::Par: endParagraph(false); break;
    case Keyword::Page: endParagraph(true); break;
    case Keyword::Character: textChars(QStringView(&info.ch, 1)); break;
    case Keyword::FootnoteMark:
        // Footnotes are not kept, but where one stood shows its number, as in the word processors.
        textChars(QString::number(++m_footnotes));
        break;
    // Resets paragraph, list and table membership but not character formatting.
    case Keyword::Pard:
        m_state.inTable = false;
        m_state.itap = 0;
        m_state.list = ListRef();
        m_state.alignment = Qt::AlignLeft;
        m_state.paragraph = ParagraphProps();
        break;
    case Keyword::Ql: m_state.alignment = Qt::AlignLeft; break;
    case Keyword::Qr: m_state.alignment = Qt::AlignRight; break;
    case Keyword::Qc: m_state.alignment = Qt::AlignHCenter; break;
    case Keyword::Qj: m_state.alignment = Qt::AlignJustify; break;
    default:
        if (characterWord(info.keyword, hasParam, value))
            m_formatDirty = true;
        else if (!paragraphWord(info.keyword, hasParam, value))
            tableWord(info.keyword, hasParam, value);
        break;
    }
}

// The first \pard or \trowd at top level is where the body may begin. A later \sectd drops that
// guess, because page setup after it belongs to the opening.
void RtfReader::openingWord(Keyword keyword)
{
    if ((keyword == Keyword::Pard || keyword == Keyword::Trowd) && m_bodyCandidate < 0)
        m_bodyCandidate = m_tokenStart;
    else if (keyword == Keyword::Sectd)
        m_bodyCandidate = -1;  // the page setup that follows belongs to the opening
}

// Sets the body start once. It uses the candidate if there is one, else the enclosing child group
// when nested, else the current token.
void RtfReader::noteBody()
{
    if (m_bodyStart >= 0 || m_stack.empty())
        return;
    setBodyStart(m_bodyCandidate >= 0 ? m_bodyCandidate : m_stack.size() > 1 ? m_childStart : m_tokenStart);
}

// Fonts and colours known at this moment are copied; tables defined later in the text do not
// change them.
void RtfReader::setBodyStart(qsizetype at)
{
    m_bodyStart = at;
    // Tables given later, in the text, are not the opening's: its RTF means these.
    m_openingFonts = m_fonts;
    m_openingColors = m_colors;
}

// Splits the bytes between the document's opening brace and the body start into raw pieces and
// table markers. It also collects the font entries, font names and colours those markers stand
// for.
KeptRtf RtfReader::kept() const
{
    KeptRtf kept;
    if (!m_data || m_bodyStart < 0)
        return kept;
    const qsizetype bodyStart = std::min(m_bodyStart, m_data->size());
    // Starts just after the document's opening brace.
    qsizetype at = m_documentStart + 1;
    auto raw = [&](qsizetype to) {
        // Line ends after a table are the writer's, written again with the table.
        if (!kept.opening.empty()) {
            while (at < to && ((*m_data)[at] == '\r' || (*m_data)[at] == '\n'))
                ++at;
        }
        if (to > at)
            kept.opening.push_back({KeptRtf::Piece::Raw, m_data->mid(at, to - at)});
    };
    for (const OpeningTable &t : m_openingTables) {
        // Tables that overlap an earlier one or reach into the body are left inside the raw bytes.
        if (t.start < at || t.end > bodyStart)
            continue;
        raw(t.start);
        at = t.end;
        // A table given twice is written once, where it first stood.
        if (!kept.has(t.piece))
            kept.opening.push_back({t.piece, {}});
        if (t.piece == KeptRtf::Piece::FontTable) {
            // The braces are stripped and what follows \fonttbl is appended, so entries of several
            // font tables add up.
            QByteArray inside = m_data->mid(t.start + 1, t.end - t.start - 2);
            const qsizetype word = inside.indexOf("\\fonttbl");
            kept.fontEntries += word < 0 ? QByteArray() : inside.mid(word + qsizetype(std::strlen("\\fonttbl")));
        }
    }
    raw(bodyStart);
    // The numbers the kept RTF uses mean something only where its tables are written back.
    if (kept.has(KeptRtf::Piece::FontTable)) {
        // Sorted by number, so fonts come out in a fixed order.
        QList<int> numbers = m_openingFonts.keys();
        std::sort(numbers.begin(), numbers.end());
        for (const int number : numbers) {
            if (const QString &name = m_openingFonts.value(number).name; !name.isEmpty())
                kept.fonts.append({number, name});
        }
    }
    if (kept.has(KeptRtf::Piece::ColorTable))
        kept.colors = m_openingColors;
    return kept;
}

// Lengths are clamped to ±MaxParagraphTwips; for example, \li-40000 becomes -31680. Spacing before
// and after is never negative.
bool RtfReader::paragraphWord(Keyword keyword, bool hasParam, int value)
{
    // Beyond a page's width any length is damage.
    const int twips = std::clamp(hasParam ? value : 0, -MaxParagraphTwips, MaxParagraphTwips);
    ParagraphProps &p = m_state.paragraph;
    switch (keyword) {
    case Keyword::Sb: p.spaceBefore = std::max(0, twips); return true;
    case Keyword::Sa: p.spaceAfter = std::max(0, twips); return true;
    case Keyword::Sl: p.lineSpacing = twips; return true;
    // \slmult and \slmult1 mean the value of \sl is a multiple; \slmult0 means it is not.
    case Keyword::SlMult: p.lineMultiple = !hasParam || value != 0; return true;
    case Keyword::Li: p.leftIndent = twips; return true;
    case Keyword::Ri: p.rightIndent = twips; return true;
    case Keyword::Fi: p.firstIndent = twips; return true;
    case Keyword::Tqr: p.nextTab = QTextOption::RightTab; return true;
    case Keyword::Tqc: p.nextTab = QTextOption::CenterTab; return true;
    case Keyword::Tqdec: p.nextTab = QTextOption::DelimiterTab; return true;
    // \tx uses the kind named by the \tqr, \tqc or \tqdec before it, then resets to a left tab.
    // Decimal tabs align on '.'.
    case Keyword::Tx:
        if (p.tabs.size() < MaxTabStops) {
            p.tabs.append(QTextOption::Tab(double(std::max(0, twips)) / TwipsPerPixel, p.nextTab,
                                           p.nextTab == QTextOption::DelimiterTab ? QChar(u'.') : QChar()));
        }
        p.nextTab = QTextOption::LeftTab;
        return true;
    default: return false;
    }
}

// Only the properties that were given are set, so the rest of the format keeps its values.
void RtfReader::applyParagraphProps(Paragraph &paragraph) const
{
    const ParagraphProps &p = m_state.paragraph;
    QTextBlockFormat &f = paragraph.format;
    auto pixels = [](int twips) { return double(twips) / TwipsPerPixel; };
    if (p.spaceBefore)
        f.setTopMargin(pixels(*p.spaceBefore));
    if (p.spaceAfter)
        f.setBottomMargin(pixels(*p.spaceAfter));
    if (p.rightIndent)
        f.setRightMargin(pixels(*p.rightIndent));
    // A list item's indent is its list's.
    if (paragraph.listKey == 0) {
        if (p.leftIndent)
            f.setLeftMargin(pixels(*p.leftIndent));
        if (p.firstIndent)
            f.setTextIndent(pixels(*p.firstIndent));
    }
    // With \slmult the height is a percentage: twice SingleLineTwips gives 200. Without it, a
    // positive \sl is a minimum height and a negative one an exact height.
    if (p.lineSpacing > 0 && p.lineMultiple)
        f.setLineHeight(p.lineSpacing * 100.0 / SingleLineTwips, QTextBlockFormat::ProportionalHeight);
    else if (p.lineSpacing > 0)
        f.setLineHeight(pixels(p.lineSpacing), QTextBlockFormat::MinimumHeight);
    else if (p.lineSpacing < 0)
        f.setLineHeight(pixels(-p.lineSpacing), QTextBlockFormat::FixedHeight);
    if (!p.tabs.isEmpty())
        f.setTabPositions(p.tabs);
}

// Each \f starts a font entry; it finishes the previous name and creates the entry even if no name
// follows.
void RtfReader::fontTableWord(Keyword keyword, int64_t param)
{
    const int value = int(std::clamp<int64_t>(param, -MaxParam, MaxParam));
    if (keyword == Keyword::F) {
        finishFontName();
        m_fontBeingDefined = value;
        m_fonts[value];
    } else if (m_fontBeingDefined < 0) {
        return;
    } else if (keyword == Keyword::FCharset) {
        m_fonts[m_fontBeingDefined].codepage = charsetCodepage(param);
        m_fonts[m_fontBeingDefined].charsetGiven = true;
    } else if (keyword == Keyword::Cpg && param > 0 && param < 100000) {
        m_fonts[m_fontBeingDefined].codepage = value;
    } else if (keyword == Keyword::U && m_fontName.size() < 4 * MaxFontName) {
        decodeFontNameBytes();
        m_fontName += QChar(unicodeUnit(param));
        m_skipChars = m_state.uc;
    }
}

// Only the picture's kind, size and scale are recorded. Its bytes come from pictureByte and \bin.
void RtfReader::pictureWord(Keyword keyword, int value)
{
    switch (keyword) {
    case Keyword::PngBlip: m_picture.kind = PictKind::Png; break;
    case Keyword::JpegBlip: m_picture.kind = PictKind::Jpeg; break;
    case Keyword::DiBitmap: m_picture.kind = PictKind::Dib; break;
    case Keyword::Metafile: m_picture.kind = PictKind::Metafile; break;
    case Keyword::PicW: m_picture.width = value; break;
    case Keyword::PicH: m_picture.height = value; break;
    case Keyword::PicWGoal: m_picture.goalWidth = value; break;
    case Keyword::PicHGoal: m_picture.goalHeight = value; break;
    case Keyword::PicScaleX: m_picture.scaleX = value; break;
    case Keyword::PicScaleY: m_picture.scaleY = value; break;
    default: break;
    }
}

// Returns true when the keyword was taken as a destination or group marker. The destination is set
// on the current group's state, so closing the group restores the outer one.
bool RtfReader::destinationWord(Keyword keyword)
{
    switch (keyword) {
    case Keyword::FontTable:
        m_state.dest = Dest::FontTable;
        m_fontBeingDefined = -1;
        m_fontNameBytes.clear();
        m_fontName.clear();
        return true;
    case Keyword::ColorTable:
        m_state.dest = Dest::ColorTable;
        // A second colour table replaces the first.
        m_colors.clear();
        m_colorGiven = false;
        m_red = m_green = m_blue = 0;
        return true;
    case Keyword::Pict:
        // Pictures inside pictures or outside the text are not shown.
        if (m_state.dest != Dest::Text || m_pictureDepth != 0) {
            m_state.dest = Dest::Skip;
        } else {
            prepareRun();
            flushRun();
            m_state.dest = Dest::Picture;
            m_picture = PictureData();
            m_pendingNibble = -1;
            m_pictureDepth = m_stack.size();
        }
        return true;
    case Keyword::Upr:
        m_state.uprParent = m_state.dest;
        m_state.dest = Dest::Upr;
        return true;
    case Keyword::Ud:
        // The Unicode half of an \upr pair replaces its ANSI half.
        if (m_state.dest == Dest::Upr)
            m_state.dest = m_state.uprParent;
        return true;
    case Keyword::ShownDestination:
        return true;
    case Keyword::Field:
    case Keyword::FldInst:
    case Keyword::FldRslt:
        return fieldWord(keyword);
    case Keyword::NestTableProps:
        m_state.tableProps = true;
        return true;
    case Keyword::ListText:
        m_state.listText = true;
        m_formatDirty = true;
        return true;
    case Keyword::ListTable:
        // List tables inside anything but text are skipped.
        m_state.dest = m_state.dest == Dest::Text ? Dest::ListTable : Dest::Skip;
        m_listLevels.clear();
        return true;
    case Keyword::ListOverrideTable:
        m_state.dest = m_state.dest == Dest::Text ? Dest::ListOverrideTable : Dest::Skip;
        return true;
    case Keyword::Pn:
        m_state.dest = m_state.dest == Dest::Text ? Dest::Pn : Dest::Skip;
        m_pn = PnNumbering();
        m_pn.kind = PnNumbering::Kind::Body;  // when no level is named
        return true;
    case Keyword::LevelText:
    case Keyword::PnTextBefore:
    case Keyword::PnTextAfter: {
        // \leveltext counts only inside a list table, and \pntxtb or \pntxta only inside \pn.
        const Dest outer = keyword == Keyword::LevelText ? Dest::ListTable : Dest::Pn;
        if (m_state.dest != outer) {
            m_state.dest = Dest::Skip;
            return true;
        }
        m_state.dest = Dest::NumberText;
        m_numberTextOf = keyword == Keyword::LevelText   ? NumberTextOf::Level
                         : keyword == Keyword::PnTextBefore ? NumberTextOf::PnBefore
                                                            : NumberTextOf::PnAfter;
        m_numberBytes.clear();
        m_numberText.clear();
        return true;
    }
    case Keyword::SkippedDestination:
        m_state.dest = Dest::Skip;
        return true;
    default:
        return false;
    }
}

bool RtfReader::characterWord(Keyword keyword, bool hasParam, int value)
{
    const bool on = !hasParam || value != 0;
    switch (keyword) {
    // Resets character formatting to defaults. Destination, table, list and paragraph fields are
    // kept, and the font becomes \deff's.
    case Keyword::Plain: {
        State plain;
        plain.alignment = m_state.alignment;
        plain.uc = m_state.uc;
        plain.dest = m_state.dest;
        plain.uprParent = m_state.uprParent;
        plain.inTable = m_state.inTable;
        plain.itap = m_state.itap;
        plain.tableProps = m_state.tableProps;
        plain.anchor = m_state.anchor;
        plain.list = m_state.list;
        plain.listText = m_state.listText;
        plain.paragraph = m_state.paragraph;
        plain.font = m_defaultFont;
        m_state = plain;
        return true;
    }
    case Keyword::F:
        m_state.font = value;
        if (m_state.slot != Slot::None)
            m_state.slotFont[int(m_state.slot) - 1] = value;
        return true;
    case Keyword::Af:
        if (m_state.slot != Slot::None)
            m_state.slotFont[int(m_state.slot) - 1] = value;
        return true;
    case Keyword::Loch: m_state.slot = Slot::Low; return true;
    case Keyword::Hich: m_state.slot = Slot::High; return true;
    case Keyword::Dbch: m_state.slot = Slot::DoubleByte; return true;
    // Sizes that are not positive are ignored; larger ones are capped at 3276 half-points.
    case Keyword::Fs:
        if (value > 0)
            m_state.halfPoints = std::min(value, 3276);
        return true;
    case Keyword::B: m_state.bold = on; return true;
    case Keyword::I: m_state.italic = on; return true;
    case Keyword::Ul: m_state.underline = on; return true;
    case Keyword::UlNone: m_state.underline = false; return true;
    case Keyword::Strike: m_state.strike = on; return true;
    case Keyword::Cf: m_state.foreground = value; return true;
    case Keyword::Cb: m_state.background = value; return true;
    default: return false;
    }
}

// Each ';' ends a font entry; name bytes beyond four times MaxFontName are dropped.
void RtfReader::fontTableByte(char byte)
{
    if (byte == ';')
        finishFontName();
    else if (m_fontBeingDefined >= 0 && m_fontNameBytes.size() < 4 * MaxFontName)
        m_fontNameBytes.append(byte);
}

// Uses the font's code page, from \fcharset or \cpg, and falls back to the document's ANSI code
// page.
void RtfReader::decodeFontNameBytes()
{
    if (m_fontBeingDefined < 0 || m_fontNameBytes.isEmpty())
        return;
    const Font &font = m_fonts[m_fontBeingDefined];
    m_fontName += m_decoder.decode(font.codepage ? font.codepage : m_ansiCodepage, m_fontNameBytes);
    m_fontNameBytes.clear();
}

void RtfReader::finishFontName()
{
    decodeFontNameBytes();
    // Control characters are damage in a font name; a name without them is still usable.
    m_fontName.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
    // A blank name leaves any earlier name of that font in place.
    if (m_fontBeingDefined >= 0 && !m_fontName.trimmed().isEmpty())
        m_fonts[m_fontBeingDefined].name = m_fontName.left(MaxFontName).trimmed();
    m_fontName.clear();
    m_fontNameBytes.clear();
}

// Each ';' adds one colour. An entry with no \red, \green or \blue gives an invalid QColor, so
// ";\red255;" yields an invalid colour, then red.
void RtfReader::colorTableByte(char byte)
{
    if (byte != ';')
        return;
    m_colors.append(m_colorGiven ? QColor(m_red, m_green, m_blue) : QColor());
    m_colorGiven = false;
    m_red = m_green = m_blue = 0;
}

// Hex digits are paired into bytes, ignoring anything else. For example, "8 9" gives 0x89; a final
// unpaired digit is left pending.
void RtfReader::pictureByte(char byte)
{
    const int v = hexValue(byte);
    if (v < 0)
        return;
    if (m_pendingNibble < 0) {
        m_pendingNibble = v;
    } else {
        m_picture.data.append(char(m_pendingNibble * 16 + v));
        m_pendingNibble = -1;
    }
}

}  // namespace platform::rtf
