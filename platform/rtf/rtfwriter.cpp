/*
 * Writes a QTextDocument, or the part of it between two positions, as RTF. write() first collects
 * the fonts, colours and lists the range uses, since the header's tables must exist before any run
 * refers to them by index. It then walks the root frame recursively, writing paragraphs, tables
 * and nested tables. Paragraphs are separated rather than ended: m_needPar puts \par or \page
 * before each one after the first, and a cell's \cell ends its last. A whole-document write
 * replays the opening kept from a file that was read, regenerating its font, colour and list
 * tables in place; a selection gets a fresh header.
 */
#include "platform/rtf/rtfwriter.h"

#include "platform/rtf/rtffield.h"
#include "platform/rtf/rtfimage.h"
#include "platform/rtf/rtftablebuilder.h"

#include <QBuffer>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace platform::rtf {

namespace {

// Picture data is written as hex in lines of this many characters.
constexpr int HexLineLength = 128;
// Width of a table without fixed column widths, in twips (6.5 inches).
constexpr int DefaultTableWidth = 9360;
// Border widths are clamped to at most this many twips, the same bound the reader uses.
constexpr int MaxBorderWidth = 255;
// Indent of a list level and the hanging indent of its number, in twips.
constexpr int ListIndent = 720;
constexpr int ListHang = 360;

// Paragraph lengths are written up to 22 inches, as the reader takes them.
constexpr int MaxParagraphTwips = 31680;

// The \levelnfc written for disc, circle and square lists; it also selects bullet text in place of
// a number.
constexpr int ListBulletFormat = 23;
constexpr int MaxListLevels = 9;
// Longer prefixes and suffixes of numbers are cut: a level's text holds 255 characters.
constexpr qsizetype MaxNumberAffix = 100;

// \levelnfc of a list style.
int numberFormat(QTextListFormat::Style style)
{
    // The values match those the reader gives \pnlvl words, so both readings of numbering agree.
    // Decimal and any other style write 0.
    switch (style) {
    case QTextListFormat::ListUpperRoman: return 1;
    case QTextListFormat::ListLowerRoman: return 2;
    case QTextListFormat::ListUpperAlpha: return 3;
    case QTextListFormat::ListLowerAlpha: return 4;
    case QTextListFormat::ListDisc:
    case QTextListFormat::ListCircle:
    case QTextListFormat::ListSquare: return ListBulletFormat;
    default: return 0;
    }
}

// The character of a bullet list: Word's own for each style.
QString bulletText(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListCircle: return QStringLiteral("o");
    case QTextListFormat::ListSquare: return QStringLiteral("\u25AA");
    default: return QStringLiteral("\u2022");
    }
}

// The levels a list is written with: as many as its indent, up to the nine RTF has.
int listLevels(const QTextListFormat &format)
{
    // Indent 3 writes three levels with items at the third; an indent of 0 still writes one, and
    // 12 writes nine.
    return std::clamp(format.indent(), 1, MaxListLevels);
}

// What a QTextList shows after a number: "." unless the format says otherwise.
QString numberSuffix(const QTextListFormat &format)
{
    return format.hasProperty(QTextFormat::ListNumberSuffix) ? format.numberSuffix() : QStringLiteral(".");
}

QByteArray hexByte(qsizetype n)
{
    // Two lowercase hex digits: 10 gives "\'0a". The counts written here stay below 256: a prefix
    // and a suffix of at most 100 characters each, plus one.
    return "\\'" + QByteArray::number(int(n), 16).rightJustified(2, '0');
}

// The right edges of a table's columns in twips.
std::vector<int> columnEdges(const QTextTable *table)
{
    const QTextTableFormat format = table->format();
    const QList<QTextLength> widths = format.columnWidthConstraints();
    std::vector<int> edges;
    int64_t at = 0;
    for (int c = 0; c < table->columns(); ++c) {
        int64_t width = DefaultTableWidth / std::max(1, table->columns());
        if (c < widths.size() && widths.at(c).type() == QTextLength::FixedLength)
            width = std::clamp<int64_t>(std::llround(widths.at(c).rawValue() * TwipsPerPixel), 1, TableBuilder::MaxTwips);
        at = std::min<int64_t>(at + width, std::numeric_limits<int>::max());
        edges.push_back(int(at));
    }
    return edges;
}

