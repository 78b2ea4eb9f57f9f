// bench_speed [size in GB, default 10] [save]: the block engine at the limit, on one generated text
// file in TMPDIR, side by side with the usual tools on the same file, in one run:
//  - reading: cat, plain reads with 64 KiB .. 1 MiB buffers, the go-to walk to the last block
//    with each read size (progress through the window's throttle);
//  - Find of a word in the last line: exact and ignoring case, against rg -F --no-mmap and
//    grep -F (rg is a bench-only dependency, skipped when missing);
//  - Save of one edited block: the same length written in place (target 50 ms), and the
//    rebuild against cp --reflink=never followed by sync.
// With "save" after the size only the saves are measured (for a file system with reflink).
// The size shrinks to what the disk holds (the file and one copy, 1 GB kept free). Peak memory
// is printed at the end. Every generated file is removed.

#include "benchtext.h"
#include "benchtiming.h"

#include "fileengine/core/blockreader.h"
#include "fileengine/core/blockwalk.h"
#include "fileengine/core/filerebuild.h"
#include "fileengine/core/workfile.h"
#include "fileengine/core/inplacesave.h"
#include "fileengine/core/kernelio.h"
#include "fileengine/core/progressthrottle.h"
#include "search/core/chunkscanner.h"
#include "search/core/findpattern.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

using benchtext::Needle;
constexpr int64_t GB = 1000LL * 1000 * 1000;

// The needle's near-misses and a few more words, on top of the common ones.
const std::vector<const char *> ExtraWords = {"Zambia", "quota", "bazaar", "quick", "zebra",
                                              "caf\xC3\xA9", "na\xC3\xAFve"};

using benchtiming::bestOf;
using benchtiming::seconds;

// A shell command's wall time (best of `runs`); its output, trimmed, must be `expected` unless
// that is empty.
double toolTime(int runs, const QString &command, const QString &file, const QByteArray &expected)
{
    return bestOf(runs, [&] {
        QProcess shell;
        shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), command, QStringLiteral("sh"), file});
        shell.waitForFinished(-1);
        const QByteArray out = shell.readAllStandardOutput().trimmed();
        if (!expected.isEmpty() && out != expected) {
            std::fprintf(stderr, "%s gave \"%s\"\n", qPrintable(command), out.constData());
            std::exit(1);
        }
    });
}

bool have(const char *tool)
{
    return !QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty();
}

// The window's share of a walk: the progress text, built at most once per interval.
ProgressThrottle windowProgress()
{
    return ProgressThrottle([](int64_t done, int64_t total) {
        static QString text;
        text = QStringLiteral(" Reading File... (%1%)").arg(double(done) * 100.0 / double(total), 0, 'f', 0);
        return false;
    });
}

void row(const char *name, double ours, const char *toolName, double theirs, const char *target,
         double gigabytes)
{
    std::printf("%-34s %8.3f %6.2f   %-30s %8.3f %6.2f   %6.2f  %s\n", name, ours,
                gigabytes / ours, toolName, theirs, theirs > 0 ? gigabytes / theirs : 0.0,
                theirs > 0 ? ours / theirs : 0.0, target);
}

}  // namespace

