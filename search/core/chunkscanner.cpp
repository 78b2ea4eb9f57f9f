/*
 * Searches a file the editor holds open for the first occurrence of a prepared pattern within a
 * range of offsets, reading large overlapping chunks straight from the handle. scan() saves the
 * file pointer, checks the file's stamp, runs scanRange() and restores the pointer on every
 * return. findNext() runs scan() twice, on either side of the restore point. scanRange() keeps the
 * previous and current chunk in memory and searches their border through a small seam buffer,
 * while advanceBlock() and resolveBlock() follow block boundaries so that a match comes with the
 * number and start of its block.
 */
#include "search/core/chunkscanner.h"

#include "fileengine/core/blockcut.h"
#include "fileengine/core/kernelhandles.h"
#include "fileengine/core/kernelio.h"
#include "platform/core/codec.h"
#include "search/core/findpattern.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <utility>

#include <sys/stat.h>

namespace {

constexpr char Sub = 26;

ScanResult withStatus(ScanStatus status)
{
    ScanResult result;
    result.status = status;
    return result;
}

}  // namespace

struct ChunkScanner::Range {
    KnownBlock origin;
    int64_t from = 0;
    int64_t to = 0;
};

ChunkScanner::ChunkScanner(cKernelIO &io, int32_t handle, const BlockRule &rule,
                           const QString &fileName)
    : m_io(io), m_handle(handle), m_rule(rule), m_fileName(fileName)
{
}

ScanResult ChunkScanner::findNext(const FindPattern &pattern, int64_t restorePoint,
                                  int64_t currentBlock, const ProgressCallback &progress)
{
    if (pattern.isEmpty()) return withStatus(ScanStatus::EmptyPattern);
    const FileStamp stamp = FileStamp::ofHandle(m_handle);
    // A negative size counts as an empty file; the restore point is then kept inside [0, length].
    const int64_t length = std::max<int64_t>(stamp.size, 0);
    restorePoint = std::clamp<int64_t>(restorePoint, 0, length);
    ScanResult result = scan(pattern, {currentBlock + 1, restorePoint}, restorePoint, length,
                             progress);
    // Found, Cancelled and IoError all end the search here; only NotFound goes on to the part
    // before the restore point.
    if (result.status != ScanStatus::NotFound) return result;
    result = scan(pattern, {0, 0}, 0, restorePoint, progress);
    result.wrapped = result.status == ScanStatus::Found;
    return result;
}

ScanResult ChunkScanner::scan(const FindPattern &pattern, KnownBlock origin, int64_t from,
                              int64_t to, const ProgressCallback &progress)
{
    if (pattern.isEmpty()) return withStatus(ScanStatus::EmptyPattern);
    const int64_t position = m_io.LOC_(m_handle, true);
    ScanResult result;
    try {
        const FileStamp stamp = FileStamp::ofHandle(m_handle);
        if (stamp.isEmpty()) throw platform::RuntimeError(platform::err::BadFileHandle);
        checkFile(stamp);
        m_length = stamp.size;
        result = scanRange(pattern, {origin, from, to}, progress);
        // A found match returns without the second check. With no match, a change to the file
        // during the scan still turns the result into IoError.
        if (result.status != ScanStatus::Found) checkFile(stamp);
    } catch (const platform::RuntimeError &error) {
        result = withStatus(ScanStatus::IoError);
        result.error = error;
    }
    // Reached on errors too, since the exception is caught above.
    m_io.SEEK_(m_handle, position, 1, true);
    return result;
}