// Whether a paragraph just before a table that begins a document or a cell is the empty one
// the document keeps there, which is no paragraph of the file: an empty paragraph of the file
// there has an alignment of its own.
bool isKeptBeforeTable(const QTextBlock &block)
{
    const Qt::Alignment alignment = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    // A length of 1 is an empty block, holding only its separator.
    return block.length() == 1 && (alignment == 0 || alignment == Qt::AlignLeft);
}

// The resource may be held as an image, a pixmap or encoded bytes; anything else gives a null
// image, and writeImage then writes nothing for it.
QImage resourceImage(const QTextDocument *doc, const QString &name)
{
    const QVariant v = doc->resource(QTextDocument::ImageResource, QUrl(name));
    if (v.userType() == QMetaType::QImage)
        return v.value<QImage>();
    if (v.userType() == QMetaType::QPixmap)
        return v.value<QPixmap>().toImage();
    if (v.userType() == QMetaType::QByteArray)
        return QImage::fromData(v.toByteArray());
    return {};
}

}  // namespace

QByteArray write(const QTextDocument *doc)
{
    // characterCount includes the final paragraph separator, so the range ends before it. An empty
    // document gives 0..0.
    return RtfWriter(doc, 0, std::max(0, doc->characterCount() - 1), KeptRtf::of(doc)).write();
}

QByteArray write(const QTextCursor &selection)
{
    const QTextDocument *doc = selection.document();
    // Without a document only a header and the closing brace are written.
    if (!doc)
        return RtfWriter(nullptr, 0, 0).write();
    return RtfWriter(doc, selection.selectionStart(), selection.selectionEnd()).write();
}

// An end before the start is raised to the start, so the range is never reversed.
RtfWriter::RtfWriter(const QTextDocument *doc, int start, int end, KeptRtf kept)
    : m_doc(doc), m_start(start), m_end(std::max(start, end)), m_kept(std::move(kept))
{
}

QByteArray RtfWriter::write()
{
    m_out.clear();
    // Collecting comes first because the header writes the tables and the runs look up their
    // indexes.
    collectTables();
    writeHeader();
    if (m_doc)
        writeFrame(m_doc->rootFrame(), 0);
    m_out += "}\r\n";
    return m_out;
}

bool RtfWriter::inRange(const QTextBlock &block) const
{
    // Whether the block overlaps the range. position + length - 1 is its separator: a block at 10
    // of length 5 ends at 14, so a selection starting at 14 still takes it.
    return block.position() <= m_end && block.position() + block.length() - 1 >= m_start;
}

// Each list n (from 1) gets \listid n and \ls n, tied one to one in the override table. A list of
// indent 2 writes two levels, with \li 720 and 1440; its items use the second, which writeBlock
// names with \ilvl 1.
void RtfWriter::writeListTables()
{
    if (m_lists.isEmpty())
        return;
    m_out += "{\\*\\listtable";
    for (qsizetype i = 0; i < m_lists.size(); ++i) {
        const QTextListFormat format = m_lists.at(i)->format();
        const int nfc = numberFormat(format.style());
        // The list's items are at its last level; the levels before it make its indent.
        const int levels = listLevels(format);
        m_out += "{\\list\\listtemplateid" + QByteArray::number(i + 1) + (levels == 1 ? "\\listsimple" : "");
        for (int level = 0; level < levels; ++level) {
            m_out += "{\\listlevel\\levelnfc" + QByteArray::number(nfc) + "\\levelnfcn" + QByteArray::number(nfc)
                     + "\\levelstartat1";
            if (nfc == ListBulletFormat) {
                m_out += "{\\leveltext\\'01";
                writeText(bulletText(format.style()));
                m_out += ";}{\\levelnumbers;}";
            } else {
                // The number's place in the level's text is the level's own number, \\'00 to \\'08.
                const QString prefix = format.numberPrefix().left(MaxNumberAffix);
                const QString suffix = numberSuffix(format).left(MaxNumberAffix);
                // With prefix "(" and suffix ")" at level 1: "\leveltext\'03(\'01)" and
                // "\levelnumbers\'02", the number being the second character of the three.
                m_out += "{\\leveltext" + hexByte(prefix.size() + 1 + suffix.size());
                writeText(prefix);
                m_out += hexByte(level);
                writeText(suffix);
                m_out += ";}{\\levelnumbers" + hexByte(prefix.size() + 1) + ";}";
            }
            // Every level hangs its number by ListHang, with the indent growing by ListIndent per
            // level.
            m_out += "\\fi-" + QByteArray::number(ListHang) + "\\li" + QByteArray::number(ListIndent * (level + 1))
                     + "}";
        }
        m_out += "\\listid" + QByteArray::number(i + 1) + "}";
    }
    m_out += "}\r\n{\\*\\listoverridetable";
    for (qsizetype i = 0; i < m_lists.size(); ++i) {
        m_out += "{\\listoverride\\listid" + QByteArray::number(i + 1) + "\\listoverridecount0\\ls"
                 + QByteArray::number(i + 1) + "}";
    }
    m_out += "}\r\n";
}

