#pragma once

#include "fileengine/blockindex.h"
#include "fileengine/blockreader.h"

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

    // Reads block `target`, beginning at the nearest block the index knows (checked against
    // the file first). A target past the last block ends on the last block. `progress` is asked
    // after every block read (done = file pointer, total = file length); on cancel the file
    // pointer goes back to where it was and the result is empty.
    std::optional<NumberedBlock> walkTo(int64_t target, const ProgressCallback &progress = {});
    // The same, beginning at a given known block (the described forward reading from the block
    // shown) instead of the index's nearest one.
    std::optional<NumberedBlock> walkFrom(KnownBlock from, int64_t target,
                                          const ProgressCallback &progress = {});

private:
    cKernelIO &m_io;
    int32_t m_handle;
    BlockRule m_rule;
    BlockIndex *m_index;
};
