#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QTextDocument;

namespace rtftest {

QByteArray readFile(const QString &path);
// The document's text with paragraph and line separators as '\n' and every other character
// (no-break spaces included) kept.
QString plainText(const QTextDocument &doc);
// Line ends unified, trailing blanks of every line and trailing empty lines removed.
QString normalised(QString text);
// Number of pictures in the document.
int imageCount(const QTextDocument &doc);
// One line per format change: position, family, size, bold, italic, underline, strike,
// colour; and one per block with its alignment. Equal descriptions mean equal formatting.
QStringList formatDescription(const QTextDocument &doc);
// The document's paragraphs and tables as nested lines: "P text" per paragraph ("P [number]
// text" for a list item), "T rows x
// columns" per table and "C row,column rowspan x columnspan" per cell, cell content indented.
QStringList structure(const QTextDocument &doc);
// Files under a folder, recursively, whose names match the pattern.
QStringList filesUnder(const QString &folder, const QString &pattern);

}  // namespace rtftest
