#pragma once

#include "printing/core/linereader.h"

#include <QByteArray>

#include <cstdint>

class cKernelIO;

// A document made of an open file with one range replaced by other bytes: the slot's file on
// the disk with the window's (possibly edited) block in place of the block it was read from,
// as a save would write it. Read piece by piece through cKernelIO, so only one piece is held.
// The file's own position is not restored here; the caller puts it back.
class DocumentSource : public ByteSource {
public:
    // The document is file[0, replaceStart) + replacement + file[replaceEnd, end of file).
    DocumentSource(cKernelIO &io, int32_t handle, int64_t replaceStart, int64_t replaceEnd,
                   QByteArray replacement);
    // A document held wholly in memory (the window's text of a file not shown in blocks).
    explicit DocumentSource(QByteArray whole);

    int64_t read(char *buffer, int64_t size) override;
    bool seek(int64_t position) override;
    int64_t size() const { return m_size; }

private:
    int64_t readFile(int64_t filePosition, char *buffer, int64_t size);

    cKernelIO *m_io = nullptr;
    int32_t m_handle = 0;
    int64_t m_replaceStart = 0;
    int64_t m_replaceEnd = 0;
    QByteArray m_replacement;
    int64_t m_size = 0;
    int64_t m_position = 0;
};
