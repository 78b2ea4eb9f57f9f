#pragma once

#include <QColor>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextListFormat>

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::rtf {

// What the reader gathered before it goes into a document: paragraphs, and tables whose cells
// hold paragraphs and tables. Paragraphs of the body go to the document as they end; a table is
// kept until it ends, since its columns are known only then.

struct Run {
    QString text;  // one object replacement character for a picture
    QTextCharFormat format;  // a QTextImageFormat for a picture
};

// Marks the runs of a list item's number (\listtext, \pntext), a copy for readers without
// lists: they are dropped when the paragraph is in a list, whose QTextList numbers it itself or
// which shows no number, and kept as text when it is in none or in one a QTextList cannot show.
inline constexpr int ListMarkerProperty = QTextFormat::UserProperty + 1;

// \sl of single line spacing with \slmult1: a block's proportional line height is \sl in
// hundredths of it.
inline constexpr int SingleLineTwips = 240;

struct Paragraph {
    std::vector<Run> runs;
    QTextBlockFormat format;
    int listKey = 0;  // the list (and level) the paragraph is an item of; 0 for none
    QTextListFormat listFormat;
    QTextCharFormat endFormat;  // the character format in force at its end
    bool applyFormat = true;  // false: the paragraph format at the cursor is left alone
    bool empty() const { return runs.empty(); }
};

// One border of a cell: width in twips, 0 for none.
struct CellBorder {
    int width = 0;
    QColor color;
};

enum class Merge : uint8_t { None, First, Continue };

// One \cellx and the cell properties before it.
struct CellDef {
    int right = 0;  // twips from the row's origin
    Merge horizontal = Merge::None;
    Merge vertical = Merge::None;
    QColor shading;
    CellBorder top, left, bottom, right_;
    Qt::Alignment verticalAlignment = Qt::AlignTop;
};

// \trowd ... \cellx: the properties of a row.
struct RowDef {
    int left = 0;  // \trleft
    int gap = -1;  // \trgaph: half the space between cells; -1 when not given
    Qt::Alignment alignment = Qt::AlignLeft;
    std::vector<CellDef> cells;
};

struct Table;

// A cell's content in order: paragraphs and nested tables.
struct Item {
    Paragraph paragraph;
    std::unique_ptr<Table> table;  // set: the item is a table
};

struct Cell {
    std::vector<Item> items;
};

struct Row {
    std::vector<Cell> cells;
    RowDef def;
};

struct Table {
    std::vector<Row> rows;
};

}  // namespace platform::rtf
