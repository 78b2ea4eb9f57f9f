/*
 * Presents a file with one byte range swapped for other bytes as a single seekable stream. read
 * maps the logical position into one of three regions and returns bytes from only one region per
 * call. seek only moves the logical position, and the file is positioned afresh on every file
 * read.
 */
#include "printing/documentsource.h"

#include "fileengine/core/kernelio.h"

#include <algorithm>
#include <cstring>

DocumentSource::DocumentSource(cKernelIO &io, int32_t handle, int64_t replaceStart,
                               int64_t replaceEnd, QByteArray replacement)
    : m_io(&io), m_handle(handle), m_replaceStart(replaceStart), m_replaceEnd(replaceEnd),
      m_replacement(std::move(replacement))
{
    const int64_t fileLength = io.LOF_(handle);
    m_replaceEnd = std::clamp<int64_t>(m_replaceEnd, 0, fileLength);
    // The clamps keep 0 <= start <= end <= file length, so start 50 with end 30 becomes start 30.
    m_replaceStart = std::clamp<int64_t>(m_replaceStart, 0, m_replaceEnd);
    // Example: a 100-byte file with [10, 20) replaced by 5 bytes gives 10 + 5 + 80 = 95.
    m_size = m_replaceStart + m_replacement.size() + (fileLength - m_replaceEnd);
}

// With no file, both range ends stay 0 and the size is the buffer's, so every read falls in the
// replacement branch.
DocumentSource::DocumentSource(QByteArray whole)
    : m_replacement(std::move(whole)), m_size(m_replacement.size())
{
}

int64_t DocumentSource::readFile(int64_t filePosition, char *buffer, int64_t size)
{
    m_io->SEEK_(m_handle, filePosition, 1);
    QByteArray piece(static_cast<qsizetype>(size), '\0');
    int32_t got = 0;
    m_io->GET_(m_handle, piece, got);
    std::memcpy(buffer, piece.constData(), static_cast<size_t>(got));
    return got;
}

int64_t DocumentSource::read(char *buffer, int64_t size)
{
    if (m_position >= m_size || size <= 0) return 0;
    int64_t n = 0;
    // Each read stays inside one region, so it may return fewer bytes than asked for before the
    // end.
    if (m_position < m_replaceStart) {
        n = readFile(m_position, buffer, std::min(size, m_replaceStart - m_position));
    } else if (m_position < m_replaceStart + m_replacement.size()) {
        const int64_t at = m_position - m_replaceStart;
        n = std::min<int64_t>(size, m_replacement.size() - at);
        std::memcpy(buffer, m_replacement.constData() + at, static_cast<size_t>(n));
    } else {
        // In the same example, logical position 15 is past the 5 replacement bytes and maps to
        // file offset 20 + (15 - 10 - 5) = 20.
        const int64_t filePosition = m_replaceEnd + (m_position - m_replaceStart - m_replacement.size());
        n = readFile(filePosition, buffer, std::min(size, m_size - m_position));
    }
    m_position += n;
    return n;
}

bool DocumentSource::seek(int64_t position)
{
    // Seeking to exactly the size is allowed; reads there return 0.
    if (position < 0 || position > m_size) return false;
    m_position = position;
    return true;
}
