// Rebuilding a large file around an edited block, checked against a model of the file.

#include "blocks_fixture.h"
#include "killtrials.h"

#include "fileengine/core/blockindex.h"
#include "fileengine/core/blockwalk.h"
#include "fileengine/core/filerebuild.h"
#include "fileengine/core/filereplace.h"
#include "fileengine/core/savenames.h"
#include "fileengine/core/workfile.h"

#include <cerrno>
#include <cstdlib>
#include <optional>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace err = platform::err;

namespace {

// Shorthands for the two open modes used by the rules below.
constexpr int Text = cKernelIO::ModeText;
constexpr int Binary = cKernelIO::ModeBinary;

enum class Edit { Insert, Delete, Replace };

// The window's bytes after an edit in their middle.
QByteArray edited(const QByteArray &shown, Edit edit)
{
    QByteArray out = shown;
    // The middle position of the window; the edits below are placed relative to it.
    const qsizetype middle = shown.size() / 2;
    switch (edit) {
    case Edit::Insert: out.insert(middle, QByteArray("inserted \xC3\xA9\r\nline\n", 19)); break;
    // Removes half the window starting a quarter in: for 1000 bytes, middle is 500, so bytes 250
    // to 749 go.
    case Edit::Delete: out.remove(middle / 2, shown.size() / 2); break;
    // Replaces 10 bytes a quarter in with 5000 'R' bytes, so the window grows by 4990.
    case Edit::Replace: out.replace(middle / 2, 10, QByteArray(5000, 'R')); break;
    }
    return out;
}

class FileRebuildTest : public KernelIOTest {
protected:
    // Opens the slot's file, reads block `target`, applies the edit, rebuilds, replaces, and
    // applies the same edit to the model by offset; then the file on disk must equal the model.
    void editBlock(const QString &name, QByteArray &model, const BlockRule &rule, int64_t target,
                   Edit edit, bool backup)
    {
        cKernelIO slot;
        const int32_t h = slot.OPEN_(name, OpenAccess::Write, OpenShare::None, OpenDisposition::Existing);
        ASSERT_NE(h, 0);
        BlockWalker walker(slot, h, rule);
        // As the test below shows, a target past the end gives the last block, so one large number
        // stands for the final block.
        const auto got = walker.walkTo(target);
        ASSERT_TRUE(got.has_value());
        const BlockRead &b = got->block;
        // The block's bytes run from start to end minus the trailer; the next line checks that
        // this range matches the model exactly.
        const int64_t rangeEnd = b.end - b.trailer;
        ASSERT_TRUE(b.bytes == model.mid(b.start, rangeEnd - b.start));
        const QByteArray newBytes = edited(b.bytes, edit);
        // Saved so the check after the rebuild can prove the slot's pointer did not move.
        const int64_t pointer = slot.LOC_(h);

        WorkFile work(name);
        // lastDone starts at -1 so a first progress report of 0 still passes the
        // strictly-increasing check.
        int64_t lastDone = -1, total = 0;
        ASSERT_TRUE(FileRebuild::rebuildAroundBlock(slot, h, b.start, rangeEnd, newBytes, work,
                                                    [&](int64_t done, int64_t all) {
                                                        EXPECT_GT(done, lastDone);
                                                        lastDone = done;
                                                        total = all;
                                                        // Returning false lets the rebuild go on; returning
                                                        // true cancels it, as the cancel test shows.
                                                        return false;
                                                    }));
        EXPECT_EQ(slot.LOC_(h), pointer); // the slot's pointer is left where it was
        slot.CLOSE_(-1);
        // Kept so the backup, when one is made, can be compared with the version before this edit.
        const QByteArray before = model;
        // The model gets the same edit at the same offset, so after the replace the file must
        // equal it byte for byte.
        model.replace(b.start, rangeEnd - b.start, newBytes);
        EXPECT_EQ(lastDone, total);
        // The last progress report must equal the total, and the total is the size of the rebuilt
        // file.
        EXPECT_EQ(total, model.size());

        // An empty backup name means no backup is made.
        FileReplace::replaceByWork(work, name, backup ? savenames::backupName(name) : QString());
        EXPECT_TRUE(contents(name) == model) << "block " << target;
        // Neither the work file nor any other temporary may stay in the folder after the replace.
        EXPECT_EQ(killtrials::leftovers(QFileInfo(name).absolutePath()), QStringList());
        if (backup) {
            EXPECT_TRUE(contents(savenames::backupName(name)) == before);
        }
    }
};

}  // namespace

