// bench_blocks [size in MB, default 1024]: the block engine on a generated text file in TMPDIR,
// side by side with cat and cp on the same file. The file and its copies are removed at the end.

#include "benchtiming.h"

#include "fileengine/core/blockindex.h"
#include "fileengine/core/blockreader.h"
#include "fileengine/core/blockwalk.h"
#include "fileengine/core/filerebuild.h"
#include "fileengine/core/filereplace.h"
#include "fileengine/core/workfile.h"
#include "fileengine/core/kernelio.h"
#include "fileengine/core/savenames.h"
#include "platform/core/runtimeerror.h"

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <algorithm>
#include <optional>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>

namespace {

// Text with CR LF, LF and CR line ends, multi-byte characters and a few invalid bytes.
QByteArray textChunk(std::mt19937 &rng, int64_t size)
{
    static const char *const pieces[] = {"lorem ", "ipsum ", "\xC3\xA9t\xC3\xA9 ", "\xE2\x82\xAC ",
                                         "dolor ", "12345 ", "\xFF"};
    static const char *const lineEnds[] = {"\r\n", "\n", "\r"};
    std::uniform_int_distribution<int> piece(0, 6), lineEnd(0, 2), words(0, 20), rare(0, 99);
    QByteArray text;
    text.reserve(size + 64);
    while (text.size() < size) {
        for (int i = words(rng); i > 0; --i) {
            const int p = piece(rng);
            text.append(pieces[p == 6 && rare(rng) > 0 ? 0 : p]);
        }
        text.append(lineEnds[lineEnd(rng)]);
    }
    text.truncate(size);
    return text;
}

using benchtiming::bestOf;
using benchtiming::seconds;

void shell(const QString &command)
{
    if (std::system(command.toLocal8Bit().constData()) != 0)
        std::fprintf(stderr, "failed: %s\n", qPrintable(command));
}

QString quoted(const QString &name)
{
    return u'\'' + name + u'\'';
}

}  // namespace

