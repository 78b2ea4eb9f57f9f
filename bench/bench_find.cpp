// bench_find [size in MB, default 1024]: Find from the start of a generated text file in TMPDIR
// to the one match in its last block, exact and ignoring case, side by side with grep -c -F and
// grep -c -i -F on the same file (grep in the environment's locale and in the C locale). The
// file is removed at the end.

#include "benchtext.h"
#include "benchtiming.h"

#include "fileengine/core/blockreader.h"
#include "fileengine/core/kernelio.h"
#include "search/core/chunkscanner.h"
#include "search/core/findpattern.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>

namespace {

using benchtext::Needle;

// The needle's near-misses and a few more words, on top of the common ones.
const std::vector<const char *> ExtraWords = {
    "day", "same", "another", "know", "while", "last", "might", "us", "great", "old", "year",
    "off", "come", "since", "against", "go", "came", "right", "used", "take", "three", "Zambia",
    "quota", "bazaar", "quick", "zebra"};

using benchtiming::bestOf;
using benchtiming::seconds;

// grep's wall time; its count must be 1.
double grepTime(const QStringList &options, const QString &pattern, const QString &file,
                bool cLocale)
{
    // The printed time comes from bestOf over three runs, each starting a fresh grep process; a
    // run whose trimmed output is anything but 1 ends the program with status 1, so a wrong count
    // never yields a time.
    return bestOf(3, [&] {
        QProcess grep;
        if (cLocale) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // LC_ALL overrides every other locale variable, so this grep compares plain bytes;
            // these timings fill the LC_ALL=C grep rows.
            env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
            grep.setProcessEnvironment(env);
        }
        grep.start(QStringLiteral("grep"), options + QStringList{pattern, file});
        // A timeout of -1 waits as long as grep runs, so a slow grep over a large file is timed
        // whole rather than cut off.
        grep.waitForFinished(-1);
        // grep -c ends its count with a newline, which trimmed() drops so one match reads as
        // exactly 1.
        const QByteArray out = grep.readAllStandardOutput().trimmed();
        if (out != "1") {
            std::fprintf(stderr, "grep counted %s\n", out.constData());
            std::exit(1);
        }
    });
}

}  // namespace