// Tables wholly inside the range are written as tables. A table only partly selected, like any
// other frame, is walked for its blocks, which come out as plain paragraphs at the same level.
void RtfWriter::writeFrame(QTextFrame *frame, int level)
{
    bool first = true;
    for (auto it = frame->begin(); !it.atEnd(); ++it, first = false) {
        if (QTextFrame *child = it.currentFrame()) {
            auto *table = qobject_cast<QTextTable *>(child);
            if (table && table->firstPosition() >= m_start && table->lastPosition() <= m_end)
                writeTable(table, level + 1);
            else
                writeFrame(child, level);
            continue;
        }
        const QTextBlock block = it.currentBlock();
        if (!inRange(block))
            continue;
        auto next = it;
        ++next;
        // A document that begins with a table keeps an empty paragraph before it.
        auto *nextTable = next.atEnd() ? nullptr : qobject_cast<QTextTable *>(next.currentFrame());
        if (first && isKeptBeforeTable(block) && nextTable && nextTable->firstPosition() >= m_start
            && nextTable->lastPosition() <= m_end)
            continue;
        if (m_needPar)
            m_out += block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore ? "\\page\r\n"
                                                                                             : "\\par\r\n";
        writeBlock(block, level);
        m_needPar = true;
    }
}

void RtfWriter::writeTable(QTextTable *table, int level)
{
    // The paragraph before a table is ended here; after the table, the next paragraph needs no
    // \par, since \row, or the group after \nestrow, already ended the last one.
    if (m_needPar)
        m_out += "\\par\r\n";
    m_needPar = false;
    for (int r = 0; r < table->rows(); ++r) {
        if (level == 1)
            writeRowDef(table, r);
        for (int c = 0; c < table->columns();) {
            const QTextTableCell cell = table->cellAt(r, c);
            // One \cell per cell start, so the count of cells matches the count of \cellx that
            // writeRowDef writes. A cell spanning two columns writes one of each and skips the
            // second column.
            if (cell.row() == r) {
                writeCell(cell, level);
            } else {
                // Covered by a cell above: an empty cell that continues its merge.
                m_out += level == 1 ? "\\pard\\intbl\\cell\r\n"
                                    : "\\pard\\intbl\\itap" + QByteArray::number(level) + "\\nestcell\r\n";
            }
            c += std::max(1, cell.columnSpan());
        }
        if (level == 1) {
            m_out += "\\row\r\n";
        } else {
            // A nested row gives its properties after its cells, in \nesttableprops, where the
            // reader takes them for the nested level. The \nonesttables group holds a \par for
            // readers without nested tables.
            m_out += "{\\*\\nesttableprops";
            writeRowDef(table, r);
            m_out += "\\nestrow}{\\nonesttables\\par}\r\n";
        }
    }
    m_needPar = false;
}

