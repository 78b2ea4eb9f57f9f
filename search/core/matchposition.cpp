/*
 * Converts between byte offsets in a block and character positions in its window, clamping to the
 * block and, in TEXT mode, measuring the decoded or encoded length of a prefix.
 */
#include "search/core/matchposition.h"

#include "fileengine/core/kernelio.h"
#include "platform/core/codec.h"

#include <algorithm>

WindowSpan MatchPosition::inWindow(QByteArrayView block, int64_t offset, int64_t length,
                                   int fileMode)
{
    offset = std::clamp<int64_t>(offset, 0, block.size());
    // Offset 10 with length 5 in a 12-byte block becomes offset 10, length 2.
    length = std::clamp<int64_t>(length, 0, block.size() - offset);
    if (fileMode == cKernelIO::ModeBinary) return {qsizetype(offset), qsizetype(length)};
    // In TEXT mode the bytes C3 A9 31 ("é1") with offset 2 give start 1 and length 1.
    const qsizetype start = platform::codec::decodeText(block.first(offset)).size();
    return {start, platform::codec::decodeText(block.sliced(offset, length)).size()};
}

int64_t MatchPosition::inBlock(QStringView windowText, qsizetype index, int fileMode)
{
    index = std::clamp<qsizetype>(index, 0, windowText.size());
    if (fileMode == cKernelIO::ModeBinary) return index;
    // For "é1" and index 1 the result is 2 bytes.
    return platform::codec::encodeText(windowText.first(index)).size();
}
