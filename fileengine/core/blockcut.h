#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>

// Cuts a block read from a large file so that the next block begins at a clean boundary.
//
// TEXT (cKernelIO::ModeText): the block is cut after its last line end of any kind (CR LF, a
// lone CR or a lone LF); a block whose last line end is its very last byte is kept exactly as
// read. A block without any line end is cut before an incomplete UTF-8 sequence at its end, so
// a character is never split between two blocks.
// BINARY (cKernelIO::ModeBinary): never cut.
//
// Returns the number of bytes removed from the end of the block; the caller moves the file
// pointer back by that many bytes so that the next block starts with them.
int64_t CutBlockAtLineEnd(QByteArray &block, int fileMode);

// The length CutBlockAtLineEnd keeps of a block, without changing it.
int64_t LengthAtLineEnd(QByteArrayView block, int fileMode);
