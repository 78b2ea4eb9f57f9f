#include "fileengine/blockcut.h"

#include "fileengine/kernelio.h"
#include "platform/core/codec.h"

int64_t CutBlockAtLineEnd(QByteArray &block, int fileMode)
{
    if (fileMode == cKernelIO::ModeBinary) return 0;
    const int64_t length = block.size();
    const char *data = block.constData();
    int64_t last = length - 1;
    while (last >= 0 && data[last] != '\r' && data[last] != '\n') --last;
    int64_t keep;
    if (last >= 0)
        keep = last + 1; // after a lone CR, a lone LF, or the LF of CR LF
    else
        keep = platform::codec::completeUtf8Prefix(block);
    const int64_t removed = length - keep;
    if (removed > 0) block.truncate(keep);
    return removed;
}
