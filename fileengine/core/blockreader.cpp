/*
 * Reads one block, or a whole short file, at an offset with a single GET_. It then shortens a
 * block by the cut rules and seeks the file pointer back to the new end, so that the next block
 * begins with the bytes cut off. In TEXT mode a SUB that ends the file is moved out of the shown
 * bytes into the trailer.
 */
#include "fileengine/core/blockreader.h"

#include "fileengine/core/blockcut.h"
#include "fileengine/core/kernelio.h"
#include "platform/core/codec.h"

#include <algorithm>

namespace {

BlockRead readAt(cKernelIO &io, int32_t handle, int64_t start, int64_t wanted)
{
    BlockRead block;
    block.start = start;
    // Taken before the read: a change during it makes the stamp differ afterwards.
    block.stamp = FileStamp::ofHandle(handle);
    const int64_t length = io.LOF_(handle);
    io.SEEK_(handle, start, 1);
    // Clamped to the bytes after start, so a start at or past the end gives an empty block with
    // end == start and reachedEnd set.
    const int64_t size = std::clamp<int64_t>(length - start, 0, wanted);
    int32_t bytesRead = 0;
    if (size > 0) {
        block.bytes = QByteArray(size, Qt::Uninitialized);
        io.GET_(handle, block.bytes, bytesRead);
        // A short GET_ shrinks the bytes, and end follows what was actually read.
        block.bytes.truncate(bytesRead);
    }
    block.end = start + bytesRead;
    block.reachedEnd = block.end >= length;
    return block;
}

void dropFinalSub(BlockRead &block, int fileMode)
{
    if (fileMode == cKernelIO::ModeText && block.reachedEnd && block.bytes.endsWith(SubChar)) {
        block.bytes.chop(1);
        block.trailer = 1;
    }
}

}  // namespace

BlockRead BlockReader::readBlock(cKernelIO &io, int32_t handle, int64_t start, int fileMode,
                                 bool cutAtLineEnd)
{
    BlockRead block = readAt(io, handle, start, BlockSize);
    const int64_t keep = keptLength(block.bytes, block.reachedEnd, fileMode, cutAtLineEnd);
    if (keep < block.bytes.size()) {
        // For example, 28672 bytes are read and 28600 kept: end moves back 72 and the pointer
        // follows it.
        block.end -= block.bytes.size() - keep;
        block.bytes.truncate(keep);
        io.SEEK_(handle, block.end, 1);
    }
    dropFinalSub(block, fileMode);
    return block;
}

int64_t BlockReader::keptLength(QByteArrayView bytes, bool reachedEnd, int fileMode,
                                bool cutAtLineEnd)
{
    if (reachedEnd || fileMode == cKernelIO::ModeBinary) return bytes.size();
    return cutAtLineEnd ? LengthAtLineEnd(bytes, fileMode)
                        : platform::codec::completeUtf8Prefix(bytes);
}

BlockRead BlockReader::readWhole(cKernelIO &io, int32_t handle, int fileMode)
{
    BlockRead block = readAt(io, handle, 0, io.LOF_(handle));
    dropFinalSub(block, fileMode);
    return block;
}
