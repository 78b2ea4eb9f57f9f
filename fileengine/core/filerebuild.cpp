#include "fileengine/core/filerebuild.h"

#include "fileengine/core/blockindex.h"
#include "fileengine/core/kernelio.h"
#include "fileengine/core/workfile.h"
#include "platform/core/oserror.h"
#include "platform/core/runtimeerror.h"

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>

using platform::RuntimeError;
namespace err = platform::err;

namespace {

constexpr int32_t InvalidCall = 5;

// Runs one write step of the work file; a full disk becomes the classic 61, whatever
// cKernelIO calls it.
template <class Step>
void writeStep(cKernelIO &work, Step &&step)
{
    try {
        step();
    } catch (const RuntimeError &) {
        if (work.lastResult() == platform::win32::DiskFull) throw RuntimeError(err::DiskFull);
        throw;
    }
}

}  // namespace

bool FileRebuild::rebuildAroundBlock(cKernelIO &source, int32_t sourceHandle, int64_t blockStart,
                                     int64_t blockEnd, const QByteArray &newBytes,
                                     WorkFile &workFile, const ProgressCallback &progress)
{
    const int64_t length = source.LOF_(sourceHandle);
    if (blockStart < 0 || blockEnd < blockStart || blockEnd > length)
        throw RuntimeError(InvalidCall, QStringLiteral("Invalid procedure call or argument"));

    const FileStamp before = FileStamp::ofHandle(sourceHandle);
    cKernelIO work;
    const int32_t out = workFile.handle();
    const int outFd = workFile.fd();
    const int64_t total = blockStart + newBytes.size() + (length - blockEnd);
    int64_t done = 0;
    const auto copy = [&](int64_t from, int64_t to) {
        while (from < to) {
            // Pieces end at multiples of PieceSize in the source: where the copy lands at the
            // same place within a file-system block, every piece after the first can then share
            // the source's extents (reflink) instead of being copied.
            const int64_t piece = std::min(PieceSize - from % PieceSize, to - from);
            int64_t copied = 0;
            writeStep(work, [&] { copied = work.CopyRange_(sourceHandle, from, out, piece); });
            if (copied < piece) // the source shrank under us: a file changed behind our lock
                throw RuntimeError(err::PathFileAccess);
            // The disk writes while the next pieces are copied, instead of all at the end.
            if (outFd >= 0) ::sync_file_range(outFd, done, piece, SYNC_FILE_RANGE_WRITE);
            from += piece;
            done += piece;
            if (progress && progress(done, total)) return false;
        }
        return true;
    };

    if (!copy(0, blockStart)) return false;
    if (!newBytes.isEmpty()) {
        int32_t written = 0;
        writeStep(work, [&] { work.PUT_(out, newBytes, written); });
        done += newBytes.size();
        if (progress && progress(done, total)) return false;
    }
    if (!copy(blockEnd, length)) return false;
    // Written or resized by another program meanwhile: the copy is of neither version.
    if (FileStamp::ofHandle(sourceHandle) != before) throw RuntimeError(err::PathFileAccess);
    writeStep(work, [&] { work.Flush_(out); });
    return true;
}