TEST_F(FileRebuildTest, EditsAtStartMiddleAndEndMatchTheModel)
{
    // 20 MiB, so the file spans many blocks and the middle block is far from both ends.
    const int64_t size = 20 << 20;
    const int64_t lastBlock = 1 << 20; // past the end: the walk stops on the last block
    const int64_t middle = (size / BlockSize) / 2;
    struct {
        const char *name;
        BlockRule rule;
        bool binaryData;
        std::pair<int64_t, Edit> edits[3];
    } modes[] = {
        {"TEXT", {Text, true}, false,
         {{0, Edit::Insert}, {middle, Edit::Delete}, {lastBlock, Edit::Replace}}},
        {"BINARY", {Binary, false}, true,
         {{0, Edit::Replace}, {middle, Edit::Insert}, {lastBlock, Edit::Delete}}},
    };
    for (const auto &m : modes) {
        SCOPED_TRACE(m.name);
        // The same seed for each mode keeps the generated data the same from run to run.
        std::mt19937 rng(11);
        QByteArray model = m.binaryData ? blocksdata::allBytes(rng, size)
                                        : blocksdata::mixedText(rng, size) + '\x1A';
        const QString name = write(m.binaryData ? "big.bin" : "big.txt", model);
        for (int i = 0; i < 3; ++i) // the middle one without a backup
            editBlock(name, model, m.rule, m.edits[i].first, m.edits[i].second, i != 1);
        if (!m.binaryData) {
            EXPECT_TRUE(model.endsWith('\x1A')); // the hidden SUB survives
        }
    }
}

TEST_F(FileRebuildTest, CancelLeavesTheSourceUntouched)
{
    std::mt19937 rng(5);
    const QByteArray data = blocksdata::mixedText(rng, 3 * FileRebuild::PieceSize + 1000);
    const QString name = write("cancel.txt", data);
    cKernelIO slot;
    const int32_t h = slot.OPEN_(name, OpenAccess::Write, OpenShare::None, OpenDisposition::Existing);
    slot.SEEK_(h, 777, 1);
    // Held in an optional so the work file can be destroyed before the folder is checked for
    // leftovers.
    std::optional<WorkFile> work(std::in_place, name);
    int calls = 0;
    // The callback cancels on its second call, so the rebuild stops early and reports false.
    EXPECT_FALSE(FileRebuild::rebuildAroundBlock(slot, h, 100, 200, "new", *work,
                                                 [&](int64_t, int64_t) { return ++calls == 2; }));
    EXPECT_EQ(calls, 2);
    // After the seek to 777 above, the cancelled rebuild must leave the pointer exactly there.
    EXPECT_EQ(slot.LOC_(h), 777);
    slot.CLOSE_(-1);
    EXPECT_TRUE(contents(name) == data);
    work.reset();
    // Nothing is left of the work file: it never had a name.
    EXPECT_EQ(killtrials::leftovers(QFileInfo(name).absolutePath()), QStringList());
}

TEST_F(FileRebuildTest, RefusesBadRanges)
{
    const QString name = write("small.txt", "0123456789");
    cKernelIO slot;
    const int32_t h = slot.OPEN_(name, OpenAccess::Write, OpenShare::None, OpenDisposition::Existing);
    {
        WorkFile work(name);
        // By the rows, a start after the end, an end past the 10-byte length and a negative start
        // each raise error 5 and leave the file as it was.
        EXPECT_RAISES(FileRebuild::rebuildAroundBlock(slot, h, 5, 4, "x", work), 5);
        EXPECT_RAISES(FileRebuild::rebuildAroundBlock(slot, h, 0, 11, "x", work), 5);
        EXPECT_RAISES(FileRebuild::rebuildAroundBlock(slot, h, -1, 3, "x", work), 5);
    }
    EXPECT_TRUE(contents(name) == "0123456789");
    // Whole-range edge cases: replace everything, insert at the very end.
    const auto rebuilt = [&](int64_t start, int64_t end, const QByteArray &bytes) {
        WorkFile work(name);
        EXPECT_TRUE(FileRebuild::rebuildAroundBlock(slot, h, start, end, bytes, work));
        QByteArray data(64, '\0');
        // Reads the rebuilt bytes straight from the work file's descriptor; 64 bytes hold every
        // result of this test.
        const ssize_t n = ::pread(work.fd(), data.data(), size_t(data.size()), 0);
        return data.left(n < 0 ? 0 : n);
    };
    // Replacing the whole range 0 to 10 leaves only the new bytes.
    EXPECT_TRUE(rebuilt(0, 10, "all") == "all");
    // An empty range at offset 10 inserts at the very end.
    EXPECT_TRUE(rebuilt(10, 10, "+") == "0123456789+");
}

