#pragma once

#include "fileengine/core/blockreader.h"
#include "fileengine/core/filestamp.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class WorkFile;
class cKernelIO;
class FindPattern;

// Replace in the whole file: every occurrence of a Find pattern in a file the editor holds open,
// left to right and without overlap, replaced by new bytes into a complete work file, which the
// caller then puts in place (FileReplace). Occurrences are the ones Find matches: the same bytes,
// the same case rule, found across every read boundary; in TEXT mode a SUB ending the file is
// never part of one. Every other byte is copied as it is. One read buffer and one write buffer
// are held, whatever the file's size and the number of occurrences.
//
// The source is read through the slot's own handle (the slot holds its lock); its file pointer
// is not moved. Another program's change of the file during a pass (its size, identity or
// modification time, or its name given to another file) raises 75, a vanished name 53; a full
// disk raises 61.
class WholeFileReplace {
public:
    // Bytes read at a time: the walks' buffer (1 MiB measured no faster by bench_replace).
    static constexpr int64_t ReadSize = ReadBufferSize;
    // Bytes read between two look-ups of the file's name.
    static constexpr int64_t NameCheckInterval = int64_t(64) << 20;

    struct Written {
        int64_t replaced = 0;
        int64_t length = 0;       // of the work file
        int64_t firstMatch = -1;  // offset of the first occurrence; the bytes before it are unchanged
        int64_t tracked = -1;     // where the tracked offset of the old file is in the new one
    };

    // `fileName`, when given, must keep naming the file during a pass. `fileMode` is
    // cKernelIO::ModeText or ModeBinary.
    WholeFileReplace(cKernelIO &io, int32_t handle, const QString &fileName, int fileMode);

    // Files at least this long are counted in two halves at once, when the pattern is exact and
    // cannot overlap itself (then every occurrence counts, wherever the halves meet).
    static constexpr int64_t CountSplitFrom = int64_t(64) << 20;

    // Bytes read at a time (tests use small reads to put occurrences across them).
    void setReadSize(int64_t bytes) { m_readSize = bytes; }
    // The length from which a count is split (tests split small files too).
    void setCountSplitFrom(int64_t bytes) { m_countSplitFrom = bytes; }

    // Counts the occurrences; nullopt when `progress` (asked after every read with the offset
    // reached and the file's length) cancels. The file as counted becomes the one write()
    // expects.
    std::optional<int64_t> count(const FindPattern &pattern, const ProgressCallback &progress = {});

    // Writes the fresh `work` file: the file with every occurrence replaced by `newBytes`, on
    // the disk (fdatasync). `track` is an offset of the old file whose place in the new one is
    // wanted (a byte inside an occurrence goes to the start of its replacement). On cancel
    // (nullopt) and on any failure the caller lets the work file go. A file that is not the one
    // count() saw raises 75 before anything is written.
    std::optional<Written> write(const FindPattern &pattern, const QByteArray &newBytes,
                                 WorkFile &work, int64_t track = -1,
                                 const ProgressCallback &progress = {});

    // The file as the last pass saw it: what the work file is made of, which FileReplace
    // expects to find under the name.
    const FileStamp &stamp() const { return m_stamp; }

    // For tests: asked before every write of the work file with the bytes written so far; a
    // non-zero errno it returns makes that write fail with it. An empty function removes it.
    static void setWriteFault(std::function<int(int64_t written)> fault);

private:
    class Output;
    // One pass over the file; `out` null counts only. nullopt when cancelled.
    std::optional<Written> pass(const FindPattern &pattern, const QByteArray &newBytes,
                                Output *out, int64_t track, const ProgressCallback &progress);
    void checkFile(bool byName) const;
    std::optional<int64_t> countInHalves(const FindPattern &pattern, const ProgressCallback &progress);

    cKernelIO &m_io;
    int32_t m_handle;
    QString m_fileName;
    int m_fileMode;
    int64_t m_readSize = ReadSize;
    int64_t m_countSplitFrom = CountSplitFrom;
    FileStamp m_stamp;  // the file as the last pass began with it
};