void RtfWriter::writeRowDef(QTextTable *table, int row)
{
    const QTextTableFormat format = table->format();
    const std::vector<int> edges = columnEdges(table);
    // The cell padding becomes \trgaph. Left alignment writes no word.
    m_out += "\\trowd\\trgaph" + QByteArray::number(qRound(format.cellPadding() * TwipsPerPixel));
    if (format.alignment() & Qt::AlignHCenter)
        m_out += "\\trqc";
    else if (format.alignment() & Qt::AlignRight)
        m_out += "\\trqr";
    for (int c = 0; c < table->columns();) {
        const QTextTableCell cell = table->cellAt(row, c);
        const int span = std::max(1, cell.columnSpan());
        // Cells covered from above write \clvmrg, and the first cell of a vertical merge writes
        // \clvmgf. Horizontal spans are written only through the cell's right edge.
        if (cell.row() != row)
            m_out += "\\clvmrg";
        else if (cell.rowSpan() > 1)
            m_out += "\\clvmgf";
        const QTextTableCellFormat f = cell.format().toTableCellFormat();
        if (f.verticalAlignment() == QTextCharFormat::AlignMiddle)
            m_out += "\\clvertalc";
        else if (f.verticalAlignment() == QTextCharFormat::AlignBottom)
            m_out += "\\clvertalb";
        auto border = [&](const char *side, qreal width, const QBrush &brush) {
            // A border is written only when its property is set, its width is above 0 and its
            // brush is not NoBrush; colour index 0 writes no \brdrcf.
            if (width <= 0 || brush.style() == Qt::NoBrush)
                return;
            m_out += QByteArray(side) + "\\brdrs\\brdrw"
                     + QByteArray::number(std::clamp(qRound(width * TwipsPerPixel), 1, MaxBorderWidth));
            if (const int index = colorIndex(brush))
                m_out += "\\brdrcf" + QByteArray::number(index);
        };
        if (f.hasProperty(QTextFormat::TableCellTopBorder))
            border("\\clbrdrt", f.topBorder(), f.topBorderBrush());
        if (f.hasProperty(QTextFormat::TableCellLeftBorder))
            border("\\clbrdrl", f.leftBorder(), f.leftBorderBrush());
        if (f.hasProperty(QTextFormat::TableCellBottomBorder))
            border("\\clbrdrb", f.bottomBorder(), f.bottomBorderBrush());
        if (f.hasProperty(QTextFormat::TableCellRightBorder))
            border("\\clbrdrr", f.rightBorder(), f.rightBorderBrush());
        if (const int shading = colorIndex(f.background()))
            m_out += "\\clcbpat" + QByteArray::number(shading);
        // The edge of the span's last column: a cell spanning columns 0 and 1 of edges 3120, 6240
        // and 9360 writes \cellx6240.
        m_out += "\\cellx" + QByteArray::number(edges[size_t(std::min(c + span, table->columns()) - 1)]);
        c += span;
    }
    m_out += "\r\n";
}

void RtfWriter::writeCell(const QTextTableCell &cell, int level)
{
    // The cell's paragraphs and tables in order; the last paragraph ends with the cell.
    struct Entry {
        QTextBlock block;
        QTextTable *table = nullptr;
    };
    std::vector<Entry> entries;
    // Entries are gathered first so that each paragraph can see whether a table follows it. Frames
    // in a cell other than tables are skipped.
    for (auto it = cell.begin(); !it.atEnd(); ++it) {
        if (QTextFrame *child = it.currentFrame()) {
            if (auto *table = qobject_cast<QTextTable *>(child))
                entries.push_back({QTextBlock(), table});
            continue;
        }
        entries.push_back({it.currentBlock(), nullptr});
    }
    m_needPar = false;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry &e = entries[i];
        if (e.table) {
            writeTable(e.table, level + 1);
            continue;
        }
        const bool beforeTable = i + 1 < entries.size() && entries[i + 1].table;
        // A cell that begins with a table keeps an empty paragraph before it.
        if (i == 0 && beforeTable && isKeptBeforeTable(e.block))
            continue;
        if (m_needPar)
            m_out += "\\par\r\n";
        writeBlock(e.block, level);
        m_needPar = true;
    }
    // A cell with no paragraph written, empty or holding only tables, still needs a paragraph in
    // the table before \cell.
    if (!m_needPar)
        m_out += "\\pard\\intbl" + (level > 1 ? "\\itap" + QByteArray::number(level) : QByteArray()) + ' ';
    m_out += level == 1 ? "\\cell\r\n" : "\\nestcell\r\n";
    m_needPar = false;
}

