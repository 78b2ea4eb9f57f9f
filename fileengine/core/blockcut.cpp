/*
 * Finds where a TEXT block ends: after its last CR or LF, or, when it has neither, before an
 * incomplete UTF-8 sequence at its end. BINARY blocks keep every byte.
 */
#include "fileengine/core/blockcut.h"

#include "fileengine/core/kernelio.h"
#include "platform/core/codec.h"

int64_t CutBlockAtLineEnd(QByteArray &block, int fileMode)
{
    const int64_t keep = LengthAtLineEnd(block, fileMode);
    const int64_t removed = block.size() - keep;
    // A block that keeps every byte is left untouched, and the result is 0.
    if (removed > 0) block.truncate(keep);
    return removed;
}

int64_t LengthAtLineEnd(QByteArrayView block, int fileMode)
{
    if (fileMode == cKernelIO::ModeBinary) return block.size();
    const char *data = block.data();
    int64_t last = block.size() - 1;
    while (last >= 0 && data[last] != '\r' && data[last] != '\n') --last;
    if (last >= 0) return last + 1; // after a lone CR, a lone LF, or the LF of CR LF
    return platform::codec::completeUtf8Prefix(block);
}
