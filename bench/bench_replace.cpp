// bench_replace [size in GB, default 10]: Replace in File on one generated text file in TMPDIR
// with a replacement on most lines, side by side with the usual tools on the same file, in one
// run:
//  - ours: the count, then the work file (on the disk) put in place of a new name, with the
//    window's progress throttle, against cp --reflink=never + sync (one read and one write, the
//    floor), sed 's/X/Y/g' > out + sync and rg --passthru -F -N --no-mmap X -r Y > out + sync;
//  - a search text that is not in the file: the count alone against Find's scan and rg -c.
// Our output is compared with sed's byte for byte where the disk holds both. The size shrinks to
// what the disk holds (the file and one output, 1 GB kept free). Peak memory is printed at the
// end. Every generated file is removed.

#include "benchtext.h"
#include "benchtiming.h"

#include "fileengine/core/filereplace.h"
#include "fileengine/core/workfile.h"
#include "fileengine/core/kernelio.h"
#include "fileengine/core/progressthrottle.h"
#include "search/core/chunkscanner.h"
#include "search/core/findpattern.h"
#include "search/core/wholefilereplace.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <random>

#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

constexpr int64_t GB = 1000LL * 1000 * 1000;
const char *const From = "Zanzibar";
const char *const To = "Madagascar";
const char *const Absent = "Xylophonist";

using benchtiming::bestOf;
using benchtiming::seconds;

double shellTime(const QString &command, const QString &file)
{
    return seconds([&] {
        QProcess shell;
        shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), command, QStringLiteral("sh"), file});
        shell.waitForFinished(-1);
        if (shell.exitCode() > 1) {
            std::fprintf(stderr, "%s failed: %s\n", qPrintable(command),
                         shell.readAllStandardError().constData());
            std::exit(1);
        }
    });
}

bool have(const char *tool)
{
    return !QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty();
}

int64_t freeBytes(const QString &dir)
{
    struct statvfs fs;
    if (::statvfs(QFile::encodeName(dir).constData(), &fs) != 0) return 0;
    return int64_t(fs.f_bavail) * int64_t(fs.f_frsize);
}

// The window's share of a pass: the progress text, built at most once per interval.
ProgressThrottle windowProgress()
{
    return ProgressThrottle([](int64_t done, int64_t total) {
        static QString text;
        text = QStringLiteral("Writing File... (%1%)").arg(double(done) * 100.0 / double(total), 0, 'f', 0);
        return false;
    });
}

void row(const char *name, double ours, const char *toolName, double theirs, double gigabytes)
{
    std::printf("%-40s %8.2f %6.2f   %-34s %8.2f %6.2f   %6.2f\n", name, ours, gigabytes / ours,
                toolName, theirs, theirs > 0 ? gigabytes / theirs : 0.0,
                theirs > 0 ? ours / theirs : 0.0);
}

}  // namespace

