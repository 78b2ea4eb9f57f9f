/*
 * Walks a file forward block by block from a block whose start is known, reading each block whole
 * with BlockReader::readBlock and noting its start, and the next one's, in the optional
 * BlockIndex. walkTo takes the starting block from the index after validate(), and walkFrom runs
 * the loop. The loop stops at the target or at the file's last block, and when progress cancels it
 * puts the file pointer back.
 */
#include "fileengine/blockwalk.h"

#include "fileengine/kernelio.h"

BlockWalker::BlockWalker(cKernelIO &io, int32_t handle, const BlockRule &rule, BlockIndex *index)
    : m_io(io), m_handle(handle), m_rule(rule), m_index(index)
{
}

std::optional<NumberedBlock> BlockWalker::walkTo(int64_t target, const ProgressCallback &progress)
{
    KnownBlock from;
    if (m_index) {
        m_index->validate(m_handle, m_rule);
        from = m_index->nearest(target);
    }
    return walkFrom(from, target, progress);
}

std::optional<NumberedBlock> BlockWalker::walkFrom(KnownBlock from, int64_t target,
                                                   const ProgressCallback &progress)
{
    const int64_t remembered = m_io.LOC_(m_handle);
    if (m_index) m_index->validate(m_handle, m_rule);
    NumberedBlock result;
    result.number = from.number;
    int64_t start = from.start;
    for (;;) {
        result.block = BlockReader::readBlock(m_io, m_handle, start, m_rule.fileMode,
                                              m_rule.cutsAtLineEnd(result.number));
        if (m_index) {
            m_index->record(result.number, start);
            if (!result.block.reachedEnd) m_index->record(result.number + 1, result.block.end);
        }
        // The target and end test comes before progress, so the last block read is returned even
        // when the target lies beyond the file.
        if (result.number >= target || result.block.reachedEnd) return result;
        if (progress && progress(result.block.end, m_io.LOF_(m_handle))) {
            m_io.SEEK_(m_handle, remembered, 1);
            return std::nullopt;
        }
        start = result.block.end;
        ++result.number;
    }
}
