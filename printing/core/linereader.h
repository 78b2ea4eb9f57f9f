#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

class QIODevice;

// Where a LineReader takes its bytes from: the engine reads through cKernelIO, the preview
// program through a QFile.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads up to `size` bytes into `buffer`; the count read, 0 at the end. Failures throw
    // (the engine's source raises platform::RuntimeError) or return -1.
    virtual int64_t read(char *buffer, int64_t size) = 0;
    // Moves to an absolute position; false when it cannot.
    virtual bool seek(int64_t position) = 0;
};

// A ByteSource over an open QIODevice (the preview program's file).
class DeviceByteSource : public ByteSource {
public:
    explicit DeviceByteSource(QIODevice &device) : m_device(device) {}
    int64_t read(char *buffer, int64_t size) override;
    bool seek(int64_t position) override;

private:
    QIODevice &m_device;
};

// Reads a text file line by line in pieces of one block, so that a file of any size is printed
// or paginated in constant memory. A line ends at CR LF, a lone CR or a lone LF (Linux files end
// their lines with LF); a last line without a line end still counts, and a line end at the end
// of the file starts no further line. A line longer than MaxLineBytes keeps its first
// MaxLineBytes bytes and the rest is skipped: the printer cuts it off at the page's edge anyway.
class LineReader {
public:
    static constexpr int64_t ChunkSize = 28672;
    static constexpr int64_t MaxLineBytes = 8192;

    explicit LineReader(ByteSource &source, int64_t start = 0);

    // True while the file has lines left.
    bool hasLine();
    // The next line's bytes without its line end; false when no line is left.
    bool next(QByteArray &line);
    // The next line as text (lossless UTF-8).
    bool nextText(QString &line);
    // Skips the next line without keeping it; false when no line is left.
    bool skip();
    // The file offset of the next line's first byte.
    int64_t position() const { return m_position; }
    // Starts again at `offset` (the start of a line); false when the source cannot seek.
    bool restart(int64_t offset);

private:
    bool fill();
    bool readLine(QByteArray *line);

    ByteSource &m_source;
    QByteArray m_buffer;
    qsizetype m_at = 0;
    int64_t m_position = 0;
    bool m_eof = false;
    bool m_pendingCr = false;  // the last piece ended in CR: a LF at the next one belongs to it
};