int main(int argc, char **argv)
{
    const QString dir = QDir::tempPath();
    struct statvfs fs;
    if (::statvfs(QFile::encodeName(dir).constData(), &fs) != 0) return 1;
    const int64_t available = int64_t(fs.f_bavail) * int64_t(fs.f_frsize);
    const bool saveOnly = argc > 2 && QByteArray(argv[2]) == "save";
    int64_t size = int64_t((argc > 1 ? std::atof(argv[1]) : 10.0) * double(GB));
    // The saves alone on a file system with reflink need room for the file only.
    const int64_t fits = saveOnly ? available - GB : (available - GB) / 2;
    if (size > fits) {
        std::printf("%.1f GB free in %s: the file is %.1f GB instead\n", double(available) / GB,
                    qPrintable(dir), double(fits) / GB);
        size = fits;
    }
    const QString file = QDir(dir).filePath(QStringLiteral("bench_speed.txt"));
    const QString copy = QDir(dir).filePath(QStringLiteral("bench_speed.copy"));

    // The file: English-like lines, the needle once in the last line.
    std::mt19937 rng(42);
    {
        const QByteArray piece = benchtext::textPiece(rng, 16 << 20, ExtraWords);
        const QByteArray last = QByteArray("And there was a ") + Needle + " on the island.\r\n";
        const QByteArray tail = benchtext::textPiece(rng, 8000, ExtraWords) + last;
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
        int64_t written = 0;
        while (written + piece.size() + tail.size() <= size) written += out.write(piece);
        out.write(tail);
    }
    ::sync(); // its writing back would otherwise slow down the saves measured below

    cKernelIO io;
    const int32_t handle = io.OPEN_(file, OpenAccess::Read, OpenShare::Read, OpenDisposition::Existing);
    const int64_t length = io.LOF_(handle);
    const double gigabytes = double(length) / GB;
    const BlockRule rule{cKernelIO::ModeText, true};
    std::printf("file %s, %.3f GB, needle \"%s\" in its last line\n\n", qPrintable(file), gigabytes,
                Needle);
    // Warm the page cache.
    if (!saveOnly) toolTime(1, QStringLiteral("cat \"$1\" > /dev/null"), file, {});

    std::printf("%-34s %8s %6s   %-30s %8s %6s   %6s  %s\n", "Korvan6", "s", "GB/s", "tool", "s",
                "GB/s", "ratio", "target");
    const double cat = saveOnly ? 0.0 : toolTime(3, QStringLiteral("cat \"$1\" > /dev/null"), file, {});

    int64_t lastBlock = 0;
    if (!saveOnly) {
        // Reading: plain reads, then the go-to walk, with each buffer size.
        const int64_t sizes[] = {64 << 10, 128 << 10, 256 << 10, 1 << 20};
        for (const int64_t bytes : sizes) {
            QByteArray buffer(bytes, Qt::Uninitialized);
            const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
            const double t = bestOf(3, [&] {
                int64_t offset = 0;
                ssize_t n;
                while ((n = ::pread(fd, buffer.data(), size_t(bytes), offset)) > 0) offset += n;
            });
            ::close(fd);
            char name[64];
            std::snprintf(name, sizeof name, "read(), %lld KiB buffer", static_cast<long long>(bytes >> 10));
            row(name, t, "cat > /dev/null", cat, "", gigabytes);
        }
        for (const int64_t bytes : sizes) {
            const double t = bestOf(3, [&] {
                BlockWalker walker(io, handle, rule);
                walker.setReadSize(bytes);
                lastBlock = walker.walkTo(INT64_MAX, windowProgress())->number;
            });
            char name[64];
            std::snprintf(name, sizeof name, "go-to last block, %lld KiB%s",
                          static_cast<long long>(bytes >> 10), bytes == ReadBufferSize ? " *" : "");
            row(name, t, "cat > /dev/null", cat, bytes == ReadBufferSize ? "<= 1.5" : "", gigabytes);
        }

        // Find from block 0 to the needle.
        const BlockRead first = BlockReader::readBlock(io, handle, 0, rule.fileMode, true);
        auto findTime = [&](int casesv) {
            const QString needle = QString::fromLatin1(Needle);
            const FindPattern pattern(casesv == 1 ? needle : needle.toUpper(), rule.fileMode, casesv);
            ChunkScanner scanner(io, handle, rule, file);
            return bestOf(3, [&] {
                const ScanResult r = scanner.findNext(pattern, first.end, 0, windowProgress());
                if (r.status != ScanStatus::Found || r.matchOffset < length - 200) {
                    std::fprintf(stderr, "Find failed\n");
                    std::exit(1);
                }
            });
        };
        const double exact = findTime(1);
        const double ignore = findTime(0);
        const QString upper = QString::fromLatin1(Needle).toUpper();
        if (have("rg")) {
            row("Find, exact", exact, "rg -c -F --no-mmap",
                toolTime(3, QStringLiteral("rg -c -F --no-mmap '%1' \"$1\"").arg(QLatin1String(Needle)),
                         file, "1"),
                "<= 1.0", gigabytes);
            row("Find, ignoring case", ignore, "rg -c -i -F --no-mmap",
                toolTime(3, QStringLiteral("rg -c -i -F --no-mmap '%1' \"$1\"").arg(upper), file, "1"),
                "<= 1.25", gigabytes);
        } else {
            std::printf("(rg not installed: apt-get install ripgrep for its figures)\n");
        }
        row("Find, exact", exact, "grep -c -F",
            toolTime(1, QStringLiteral("grep -c -F '%1' \"$1\"").arg(QLatin1String(Needle)), file,
                     "1"),
            "", gigabytes);
        row("Find, ignoring case", ignore, "LC_ALL=C grep -c -i -F",
            toolTime(1, QStringLiteral("LC_ALL=C grep -c -i -F '%1' \"$1\"").arg(upper), file, "1"),
            "", gigabytes);
    } else {
        BlockWalker walker(io, handle, rule);
        lastBlock = walker.walkTo(INT64_MAX)->number;
    }

    // Save: one block in the middle edited, the file rebuilt around it and put on the disk.
    const BlockRead middle = [&] {
        BlockWalker walker(io, handle, rule);
        return walker.walkTo(lastBlock / 2)->block;
    }();
    // The same length (a word changed) and 7 bytes longer.
    QByteArray sameLength = middle.bytes;
    sameLength.replace(0, 6, "EDITED");
    const QByteArray longer = "edited " + middle.bytes;
    const auto saveTime = [&](const QByteArray &edited) {
        const double t = bestOf(2, [&] {
            WorkFile work(file);
            FileRebuild::rebuildAroundBlock(io, handle, middle.start, middle.end - middle.trailer,
                                            edited, work);
        });
        return t;
    };
    // What needs a second copy of the file runs only where one fits beside it.
    ::statvfs(QFile::encodeName(dir).constData(), &fs);
    const bool copyFits = int64_t(fs.f_bavail) * int64_t(fs.f_frsize) > length + GB;
    saveTime(longer); // the first write of a run is slowed by the page cache making room
    const double same = saveTime(sameLength);
    const double grown = copyFits ? saveTime(longer) : 0.0;
    const double cp = !copyFits ? 0.0
                                : toolTime(2, QStringLiteral("rm -f '%1'; cp --reflink=never \"$1\" '%1' && sync")
                                                  .arg(copy), file, {});
    QFile::remove(copy);
    // The same edit as the editor saves it: written in place behind a journal, on the disk.
    // Every run changes the bytes (the edit and back), or nothing would be written.
    double inPlace = 0.0;
    {
        cKernelIO slot;
        const int32_t own = slot.OPEN_(file, OpenAccess::Write, OpenShare::Read, OpenDisposition::Existing);
        bool edited = false;
        inPlace = bestOf(5, [&] {
            edited = !edited;
            InPlaceSave::write(own, file, middle.start, edited ? sameLength : middle.bytes);
        });
        slot.CLOSE_(-1);
    }
    row("Save one block, same length", inPlace, "(target: 0.050 s)", 0.050, "<= 1.0", gigabytes);
    row("  the same, rebuilt", same, "cp --reflink=never + sync", cp, "", gigabytes);
    if (copyFits) row("Save one block, 7 bytes longer", grown, "cp --reflink=never + sync", cp, "<= 1.0",
        gigabytes);
    std::printf("\n(ratio: Korvan6's time / the tool's time; * the read size in use)\n");

    io.CLOSE_(-1);
    QFile::remove(file);
    struct rusage usage;
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("peak RSS %.1f MB (the 16 MB generator piece included)\n",
                double(usage.ru_maxrss) / 1024.0);
    return 0;
}
