/*
 * Walks forward through a file's blocks from a known start, either to a block number or to the
 * block holding an offset. Blocks passed on the way are only measured: their bytes come from large
 * chunk reads, and keptLength gives each cut. Only the block reached is read with
 * BlockReader::readBlock. Every start found goes into the optional BlockIndex, a progress cancel
 * restores the file pointer, and a stamp change during the walk raises PathFileAccess.
 */
#include "fileengine/core/blockwalk.h"

#include "fileengine/core/kernelio.h"
#include "platform/core/runtimeerror.h"

#include <QByteArrayView>

#include <algorithm>
#include <limits>

using platform::RuntimeError;
namespace err = platform::err;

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
    return walk(from, target, std::numeric_limits<int64_t>::max(), progress);
}

std::optional<NumberedBlock> BlockWalker::walkToOffset(int64_t offset, const ProgressCallback &progress)
{
    KnownBlock from;
    if (m_index) {
        m_index->validate(m_handle, m_rule);
        // Known starts grow with the block number: the last one at or before the offset.
        int64_t low = 0;
        int64_t high = m_index->knownCount() - 1;
        while (low < high) {
            const int64_t middle = (low + high + 1) / 2;
            // Rounding the middle up keeps low moving, and an unknown start counts as past the
            // offset. For example, starts 0, 28000, 56000 with offset 30000 end on block 1.
            if (m_index->startOf(middle).value_or(offset + 1) <= offset)
                low = middle;
            else
                high = middle - 1;
        }
        from = {low, m_index->startOf(low).value_or(0)};
    }
    return walk(from, std::numeric_limits<int64_t>::max(), offset, progress);
}

std::optional<NumberedBlock> BlockWalker::walk(KnownBlock from, int64_t target, int64_t offset,
                                               const ProgressCallback &progress)
{
    const int64_t remembered = m_io.LOC_(m_handle);
    if (m_index) m_index->validate(m_handle, m_rule);
    const FileStamp stamp = FileStamp::ofHandle(m_handle);
    const int64_t length = m_io.LOF_(m_handle);
    // The blocks on the way are only measured, in large reads with the same cut rules; the
    // block wanted is then read as a block.
    QByteArray chunk;
    int64_t chunkStart = 0;
    int64_t number = from.number;
    int64_t start = from.start;
    const bool binary = m_rule.fileMode == cKernelIO::ModeBinary;
    while (number < target) {
        const int64_t size = std::clamp<int64_t>(length - start, 0, BlockSize);
        // The last block is left to readBlock below, since it is never cut; this is also how a
        // target past the end stops on the last block.
        if (start + size >= length) break; // the last block
        // A BINARY block is exactly BlockSize bytes unless it is the last, so the next start needs
        // no read.
        if (binary) {
            record(number, start, start + size);
            if (start + size > offset) break;
            if (progress && progress(start + size, length)) {
                m_io.SEEK_(m_handle, remembered, 1);
                return std::nullopt;
            }
            start += size;
            ++number;
            continue;
        }
        // A new chunk, beginning at this block's start, is read only when the held chunk lacks
        // some of the block's bytes.
        if (start + size > chunkStart + chunk.size()) {
            chunkStart = start;
            chunk.resize(std::min(m_readSize, length - start)); // the same memory each time
            m_io.SEEK_(m_handle, start, 1);
            int32_t bytesRead = 0;
            m_io.GET_(m_handle, chunk, bytesRead);
            chunk.truncate(bytesRead);
            if (chunk.size() < size) throw RuntimeError(err::PathFileAccess); // shrunk meanwhile
        }
        const QByteArrayView bytes = QByteArrayView(chunk).sliced(start - chunkStart, size);
        // Passing false matches readBlock here, because the last block broke out above and every
        // block measured has bytes after it.
        const int64_t end = start + BlockReader::keptLength(bytes, false, m_rule.fileMode,
                                                            m_rule.cutsAtLineEnd(number));
        record(number, start, end);
        // The first block whose end passes the offset holds it; walkFrom and walkTo pass the
        // largest int64, so only the target stops them.
        if (end > offset) break;
        if (progress && progress(end, length)) {
            m_io.SEEK_(m_handle, remembered, 1);
            return std::nullopt;
        }
        start = end;
        ++number;
    }
    // Changed behind our back: the blocks counted may not be the file's any more.
    if (FileStamp::ofHandle(m_handle) != stamp) throw RuntimeError(err::PathFileAccess);
    NumberedBlock result;
    result.number = number;
    result.block = BlockReader::readBlock(m_io, m_handle, start, m_rule.fileMode,
                                          m_rule.cutsAtLineEnd(number));
    // -1 for the last block keeps a start at the file's end out of the index.
    record(number, start, result.block.reachedEnd ? -1 : result.block.end);
    return result;
}

void BlockWalker::record(int64_t number, int64_t start, int64_t end)
{
    if (!m_index) return;
    m_index->record(number, start);
    if (end >= 0) m_index->record(number + 1, end);
}
