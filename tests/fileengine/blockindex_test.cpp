// The block index: blocks reached through it are exactly the blocks read from the start.

#include "blocks_fixture.h"

#include "fileengine/core/blockindex.h"
#include "fileengine/core/blockwalk.h"
#include "platform/core/codec.h"

#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

constexpr int Text = cKernelIO::ModeText;
constexpr int Binary = cKernelIO::ModeBinary;

// Every block of the file, read forward from the start without any index.
std::vector<BlockRead> readAllForward(cKernelIO &io, int32_t handle, const BlockRule &rule)
{
    std::vector<BlockRead> blocks;
    int64_t start = 0;
    for (;;) {
        blocks.push_back(BlockReader::readBlock(io, handle, start, rule.fileMode,
                                                rule.cutsAtLineEnd(int64_t(blocks.size()))));
        if (blocks.back().reachedEnd) return blocks;
        start = blocks.back().end;
    }
}

void expectSameBlock(const NumberedBlock &got, const std::vector<BlockRead> &reference)
{
    ASSERT_LT(got.number, int64_t(reference.size()));
    const BlockRead &want = reference[size_t(got.number)];
    EXPECT_EQ(got.block.start, want.start);
    EXPECT_EQ(got.block.end, want.end);
    EXPECT_EQ(got.block.trailer, want.trailer);
    EXPECT_EQ(got.block.reachedEnd, want.reachedEnd);
    EXPECT_TRUE(got.block.bytes == want.bytes);
}

class BlockIndexTest : public KernelIOTest {};

}  // namespace

TEST_F(BlockIndexTest, BlocksThroughTheIndexEqualBlocksReadFromTheStart)
{
    struct {
        const char *name;
        BlockRule rule;
        bool binaryData;
    } rules[] = {
        {"TEXT, first block cut", {Text, true}, false},
        {"TEXT, first block not cut", {Text, false}, false},
        {"BINARY", {Binary, false}, true},
    };
    for (const auto &r : rules) {
        for (unsigned seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE(testing::Message() << r.name << ", seed " << seed);
            std::mt19937 rng(seed);
            QByteArray data = r.binaryData ? blocksdata::allBytes(rng, 600000 + seed * 7919)
                                           : blocksdata::mixedText(rng, 600000 + seed * 7919);
            if (seed % 2) data.append('\x1A');
            const QString name = write("mixed.txt", data);

            cKernelIO io;
            const int32_t h = io.OPEN_(name, OpenAccess::Write, OpenShare::None, OpenDisposition::Existing);
            const std::vector<BlockRead> reference = readAllForward(io, h, r.rule);
            // The blocks tile the file and every TEXT block round-trips through the codec.
            QByteArray joined;
            for (const BlockRead &b : reference) {
                joined += b.bytes + data.mid(b.end - b.trailer, b.trailer);
                const QByteArray back = r.rule.fileMode == Text
                    ? platform::codec::encodeText(platform::codec::decodeText(b.bytes))
                    : platform::codec::encodeBinary(platform::codec::decodeBinary(b.bytes));
                EXPECT_TRUE(back == b.bytes) << "block at " << b.start;
            }
            EXPECT_TRUE(joined == data);
            const int64_t last = int64_t(reference.size()) - 1;

            BlockIndex index;
            BlockWalker walker(io, h, r.rule, &index);
            std::uniform_int_distribution<int> op(0, 3);
            int64_t current = 0;
            for (int step = 0; step < 150; ++step) {
                int64_t target = current;
                switch (op(rng)) {
                case 0: target = current + 1; break;
                case 1: target = std::max<int64_t>(current - 1, 0); break;
                case 2: target = std::uniform_int_distribution<int64_t>(0, last + 3)(rng); break;
                default: target = std::uniform_int_distribution<int64_t>(0, current)(rng); break;
                }
                // A block already passed is one read away: no block is read on the way.
                int readsOnTheWay = 0;
                const bool known = index.startOf(target).has_value();
                const auto got = walker.walkTo(target, [&](int64_t, int64_t) {
                    ++readsOnTheWay;
                    return false;
                });
                ASSERT_TRUE(got.has_value());
                EXPECT_EQ(got->number, std::min(target, last));
                expectSameBlock(*got, reference);
                if (known) {
                    EXPECT_EQ(readsOnTheWay, 0);
                }
                EXPECT_EQ(io.LOC_(h), got->block.end);
                current = got->number;
            }
            // By offset: the block that holds it, with the index and without, from any block.
            BlockWalker plain(io, h, r.rule);
            std::vector<int64_t> offsets = {0, int64_t(data.size()) - 1, int64_t(data.size()) + 5};
            for (const BlockRead &b : reference) offsets.insert(offsets.end(), {b.start, b.end - 1});
            for (int i = 0; i < 40; ++i)
                offsets.push_back(std::uniform_int_distribution<int64_t>(0, data.size())(rng));
            for (const int64_t offset : offsets) {
                SCOPED_TRACE(testing::Message() << "offset " << offset);
                for (BlockWalker *w : {&walker, &plain}) {
                    const auto got = w->walkToOffset(offset);
                    ASSERT_TRUE(got.has_value());
                    expectSameBlock(*got, reference);
                    const bool holds = offset >= got->block.start && offset < got->block.end;
                    EXPECT_TRUE(holds || (got->number == last && offset >= got->block.start));
                }
            }
            // Walking without an index gives the same blocks.
            const auto lastBlock = plain.walkTo(last + 10);
            ASSERT_TRUE(lastBlock.has_value());
            EXPECT_EQ(lastBlock->number, last);
            expectSameBlock(*lastBlock, reference);
        }
    }
}

