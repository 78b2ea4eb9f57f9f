#pragma once

#include "fileengine/core/filestamp.h"

#include <cstdint>
#include <vector>
#include <optional>

// How a file is cut into blocks: the file mode (cKernelIO::ModeText, ModeBinary) and whether
// the first block is cut at a line end (later TEXT blocks always are).
struct BlockRule {
    int fileMode = 0;
    bool firstBlockCut = false;

    bool cutsAtLineEnd(int64_t blockNumber) const;
    bool operator==(const BlockRule &) const = default;
};

// A block whose start is known.
struct KnownBlock {
    int64_t number = 0;
    int64_t start = 0;
};

// The start offsets of the blocks of a slot's file already read, so that going back or jumping
// to a block seen before costs one read instead of reading from the beginning. Block boundaries
// depend on every earlier cut, so an index holds only for the file content and the block rule
// it was built with; validate() drops it as soon as either differs.
class BlockIndex {
public:
    // True when the index was built for this rule and the file behind the handle is unchanged
    // (same identity, size and modification time). Otherwise the index starts afresh for the
    // file as it is now, knowing only block 0, and the result is false.
    bool validate(int32_t handle, const BlockRule &rule);
    // Forgets everything: after a save, a reopen, or when the slot is cleared.
    void invalidate();
    // After the file was written anew from offset `editedFrom` on (in place, or rebuilt with
    // the bytes before that offset unchanged): the start of a block is kept, for the file as it
    // is now behind `handle`, when all that its cut looked at (the read of the block before
    // it, BlockSize bytes, and one more for a CR LF) lies before `editedFrom`; the later
    // starts are forgotten.
    void keepBefore(int64_t editedFrom, int32_t handle);

    // Blocks are known from 0 without gaps, as walks record them; a block beyond the first
    // unknown one is not kept.
    void record(int64_t blockNumber, int64_t start);
    std::optional<int64_t> startOf(int64_t blockNumber) const;
    // The highest known block at or before `blockNumber`; block 0 at offset 0 at the least.
    KnownBlock nearest(int64_t blockNumber) const;
    // Number of blocks whose start is known, block 0 included.
    int64_t knownCount() const { return int64_t(m_starts.size()) + 1; }

private:
    FileStamp m_stamp;
    BlockRule m_rule;
    std::vector<int64_t> m_starts; // [k - 1]: start offset of block k (> 0)
};
