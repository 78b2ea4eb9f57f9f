#pragma once

#include "fileengine/core/filestamp.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <functional>

class cKernelIO;

// A file shorter than this is read whole; one of this length or longer is shown in blocks.
inline constexpr int64_t WholeFileLimit = 30720;
// The most bytes one block read takes from the file.
inline constexpr int64_t BlockSize = 28672;

// The SUB that may end a TEXT file; it is kept out of the window (BlockRead::trailer).
inline constexpr char SubChar = 26;

// The reads of the walks through a file (go-to, Find, the block index): small enough to stay
// in the processor's caches between the read and the look at the bytes, large enough that the
// calls cost nothing. Measured by bench_speed.
inline constexpr int64_t ReadBufferSize = int64_t(256) << 10;

// Called after every step of a long operation with the bytes done so far and the total;
// returning true cancels the operation.
using ProgressCallback = std::function<bool(int64_t done, int64_t total)>;

// One block as read from a file, or the whole of a short file.
struct BlockRead {
    QByteArray bytes;        // what the window shows
    int64_t start = 0;       // file offset of the first byte
    int64_t end = 0;         // file pointer after the block (after its cut)
    bool reachedEnd = false; // nothing follows the block in the file
    // Bytes at the end of the block that are not shown (a final SUB in TEXT mode). The window
    // stands for the range [start, end - trailer), so a save keeps them.
    int64_t trailer = 0;
    // The file as it was when the block was read; empty when no file stands behind the bytes.
    FileStamp stamp;
};

// Reads blocks through the slot's cKernelIO object and handle.
//
// The file pointer is left at `end`. Failures are raised by cKernelIO (platform::RuntimeError).
class BlockReader {
public:
    // Reads up to BlockSize bytes at `start` with one GET_ and cuts them: in TEXT mode at the
    // last line end when `cutAtLineEnd` is true, otherwise before an incomplete UTF-8 sequence;
    // BINARY blocks are never cut. A block that reaches the end of the file is not cut, since
    // nothing follows that could be split. In TEXT mode a SUB (26) that ends the file is kept
    // out of the shown bytes as the trailer.
    static BlockRead readBlock(cKernelIO &io, int32_t handle, int64_t start, int fileMode,
                               bool cutAtLineEnd);

    // How many of `bytes`, read at a block's start, the block keeps under the rules above;
    // `reachedEnd` tells that nothing follows them in the file.
    static int64_t keptLength(QByteArrayView bytes, bool reachedEnd, int fileMode,
                              bool cutAtLineEnd);

    // Reads the whole file (meant for files below WholeFileLimit) with one GET_; the final SUB
    // rule as for blocks.
    static BlockRead readWhole(cKernelIO &io, int32_t handle, int fileMode);
};
