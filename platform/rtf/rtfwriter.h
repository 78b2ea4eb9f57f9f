#pragma once

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QTextCharFormat>

#include "platform/rtf/rtfkept.h"

#include <cstdint>

class QTextBlock;
class QTextBlockFormat;
class QTextCursor;
class QTextDocument;
class QTextFrame;
class QTextImageFormat;
class QTextList;
class QTextTable;
class QTextTableCell;

namespace platform::rtf {

// The whole document as RTF.
QByteArray write(const QTextDocument *doc);
// The selection of a cursor as a complete RTF document.
QByteArray write(const QTextCursor &selection);

// Writes a range of a document as standard RTF: font and colour tables, one \pard per
// paragraph, runs with their character properties, non-ASCII text as \uN, pictures as PNG,
// hyperlinks as HYPERLINK fields, tables as \trowd ... \cell ... \row with nested tables as
// \itap paragraphs ending in \nestcell and \nestrow. A table only partly in the range is
// written as its paragraphs. The whole of a document read from RTF opens with what its file
// opened with (KeptRtf).
class RtfWriter {
public:
    RtfWriter(const QTextDocument *doc, int start, int end, KeptRtf kept = {});
    QByteArray write();

private:
    void collectTables();
    void collectCellColors(QTextFrame *frame);
    void writeHeader();
    void writeFontTable();
    void writeColorTable();
    void writeListTables();
    void writeFrame(QTextFrame *frame, int level);
    void writeTable(QTextTable *table, int level);
    void writeRowDef(QTextTable *table, int row);
    void writeCell(const QTextTableCell &cell, int level);
    void writeBlock(const QTextBlock &block, int level);
    void writeParagraphProps(const QTextBlockFormat &format, bool listItem);
    void endLink();
    bool inRange(const QTextBlock &block) const;
    void writeRunFormat(const QTextCharFormat &format);
    void writeText(QStringView text);
    void writeImage(const QTextImageFormat &format);
    QString family(const QTextCharFormat &format) const;
    int halfPoints(const QTextCharFormat &format) const;
    int colorIndex(const QBrush &brush) const;

    const QTextDocument *m_doc;
    int m_start;
    int m_end;
    QByteArray m_out;
    KeptRtf m_kept;
    QList<std::pair<int, QString>> m_fonts;  // number and name of the fonts the file did not have
    QHash<QString, int> m_fontIndex;  // the number of each font
    QString m_firstFont;
    QList<QColor> m_colors;  // invalid for the automatic colour (index 0 unless the file said otherwise)
    QHash<QRgb, int> m_colorIndex;
    bool m_runStarted = false;
    QTextCharFormat m_lastFormat;
    bool m_needPar = false;  // a paragraph was written and not yet ended
    QString m_link;  // the target of the hyperlink field being written
    QList<QTextList *> m_lists;  // numbered \ls 1, 2, ...
};

}  // namespace platform::rtf