void RtfWriter::collectTables()
{
    // The file's fonts and colours keep their numbers; the others follow them.
    int nextFont = 0;
    // Kept font numbers are kept, and new fonts are numbered after the highest of them.
    for (const auto &[number, name] : std::as_const(m_kept.fonts)) {
        if (!m_fontIndex.contains(name))
            m_fontIndex.insert(name, number);
        nextFont = std::max(nextFont, number + 1);
    }
    // Entry 0 is the kept first entry, or an invalid colour written as the empty default entry;
    // the reader takes index 0 as no colour. Colours are keyed by RGB without alpha, so two alphas
    // of one colour share an entry.
    m_colors = m_kept.colors.isEmpty() ? QList<QColor>{QColor()} : m_kept.colors;
    for (qsizetype i = 1; i < m_colors.size(); ++i) {
        if (m_colors.at(i).isValid() && !m_colorIndex.contains(m_colors.at(i).rgb() & 0xFFFFFF))
            m_colorIndex.insert(m_colors.at(i).rgb() & 0xFFFFFF, int(i));
    }
    // The first font added, the document's default, is the one family() falls back to. Each name
    // is added once.
    auto addFont = [this, &nextFont](const QString &name) {
        if (m_firstFont.isEmpty())
            m_firstFont = name;
        if (!m_fontIndex.contains(name)) {
            m_fontIndex.insert(name, nextFont);
            m_fonts.append({nextFont++, name});
        }
    };
    auto addColor = [this](const QBrush &brush) {
        if (brush.style() == Qt::NoBrush)
            return;
        const QRgb rgb = brush.color().rgb() & 0xFFFFFF;
        if (!m_colorIndex.contains(rgb)) {
            m_colorIndex.insert(rgb, int(m_colors.size()));
            m_colors.append(QColor::fromRgb(rgb));
        }
    };
    addFont(m_doc ? m_doc->defaultFont().family() : QStringLiteral("Arial"));
    if (!m_doc)
        return;
    // QTextBlock::next also walks blocks inside tables, so fonts and colours of cells in range are
    // collected. Fragments wholly outside the range are skipped.
    for (QTextBlock block = m_doc->findBlock(m_start); block.isValid() && block.position() <= m_end;
         block = block.next()) {
        addFont(family(block.charFormat()));
        if (QTextList *list = block.textList(); list && !m_lists.contains(list))
            m_lists.append(list);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.position() + fragment.length() <= m_start || fragment.position() >= m_end)
                continue;
            const QTextCharFormat format = fragment.charFormat();
            addFont(family(format));
            addColor(format.foreground());
            addColor(format.background());
        }
    }
    // Cell shading and border colours are collected from every table of the document, not just the
    // range.
    collectCellColors(m_doc->rootFrame());
}

void RtfWriter::collectCellColors(QTextFrame *frame)
{
    auto addColor = [this](const QBrush &brush) {
        if (brush.style() == Qt::NoBrush)
            return;
        const QRgb rgb = brush.color().rgb() & 0xFFFFFF;
        if (!m_colorIndex.contains(rgb)) {
            m_colorIndex.insert(rgb, int(m_colors.size()));
            m_colors.append(QColor::fromRgb(rgb));
        }
    };
    for (QTextFrame *child : frame->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(child)) {
            for (int r = 0; r < table->rows(); ++r) {
                for (int c = 0; c < table->columns(); ++c) {
                    const QTextTableCellFormat f = table->cellAt(r, c).format().toTableCellFormat();
                    addColor(f.background());
                    addColor(f.topBorderBrush());
                    addColor(f.leftBorderBrush());
                    addColor(f.bottomBorderBrush());
                    addColor(f.rightBorderBrush());
                }
            }
        }
        collectCellColors(child);
    }
}

