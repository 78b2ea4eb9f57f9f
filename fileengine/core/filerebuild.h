#pragma once

#include "fileengine/core/blockreader.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

class WorkFile;
class cKernelIO;

// Writes a new version of a large file shown in blocks: the file with one block replaced.
class FileRebuild {
public:
    // Bytes copied between two calls of the progress callback.
    static constexpr int64_t PieceSize = int64_t(4) << 20;

    // Writes into the fresh `work` file exactly source[0, blockStart) + newBytes +
    // source[blockEnd, end of file), reading the source through the slot's object and handle
    // (the slot holds the file's lock, which a second open would not get). `progress` is asked
    // after every piece; when it cancels, false is returned and the caller lets the work file
    // go. On success the work file is on the disk (fdatasync) and the result is true. The
    // source's content and file pointer are never changed.
    //
    // The unchanged ranges go through cKernelIO::CopyRange_ (copy_file_range): on file systems
    // with shared extents (XFS with reflink, Btrfs) they are not copied at all where the new
    // file keeps their place within a file-system block (an edit of the same length), and
    // elsewhere the copy stays in the kernel.
    //
    // Failures are raised as platform::RuntimeError; a full disk (ENOSPC, EDQUOT) as 61 "Disk
    // full". A source that changes during the copy (its size, identity or modification time)
    // raises 75.
    static bool rebuildAroundBlock(cKernelIO &source, int32_t sourceHandle, int64_t blockStart,
                                   int64_t blockEnd, const QByteArray &newBytes,
                                   WorkFile &work, const ProgressCallback &progress = {});
};
