#pragma once

#include "fileengine/core/filestamp.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

// A save of an edit that keeps the length of its range, or of one near the end of the file,
// written into the file itself instead of rebuilding the whole file: the range's old bytes (to
// the end of the file when the length changes) go to a SaveJournal on the disk first, the new
// bytes are written, the file given its new size and put on the disk, then the journal is
// removed. Killed at any moment, the file is the old version once the journal is recovered
// (SaveJournal::recover, at the next open or start-up), or the new one.
class InPlaceSave {
public:
    // The largest range written this way; both versions of it are held in memory. An edit that
    // changes the length rewrites the file from its start to the end, so it goes in place only
    // when the old and the new bytes from there on fit.
    static constexpr int64_t MaxRange = int64_t(1) << 20;

    // Whether writing `newBytes` over [start, end) of the file behind `handle` (open for
    // writing, named `target`) may go in place: the range keeps its length or lies within
    // MaxRange of the end of the file, the file is a regular file with this one name (a file
    // with other names keeps them on the old version, as the rebuild does), and no journal of
    // an earlier save is lying beside it.
    static bool applies(int32_t handle, const QString &target, int64_t start, int64_t end,
                        const QByteArray &newBytes);

    // Writes `newBytes` at `start` of the file behind `handle`; false, with nothing touched,
    // when the file system cannot hold the journal (the caller rebuilds the file instead).
    // Failures are raised as platform::RuntimeError (61 on a full disk). A write that fails
    // half-way puts the old bytes back from the journal before raising; if even that fails, the
    // journal stays for the next open. The file pointer of the handle is not moved.
    // With `expected` given, a file whose stamp is no longer that one (another program wrote it
    // after the caller looked) is not touched: 75. The same for a file written while the
    // journal is put on the disk: nothing is written, the journal is removed.
    static bool write(int32_t handle, const QString &target, int64_t start, const QByteArray &newBytes,
                      const FileStamp &expected = {});
    // The same for `newBytes` in place of [start, end), of whatever length `applies` allows.
    static bool write(int32_t handle, const QString &target, int64_t start, int64_t end,
                      const QByteArray &newBytes, const FileStamp &expected = {});

    // For tests: the moments of a write. The hook is asked at each; a non-zero errno it returns
    // makes the write fail there, as the system call that follows would.
    enum class Step {
        MakingJournal,  // the journal's file is about to be made
        JournalOnDisk,  // nothing of the file written yet
        HalfWritten,    // the first half of the range written
        Written,        // all of it on the disk, the journal still there
    };
    static void setStepHook(std::function<int(Step)> hook);
};