ScanResult ChunkScanner::scanRange(const FindPattern &pattern, const Range &range,
                                   const ProgressCallback &progress)
{
    const int64_t patternLength = pattern.length();
    const int64_t from = std::max<int64_t>(range.from, 0);
    const int64_t to = std::min(range.to, m_length);
    if (from >= to) return withStatus(ScanStatus::NotFound);
    const bool text = m_rule.fileMode != cKernelIO::ModeBinary;
    m_block = range.origin;
    m_block.start = std::clamp<int64_t>(m_block.start, 0, from);
    m_blockEnd = -1;

    // Reading begins at the origin block (its cut is needed); occurrences may begin up to `to`,
    // so it goes on for the rest of one.
    const int64_t readStart = m_block.start;
    // For example, with to at 100 and a 4-byte pattern, reading goes up to 103, so an occurrence
    // at 99, covering 99..102, is read whole.
    const int64_t readEnd = std::min(m_length, to + patternLength - 1);
    // A block plus a pattern in every chunk: an occurrence then spans at most two chunks, and
    // the block whose end is still unknown always begins in the chunk before.
    const int64_t chunkSize = std::max(m_chunkSize, BlockSize + patternLength);
    const FileStamp stamp = FileStamp::ofHandle(m_handle);

    m_io.SEEK_(m_handle, readStart, 1);
    m_previous.resize(0);
    int64_t position = readStart;
    int64_t namedAt = readStart;
    while (position < readEnd) {
        const int64_t size = std::min(chunkSize, readEnd - position);
        m_current.resize(size);
        int32_t bytesRead = 0;
        m_io.GET_(m_handle, m_current, bytesRead);
        // The name is looked up now and then only: a lookup costs more than a chunk's search.
        const bool byName = position - namedAt >= NameCheckInterval;
        if (byName) namedAt = position;
        checkFile(stamp, byName);
        if (bytesRead != size) throw platform::RuntimeError(platform::err::PathFileAccess);
        m_currentStart = position;
        const int64_t dataEnd = position + size;
        int64_t usable = size;
        // Only the last chunk of a TEXT file can lose its final SUB. That byte still goes through
        // prepare() but is never matched.
        if (text && dataEnd == m_length && m_current.back() == Sub) --usable;
        pattern.prepare(m_current.data(), size);

        int64_t match = -1;
        // An occurrence that begins in the chunk before and ends in this one.
        if (!m_previous.isEmpty() && patternLength > 1) {
            const int64_t tail = std::min<int64_t>(patternLength - 1, m_previous.size());
            const int64_t head = std::min(patternLength - 1, usable);
            const int64_t seamStart = position - tail;
            m_seam.resize(tail + head);
            std::memcpy(m_seam.data(), m_previous.constData() + m_previous.size() - tail,
                        size_t(tail));
            std::memcpy(m_seam.data() + tail, m_current.constData(), size_t(head));
            // Each chunk was folded on its own, so a two-byte character split between the two
            // chunks is folded here from its two seam bytes.
            if (head > 0) pattern.prepareJoin(m_seam.data() + tail - 1);
            const int64_t skip = std::max<int64_t>(0, from - seamStart);
            if (skip < tail) {
                const int64_t i = pattern.indexIn(m_seam.constData() + skip, tail + head - skip);
                // Only occurrences beginning in the tail count here; one beginning in this chunk
                // is left to the search below, so no occurrence is reported twice. For example, a
                // 4-byte pattern gives a 6-byte seam, and a hit at seam index 2 begins one byte
                // before position.
                if (i >= 0 && skip + i < tail) match = seamStart + skip + i;
            }
        }
        if (match < 0) {
            const int64_t skip = std::max<int64_t>(0, from - position);
            if (skip < usable) {
                const int64_t i = pattern.indexIn(m_current.constData() + skip, usable - skip);
                if (i >= 0) match = position + skip + i;
            }
        }
        // Hits come in file order, so a hit at or past to means no occurrence lies in the range.
        if (match >= to) return withStatus(ScanStatus::NotFound);
        if (match >= 0) {
            ScanResult result;
            result.status = ScanStatus::Found;
            result.matchOffset = match;
            result.block = resolveBlock(match, dataEnd);
            return result;
        }

        if (text) {
            // No later occurrence begins before this offset: the blocks ending by then are done.
            const int64_t earliest = std::max(from, dataEnd - (patternLength - 1));
            // Stops at the last block, and at a block whose bytes are not all in memory yet.
            // m_block is then the block that can hold the next match.
            while (advanceBlock(dataEnd) && m_blockEnd <= earliest && m_blockEnd < m_length) {
                m_block = {m_block.number + 1, m_blockEnd};
                m_blockEnd = -1;
            }
        }
        if (progress && progress(dataEnd, m_length)) return withStatus(ScanStatus::Cancelled);
        // Swapping keeps the chunk just searched as the source of the next seam's tail and reuses
        // both buffers.
        std::swap(m_previous, m_current);
        m_previousStart = position;
        position = dataEnd;
    }
    return withStatus(ScanStatus::NotFound);
}

