#pragma once

#include "platform/rtf/rtfcontent.h"

#include <memory>
#include <vector>

namespace platform::rtf {

// Gathers the cells and rows of the tables open at each nesting level (1 is the outermost).
// A level's paragraphs, cell ends and row ends may come in any order and for levels not yet
// open: missing levels are opened, deeper ones closed into the cell that holds them, so every
// paragraph ends up in some cell and none is lost.
class TableBuilder {
public:
    // Deeper levels are read as this level.
    static constexpr int MaxLevel = 32;
    // Cells beyond this many in one row join the row's last cell.
    static constexpr int MaxCellsPerRow = 256;
    // Cell edges and row indents beyond this (about 18 m) are damage: clamped, so that sums of
    // them stay far inside an int.
    static constexpr int MaxTwips = 1 << 20;
    // A cell's right edge may lie further out: the writer puts up to 64 columns of MaxTwips
    // after a row indent, and what it writes must read back the same.
    static constexpr int MaxEdge = MaxTwips << 7;

    bool isOpen() const { return !m_levels.empty(); }

    // A paragraph ended by \par inside a cell of the level.
    void addParagraph(int level, Paragraph paragraph);
    // \cell or \nestcell: the paragraph is the cell's last.
    void endCell(int level, Paragraph paragraph);
    // \row or \nestrow: the cells gathered so far form a row with the level's row properties.
    void endRow(int level);
    // Closes every open table; the outermost one, if any, is returned for the document.
    std::unique_ptr<Table> closeAll();

    // \trowd: the level's row properties start again.
    void resetRowDef(int level);
    RowDef &rowDef(int level);
    // The properties of the cell whose \cellx has not come yet.
    CellDef &pendingCell(int level);
    // \cellx: the pending cell ends at the given position.
    void cellx(int level, int right);

private:
    struct Level {
        Table table;
        std::vector<Cell> cells;  // the row being read
        Cell cell;                // the cell being read
    };

    void openUpTo(int level);
    std::unique_ptr<Table> closeDeeperThan(int level);
    void endRowOf(Level &l, int level);
    // Ends the open cell of a row.
    void closeCell(Level &l);

    std::vector<Level> m_levels;
    std::vector<RowDef> m_defs = std::vector<RowDef>(MaxLevel);
    std::vector<CellDef> m_pending = std::vector<CellDef>(MaxLevel);
};

}  // namespace platform::rtf