int main(int argc, char **argv)
{
    const int64_t megabytes = argc > 1 ? std::atoll(argv[1]) : 1024;
    // The argument is in MiB: the default 1024 gives 1,073,741,824 bytes.
    const int64_t size = megabytes << 20;
    const QString file = QDir(QDir::tempPath()).filePath(QStringLiteral("bench_find.txt"));

    // The file: English-like lines, the needle once in the last block.
    std::mt19937 rng(42);
    const QByteArray piece = benchtext::textPiece(rng, 16 << 20, ExtraWords);
    const QByteArray tail = benchtext::textPiece(rng, 8000, ExtraWords);
    const QByteArray needleLine = QByteArray("And there was a ") + Needle + " on the island.\r\n";
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
        int64_t written = 0;
        // Whole pieces are written while one more piece, the needle line and the tail still fit;
        // with the default size and a 16 MiB piece that is 63 pieces, then the needle line and
        // tail close the file.
        while (written + piece.size() + needleLine.size() + tail.size() <= size)
            written += out.write(piece);
        out.write(needleLine);
        out.write(tail);
    }

    cKernelIO io;
    const int32_t handle = io.OPEN_(file, OpenAccess::Read, OpenShare::Read, OpenDisposition::Existing);
    const int64_t length = io.LOF_(handle);
    const BlockRule rule{cKernelIO::ModeText, true};
    // Block 0 is read as the editor would show it; its end is where each Find Next below starts.
    const BlockRead first = BlockReader::readBlock(io, handle, 0, rule.fileMode, true);
    const double gigabytes = double(length) / 1e9;
    std::printf("file %s, %.3f GB, needle \"%s\" at the file's last %lld bytes\n",
                qPrintable(file), gigabytes, Needle,
                static_cast<long long>(needleLine.size() + tail.size()));

    auto findTime = [&](int casesv, int64_t chunkSize) {
        // For casesv 0 the needle is upper-cased, so unless it is already all capitals only a
        // case-ignoring match can find it.
        const FindPattern pattern(casesv == 1 ? QString::fromLatin1(Needle)
                                              : QString::fromLatin1(Needle).toUpper(),
                                  rule.fileMode, casesv);
        // A new scanner per call, so the chunk size set here applies only to this measurement.
        ChunkScanner scanner(io, handle, rule, file);
        scanner.setChunkSize(chunkSize);
        return bestOf(3, [&] {
            // Find Next with block 0 shown: the scan starts after it.
            const ScanResult r = scanner.findNext(pattern, first.end, 0,
                                                  [](int64_t, int64_t) { return false; });
            // The needle is written once, inside the file's last needleLine.size() + tail.size()
            // bytes, so a match before the last BlockSize bytes, or no match, ends the program.
            if (r.status != ScanStatus::Found || r.matchOffset < length - BlockSize) {
                std::fprintf(stderr, "Find failed\n");
                std::exit(1);
            }
        });
    };

    // Warm the page cache once so every run reads from memory.
    bestOf(1, [&] { findTime(1, ChunkScanner::DefaultChunkSize); });

    const QString needle = QString::fromLatin1(Needle);
    const QString upper = needle.toUpper();
    const double grepExact = grepTime({QStringLiteral("-c"), QStringLiteral("-F")}, needle, file, false);
    const double grepExactC = grepTime({QStringLiteral("-c"), QStringLiteral("-F")}, needle, file, true);
    // The ignoring-case grep gets the same upper-cased needle as Find, so both do the same folding
    // work.
    const double grepIgnore = grepTime({QStringLiteral("-c"), QStringLiteral("-i"), QStringLiteral("-F")},
                                       upper, file, false);
    const double grepIgnoreC = grepTime({QStringLiteral("-c"), QStringLiteral("-i"), QStringLiteral("-F")},
                                        upper, file, true);

    // The ratio column is grep's time over Find's, so a value above 1 means Find was faster;
    // target is printed as given, 0.8 for the exact rows and 0.4 for the ignoring-case rows.
    std::printf("\n%-32s %9s %9s   %-24s %9s %9s %7s %7s\n", "Find", "s", "GB/s", "grep", "s",
                "GB/s", "ratio", "target");
    auto row = [&](const char *name, double ours, const char *grepName, double theirs,
                   double target) {
        std::printf("%-32s %9.3f %9.2f   %-24s %9.3f %9.2f %7.2f %7.2f\n", name, ours,
                    gigabytes / ours, grepName, theirs, gigabytes / theirs, theirs / ours, target);
    };
    // Names show chunk >> 10, so 4 << 20 prints as 4096 KiB.
    const int64_t chunks[] = {256 << 10, ChunkScanner::DefaultChunkSize, 4 << 20};
    for (const int64_t chunk : chunks) {
        char exactName[64], ignoreName[64];
        std::snprintf(exactName, sizeof exactName, "exact, chunk %lld KiB",
                      static_cast<long long>(chunk >> 10));
        std::snprintf(ignoreName, sizeof ignoreName, "ignoring case, chunk %lld KiB",
                      static_cast<long long>(chunk >> 10));
        const double exact = findTime(1, chunk);
        const double ignore = findTime(0, chunk);
        row(exactName, exact, "grep -c -F", grepExact, 0.8);
        // Each Find time is shown twice, against grep in the environment's locale and in the C
        // locale; the second row leaves the name blank.
        row("", exact, "LC_ALL=C grep -c -F", grepExactC, 0.8);
        row(ignoreName, ignore, "grep -c -i -F", grepIgnore, 0.4);
        row("", ignore, "LC_ALL=C grep -c -i -F", grepIgnoreC, 0.4);
    }

    io.CLOSE_(-1);
    // The file is removed only after its handle is closed.
    QFile::remove(file);
    return 0;
}
