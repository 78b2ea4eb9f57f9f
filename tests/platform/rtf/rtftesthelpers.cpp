/*
 * Turns QTextDocuments into plain strings that tests can compare: text with separators as
 * newlines, one line per block alignment and per change of run format, and an indented outline of
 * paragraphs, lists, tables and cells. The outline comes from describeFrame and describeTable
 * calling each other down the frame tree from the root frame, all appending to one output list.
 * Two file helpers read inputs and list them in a fixed order.
 */
#include "rtftesthelpers.h"

#include <QDirIterator>
#include <QFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

namespace rtftest {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened yields an empty array, so callers cannot tell it from an empty
    // file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QString plainText(const QTextDocument &doc)
{
    QString text = doc.toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    // Where a table or cell begins or ends
    text.replace(QChar(0xFDD0), u'\n');
    text.replace(QChar(0xFDD1), u'\n');
    return text;
}

QString normalised(QString text)
{
    text.replace(u"\r\n"_qs, u"\n"_qs);
    text.replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    for (QString &line : lines) {
        qsizetype n = line.size();
        while (n > 0 && (line.at(n - 1) == u' ' || line.at(n - 1) == u'\t'))
            --n;
        line.truncate(n);
    }
    // All empty last lines go, so text ending in one or in several newlines normalises alike, and
    // empty input stays empty.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines.join(u'\n');
}

int imageCount(const QTextDocument &doc)
{
    int count = 0;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat())
                count += it.fragment().length();
        }
    }
    return count;
}

namespace {

QString describe(const QTextDocument &doc, const QTextCharFormat &f)
{
    const QStringList families = f.fontFamilies().toStringList();
    // An unset family or size falls back to the document's default font, so leaving a property
    // unset and setting it to the default describe the same.
    const QString family = families.isEmpty() ? doc.defaultFont().family() : families.first();
    const double size = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize()
                                                                  : doc.defaultFont().pointSizeF();
    const QString colour = f.foreground().style() == Qt::NoBrush ? u"auto"_qs
                                                                  : f.foreground().color().name();
    const QString link = f.isAnchor() ? u" link "_qs + f.anchorHref() : QString();
    // For Courier New at 9 pt, bold, italic, underline, strike and colour (0,128,0) this gives
    // "Courier New 9pt b i u s #008000"; with no flags and no brush it gives "<family> <size>pt
    // auto".
    return u"%1 %2pt%3%4%5%6 %7%8"_qs.arg(family)
        .arg(size)
        .arg(f.fontWeight() > QFont::Medium ? u" b"_qs : QString())
        .arg(f.fontItalic() ? u" i"_qs : QString())
        .arg(f.fontUnderline() ? u" u"_qs : QString())
        .arg(f.fontStrikeOut() ? u" s"_qs : QString())
        .arg(colour, link);
}

}  // namespace

QStringList formatDescription(const QTextDocument &doc)
{
    QStringList out;
    QString last;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        // Only horizontal alignment counts, and none counts as left, so an unset alignment equals
        // an explicit left one read back.
        Qt::Alignment a = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        if (a == Qt::Alignment())
            a = Qt::AlignLeft;
        out << u"block %1 align %2"_qs.arg(block.blockNumber()).arg(int(a));
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QString d = fragment.charFormat().isImageFormat()
                                  ? u"image"_qs
                                  : describe(doc, fragment.charFormat());
            // Positions are counted in characters of the text so equal text gives equal numbers.
            if (d != last)
                out << u"%1: %2"_qs.arg(fragment.position()).arg(d);
            // last survives across fragments and blocks, so a line is written only where the
            // description changes, even when Qt keeps two alike fragments apart.
            last = d;
        }
    }
    return out;
}

namespace {

void describeFrame(QTextFrame::iterator it, QTextFrame::iterator end, const QString &indent, QStringList &out);

void describeTable(QTextTable *table, const QString &indent, QStringList &out)
{
    out << indent + u"T %1 x %2"_qs.arg(table->rows()).arg(table->columns());
    for (int r = 0; r < table->rows(); ++r) {
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // cellAt returns a spanning cell for every grid position it covers; listing it only at
            // its top-left position gives one C line per cell.
            if (cell.row() != r || cell.column() != c)
                continue;
            out << indent + u" C %1,%2 %3 x %4"_qs.arg(r).arg(c).arg(cell.rowSpan()).arg(cell.columnSpan());
            describeFrame(cell.begin(), cell.end(), indent + u"  "_qs, out);
        }
    }
}

void describeFrame(QTextFrame::iterator it, QTextFrame::iterator end, const QString &indent, QStringList &out)
{
    for (; it != end; ++it) {
        if (QTextFrame *frame = it.currentFrame()) {
            if (auto *table = qobject_cast<QTextTable *>(frame))
                describeTable(table, indent, out);
            else
                describeFrame(frame->begin(), frame->end(), indent, out);
        } else {
            const QTextBlock block = it.currentBlock();
            QString text = block.text();
            text.replace(QChar::LineSeparator, u'\n');
            if (QTextList *list = block.textList()) {
                // In Qt's enum the styles from ListSquare to ListDisc are the three bullet styles,
                // all shown as one bullet sign; numbered styles show the list's item text for this
                // block.
                const bool bullet = list->format().style() >= QTextListFormat::ListSquare
                                    && list->format().style() <= QTextListFormat::ListDisc;
                text.prepend(u"["_qs + (bullet ? u"\u2022"_qs : list->itemText(block)) + u"] "_qs);
            }
            out << indent + u"P "_qs + text;
        }
    }
}

}  // namespace

QStringList structure(const QTextDocument &doc)
{
    QStringList out;
    describeFrame(doc.rootFrame()->begin(), doc.rootFrame()->end(), QString(), out);
    return out;
}

QStringList filesUnder(const QString &folder, const QString &pattern)
{
    QStringList files;
    // Subfolders are searched too, and sorting makes the order independent of the file system's.
    QDirIterator it(folder, {pattern}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

}  // namespace rtftest
