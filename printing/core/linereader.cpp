/*
 * Reads lines from a byte source in ChunkSize pieces. restart seeks and clears the state, fill
 * loads the next piece, and readLine scans for a byte endsLine accepts. A CR at a piece's last
 * byte is carried to the next fill, so a split CR LF is still one ending. m_position is the source
 * offset of the next unread byte.
 */
#include "printing/core/linereader.h"

#include "platform/core/codec.h"

#include <QIODevice>

#include <algorithm>

int64_t DeviceByteSource::read(char *buffer, int64_t size)
{
    // With an end set, reads stop there; e.g. an end of 8 with the device at 6 allows 2 bytes, and
    // at 8 none.
    if (m_end >= 0) size = std::min<int64_t>(size, m_end - m_device.pos());
    if (size <= 0) return 0;
    return m_device.read(buffer, size);
}

bool DeviceByteSource::seek(int64_t position)
{
    return m_device.seek(position);
}

LineReader::LineReader(ByteSource &source, int64_t start) : m_source(source), m_position(start) {}

int64_t LineReader::lastCarriageReturn(ByteSource &source)
{
    if (!source.seek(0)) return -1;
    int64_t last = -1;
    int64_t at = 0;
    // Each piece's last CR is shifted by the bytes read before it; -1 means no CR or a failed
    // seek. The source is left at its end.
    QByteArray piece(ChunkSize, Qt::Uninitialized);
    for (;;) {
        const int64_t got = source.read(piece.data(), ChunkSize);
        if (got <= 0) break;
        const qsizetype cr = QByteArrayView(piece.constData(), got).lastIndexOf('\r');
        if (cr >= 0) last = at + cr;
        at += got;
    }
    return last;
}

bool LineReader::restart(int64_t offset)
{
    m_buffer.clear();
    m_at = 0;
    m_eof = false;
    m_pendingCr = false;
    m_done = false;
    m_position = offset;
    return m_source.seek(offset);
}

bool LineReader::fill()
{
    if (m_eof) return false;
    m_buffer.resize(ChunkSize);
    const int64_t got = m_source.read(m_buffer.data(), ChunkSize);
    if (got <= 0) {
        m_buffer.clear();
        m_at = 0;
        m_eof = true;
        return false;
    }
    m_buffer.resize(got);
    m_at = 0;
    if (m_pendingCr) {
        m_pendingCr = false;
        if (m_buffer[0] == '\n') {
            m_at = 1;
            ++m_position;
        }
    }
    // A piece holding only the LF of a split CR LF is used up, so the next piece is read; at the
    // end of the source this returns false.
    return m_at < m_buffer.size() || fill();
}

bool LineReader::hasLine()
{
    // Window text gives lines until one read runs out of bytes, so text ending in a line end, or
    // no text at all, gets a last empty line.
    if (m_rules.windowText) return !m_done;
    return m_at < m_buffer.size() || fill();
}

bool LineReader::readLine(QByteArray *line)
{
    if (line) line->clear();
    if (!hasLine()) return false;
    for (;;) {
        if (m_at >= m_buffer.size() && !fill()) {
            // The text ends inside this line: it is the last one.
            m_done = true;
            return true;
        }
        const char *data = m_buffer.constData() + m_at;
        const qsizetype left = m_buffer.size() - m_at;
        qsizetype end = 0;
        while (end < left && !endsLine(data[end], m_position + end)) ++end;
        // Bytes beyond MaxLineBytes are dropped but still scanned, so the line end is found.
        if (line && line->size() < MaxLineBytes)
            line->append(data, std::min<qsizetype>(end, MaxLineBytes - line->size()));
        m_at += end;
        m_position += end;
        if (end < left) {
            const char ending = data[end];
            ++m_at;
            ++m_position;
            if (ending == '\r') {
                if (m_at < m_buffer.size()) {
                    if (m_buffer[m_at] == '\n') {
                        ++m_at;
                        ++m_position;
                    }
                } else {
                    m_pendingCr = true;
                }
            }
            return true;
        }
        // The piece ended inside the line: the line goes on in the next piece, or ends the file.
    }
}

bool LineReader::next(QByteArray &line)
{
    return readLine(&line);
}

bool LineReader::nextText(QString &line)
{
    QByteArray bytes;
    if (!readLine(&bytes)) return false;
    line = m_rules.binary ? platform::codec::decodeBinary(bytes) : platform::codec::decodeText(bytes);
    return true;
}

bool LineReader::skip()
{
    return readLine(nullptr);
}
