/*
 * Writes what the RTF reader gathered into a QTextDocument through a cursor. addParagraph fills
 * the cursor's current block for the first paragraph and inserts a new block for each later one.
 * Items that share a listKey join one QTextList through the map m_lists, which nested writers
 * share. addTable calls layout to turn RTF rows into a grid of columns: the distinct cell edges of
 * all rows when at most 64, else one column per cell, with merged cells growing spans. It then
 * inserts and merges the QTextTable, formats each cell, writes each cell's sources through a
 * nested writer, and moves the cursor past the table.
 */
#include "platform/rtf/rtfcontentwriter.h"

#include "platform/rtf/rtfimage.h"
#include "platform/rtf/rtftablebuilder.h"

#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <cstdint>

namespace platform::rtf {

namespace {

// Width of a cell without its own \cellx, in twips (one inch).
constexpr int DefaultCellWidth = 1440;
// More distinct cell edges than this in one table: cells are placed one per column instead.
constexpr int MaxGridColumns = 64;

// A cell of the table grid and the cells of the RTF rows merged into it.
struct Placed {
    // Position and spans in grid rows and columns.
    int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
    // Null for a cell without its own \cellx.
    const CellDef *def = nullptr;
    // The cell that started the grid cell always comes first; merged-in cells follow only when
    // hasContent says they hold something.
    std::vector<const Cell *> sources;
};

// Whether a cell holds more than one empty paragraph: the cells a merge covers usually do not,
// and their empty paragraph would add a line to the merged cell.
bool hasContent(const Cell &cell)
{
    // For example, one item holding an empty paragraph is false, and two empty paragraphs are
    // true.
    return cell.items.size() > 1 || (cell.items.size() == 1 && (cell.items[0].table || !cell.items[0].paragraph.empty()));
}

void addSource(Placed &p, const Cell &cell)
{
    if (hasContent(cell))
        p.sources.push_back(&cell);
}

struct Grid {
    int rows = 0, columns = 0;
    // The edges are sorted and distinct.
    std::vector<int> edges;  // twips; columns + 1 of them, empty when placed one per column
    std::vector<Placed> cells;
};

// The right edges of a row's cells: \cellx where given, else one default width further.
std::vector<int> rightEdges(const Row &row)
{
    // Sums in 64 bits: damaged widths may add up beyond an int, and are cut at a bound.
    constexpr int64_t bound = int64_t(TableBuilder::MaxTwips) << 10;
    std::vector<int> edges;
    int64_t previous = row.def.left;
    int64_t width = DefaultCellWidth;
    for (size_t i = 0; i < row.cells.size(); ++i) {
        // Cells past the \cellx list repeat the last width, which starts at 1440. For example,
        // left 0, one \cellx of 2000 and three cells give 2000, 4000 and 6000.
        int64_t right = i < row.def.cells.size() ? row.def.cells[i].right : previous + width;
        // Edges must strictly increase: with previous 3000, a \cellx of 2500 becomes 3001.
        if (right <= previous)
            right = previous + 1;
        // Adding i keeps edges cut at the bound one twip apart.
        right = std::min(right, bound + int64_t(i));
        width = std::max<int64_t>(1, right - previous);
        edges.push_back(int(right));
        previous = right;
    }
    return edges;
}

Grid layout(const Table &table)
{
    Grid grid;
    grid.rows = int(table.rows.size());
    std::vector<std::vector<int>> rights;
    rights.reserve(table.rows.size());
    std::vector<int> edges;
    size_t widest = 0;
    for (const Row &row : table.rows) {
        rights.push_back(rightEdges(row));
        widest = std::max(widest, row.cells.size());
        // More than 256 edges already exceed MaxGridColumns, so later rows can't change the choice
        // and are not sorted in.
        if (edges.size() <= size_t(4 * MaxGridColumns)) {
            edges.push_back(row.def.left);
            edges.insert(edges.end(), rights.back().begin(), rights.back().end());
            std::sort(edges.begin(), edges.end());
            edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
        }
    }
    // For example, edges 0, 1000, 1500 and 2000 from two rows give three columns.
    const bool byEdges = edges.size() >= 2 && edges.size() - 1 <= size_t(MaxGridColumns);
    // Without edges the table has as many columns as its widest row, and at least one.
    grid.columns = byEdges ? int(edges.size() - 1) : int(std::max<size_t>(widest, 1));
    if (byEdges)
        grid.edges = edges;
    auto column = [&](int edge) {
        // Every row's edges are in grid.edges, so lower_bound finds each one at its exact index.
        return int(std::lower_bound(grid.edges.begin(), grid.edges.end(), edge) - grid.edges.begin());
    };

    // Row-major: each slot holds the index in grid.cells of the cell covering it, or -1 while
    // free.
    std::vector<int> owner(size_t(grid.rows) * size_t(grid.columns), -1);
    for (int r = 0; r < grid.rows; ++r) {
        const Row &row = table.rows[size_t(r)];
        int previousInRow = -1;
        for (size_t i = 0; i < row.cells.size(); ++i) {
            const CellDef *def = i < row.def.cells.size() ? &row.def.cells[i] : nullptr;
            int first, last;  // columns [first, last)
            if (byEdges) {
                first = column(i == 0 ? row.def.left : rights[size_t(r)][i - 1]);
                last = column(rights[size_t(r)][i]);
            } else {
                first = int(i);
                // In this mode the last cell of a row stretches to the last column, so short rows
                // still fill the table.
                last = i + 1 == row.cells.size() ? grid.columns : first + 1;
            }
            // The clamps keep at least one column, inside the grid.
            first = std::clamp(first, 0, grid.columns - 1);
            last = std::clamp(last, first + 1, grid.columns);
            // A horizontal continuation widens the cell to its left, but only while that cell
            // spans one row. Otherwise it falls through to the vertical test.
            if (def && def->horizontal == Merge::Continue && previousInRow >= 0) {
                Placed &p = grid.cells[size_t(previousInRow)];
                if (p.rowSpan == 1) {
                    for (int c = p.column + p.columnSpan; c < last; ++c)
                        owner[size_t(r) * size_t(grid.columns) + size_t(c)] = previousInRow;
                    // max keeps a continuation that ends inside the span from shrinking it.
                    p.columnSpan = std::max(p.columnSpan, last - p.column);
                    addSource(p, row.cells[i]);
                    continue;
                }
            }
            // The cell above grows down only when it covers exactly these columns and ends at the
            // row above; otherwise a new cell is made.
            if (def && def->vertical == Merge::Continue && r > 0) {
                const int above = owner[size_t(r - 1) * size_t(grid.columns) + size_t(first)];
                if (above >= 0) {
                    Placed &p = grid.cells[size_t(above)];
                    if (p.column == first && p.columnSpan == last - first && p.row + p.rowSpan == r) {
                        ++p.rowSpan;
                        for (int c = first; c < last; ++c)
                            owner[size_t(r) * size_t(grid.columns) + size_t(c)] = above;
                        addSource(p, row.cells[i]);
                        // The grown cell counts as the left neighbour of the next cell in this
                        // row.
                        previousInRow = above;
                        continue;
                    }
                }
            }
            Placed p;
            p.row = r;
            p.column = first;
            p.columnSpan = last - first;
            p.def = def;
            p.sources.push_back(&row.cells[i]);
            // A cell whose columns are taken already (damaged edges) starts after them.
            bool taken = false;
            for (int c = first; c < last; ++c)
                taken = taken || owner[size_t(r) * size_t(grid.columns) + size_t(c)] >= 0;
            // Its content joins the cell owning its first column, and no new grid cell is made.
            if (taken) {
                addSource(grid.cells[size_t(owner[size_t(r) * size_t(grid.columns) + size_t(first)])], row.cells[i]);
                continue;
            }
            const int index = int(grid.cells.size());
            for (int c = first; c < last; ++c)
                owner[size_t(r) * size_t(grid.columns) + size_t(c)] = index;
            grid.cells.push_back(std::move(p));
            previousInRow = index;
        }
    }
    return grid;
}

QTextTableCellFormat cellFormat(const CellDef &def)
{
    QTextTableCellFormat format;
    // An invalid colour leaves the background unset.
    if (def.shading.isValid())
        format.setBackground(def.shading);
    // The four sides differ only in their setters, so these are passed as member-function
    // pointers.
    auto border = [](const CellBorder &b, auto setWidth, auto setStyle, auto setBrush, QTextTableCellFormat &f) {
        // A width of 0 or less sets nothing. Otherwise twips become pixels, at least one, and a
        // border without a colour is black.
        if (b.width <= 0)
            return;
        (f.*setWidth)(std::max(1.0, double(b.width) / TwipsPerPixel));
        (f.*setStyle)(QTextFrameFormat::BorderStyle_Solid);
        (f.*setBrush)(b.color.isValid() ? QBrush(b.color) : QBrush(Qt::black));
    };
    border(def.top, &QTextTableCellFormat::setTopBorder, &QTextTableCellFormat::setTopBorderStyle,
           &QTextTableCellFormat::setTopBorderBrush, format);
    border(def.left, &QTextTableCellFormat::setLeftBorder, &QTextTableCellFormat::setLeftBorderStyle,
           &QTextTableCellFormat::setLeftBorderBrush, format);
    border(def.bottom, &QTextTableCellFormat::setBottomBorder, &QTextTableCellFormat::setBottomBorderStyle,
           &QTextTableCellFormat::setBottomBorderBrush, format);
    border(def.right_, &QTextTableCellFormat::setRightBorder, &QTextTableCellFormat::setRightBorderStyle,
           &QTextTableCellFormat::setRightBorderBrush, format);
    // AlignTop is Qt's default, so it is left unset.
    if (def.verticalAlignment == Qt::AlignVCenter)
        format.setVerticalAlignment(QTextCharFormat::AlignMiddle);
    else if (def.verticalAlignment == Qt::AlignBottom)
        format.setVerticalAlignment(QTextCharFormat::AlignBottom);
    return format;
}

QTextTableFormat tableFormat(const Table &table, const Grid &grid)
{
    QTextTableFormat format;
    // The table frame draws nothing, so only cell borders show.
    format.setBorder(0);
    format.setBorderCollapse(true);
    format.setCellSpacing(0);
    // The first row decides padding and alignment for the whole table; addTable calls this only
    // when rows exist.
    const RowDef &def = table.rows.front().def;
    // A missing \trgaph (-1) means no padding; a gap of 108 gives 108 / TwipsPerPixel pixels.
    format.setCellPadding(def.gap >= 0 ? double(def.gap) / TwipsPerPixel : 0);
    format.setAlignment(def.alignment);
    // Fixed column widths are set only for a grid built from edges; otherwise Qt sizes the
    // columns.
    if (!grid.edges.empty()) {
        QList<QTextLength> widths;
        for (size_t i = 1; i < grid.edges.size(); ++i)
            widths << QTextLength(QTextLength::FixedLength, double(grid.edges[i] - grid.edges[i - 1]) / TwipsPerPixel);
        format.setColumnWidthConstraints(widths);
    }
    return format;
}

}  // namespace

ContentWriter::ContentWriter(QTextCursor &cursor, bool mergeFirst)
    : m_cursor(cursor), m_mergeFirst(mergeFirst)
{
}

void ContentWriter::addParagraph(const Paragraph &paragraph)
{
    // Only the first paragraph may merge; the flag is cleared for all later ones.
    const bool merge = m_mergeFirst;
    m_mergeFirst = false;
    // Every paragraph after the first gets a new block with its own block and end formats.
    if (m_blockUsed) {
        m_cursor.insertBlock(paragraph.format, paragraph.endFormat);
    } else if (paragraph.applyFormat) {
        if (merge)
            m_cursor.mergeBlockFormat(paragraph.format);
        else
            m_cursor.setBlockFormat(paragraph.format);
    }
    for (const Run &run : paragraph.runs) {
        if (run.format.isImageFormat())
            m_cursor.insertImage(run.format.toImageFormat());
        else
            m_cursor.insertText(run.text, run.format);
    }
    // The first paragraph with a key creates the list and later ones join it. The map is shared,
    // so numbering runs on across table cells.
    if (paragraph.listKey != 0) {
        QTextList *&list = (*m_lists)[paragraph.listKey];
        if (list)
            list->add(m_cursor.block());
        else
            list = m_cursor.createList(paragraph.listFormat);
    }
    m_blockUsed = true;
}

void ContentWriter::addItems(const std::vector<Item> &items)
{
    for (const Item &item : items) {
        if (item.table)
            addTable(*item.table);
        else
            addParagraph(item.paragraph);
    }
}

void ContentWriter::addTable(const Table &table)
{
    // An empty table writes nothing and leaves m_mergeFirst as it was.
    if (table.rows.empty())
        return;
    // A paragraph after the table must not merge into a block it never started in.
    m_mergeFirst = false;
    const Grid grid = layout(table);
    QTextTable *qtable = m_cursor.insertTable(grid.rows, grid.columns, tableFormat(table, grid));
    for (const Placed &p : grid.cells) {
        // All merges come first, so cellAt then returns the merged cells.
        if (p.rowSpan > 1 || p.columnSpan > 1)
            qtable->mergeCells(p.row, p.column, p.rowSpan, p.columnSpan);
    }
    for (const Placed &p : grid.cells) {
        QTextTableCell cell = qtable->cellAt(p.row, p.column);
        if (p.def)
            cell.setFormat(cellFormat(*p.def));
        QTextCursor at = cell.firstCursorPosition();
        // Each cell starts at its own empty first block without merging, so its first paragraph
        // fills that block.
        ContentWriter writer(at, false);
        writer.m_lists = m_lists;
        for (const Cell *source : p.sources)
            writer.addItems(source->items);
    }
    // One past the table's last position is the block after the table. m_blockUsed is cleared so
    // the next paragraph writes into that block instead of inserting another.
    m_cursor.setPosition(qtable->lastPosition() + 1);
    m_blockUsed = false;
}

}  // namespace platform::rtf
