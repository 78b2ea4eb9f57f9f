/*
 * Builds nested tables level by level while the reader hands it paragraphs, cell ends and row
 * ends. m_levels holds the open levels, from the outermost; openUpTo opens missing ones on demand.
 * closeDeeperThan ends a level's row and puts its table into the open cell one level up. Only the
 * outermost table is returned, from closeAll. Row properties and the pending cell are kept per
 * level in fixed arrays of MaxLevel entries, indexed by level - 1 after clampLevel. A row takes a
 * copy of its level's properties when it ends.
 */
#include "platform/rtf/rtftablebuilder.h"

#include <algorithm>

namespace platform::rtf {

namespace {

// Keeps every index into m_defs and m_pending in range: 0 becomes 1, 40 becomes 32.
int clampLevel(int level) { return std::clamp(level, 1, TableBuilder::MaxLevel); }

}  // namespace

void TableBuilder::openUpTo(int level)
{
    while (int(m_levels.size()) < level)
        m_levels.emplace_back();
}

// With three levels open, closeDeeperThan(1) puts level 3's table into level 2's cell, then level
// 2's into level 1's. A level with no row, and so with no text, is dropped. Only when every level
// closes is the outermost table returned; otherwise null.
std::unique_ptr<Table> TableBuilder::closeDeeperThan(int level)
{
    std::unique_ptr<Table> outermost;
    while (int(m_levels.size()) > level) {
        Level &l = m_levels.back();
        endRowOf(l, int(m_levels.size()));
        auto table = std::make_unique<Table>(std::move(l.table));
        m_levels.pop_back();
        if (table->rows.empty())
            continue;
        if (m_levels.empty()) {
            outermost = std::move(table);
        } else {
            Item item;
            item.table = std::move(table);
            m_levels.back().cell.items.push_back(std::move(item));
        }
    }
    return outermost;
}

void TableBuilder::addParagraph(int level, Paragraph paragraph)
{
    level = clampLevel(level);
    // A paragraph of level 1 after a nested table ends that table, so the table stays before the
    // paragraph in the cell.
    closeDeeperThan(level);
    openUpTo(level);
    Item item;
    item.paragraph = std::move(paragraph);
    m_levels[size_t(level - 1)].cell.items.push_back(std::move(item));
}

void TableBuilder::endCell(int level, Paragraph paragraph)
{
    level = clampLevel(level);
    addParagraph(level, std::move(paragraph));
    closeCell(m_levels[size_t(level - 1)]);
}

void TableBuilder::closeCell(Level &l)
{
    // Past the widest row kept, the text joins the last cell rather than being lost.
    if (l.cells.size() >= size_t(MaxCellsPerRow)) {
        auto &items = l.cells.back().items;
        std::move(l.cell.items.begin(), l.cell.items.end(), std::back_inserter(items));
    } else {
        l.cells.push_back(std::move(l.cell));
    }
    l.cell = Cell();
}

void TableBuilder::endRowOf(Level &l, int level)
{
    if (!l.cell.items.empty()) {
        // Text after the row's last \cell: a cell of its own.
        closeCell(l);
    }
    if (l.cells.empty())
        return;
    Row row;
    row.cells = std::move(l.cells);
    // The row copies its level's properties now, so a \trowd or \cellx given before \row still
    // applies to it.
    row.def = m_defs[size_t(level - 1)];
    l.cells.clear();
    l.table.rows.push_back(std::move(row));
}

void TableBuilder::endRow(int level)
{
    level = clampLevel(level);
    closeDeeperThan(level);
    // endRow of a level that was never opened ends nothing and opens nothing.
    if (int(m_levels.size()) < level)
        return;  // no cell of that level: nothing to end
    endRowOf(m_levels[size_t(level - 1)], level);
}

std::unique_ptr<Table> TableBuilder::closeAll()
{
    return closeDeeperThan(0);
}

void TableBuilder::resetRowDef(int level)
{
    level = clampLevel(level);
    m_defs[size_t(level - 1)] = RowDef();
    m_pending[size_t(level - 1)] = CellDef();
}

RowDef &TableBuilder::rowDef(int level)
{
    return m_defs[size_t(clampLevel(level) - 1)];
}

CellDef &TableBuilder::pendingCell(int level)
{
    return m_pending[size_t(clampLevel(level) - 1)];
}

void TableBuilder::cellx(int level, int right)
{
    level = clampLevel(level);
    CellDef &pending = m_pending[size_t(level - 1)];
    pending.right = std::clamp(right, -MaxTwips, MaxEdge);
    RowDef &def = m_defs[size_t(level - 1)];
    // Definitions past MaxCellsPerRow are dropped, but the pending cell is reset either way.
    if (def.cells.size() < size_t(MaxCellsPerRow))
        def.cells.push_back(pending);
    pending = CellDef();
}

}  // namespace platform::rtf