// A small tmpfs in a private mount namespace of a child process, so nothing stays mounted.
// Child exit codes: 0 disk full reported as 61, 77 no mount possible, others a failure.
TEST_F(FileRebuildTest, FullDiskIsError61)
{
    std::mt19937 rng(9);
    // 3 MiB, larger than the 1 MiB tmpfs, so a copy of it cannot fit there.
    const QByteArray data = blocksdata::mixedText(rng, 3 << 20);
    const QString outside = write("outside.txt", data);
    const QString mountPoint = path("small-disk");
    // Made before the fork so the child can mount on it.
    ASSERT_TRUE(QDir().mkpath(mountPoint));

    struct {
        const char *name;
        bool sourceOnSmallDisk; // in-kernel copy within one file system, else read and write
    } cases[] = {{"source on another file system", false}, {"source on the full disk", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const QByteArray mp = QFile::encodeName(mountPoint);
            // A new mount namespace with every mount made private keeps the tmpfs invisible to the
            // parent; if any step fails the child exits with 77 and the test is skipped.
            if (::unshare(CLONE_NEWNS) != 0
                || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
                || ::mount("tmpfs", mp.constData(), "tmpfs", 0, "size=1m") != 0)
                ::_exit(77);
            QString source = outside;
            QByteArray sourceData = data;
            if (c.sourceOnSmallDisk) {
                source = mountPoint + "/inside.txt";
                // 600 KiB fits on the 1 MiB disk, but a second copy of it does not.
                sourceData = data.left(600 << 10);
                QFile f(source);
                if (!f.open(QIODevice::WriteOnly) || f.write(sourceData) != sourceData.size()) ::_exit(3);
                f.close();
            }
            cKernelIO slot;
            const int32_t h = slot.OPEN_(source, OpenAccess::Write, OpenShare::None, OpenDisposition::Existing);
            // Stays 2 when the rebuild throws nothing.
            int code = 2;
            try {
                WorkFile work(mountPoint + "/work.txt");
                FileRebuild::rebuildAroundBlock(slot, h, 10, 20, "edit", work);
            } catch (const platform::RuntimeError &e) {
                // Passes only when both the error number and its description say the disk is full.
                code = e.number() == err::DiskFull && e.description() == "Disk full" ? 0 : 1;
            }
            slot.CLOSE_(-1);
            QFile f(source);
            // The source must still hold its data after the failure, or the child exits with 4.
            if (!f.open(QIODevice::ReadOnly) || f.readAll() != sourceData) code = 4;
            ::_exit(code);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "cannot mount a small tmpfs here";
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1 other error, 2 no error, 3 setup, 4 source changed";
    }
}

namespace {

struct SourceChangeRow {
    const char *name;
    int64_t newLength; // the source's length once another program changed it
};

// Another program resizing the source while it is copied: the save stops with the I/O error
// instead of writing a file that is neither version.
TEST_F(FileRebuildTest, SourceChangedDuringTheCopyIsAnError)
{
    // Three pieces grow by 5000 bytes or shrink to one piece and 10 bytes; truncate can lengthen a
    // file as well as shorten it.
    const std::vector<SourceChangeRow> rows = {
        {"grows", 3 * FileRebuild::PieceSize + 5000},
        {"shrinks", FileRebuild::PieceSize + 10},
    };
    std::mt19937 rng(9);
    for (const SourceChangeRow &row : rows) {
        SCOPED_TRACE(row.name);
        const QString name = write("changing.txt", blocksdata::mixedText(rng, 3 * FileRebuild::PieceSize));
        cKernelIO slot;
        const int32_t h = slot.OPEN_(name, OpenAccess::Write, OpenShare::None, OpenDisposition::Existing);
        WorkFile work(name);
        bool changed = false;
        EXPECT_RAISES(FileRebuild::rebuildAroundBlock(
                          slot, h, 100, 200, "new", work,
                          [&](int64_t, int64_t) {
                              // The file is changed only on the first progress call, so later
                              // calls find the new length.
                              if (!changed) {
                                  changed = true;
                                  const QByteArray path = QFile::encodeName(name);
                                  EXPECT_EQ(::truncate(path.constData(), off_t(row.newLength)), 0);
                              }
                              return false;
                          }),
                      err::PathFileAccess);
        EXPECT_TRUE(changed);
        slot.CLOSE_(-1);
    }
}

}  // namespace