void RtfWriter::writeHeader()
{
    if (m_kept.isEmpty()) {
        m_out += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\r\n";
        writeFontTable();
        writeColorTable();
        writeListTables();
        m_out += "\\viewkind4";
        return;
    }
    m_out += '{';
    // The kept opening is replayed piece by piece, with each kept table regenerated in its place
    // so that new fonts and colours join the kept ones.
    for (const KeptRtf::Part &part : m_kept.opening) {
        switch (part.piece) {
        case KeptRtf::Piece::Raw: m_out += part.raw; break;
        case KeptRtf::Piece::FontTable: writeFontTable(); break;
        case KeptRtf::Piece::ColorTable: writeColorTable(); break;
        case KeptRtf::Piece::ListTables: writeListTables(); break;
        }
    }
    // Tables the file did not have go where its text began.
    if (!m_kept.has(KeptRtf::Piece::FontTable))
        writeFontTable();
    if (!m_kept.has(KeptRtf::Piece::ColorTable))
        writeColorTable();
    if (!m_kept.has(KeptRtf::Piece::ListTables))
        writeListTables();
    // The text is written with one fallback character per \\u, whatever the file said (a file
    // we wrote says it last).
    if (!m_out.endsWith("\\uc1"))
        m_out += "\\uc1";
}

void RtfWriter::writeFontTable()
{
    // Kept entries are written first as they were; only fonts added here follow them.
    m_out += "{\\fonttbl" + m_kept.fontEntries;
    for (const auto &[number, font] : std::as_const(m_fonts)) {
        m_out += "{\\f" + QByteArray::number(number) + "\\fnil\\fcharset0 ";
        QString name = font;
        // ';' would end the entry early, and control characters are removed with it.
        name.removeIf([](QChar c) { return c == u';' || c.unicode() < 0x20 || c.unicode() == 0x7F; });
        writeText(name);
        m_out += ";}";
    }
    m_out += "}\r\n";
}

void RtfWriter::writeColorTable()
{
    m_out += "{\\colortbl";
    for (const QColor &c : std::as_const(m_colors)) {
        // An invalid colour writes only ';', the default entry.
        if (c.isValid()) {
            m_out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green())
                     + "\\blue" + QByteArray::number(c.blue());
        }
        m_out += ';';
    }
    m_out += "}\r\n";
}

void RtfWriter::writeBlock(const QTextBlock &block, int level)
{
    // \pard resets the paragraph, so every property is written again for each one.
    m_out += "\\pard";
    if (level > 0)
        m_out += "\\intbl";
    if (level > 1)
        m_out += "\\itap" + QByteArray::number(level);
    switch (block.blockFormat().alignment() & Qt::AlignHorizontal_Mask) {
    case Qt::AlignRight: m_out += "\\qr"; break;
    case Qt::AlignHCenter: m_out += "\\qc"; break;
    case Qt::AlignJustify: m_out += "\\qj"; break;
    default: m_out += "\\ql"; break;
    }
    QTextList *const list = block.textList();
    writeParagraphProps(block.blockFormat(), list && m_lists.contains(list));
    m_runStarted = false;
    // The list is named by \ls, its last level by \ilvl and its indent with a hanging number. The
    // \listtext group gives the item's number in its own format; since the group's formatting ends
    // with it, the next run must write its format again.
    if (list && m_lists.contains(list)) {
        // The item's number as text too, for readers without lists.
        const int indent = ListIndent * std::max(1, list->format().indent());
        m_out += "\\ls" + QByteArray::number(m_lists.indexOf(list) + 1);
        if (const int levels = listLevels(list->format()); levels > 1)
            m_out += "\\ilvl" + QByteArray::number(levels - 1);
        m_out += "\\fi-" + QByteArray::number(ListHang) + "\\li" + QByteArray::number(indent) + "{\\listtext";
        writeRunFormat(block.charFormat());
        const QTextListFormat::Style style = list->format().style();
        writeText(numberFormat(style) == ListBulletFormat ? bulletText(style) : list->itemText(block));
        m_out += "\\tab}";
        m_runStarted = false;
    }
    bool wroteText = false;
    // Fragments are clipped to the range. A run of fragments with one href shares a single field,
    // opened when the link changes and closed by endLink.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int from = std::max(fragment.position(), m_start);
        const int to = std::min(fragment.position() + fragment.length(), m_end);
        if (from >= to)
            continue;
        const QTextCharFormat format = fragment.charFormat();
        const QString link = format.isAnchor() ? format.anchorHref() : QString();
        if (link != m_link) {
            endLink();
            if (!link.isEmpty()) {
                m_out += "{\\field{\\*\\fldinst{";
                writeText(hyperlinkInstruction(link));
                m_out += "}}{\\fldrslt{";
                m_link = link;
                m_runStarted = false;
            }
        }
        writeRunFormat(format);
        wroteText = true;
        if (format.isImageFormat()) {
            // An image fragment may hold several object characters, each written as its own
            // picture.
            for (int i = from; i < to; ++i)
                writeImage(format.toImageFormat());
        } else {
            writeText(QStringView(fragment.text()).mid(from - fragment.position(), to - from));
        }
    }
    endLink();
    // An empty paragraph still gets the block's character format.
    if (!wroteText)
        writeRunFormat(block.charFormat());
}