int main(int argc, char **argv)
{
    const QString dir = QDir::tempPath();
    int64_t size = int64_t((argc > 1 ? std::atof(argv[1]) : 10.0) * double(GB));
    const int64_t fits = (freeBytes(dir) - GB) / 2;
    if (size > fits) {
        std::printf("%.1f GB free in %s: the file is %.1f GB instead\n", double(freeBytes(dir)) / GB,
                    qPrintable(dir), double(fits) / GB);
        size = fits;
    }
    const QString file = QDir(dir).filePath(QStringLiteral("bench_replace.txt"));
    const QString out = QDir(dir).filePath(QStringLiteral("bench_replace.out"));
    const QString ours = QDir(dir).filePath(QStringLiteral("bench_replace.ours"));

    // English-like lines, four in five beginning with the word replaced.
    {
        std::mt19937 rng(27);
        QByteArray text = benchtext::textPiece(rng, 8 << 20, {});
        QByteArray piece;
        piece.reserve(text.size() * 11 / 10);
        std::uniform_int_distribution<int> fifth(0, 4);
        for (qsizetype at = 0; at < text.size();) {
            const qsizetype end = text.indexOf('\n', at) + 1;
            if (fifth(rng) != 0) piece += QByteArray(From) + ' ';
            piece += text.mid(at, end - at);
            at = end;
        }
        text = QByteArray();
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
        for (int64_t written = 0; written + piece.size() <= size;) written += f.write(piece);
    }
    ::sync();
    const double gigabytes = double(QFile(file).size()) / GB;
    std::printf("file %s, %.3f GB, \"%s\" by \"%s\" on 4 lines in 5\n\n", qPrintable(file), gigabytes,
                From, To);
    shellTime(QStringLiteral("cat \"$1\" > /dev/null"), file);  // warm

    cKernelIO io;
    const int32_t handle = io.OPEN_(file, OpenAccess::Write, OpenShare::None, OpenDisposition::Existing);
    const FindPattern pattern(QString::fromLatin1(From), cKernelIO::ModeText, 1);
    const FindPattern absent(QString::fromLatin1(Absent), cKernelIO::ModeText, 1);
    const FindPattern absentFolded(QString::fromLatin1(Absent), cKernelIO::ModeText, 0);

    // One whole command: the count, the work file, its replace; the output under a new name.
    double countTime = 0;
    int64_t replaced = 0;
    const auto replaceOnce = [&] {
        QFile::remove(ours);
        return seconds([&] {
            WholeFileReplace engine(io, handle, file, cKernelIO::ModeText);
            countTime = seconds([&] { engine.count(pattern, windowProgress()); });
            WorkFile work(ours);
            const auto written = engine.write(pattern, To, work, -1, windowProgress());
            replaced = written ? written->replaced : 0;
            FileReplace::replaceByWork(work, ours, QString());
            ::sync();
        });
    };
    const double cp = shellTime(QStringLiteral("cp --reflink=never \"$1\" '%1' && sync").arg(out), file);
    QFile::remove(out);
    const double whole = replaceOnce();
    // sed's output beside ours, with room left for everyone else.
    const bool compare = freeBytes(dir) > int64_t(gigabytes * GB) + 5 * GB;
    if (!compare) QFile::remove(ours);
    const double sed = shellTime(QStringLiteral("sed 's/%1/%2/g' \"$1\" > '%3' && sync").arg(From, To, out), file);
    if (compare) {
        const bool same = QProcess::execute(QStringLiteral("cmp"), {QStringLiteral("-s"), out, ours}) == 0;
        std::printf("our output %s sed's\n\n", same ? "equals" : "DIFFERS FROM");
        QFile::remove(ours);
    }
    QFile::remove(out);
    double rg = 0;
    if (have("rg")) {
        rg = shellTime(QStringLiteral("rg --passthru -F -N --no-mmap '%1' -r '%2' \"$1\" > '%3' && sync")
                           .arg(From, To, out),
                       file);
        QFile::remove(out);
    }

    std::printf("%lld occurrences replaced\n\n", static_cast<long long>(replaced));
    std::printf("%-40s %8s %6s   %-34s %8s %6s   %6s\n", "Korvan6", "s", "GB/s", "tool", "s", "GB/s",
                "ratio");
    row("Replace in File (count + write + sync)", whole, "cp --reflink=never + sync", cp, gigabytes);
    row("  the same", whole, "sed 's/X/Y/g' > out + sync", sed, gigabytes);
    if (rg > 0) row("  the same", whole, "rg --passthru -F -r > out + sync", rg, gigabytes);
    row("  its count alone", countTime, "cp --reflink=never + sync", cp, gigabytes);

    // Nothing to replace: the count is the whole command.
    WholeFileReplace engine(io, handle, file, cKernelIO::ModeText);
    const double count = bestOf(3, [&] { engine.count(absent, windowProgress()); });
    const double countFolded = bestOf(3, [&] { engine.count(absentFolded, windowProgress()); });
    ChunkScanner scanner(io, handle, BlockRule{cKernelIO::ModeText, true}, file);
    const int64_t length = io.LOF_(handle);
    const double find = bestOf(3, [&] { scanner.scan(absent, {0, 0}, 0, length, windowProgress()); });
    const double findFolded = bestOf(3, [&] { scanner.scan(absentFolded, {0, 0}, 0, length, windowProgress()); });
    row("No occurrence: the count, exact", count, "Find's scan, exact", find, gigabytes);
    row("No occurrence: the count, ignoring case", countFolded, "Find's scan, ignoring case", findFolded,
        gigabytes);
    if (have("rg")) {
        const double rgCount = bestOf(3, [&] {
            shellTime(QStringLiteral("rg -c -F --no-mmap '%1' \"$1\"").arg(Absent), file);
        });
        row("No occurrence: the count, exact", count, "rg -c -F --no-mmap", rgCount, gigabytes);
    }
    std::printf("\n(ratio: Korvan6's time / the tool's time)\n");

    io.CLOSE_(-1);
    QFile::remove(file);
    struct rusage usage;
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("peak RSS %.1f MB (the generator's 9 MB piece included)\n", double(usage.ru_maxrss) / 1024.0);
    return 0;
}
