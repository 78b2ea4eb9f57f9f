#pragma once

#include "fileengine/core/blockindex.h"
#include "fileengine/core/blockreader.h"
#include "platform/core/runtimeerror.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

class cKernelIO;
class FindPattern;

enum class ScanStatus {
    Found,        // matchOffset and block tell where
    NotFound,     // the whole range was searched
    Cancelled,    // the progress callback asked to stop
    IoError,      // reading failed, or the file changed or disappeared during the scan
    EmptyPattern  // nothing to search for; the file was not touched
};

struct ScanResult {
    ScanStatus status = ScanStatus::NotFound;
    int64_t matchOffset = -1; // file offset of the first byte of the match
    KnownBlock block;         // the block (numbered and cut as the block commands do) holding it
    bool wrapped = false;     // findNext: the match was reached by starting over at the beginning
    std::optional<platform::RuntimeError> error; // IoError only
};

// The block scan of Find over a file the editor holds open: read straight from the disk in large
// chunks through the slot's cKernelIO object and handle.
//
// Consecutive chunks overlap by the pattern's length minus one byte, so an occurrence that
// straddles two chunks is found, and found once: every occurrence belongs to the one chunk (or
// chunk border) holding its first byte. TEXT chunks are not cut at line ends; blocks are
// still counted exactly as the block commands cut them (BlockReader's rule), so the block that
// holds a match is the one those commands read.
//
// Only bytes the window would show are matched: in TEXT mode a SUB (26) ending the file is left
// out. The file pointer is back where it was when a scan returns.
class ChunkScanner {
public:
    static constexpr int64_t DefaultChunkSize = ReadBufferSize;
    // Bytes read between two look-ups of the file name (also at the start and the end of a
    // scan); a deletion is seen at once, a rename by the next look-up.
    static constexpr int64_t NameCheckInterval = int64_t(64) << 20;

    // `fileName`, when given, must keep naming the file during the scan (deleting it is an
    // I/O error). `rule` is the slot's block rule (mode, whether block 0 is cut at a line end).
    ChunkScanner(cKernelIO &io, int32_t handle, const BlockRule &rule,
                 const QString &fileName = QString());

    // Bytes read at a time; at least a block plus the pattern's length is used.
    void setChunkSize(int64_t bytes) { m_chunkSize = bytes; }

    // Find Next's scan of the other blocks: from `restorePoint` (the end of the shown block,
    // numbered `currentBlock`) to the end of the file, then over from the beginning up to the
    // restore point, so that the shown block is searched again as a whole last. An occurrence
    // beginning before the restore point and ending after it is found in that second part.
    // `progress` is asked after every chunk with the file offset reached and the file's length.
    ScanResult findNext(const FindPattern &pattern, int64_t restorePoint, int64_t currentBlock,
                        const ProgressCallback &progress = {});

    // The first occurrence whose first byte lies in [from, to). Blocks are counted from
    // `origin`, a block start at or before `from` (block 0 at 0 always is one).
    ScanResult scan(const FindPattern &pattern, KnownBlock origin, int64_t from, int64_t to,
                    const ProgressCallback &progress = {});

private:
    struct Range;
    ScanResult scanRange(const FindPattern &pattern, const Range &range,
                         const ProgressCallback &progress);
    // The file behind the handle still has `stamp`, and (`byName`) the file name still exists.
    void checkFile(const FileStamp &stamp, bool byName = true) const;
    // Block boundaries for TEXT files, from the bytes of the chunk before and the current one.
    bool advanceBlock(int64_t dataEnd);
    KnownBlock resolveBlock(int64_t match, int64_t dataEnd);

    cKernelIO &m_io;
    int32_t m_handle;
    BlockRule m_rule;
    QString m_fileName;
    int64_t m_chunkSize = DefaultChunkSize;

    // State of one scan.
    int64_t m_length = 0;
    QByteArray m_previous, m_current, m_seam, m_blockCopy;
    int64_t m_previousStart = 0, m_currentStart = 0;
    KnownBlock m_block;       // the block whose end is looked for next
    int64_t m_blockEnd = -1;  // its end, -1 while unknown
};