int main(int argc, char **argv)
{
    const int64_t megabytes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1024;
    const int64_t size = megabytes << 20;
    const QString folder = QDir::tempPath();
    const QString name = folder + QStringLiteral("/bench_blocks.txt");
    const QString copy = folder + QStringLiteral("/bench_blocks_copy.txt");

    std::printf("bench_blocks: %lld MB text file in %s\n", (long long)megabytes, qPrintable(folder));
    {
        std::mt19937 rng(1);
        const QByteArray chunk = textChunk(rng, 8 << 20);
        QFile f(name);
        if (!f.open(QIODevice::WriteOnly)) {
            std::fprintf(stderr, "cannot create %s\n", qPrintable(name));
            return 1;
        }
        for (int64_t written = 0; written < size; written += chunk.size())
            f.write(chunk.constData(), std::min<int64_t>(chunk.size(), size - written));
    }
    shell(QStringLiteral("sync"));
    shell(QStringLiteral("cat %1 > /dev/null").arg(quoted(name))); // the same warm cache for all

    try {
        cKernelIO slot;
        const int32_t h = slot.OPEN_(name, OpenAccess::Write, OpenShare::None, OpenDisposition::Existing);
        const BlockRule rule{cKernelIO::ModeText, true};

        // Go to the last block reading forward from the start, as without an index; taken in
        // turns with cat so that the load of other processes falls on both alike.
        int64_t lastNumber = 0;
        double cat = 1e100, gotoPlain = 1e100;
        for (int i = 0; i < 5; ++i) {
            cat = std::min(cat, seconds([&] {
                shell(QStringLiteral("cat %1 > /dev/null").arg(quoted(name)));
            }));
            gotoPlain = std::min(gotoPlain, seconds([&] {
                BlockWalker walker(slot, h, rule);
                lastNumber = walker.walkTo(INT64_MAX)->number;
            }));
        }

        // Next block: one read and its cut, from where the last block ended.
        const int steps = 2000;
        int64_t shownBytes = 0;
        const double next = bestOf(3, [&] {
            int64_t start = 0;
            shownBytes = 0;
            for (int i = 0; i < steps; ++i) {
                const BlockRead b = BlockReader::readBlock(slot, h, start, rule.fileMode, true);
                shownBytes += b.end - start;
                start = b.end;
            }
        }) / steps;
        const double catPerBlock = cat * double(shownBytes) / steps / double(size);

        // Go to the last block again with the index recording every block, then back one block
        // and a jump to a block seen before: one read each.
        BlockIndex index;
        BlockWalker indexed(slot, h, rule, &index);
        const double gotoIndexed = bestOf(3, [&] {
            index.invalidate();
            indexed.walkTo(INT64_MAX);
        });
        const double previous = seconds([&] { indexed.walkTo(lastNumber - 1); });
        const double jumpBack = seconds([&] { indexed.walkTo(lastNumber / 2); });

        // Save of a middle block: rebuild (on the disk at the end) and replace, against cp.
        const auto middle = indexed.walkTo(lastNumber / 2);
        QByteArray edited = middle->block.bytes;
        edited.insert(edited.size() / 2, "an edit in the middle\r\n");
        double cp = 1e100, cpSync = 1e100, rebuild = 1e100;
        std::optional<WorkFile> work;
        for (int i = 0; i < 2; ++i) {
            shell(QStringLiteral("sync"));
            const double plain =
                seconds([&] { shell(QStringLiteral("cp %1 %2").arg(quoted(name), quoted(copy))); });
            cp = std::min(cp, plain);
            cpSync = std::min(cpSync, plain + seconds([&] {
                shell(QStringLiteral("sync %1").arg(quoted(copy)));
            }));
            QFile::remove(copy);
            shell(QStringLiteral("sync"));
            rebuild = std::min(rebuild, seconds([&] {
                work.reset();
                work.emplace(name);
                FileRebuild::rebuildAroundBlock(slot, h, middle->block.start,
                                                middle->block.end - middle->block.trailer, edited,
                                                *work);
            }));
        }
        slot.CLOSE_(-1);
        const double replace = seconds(
            [&] { FileReplace::replaceByWork(*work, name, savenames::backupName(name)); });

        std::printf("\n%-44s %12s %12s %8s %s\n", "operation", "ours", "reference", "ratio", "target");
        std::printf("%-44s %10.3f ms %10.3f ms %8.2f %s\n", "next block (one read + cut) vs cat of it",
                    next * 1e3, catPerBlock * 1e3, next / catPerBlock, "");
        std::printf("%-44s %10.3f s  %10.3f s  %8.2f %s\n", "go-to last block, no index vs cat", gotoPlain,
                    cat, gotoPlain / cat, "<= 1.2");
        std::printf("%-44s %10.3f s  %10.3f s  %8.2f\n", "go-to last block, recording the index vs cat",
                    gotoIndexed, cat, gotoIndexed / cat);
        std::printf("%-44s %10.3f ms %12s %8s %s\n", "previous block after it (index)", previous * 1e3,
                    "", "", "< 5 ms");
        std::printf("%-44s %10.3f ms\n", "jump back to a visited middle block (index)", jumpBack * 1e3);
        std::printf("%-44s %10.3f s  %10.3f s  %8.2f %s\n", "rebuild around a middle block vs cp",
                    rebuild, cp, rebuild / cp, "<= 1.5");
        std::printf("%-44s %10.3f s  %10.3f s  %8.2f\n", "rebuild (synced) vs cp + sync of the copy",
                    rebuild, cpSync, rebuild / cpSync);
        std::printf("%-44s %10.3f ms\n", "replace with backup (link, rename, fsyncs)", replace * 1e3);
        std::printf("\n%lld blocks, %.1f bytes shown per block on average\n", (long long)lastNumber + 1,
                    double(shownBytes) / steps);
    } catch (const platform::RuntimeError &e) {
        std::fprintf(stderr, "error %d: %s\n", e.number(), qPrintable(e.description()));
    }
    QFile::remove(name);
    QFile::remove(savenames::backupName(name));
    QFile::remove(copy);
    return 0;
}
