/*
 * Holds the known start offsets of a file's blocks, gapless from block 1, together with the
 * FileStamp and BlockRule they were found under. validate() drops them when either differs, and
 * record, startOf and nearest extend and read the list.
 */
#include "fileengine/core/blockindex.h"

#include "fileengine/core/blockreader.h"
#include "fileengine/core/kernelio.h"

#include <algorithm>

bool BlockRule::cutsAtLineEnd(int64_t blockNumber) const
{
    if (fileMode == cKernelIO::ModeBinary) return false;
    return blockNumber > 0 || firstBlockCut;
}

bool BlockIndex::validate(int32_t handle, const BlockRule &rule)
{
    const FileStamp now = FileStamp::ofHandle(handle);
    // An empty stamp never validates, so a handle without a stamp starts afresh on every call.
    if (!now.isEmpty() && now == m_stamp && rule == m_rule) return true;
    m_starts.clear();
    m_stamp = now;
    m_rule = rule;
    return false;
}

void BlockIndex::invalidate()
{
    m_starts.clear();
    m_stamp = {};
}

void BlockIndex::keepBefore(int64_t editedFrom, int32_t handle)
{
    if (m_stamp.isEmpty()) return;
    size_t kept = 0;
    int64_t previous = 0;  // the start of the block before
    while (kept < m_starts.size() && previous + BlockSize + 1 <= editedFrom) previous = m_starts[kept++];
    m_starts.resize(kept);
    m_stamp = FileStamp::ofHandle(handle);
}

void BlockIndex::record(int64_t blockNumber, int64_t start)
{
    if (blockNumber <= 0) return;
    const auto known = int64_t(m_starts.size());
    if (blockNumber <= known)
        m_starts[size_t(blockNumber - 1)] = start;
    else if (blockNumber == known + 1)
        m_starts.push_back(start);
}

std::optional<int64_t> BlockIndex::startOf(int64_t blockNumber) const
{
    if (blockNumber == 0) return 0;
    if (blockNumber < 0 || blockNumber > int64_t(m_starts.size())) return std::nullopt;
    return m_starts[size_t(blockNumber - 1)];
}

KnownBlock BlockIndex::nearest(int64_t blockNumber) const
{
    const int64_t number = std::min(blockNumber, int64_t(m_starts.size()));
    if (number <= 0) return {};
    return {number, m_starts[size_t(number - 1)]};
}
