#pragma once

#include "fileengine/core/blockindex.h"
#include "fileengine/core/blockreader.h"

#include <algorithm>
#include <cstdint>
#include <optional>

class cKernelIO;

// A block reached by a walk and its number (0-based).
struct NumberedBlock {
    BlockRead block;
    int64_t number = 0;
};

// Moves through a file block by block the way the block commands do: every block is reached by
// reading forward from a block whose start is known, so it is exactly the block that reading
// from the beginning would give.
class BlockWalker {
public:
    // `index` may be null: then every walk begins at block 0 (or at `from`).
    BlockWalker(cKernelIO &io, int32_t handle, const BlockRule &rule, BlockIndex *index = nullptr);

    // Bytes read at a time while measuring the blocks on the way (at least a block).
    void setReadSize(int64_t bytes) { m_readSize = std::max(bytes, BlockSize); }

    // Reads block `target`, beginning at the nearest block the index knows (checked against
    // the file first). A target past the last block ends on the last block. The blocks on the
    // way are measured in large reads, the block reached is read with one GET_ and leaves the
    // file pointer after it (BlockReader::readBlock). `progress` is asked after every block on
    // the way (done = where the next block begins, total = file length); on cancel the file
    // pointer goes back to where it was and the result is empty.
    std::optional<NumberedBlock> walkTo(int64_t target, const ProgressCallback &progress = {});
    // The same, beginning at a given known block (the described forward reading from the block
    // shown) instead of the index's nearest one.
    std::optional<NumberedBlock> walkFrom(KnownBlock from, int64_t target,
                                          const ProgressCallback &progress = {});

    // The block that holds file offset `offset` (the last block for an offset past the end),
    // from the nearest block before it that the index knows, as walkTo reaches a block.
    std::optional<NumberedBlock> walkToOffset(int64_t offset, const ProgressCallback &progress = {});

private:
    // Walks forward from `from` until block `target` or the block holding `offset`.
    std::optional<NumberedBlock> walk(KnownBlock from, int64_t target, int64_t offset,
                                      const ProgressCallback &progress);
    // Notes a block's start and, unless it is the last one (end -1), where the next begins.
    void record(int64_t number, int64_t start, int64_t end);

    cKernelIO &m_io;
    int32_t m_handle;
    BlockRule m_rule;
    BlockIndex *m_index;
    int64_t m_readSize = ReadBufferSize;
};
