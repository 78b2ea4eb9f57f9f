// The reader's text side: runs, paragraphs, tables, fields and the code page of each byte.

#include "platform/rtf/rtffield.h"
#include "platform/rtf/rtfreader.h"

#include <QTextImageFormat>

#include <algorithm>
#include <utility>

namespace platform::rtf {

namespace {

// A field instruction longer than this is damage; the rest is dropped.
constexpr qsizetype MaxInstruction = 8192;
// A cell border named without a width, in twips.
constexpr int DefaultBorderWidth = 15;
// Widths of \brdrw are clamped to at most this many twips; the writer clamps to the same bound, so
// a width it writes reads back unchanged.
constexpr int MaxBorderWidth = 255;
// Longer numbers and bullets are damage; the rest is dropped.
constexpr qsizetype MaxNumberText = 256;

}  // namespace

// Takes one byte of text. Inside a field instruction each byte becomes the character of the same
// value, up to MaxInstruction, for hyperlinkTarget to parse at \fldrslt. Other bytes wait in
// m_bytes until a change of code page, format, a tab or a flush decodes them all at once, so that
// a two-byte character split across calls still decodes as one.
void RtfReader::textByte(char byte)
{
    if (m_state.dest == Dest::FieldInstruction) {
        if (m_fieldInstruction.size() < MaxInstruction)
            m_fieldInstruction += QChar(uchar(byte));
        return;
    }
    // Text at the outermost level after the document's group has closed clears the alignment
    // remembered at that close.
    if (m_afterDocument && m_stack.empty())
        m_endAlignment.reset();
    // The run is settled first: a changed format flushes the previous run, which decodes its
    // pending bytes with the old code page before m_bytesCodepage changes below.
    prepareRun();
    const int cp = codepage();
    if (cp != m_bytesCodepage) {
        decodeBytes();
        m_bytesCodepage = cp;
    }
    // Pending bytes are decoded first, so the tab keeps its place after them; it goes straight
    // into m_text, where no code page can change it.
    if (byte == '\t') {  // a literal tab is a tab
        decodeBytes();
        m_text += u'\t';
        return;
    }
    m_bytes.append(byte);
}

// Takes characters that are already decoded. Pending bytes are decoded before them to keep the
// order. Outside a field instruction, only the text destination takes them; any other destination
// drops them.
void RtfReader::textChars(QStringView s)
{
    if (m_state.dest == Dest::FieldInstruction) {
        if (m_fieldInstruction.size() < MaxInstruction)
            m_fieldInstruction += s;
        return;
    }
    if (m_state.dest != Dest::Text)
        return;
    if (m_afterDocument && m_stack.empty())
        m_endAlignment.reset();
    prepareRun();
    decodeBytes();
    m_text += s;
}

// The code page of the current text's bytes. The font of the active slot wins when it is set: with
// font 3, \hich and a \hich font of 5, font 5 is looked up (High is 2, so slotFont[1]). A font
// missing from the table, or one with no code page of its own, falls back to the document's ANSI
// code page.
int RtfReader::codepage() const
{
    int font = m_state.font;
    if (m_state.slot != Slot::None && m_state.slotFont[int(m_state.slot) - 1] >= 0)
        font = m_state.slotFont[int(m_state.slot) - 1];
    const auto it = m_fonts.constFind(font);
    if (it == m_fonts.constEnd())
        return m_ansiCodepage;
    if (it->codepage != CpDocument)
        return it->codepage;
    // A font of the ANSI or symbol set is single-byte even in a double-byte document: its
    // bytes never start a two-byte character.
    if (it->charsetGiven && isDoubleByte(m_ansiCodepage))
        return CpWestern;
    return m_ansiCodepage;
}

// Builds the run format from the group state alone. A colour index of 0 or one past the table
// gives an invalid colour, so no foreground or background is set and the document's default
// applies. 24 half-points give 12 points. Text of \listtext or \pntext is marked with
// ListMarkerProperty so resolveList can later drop or keep it.
QTextCharFormat RtfReader::charFormat() const
{
    QTextCharFormat format;
    const auto font = m_fonts.constFind(m_state.font);
    if (font != m_fonts.constEnd() && !font->name.isEmpty())
        format.setFontFamilies({font->name});
    format.setFontPointSize(m_state.halfPoints / 2.0);
    format.setFontWeight(m_state.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(m_state.italic);
    format.setFontUnderline(m_state.underline);
    format.setFontStrikeOut(m_state.strike);
    auto color = [this](int index) {
        return index > 0 && index < m_colors.size() ? m_colors.at(index) : QColor();
    };
    if (const QColor fg = color(m_state.foreground); fg.isValid())
        format.setForeground(fg);
    if (const QColor bg = color(m_state.background); bg.isValid())
        format.setBackground(bg);
    if (!m_state.anchor.isEmpty()) {
        format.setAnchor(true);
        format.setAnchorHref(m_state.anchor);
    }
    if (m_state.listText)
        format.setProperty(ListMarkerProperty, true);
    return format;
}

// The format is rebuilt only after a control word has marked it dirty, and a run ends only if the
// new format really differs: "\b x\b0\b y" stays one run. noteBody is told of every piece of text
// before this check.
void RtfReader::prepareRun()
{
    noteBody();
    if (!m_formatDirty)
        return;
    m_formatDirty = false;
    QTextCharFormat format = charFormat();
    if (format != m_runFormat) {
        flushRun();
        m_runFormat = format;
    }
}

// Decodes with m_bytesCodepage, the code page the bytes were gathered under, not the current one.
void RtfReader::decodeBytes()
{
    if (m_bytes.isEmpty())
        return;
    m_text += m_decoder.decode(m_bytesCodepage, m_bytes);
    m_bytes.clear();
}

// Moves the pending text into the paragraph's last run, or into a new run when the format differs.
void RtfReader::flushRun()
{
    decodeBytes();
    if (m_text.isEmpty())
        return;
    // Unpaired surrogates from broken \u pairs would corrupt the text, and characters the
    // document takes for block or object marks would invent structure.
    for (qsizetype i = 0; i < m_text.size(); ++i) {
        const char16_t c = m_text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < m_text.size() && m_text.at(i + 1).isLowSurrogate())
            ++i;
        else if (QChar::isSurrogate(c) || c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator
                 || c == QChar::ObjectReplacementCharacter || c == 0xFDD0 || c == 0xFDD1)
            m_text[i] = QChar::ReplacementCharacter;
    }
    std::vector<Run> &runs = m_paragraph.runs;
    // Image runs are never extended: each holds one object character with its own image format,
    // and text after it needs a run of its own.
    if (!runs.empty() && !runs.back().format.isImageFormat() && runs.back().format == m_runFormat)
        runs.back().text += m_text;
    else
        runs.push_back({m_text, m_runFormat});
    m_text.clear();
}

// Moves the finished paragraph out and leaves an empty one. Its block format is rebuilt from the
// state at the end of the paragraph, so an alignment given anywhere before \par applies to the
// whole paragraph.
Paragraph RtfReader::takeParagraph()
{
    Paragraph paragraph = std::move(m_paragraph);
    m_paragraph = Paragraph();
    paragraph.format = QTextBlockFormat();
    paragraph.format.setAlignment(m_state.alignment);
    // Set by an earlier \page in endParagraph, so the break goes before this paragraph, the one
    // after the \page.
    if (m_nextPageBreak) {
        paragraph.format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        m_nextPageBreak = false;
    }
    // The end format is the last run's, without the marker property, so the block's own format is
    // never taken for a list number.
    paragraph.endFormat = m_runFormat;
    paragraph.endFormat.clearProperty(ListMarkerProperty);
    resolveList(paragraph);
    applyParagraphProps(paragraph);
    return paragraph;
}

// Runs from \listtext or \pntext are dropped when the list numbers its items itself, and kept as
// plain text, without the marker, when the item's marker is text. The paragraph then carries the
// list's key and format for the content writer.
void RtfReader::resolveList(Paragraph &paragraph)
{
    const ListNumbering::Item item = m_numbering.item(m_state.list);
    std::vector<Run> kept;
    for (Run &run : paragraph.runs) {
        if (!run.format.hasProperty(ListMarkerProperty)) {
            kept.push_back(std::move(run));
        } else if (item.markerIsText) {
            run.format.clearProperty(ListMarkerProperty);
            kept.push_back(std::move(run));
        }
    }
    paragraph.runs = std::move(kept);
    paragraph.listKey = item.key;
    paragraph.listFormat = item.format;
}

// Inside \listtable, \listlevel words gather the levels of the current \list, and its \listid,
// which comes after the levels, registers them. Levels beyond MaxLevel + 1 get no entry of their
// own. Outside, in \listoverridetable, each \ls is tied to the \listid given before it in the same
// \listoverride; the writer writes them in that order.
void RtfReader::listTableWord(Keyword keyword, int value)
{
    if (m_state.dest == Dest::ListTable) {
        switch (keyword) {
        case Keyword::List: m_listLevels.clear(); break;
        case Keyword::ListLevel:
            // Size at most MaxLevel before adding: at most MaxLevel + 1 levels per list.
            if (m_listLevels.size() <= size_t(ListNumbering::MaxLevel))
                m_listLevels.emplace_back();
            break;
        case Keyword::LevelNfc:
            if (!m_listLevels.empty())
                m_listLevels.back().numberFormat = value;
            break;
        case Keyword::LevelStartAt:
            // Start numbers are clamped to 0..32767, as \pnstart is below.
            if (!m_listLevels.empty())
                m_listLevels.back().start = std::clamp(value, 0, 32767);
            break;
        case Keyword::LevelNoRestart:
            if (!m_listLevels.empty())
                m_listLevels.back().noRestart = true;
            break;
        case Keyword::ListId: m_numbering.addList(value, m_listLevels); break;
        default: break;
        }
        return;
    }
    switch (keyword) {
    case Keyword::ListOverride: m_overrideListId = 0; break;
    case Keyword::ListId: m_overrideListId = value; break;
    case Keyword::Ls: m_numbering.addOverride(value, m_overrideListId); break;
    default: break;
    }
}

void RtfReader::pnWord(Keyword keyword, bool hasParam, int value)
{
    using Kind = PnNumbering::Kind;
    switch (keyword) {
    case Keyword::PnLevelBullet: m_pn.kind = Kind::Bullet; break;
    case Keyword::PnLevelBody: m_pn.kind = Kind::Body; break;
    case Keyword::PnLevelContinue: m_pn.kind = Kind::Continue; break;
    case Keyword::PnLevelOutline:
        // \pnlvlout counts only with a parameter.
        if (hasParam)
            m_pn.kind = Kind::Outline;
        break;
    // As \levelnfc numbers them
    case Keyword::PnArabic: m_pn.numberFormat = 0; break;
    case Keyword::PnUpperRoman: m_pn.numberFormat = 1; break;
    case Keyword::PnLowerRoman: m_pn.numberFormat = 2; break;
    case Keyword::PnUpperLetter: m_pn.numberFormat = 3; break;
    case Keyword::PnLowerLetter: m_pn.numberFormat = 4; break;
    case Keyword::PnOtherFormat: m_pn.numberFormat = -1; break;
    case Keyword::PnStart: m_pn.start = std::clamp(value, 0, 32767); break;
    default: break;
    }
}

// Takes one byte of \leveltext, \pntxtb or \pntxta. In "\leveltext\'02\'00." the first byte of a
// level's text is its length and \'00 is the place of the level's number: both go in as characters
// of their own value. The '.' waits as a byte and is decoded with the ANSI code page. Bytes past
// MaxNumberText are dropped.
void RtfReader::numberTextByte(char byte)
{
    // The length of a level's text and the places of its numbers are codes, not characters.
    const bool code = uchar(byte) < 0x20
                      || (m_numberTextOf == NumberTextOf::Level && m_numberText.isEmpty() && m_numberBytes.isEmpty());
    if (code) {
        numberTextChars(QString(QChar(uchar(byte))));
    } else if (m_numberBytes.size() < MaxNumberText) {
        m_numberBytes.append(byte);
    }
}

// Decodes any waiting bytes before appending, so codes and text keep their order.
void RtfReader::numberTextChars(QStringView s)
{
    if (!m_numberBytes.isEmpty())
        m_numberText += m_decoder.decode(m_ansiCodepage, std::exchange(m_numberBytes, {}));
    if (m_numberText.size() < MaxNumberText)
        m_numberText += s;
}

// Called at the end of a number-text group: empty input flushes the waiting bytes, and the text
// goes to the owner that m_numberTextOf names. A level text with no level read yet is dropped.
void RtfReader::finishNumberText()
{
    numberTextChars({});
    QString text = std::exchange(m_numberText, {}).left(MaxNumberText);
    switch (m_numberTextOf) {
    case NumberTextOf::Level:
        if (!m_listLevels.empty())
            m_listLevels.back().text = std::move(text);
        break;
    case NumberTextOf::PnBefore: m_pn.before = std::move(text); break;
    case NumberTextOf::PnAfter: m_pn.after = std::move(text); break;
    }
}

// A paragraph outside any table first closes every open table, so the table comes before it in the
// body. closeAll gives null when no table has a row.
void RtfReader::addToBody(const Paragraph &paragraph)
{
    if (const std::unique_ptr<Table> table = m_tables.closeAll())
        m_body.addTable(*table);
    m_body.addParagraph(paragraph);
}

// \itap gives the level directly: \itap2 is level 2. \intbl alone is level 1, and neither is 0,
// body text.
int RtfReader::tableLevel() const
{
    if (m_state.itap > 0)
        return m_state.itap;
    return m_state.inTable ? 1 : 0;
}

// Row properties in \nesttableprops are those of the nested row that \nestrow ends; all others
// are the outermost table's.
int RtfReader::rowDefLevel() const
{
    // At least 2, so that row properties in \nesttableprops without an \itap still go to a nested
    // level and not to the outer row.
    return m_state.tableProps ? std::max(2, tableLevel()) : 1;
}

// Ends a paragraph at \par, or at \page when pageBreak is set. Nothing happens outside the text
// destination. The paragraph goes to the cell of its table level, or to the body. A page break is
// only noted here: takeParagraph applies it to the next paragraph.
void RtfReader::endParagraph(bool pageBreak)
{
    if (m_state.dest != Dest::Text)
        return;
    prepareRun();
    flushRun();
    Paragraph paragraph = takeParagraph();
    ++m_paragraphs;
    if (const int level = tableLevel(); level > 0)
        m_tables.addParagraph(level, std::move(paragraph));
    else
        addToBody(paragraph);
    if (pageBreak)
        m_nextPageBreak = true;
}

// Unlike endParagraph there is no destination check, and an empty paragraph still ends a cell, so
// empty cells keep their place in the row.
void RtfReader::endCell(int level)
{
    prepareRun();
    flushRun();
    ++m_paragraphs;
    m_tables.endCell(level, takeParagraph());
}

// "\cell x\row" makes "x" a cell of its own; with nothing pending, no extra cell is added.
// TableBuilder does the same for paragraphs already ended by \par after the last \cell.
void RtfReader::endRow(int level)
{
    prepareRun();
    flushRun();
    if (!m_paragraph.empty())
        endCell(level);  // text after the last \cell is a cell of its own
    m_tables.endRow(level);
}

// Handles one table word; returns false for any other word, so the caller can try other handlers.
// The level of the row definition and its pending cell are looked up before the switch, for every
// word. Cell words fill the pending cell until \cellx copies it into the row definition.
bool RtfReader::tableWord(Keyword keyword, bool hasParam, int value)
{
    const int defLevel = rowDefLevel();
    CellDef &pending = m_tables.pendingCell(defLevel);
    switch (keyword) {
    case Keyword::Intbl: m_state.inTable = true; return true;
    case Keyword::Ls: m_state.list.listOverride = value; return true;
    case Keyword::Ilvl: m_state.list.level = std::clamp(value, 0, ListNumbering::MaxLevel); return true;
    case Keyword::Itap: m_state.itap = std::clamp(value, 0, TableBuilder::MaxLevel); return true;
    case Keyword::Cell: endCell(1); return true;
    // \nestcell and \nestrow always address a nested level, even when no \itap of 2 or more was
    // given.
    case Keyword::NestCell: endCell(std::max(2, tableLevel())); return true;
    case Keyword::Row: endRow(1); return true;
    case Keyword::NestRow: endRow(std::max(2, tableLevel())); return true;
    case Keyword::Trowd:
        // m_border points into the pending cell, which is reset here and at \cellx. It is cleared
        // so that later \brdr words do not change the next cell's border.
        m_tables.resetRowDef(defLevel);
        m_border = nullptr;
        return true;
    case Keyword::TrLeft:
        m_tables.rowDef(defLevel).left = std::clamp(value, -TableBuilder::MaxTwips, TableBuilder::MaxTwips);
        return true;
    case Keyword::TrGaph: m_tables.rowDef(defLevel).gap = std::max(0, value); return true;
    case Keyword::TrQl: m_tables.rowDef(defLevel).alignment = Qt::AlignLeft; return true;
    case Keyword::TrQc: m_tables.rowDef(defLevel).alignment = Qt::AlignHCenter; return true;
    case Keyword::TrQr: m_tables.rowDef(defLevel).alignment = Qt::AlignRight; return true;
    case Keyword::Cellx:
        m_tables.cellx(defLevel, value);
        m_border = nullptr;
        return true;
    case Keyword::Clmgf: pending.horizontal = Merge::First; return true;
    case Keyword::Clmrg: pending.horizontal = Merge::Continue; return true;
    case Keyword::Clvmgf: pending.vertical = Merge::First; return true;
    case Keyword::Clvmrg: pending.vertical = Merge::Continue; return true;
    case Keyword::ClCbPat:
        // Colour 0 or an index past the table gives an invalid colour, meaning no shading.
        pending.shading = value > 0 && value < m_colors.size() ? m_colors.at(value) : QColor();
        return true;
    case Keyword::ClVertAlT: pending.verticalAlignment = Qt::AlignTop; return true;
    case Keyword::ClVertAlC: pending.verticalAlignment = Qt::AlignVCenter; return true;
    case Keyword::ClVertAlB: pending.verticalAlignment = Qt::AlignBottom; return true;
    case Keyword::ClBrdrT: m_border = &pending.top; return true;
    case Keyword::ClBrdrL: m_border = &pending.left; return true;
    case Keyword::ClBrdrB: m_border = &pending.bottom; return true;
    case Keyword::ClBrdrR: m_border = &pending.right_; return true;
    // Border words after any other border target change no cell.
    case Keyword::OtherBorder: m_border = nullptr; return true;
    case Keyword::BrdrStyle:
        // A border style without a width gets DefaultBorderWidth. A width given earlier stays.
        if (m_border && m_border->width == 0)
            m_border->width = DefaultBorderWidth;
        return true;
    case Keyword::BrdrNone:
        if (m_border)
            *m_border = CellBorder();
        m_border = nullptr;
        return true;
    case Keyword::BrdrW:
        // \brdrw without a number keeps the width. A given width is clamped to 1..MaxBorderWidth,
        // so 0 still draws a border.
        if (m_border && hasParam)
            m_border->width = std::clamp(value, 1, MaxBorderWidth);
        return true;
    case Keyword::BrdrCf:
        if (m_border)
            m_border->color = value > 0 && value < m_colors.size() ? m_colors.at(value) : QColor();
        return true;
    default: return false;
    }
}

// Handles field words; returns false for any other word. \field clears the instruction so that
// none of a previous field carries over.
bool RtfReader::fieldWord(Keyword keyword)
{
    switch (keyword) {
    case Keyword::Field:
        m_fieldInstruction.clear();
        return true;
    case Keyword::FldInst:
        // Only text turns into an instruction. The destination belongs to the group state, so it
        // ends with the \fldinst group.
        if (m_state.dest == Dest::Text) {
            m_state.dest = Dest::FieldInstruction;
            m_fieldInstruction.clear();
        }
        return true;
    case Keyword::FldRslt:
        // Only a hyperlink becomes something of its own; any other field keeps its result text.
        if (m_state.dest == Dest::Text) {
            // The anchor is part of the group state, so the link ends with the \fldrslt group. The
            // format is marked dirty so that the result's text starts a new run with the href.
            if (const QString target = hyperlinkTarget(m_fieldInstruction); !target.isEmpty()) {
                m_state.anchor = target;
                m_formatDirty = true;
            }
        }
        return true;
    default: return false;
    }
}

// Puts a finished \pict into the paragraph as one object character with an image format. The run
// bypasses m_text because flushRun would turn ObjectReplacementCharacter into U+FFFD. Merging the
// run format lets an image inside a link or a coloured run carry that format too.
void RtfReader::finishPicture()
{
    if (m_state.dest != Dest::Text)
        return;
    prepareRun();
    flushRun();
    const QImage image = pictureImage(m_picture);
    const QSize size = pictureDisplaySize(m_picture, image);
    QTextImageFormat format;
    format.merge(m_runFormat);
    format.setName(addPictureResource(m_cursor.document(), image));
    format.setWidth(size.width());
    format.setHeight(size.height());
    m_paragraph.runs.push_back({QString(QChar::ObjectReplacementCharacter), format});
    m_picture = PictureData();
}

}  // namespace platform::rtf