TEST_F(BlockIndexTest, DroppedWhenTheFileOrTheRuleChanges)
{
    std::mt19937 rng(7);
    const QString name = write("change.txt", blocksdata::mixedText(rng, 200000));
    cKernelIO io;
    const int32_t h = io.OPEN_(name, OpenAccess::Write, OpenShare::None, OpenDisposition::Existing);
    const BlockRule rule{Text, true};
    BlockIndex index;
    BlockWalker walker(io, h, rule, &index);
    ASSERT_TRUE(walker.walkTo(5).has_value());
    EXPECT_TRUE(index.validate(h, rule));
    EXPECT_EQ(index.nearest(5).number, 5);

    // Another rule: the index starts afresh.
    EXPECT_FALSE(index.validate(h, BlockRule{Text, false}));
    EXPECT_EQ(index.nearest(5).number, 0);
    EXPECT_EQ(index.knownCount(), 1);

    // Changed on disk behind the handle (locks are advisory): same size, new content and time.
    ASSERT_TRUE(walker.walkTo(5).has_value());
    EXPECT_TRUE(index.validate(h, rule));
    {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(10);
        f.write("X");
        f.close();
        struct timespec times[2] = {{0, UTIME_OMIT}, {12345, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(name).constData(), times, 0), 0);
    }
    EXPECT_FALSE(index.validate(h, rule));
    EXPECT_EQ(index.nearest(5).number, 0);

    // Grown: the size differs.
    ASSERT_TRUE(walker.walkTo(5).has_value());
    {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("more\n");
    }
    EXPECT_FALSE(index.validate(h, rule));

    // Saved or reopened: the caller drops it.
    ASSERT_TRUE(walker.walkTo(5).has_value());
    index.invalidate();
    EXPECT_EQ(index.nearest(5).number, 0);
    EXPECT_FALSE(index.validate(h, rule));
}

TEST_F(BlockIndexTest, CancelledWalkPutsThePointerBack)
{
    std::mt19937 rng(3);
    const QString name = write("cancel.txt", blocksdata::mixedText(rng, 300000));
    cKernelIO io;
    const int32_t h = io.OPEN_(name, OpenAccess::Write, OpenShare::None, OpenDisposition::Existing);
    BlockWalker walker(io, h, BlockRule{Text, true});
    const auto second = walker.walkTo(1);
    ASSERT_TRUE(second.has_value());
    int calls = 0;
    const auto got = walker.walkTo(8, [&](int64_t done, int64_t total) {
        EXPECT_LE(done, total);
        return ++calls == 3;
    });
    EXPECT_FALSE(got.has_value());
    EXPECT_EQ(io.LOC_(h), second->block.end);
}

TEST(BlockIndex, KnowsBlocksFromZeroWithoutGaps)
{
    BlockIndex index;
    EXPECT_EQ(index.startOf(0), 0);
    EXPECT_EQ(index.nearest(9).number, 0);
    index.record(1, 100);
    index.record(3, 300); // after a gap: not kept
    index.record(2, 200);
    EXPECT_EQ(index.startOf(2), 200);
    EXPECT_FALSE(index.startOf(3).has_value());
    const KnownBlock near = index.nearest(9);
    EXPECT_EQ(near.number, 2);
    EXPECT_EQ(near.start, 200);
    EXPECT_EQ(index.nearest(1).start, 100);
    EXPECT_EQ(index.knownCount(), 3);
}