void RtfWriter::writeParagraphProps(const QTextBlockFormat &format, bool listItem)
{
    // Pixels to twips, clamped to ±MaxParagraphTwips.
    auto twips = [](qreal pixels) {
        return QByteArray::number(std::clamp<int64_t>(std::llround(pixels * TwipsPerPixel), -MaxParagraphTwips,
                                                      MaxParagraphTwips));
    };
    if (format.hasProperty(QTextFormat::BlockTopMargin))
        m_out += "\\sb" + twips(format.topMargin());
    if (format.hasProperty(QTextFormat::BlockBottomMargin))
        m_out += "\\sa" + twips(format.bottomMargin());
    // A list item's indent is written with its list.
    if (!listItem && format.hasProperty(QTextFormat::BlockLeftMargin))
        m_out += "\\li" + twips(format.leftMargin());
    if (format.hasProperty(QTextFormat::BlockRightMargin))
        m_out += "\\ri" + twips(format.rightMargin());
    if (!listItem && format.hasProperty(QTextFormat::TextIndent))
        m_out += "\\fi" + twips(format.textIndent());
    switch (format.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        // The percentage is taken of SingleLineTwips: 150 % gives one and a half times it, with
        // \slmult1. A fixed height is written as a negative \sl, a minimum height as a positive
        // one, both with \slmult0.
        m_out += "\\sl" + QByteArray::number(std::clamp<int64_t>(std::llround(format.lineHeight() * SingleLineTwips / 100),
                                                                  1, MaxParagraphTwips))
                 + "\\slmult1";
        break;
    case QTextBlockFormat::MinimumHeight:
        m_out += "\\sl" + twips(std::max<qreal>(format.lineHeight(), 1.0 / TwipsPerPixel)) + "\\slmult0";
        break;
    case QTextBlockFormat::FixedHeight:
        m_out += "\\sl-" + twips(std::max<qreal>(format.lineHeight(), 1.0 / TwipsPerPixel)) + "\\slmult0";
        break;
    default: break;
    }
    for (const QTextOption::Tab &tab : format.tabPositions()) {
        switch (tab.type) {
        case QTextOption::RightTab: m_out += "\\tqr"; break;
        case QTextOption::CenterTab: m_out += "\\tqc"; break;
        case QTextOption::DelimiterTab: m_out += "\\tqdec"; break;
        default: break;
        }
        // Left tabs write no type word, only \tx. Negative positions become 0.
        m_out += "\\tx" + twips(std::max<qreal>(0, tab.position));
    }
}

void RtfWriter::endLink()
{
    if (m_link.isEmpty())
        return;
    // Closes the three groups opened for a link: the result's text group, \fldrslt and \field.
    m_out += "}}}";
    m_link.clear();
    m_runStarted = false;  // the field's group took its formatting with it
}