void ChunkScanner::checkFile(const FileStamp &stamp, bool byName) const
{
    // Handle 0 has no descriptor and fails the same way a closed handle does.
    const int fd = m_handle == 0 ? -1 : KernelHandles::instance().fd(m_handle);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) throw platform::RuntimeError(platform::err::PathFileAccess);
    // A file deleted while open has no name left: seen without looking the name up.
    if (!m_fileName.isEmpty() && (st.st_nlink == 0 || (byName && !QFileInfo::exists(m_fileName))))
        throw platform::RuntimeError(platform::err::FileNotFound);
    // A stamp that differs from the one taken at the start means the file changed under the scan.
    if (FileStamp::ofStat(st) != stamp) throw platform::RuntimeError(platform::err::PathFileAccess);
}

bool ChunkScanner::advanceBlock(int64_t dataEnd)
{
    if (m_blockEnd >= 0) return true;
    const int64_t start = m_block.start;
    if (start + BlockSize >= m_length) { // the last block: never cut
        m_blockEnd = m_length;
        return true;
    }
    const int64_t available = m_previous.isEmpty() ? m_currentStart : m_previousStart;
    // The cut needs the whole block in memory: it must begin in the chunk before or in this one
    // and end by dataEnd. Otherwise its end stays unknown for now.
    if (start < available || start + BlockSize > dataEnd) return false;

    // The block as BlockReader reads it: in this chunk, or gathered from the chunk before and
    // this one.
    QByteArrayView block;
    if (start >= m_currentStart) {
        block = QByteArrayView(m_current.constData() + (start - m_currentStart), BlockSize);
    } else {
        m_blockCopy.resize(BlockSize);
        const int64_t copied = std::min(BlockSize, m_currentStart - start);
        std::memcpy(m_blockCopy.data(), m_previous.constData() + (start - m_previousStart),
                    size_t(copied));
        std::memcpy(m_blockCopy.data() + copied, m_current.constData(),
                    size_t(BlockSize - copied));
        block = m_blockCopy;
    }
    const int64_t removed =
        BlockSize - BlockReader::keptLength(block, false, m_rule.fileMode,
                                            m_rule.cutsAtLineEnd(m_block.number));
    // For example, when keptLength() keeps all but 10 bytes, the block ends 10 bytes before start
    // + BlockSize and the next block begins there.
    m_blockEnd = start + BlockSize - removed;
    return true;
}

KnownBlock ChunkScanner::resolveBlock(int64_t match, int64_t dataEnd)
{
    if (m_rule.fileMode == cKernelIO::ModeBinary) {
        // BINARY blocks are all BlockSize long, so a match 2.5 blocks past m_block.start lies 2
        // blocks further on.
        const int64_t skipped = (match - m_block.start) / BlockSize;
        return {m_block.number + skipped, m_block.start + skipped * BlockSize};
    }
    while (advanceBlock(dataEnd)) {
        if (match < m_blockEnd) return m_block;
        m_block = {m_block.number + 1, m_blockEnd};
        m_blockEnd = -1;
    }
    // The block reaches past the bytes in memory: read it the way the block commands do.
    for (;;) {
        // Each read starts at the block's own start, so blocks are counted one at a time up to the
        // one that holds match.
        const BlockRead block = BlockReader::readBlock(m_io, m_handle, m_block.start,
                                                       m_rule.fileMode,
                                                       m_rule.cutsAtLineEnd(m_block.number));
        if (match < block.end || block.reachedEnd) return m_block;
        // A block that does not move past its start would make this loop run forever, so it is
        // treated as a read failure.
        if (block.end <= m_block.start) throw platform::RuntimeError(platform::err::PathFileAccess);
        m_block = {m_block.number + 1, block.end};
    }
}