namespace {

struct ChangeRow {
    const char *name;
    int mode;
    int64_t newLength; // the file's length once changed during the walk
};

// A file that grows or shrinks while the blocks on the way are counted gives the I/O error,
// never a block counted in the old file; the pointer is left for the caller to put back.
TEST_F(BlockIndexTest, FileChangedDuringTheWalkIsAnError)
{
    const std::vector<ChangeRow> rows = {
        {"text grows", Text, 900000},
        {"text shrinks", Text, 200000},
        {"binary grows", Binary, 900000},
        {"binary shrinks", Binary, 200000},
    };
    std::mt19937 rng(11);
    for (const ChangeRow &row : rows) {
        SCOPED_TRACE(row.name);
        const QString name = write("changing.bin", blocksdata::mixedText(rng, 600000));
        cKernelIO io;
        const int32_t h = io.OPEN_(name, OpenAccess::Read, OpenShare::Read, OpenDisposition::Existing);
        ASSERT_NE(h, 0);
        BlockIndex index;
        BlockWalker walker(io, h, BlockRule{row.mode, true}, &index);
        bool changed = false;
        int32_t number = 0;
        try {
            walker.walkTo(1000, [&](int64_t, int64_t) {
                if (!changed) {
                    changed = true;
                    const QByteArray path = platform::codec::encodeText(name);
                    EXPECT_EQ(::truncate(path.constData(), off_t(row.newLength)), 0);
                }
                return false;
            });
        } catch (const platform::RuntimeError &e) {
            number = e.number();
        }
        EXPECT_TRUE(changed);
        EXPECT_EQ(number, 75);
        io.CLOSE_(-1);
    }
}

}  // namespace

// A save writes an edit of the same length in place: the starts the index keeps must be those
// a walk from the start of the edited file gives, also where the block before the edited one
// is a single line end followed by a line longer than a block (its read then reaches into
// the edited block).
TEST_F(BlockIndexTest, StartsKeptAfterAnEditInPlaceAreThoseOfAFreshWalk)
{
    std::mt19937 rng(11);
    QByteArray longLine;
    while (longLine.size() < BlockSize + 4000) longLine += "\xE2\x82\xAC";  // "€", no line end
    QByteArray crafted;
    for (int i = 0; i < 6; ++i) crafted += "\n" + longLine.mid(i % 3);
    const struct {
        const char *name;
        QByteArray data;
    } files[] = {{"mixed text", blocksdata::mixedText(rng, 400000)}, {"one-byte blocks", crafted}};
    for (const auto &file : files) {
        const BlockRule rule{Text, true};
        const QString name = write("inplace.txt", file.data);
        cKernelIO io;
        const int32_t h = io.OPEN_(name, OpenAccess::Write, OpenShare::None, OpenDisposition::Existing);
        const std::vector<BlockRead> before = readAllForward(io, h, rule);
        // Edits at the first bytes of every block, and at random places; each turns bytes
        // into line ends, which moves the cuts that looked at them.
        std::vector<int64_t> edits;
        for (const BlockRead &b : before) edits.push_back(b.start);
        for (int i = 0; i < 10; ++i)
            edits.push_back(std::uniform_int_distribution<int64_t>(0, file.data.size() - 4)(rng));
        QByteArray now = file.data;
        for (const int64_t at : edits) {
            SCOPED_TRACE(testing::Message() << file.name << ", edit at " << at);
            BlockIndex index;
            BlockWalker walker(io, h, rule, &index);
            ASSERT_TRUE(walker.walkTo(INT64_MAX).has_value());
            {
                QFile f(name);
                ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                f.seek(at);
                f.write("\n\n\n", std::min<int64_t>(3, now.size() - at));
            }
            now.replace(at, 3, QByteArray("\n\n\n").left(std::min<int64_t>(3, now.size() - at)));
            index.keepBefore(at, h);
            EXPECT_TRUE(index.validate(h, rule));
            const std::vector<BlockRead> fresh = readAllForward(io, h, rule);
            for (int64_t k = 1; k < index.knownCount(); ++k) {
                ASSERT_LT(k, int64_t(fresh.size()));
                EXPECT_EQ(index.startOf(k), fresh[size_t(k)].start) << "block " << k;
            }
            // Walking through what was kept gives the blocks of a fresh walk.
            const auto got = walker.walkTo(int64_t(fresh.size()) / 2);
            ASSERT_TRUE(got.has_value());
            expectSameBlock(*got, fresh);
        }
        io.CLOSE_(-1);
    }
}