void RtfWriter::writeRunFormat(const QTextCharFormat &format)
{
    // Repeats of the last format write nothing. Otherwise \plain resets every attribute, so only
    // those set need naming. Weights above Medium count as bold; the background goes out as
    // \highlight.
    if (m_runStarted && format == m_lastFormat)
        return;
    m_runStarted = true;
    m_lastFormat = format;
    m_out += "\\plain\\f" + QByteArray::number(m_fontIndex.value(family(format))) + "\\fs"
             + QByteArray::number(halfPoints(format));
    if (format.fontWeight() > QFont::Medium)
        m_out += "\\b";
    if (format.fontItalic())
        m_out += "\\i";
    if (format.fontUnderline())
        m_out += "\\ul";
    if (format.fontStrikeOut())
        m_out += "\\strike";
    if (const int fg = colorIndex(format.foreground()))
        m_out += "\\cf" + QByteArray::number(fg);
    if (const int bg = colorIndex(format.background()))
        m_out += "\\highlight" + QByteArray::number(bg);
    m_out += ' ';
}

void RtfWriter::writeText(QStringView text)
{
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == '\\' || c == '{' || c == '}') {
            m_out += '\\';
            m_out += char(c);
        } else if (c >= 0x20 && c < 0x7F) {
            m_out += char(c);
        } else if (c == '\t') {
            m_out += "\\tab ";
        } else if (c == QChar::LineSeparator) {
            m_out += "\\line ";
        } else {
            // One \u per UTF-16 unit, so characters beyond the BMP become a surrogate pair.
            const int n = c > 32767 ? int(c) - 65536 : int(c);
            m_out += "\\u" + QByteArray::number(n) + '?';
        }
    }
}

void RtfWriter::writeImage(const QTextImageFormat &format)
{
    // Pictures are always written as PNG. \picw and \pich give the image's pixels; the goal sizes
    // give the display size in twips, or the image's own size when the format sets none.
    const QImage image = resourceImage(m_doc, format.name());
    if (image.isNull())
        return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return;
    const double width = format.width() > 0 ? format.width() : image.width();
    const double height = format.height() > 0 ? format.height() : image.height();
    m_out += "{\\*\\shppict{\\pict\\pngblip\\picw" + QByteArray::number(image.width()) + "\\pich"
             + QByteArray::number(image.height()) + "\\picwgoal"
             + QByteArray::number(qRound(width * TwipsPerPixel)) + "\\pichgoal"
             + QByteArray::number(qRound(height * TwipsPerPixel)) + "\r\n";
    const QByteArray hex = png.toHex();
    for (qsizetype i = 0; i < hex.size(); i += HexLineLength) {
        m_out += hex.mid(i, HexLineLength);
        m_out += "\r\n";
    }
    m_out += "}}";
}

QString RtfWriter::family(const QTextCharFormat &format) const
{
    // The first family in fontFamilies, else the FontFamily property, else the first font
    // collected. So every run names a font in m_fontIndex.
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    if (format.hasProperty(QTextFormat::FontFamily) && !format.stringProperty(QTextFormat::FontFamily).isEmpty())
        return format.stringProperty(QTextFormat::FontFamily);
    return m_firstFont;
}

int RtfWriter::halfPoints(const QTextCharFormat &format) const
{
    // 10.5 points give 21 half-points; with no size, the document's default font is used, else 12
    // points (24). The result is clamped to 1..3276.
    double points = format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize() : 0;
    if (points <= 0 && m_doc)
        points = m_doc->defaultFont().pointSizeF();
    if (points <= 0)
        points = 12;
    return std::clamp(int(std::lround(points * 2)), 1, 3276);
}

int RtfWriter::colorIndex(const QBrush &brush) const
{
    // 0 for no brush or a colour not collected; callers write no colour word then.
    if (brush.style() == Qt::NoBrush)
        return 0;
    return m_colorIndex.value(brush.color().rgb() & 0xFFFFFF, 0);
}

}  // namespace platform::rtf
