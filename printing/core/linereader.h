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

// A ByteSource over an open QIODevice (the preview program's file), read up to `end` (-1: to
// the device's end).
class DeviceByteSource : public ByteSource {
public:
    explicit DeviceByteSource(QIODevice &device, int64_t end = -1) : m_device(device), m_end(end) {}
    int64_t read(char *buffer, int64_t size) override;
    bool seek(int64_t position) override;

private:
    QIODevice &m_device;
    int64_t m_end;
};

// How a text's lines end and how its bytes read as characters.
struct LineRules {
    // The lines of a window's text as the engine prints the current block or the selection
    // (TextLines): while a CR follows, a line runs to the next CR, so a lone LF before the last
    // CR stays inside its line; after the last CR a lone LF ends a line. A line end at the very
    // end is followed by one more, empty, line, and an empty text is one empty line.
    // Otherwise the lines of a file: CR LF, a lone CR and a lone LF end a line.
    bool windowText = false;
    int64_t lastCr = -1;  // windowText: the offset of the text's last CR, -1 when it has none
    bool binary = false;  // one character per byte (BINARY mode); otherwise lossless UTF-8
};

// Reads a text file line by line in pieces of one block, so that a file of any size is printed
// or paginated in constant memory. By default a line ends at CR LF, a lone CR or a lone LF (Linux
// files end their lines with LF); a last line without a line end still counts, and a line end at
// the end of the file starts no further line (LineRules has the window's rule). A line longer
// than MaxLineBytes keeps its first MaxLineBytes bytes and the rest is skipped: the printer cuts
// it off at the page's edge anyway.
class LineReader {
public:
    static constexpr int64_t ChunkSize = 28672;
    static constexpr int64_t MaxLineBytes = 8192;

    explicit LineReader(ByteSource &source, int64_t start = 0);
    LineReader(ByteSource &source, const LineRules &rules) : LineReader(source) { m_rules = rules; }

    // The offset of the source's last CR (-1 when it has none), for LineRules::lastCr. Reads the
    // whole source once; a reader restarts before its next line.
    static int64_t lastCarriageReturn(ByteSource &source);

    // True while the file has lines left.
    bool hasLine();
    // The next line's bytes without its line end; false when no line is left.
    bool next(QByteArray &line);
    // The next line as text, decoded as the rules say.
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
    bool endsLine(char c, int64_t at) const
    {
        return c == '\r' || (c == '\n' && (!m_rules.windowText || at > m_rules.lastCr));
    }

    ByteSource &m_source;
    LineRules m_rules;
    QByteArray m_buffer;
    qsizetype m_at = 0;
    int64_t m_position = 0;
    bool m_eof = false;
    bool m_pendingCr = false;  // the last piece ended in CR: a LF at the next one belongs to it
    bool m_done = false;       // the window's rule: the last line has been given
};
