// Reading the first block, later blocks and whole files through cKernelIO.

#include "blocks_fixture.h"

#include "fileengine/core/blockreader.h"

namespace {

constexpr int Text = cKernelIO::ModeText;
constexpr int Binary = cKernelIO::ModeBinary;

// Lines of 100 bytes ending in CR LF.
QByteArray crlfLines(int64_t size)
{
    QByteArray line(98, 'a');
    line.append("\r\n");
    QByteArray text;
    while (text.size() < size) text.append(line);
    text.truncate(size);
    return text;
}

class BlockReaderTest : public KernelIOTest {
protected:
    int32_t open(const QString &name) { return m_io.OPEN_(path(name), OpenAccess::Write, OpenShare::None, OpenDisposition::Existing); }
    cKernelIO m_io;
};

}  // namespace

TEST_F(BlockReaderTest, WholeFileJustBelowTheLimit)
{
    const QByteArray data = crlfLines(WholeFileLimit - 1);
    write("whole.txt", data);
    const int32_t h = open("whole.txt");
    const BlockRead b = BlockReader::readWhole(m_io, h, Text);
    EXPECT_EQ(b.bytes, data);
    EXPECT_EQ(b.start, 0);
    EXPECT_EQ(b.end, data.size());
    EXPECT_TRUE(b.reachedEnd);
    EXPECT_EQ(b.trailer, 0);
}

TEST_F(BlockReaderTest, FirstBlockAtTheLimitIsOneBlockBeforeCutting)
{
    const QByteArray data = crlfLines(WholeFileLimit);
    write("limit.txt", data);
    const int32_t h = open("limit.txt");

    // Not cut (an extension outside the line-text list): exactly one block.
    BlockRead b = BlockReader::readBlock(m_io, h, 0, Text, false);
    EXPECT_EQ(b.bytes, data.left(BlockSize));
    EXPECT_EQ(b.end, BlockSize);
    EXPECT_FALSE(b.reachedEnd);
    EXPECT_EQ(m_io.LOC_(h), BlockSize);

    // Cut: 28672 bytes were read, the block ends after the last CR LF among them and the file
    // pointer moves back there.
    b = BlockReader::readBlock(m_io, h, 0, Text, true);
    const int64_t cut = data.left(BlockSize).lastIndexOf("\r\n") + 2;
    EXPECT_LT(cut, BlockSize);
    EXPECT_EQ(b.bytes, data.left(cut));
    EXPECT_EQ(b.end, cut);
    EXPECT_EQ(m_io.LOC_(h), cut);

    // The next block starts at the cut and reaches the end: not cut, nothing lost.
    const BlockRead next = BlockReader::readBlock(m_io, h, b.end, Text, true);
    EXPECT_EQ(next.start, cut);
    EXPECT_EQ(next.bytes, data.mid(cut));
    EXPECT_TRUE(next.reachedEnd);
    EXPECT_EQ(m_io.LOC_(h), data.size());
}

TEST_F(BlockReaderTest, FinalSubIsHiddenButKeptAsTrailer)
{
    struct {
        const char *name;
        QByteArray data;
        int mode;
        bool whole;
        int64_t trailer;
    } cases[] = {
        {"whole TEXT file", QByteArray("abc\r\n\x1A"), Text, true, 1},
        {"whole BINARY file keeps it", QByteArray("abc\x1A"), Binary, true, 0},
        {"SUB inside is text", QByteArray("a\x1A" "b"), Text, true, 0},
        {"last TEXT block", crlfLines(40000) + '\x1A', Text, false, 1},
        {"last BINARY block keeps it", crlfLines(40000) + '\x1A', Binary, false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        write("sub.txt", c.data);
        const int32_t h = open("sub.txt");
        BlockRead b;
        if (c.whole) {
            b = BlockReader::readWhole(m_io, h, c.mode);
        } else {
            const BlockRead first = BlockReader::readBlock(m_io, h, 0, c.mode, true);
            b = BlockReader::readBlock(m_io, h, first.end, c.mode, true);
        }
        EXPECT_TRUE(b.reachedEnd);
        EXPECT_EQ(b.end, c.data.size());
        EXPECT_EQ(b.trailer, c.trailer);
        // The window stands for [start, end - trailer): exactly the bytes shown.
        EXPECT_EQ(b.bytes, c.data.mid(b.start, b.end - b.trailer - b.start));
        m_io.CLOSE_(-1);
    }
}

TEST_F(BlockReaderTest, UncutBlockNeverSplitsACharacter)
{
    // A 3-byte character straddles the block boundary: it moves whole to the next block.
    QByteArray data(BlockSize - 1, 'x');
    data.append("\xE2\x82\xAC");
    data.append(QByteArray(5000, 'y'));
    write("split.txt", data);
    const int32_t h = open("split.txt");
    const BlockRead first = BlockReader::readBlock(m_io, h, 0, Text, false);
    EXPECT_EQ(first.end, BlockSize - 1);
    EXPECT_EQ(m_io.LOC_(h), BlockSize - 1);
    const BlockRead second = BlockReader::readBlock(m_io, h, first.end, Text, true);
    EXPECT_TRUE(second.bytes.startsWith("\xE2\x82\xAC"));

    // The same bytes in BINARY mode: one byte per character, no cut at all.
    const BlockRead binary = BlockReader::readBlock(m_io, h, 0, Binary, false);
    EXPECT_EQ(binary.end, BlockSize);
    EXPECT_EQ(binary.bytes, data.left(BlockSize));
}

TEST_F(BlockReaderTest, ReadingAtTheEndGivesAnEmptyLastBlock)
{
    const QByteArray data = crlfLines(BlockSize);
    write("exact.txt", data);
    const int32_t h = open("exact.txt");
    const BlockRead b = BlockReader::readBlock(m_io, h, 0, Text, true);
    EXPECT_TRUE(b.reachedEnd); // a block that reaches the end is not cut
    EXPECT_EQ(b.bytes, data);
    const BlockRead after = BlockReader::readBlock(m_io, h, b.end, Text, true);
    EXPECT_TRUE(after.bytes.isEmpty());
    EXPECT_TRUE(after.reachedEnd);
    EXPECT_EQ(after.start, data.size());
    EXPECT_EQ(after.end, data.size());
}

TEST_F(BlockReaderTest, AClosedHandleRaises)
{
    write("gone.txt", "abc");
    const int32_t h = open("gone.txt");
    m_io.CLOSE_(-1);
    EXPECT_TRUE(raised([&] { BlockReader::readBlock(m_io, h, 0, Text, true); }).has_value());
}
