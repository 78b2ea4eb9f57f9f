#include "printing/core/linereader.h"
#include "printing/core/pageindex.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QStringList>

namespace {

QList<QByteArray> readAll(const QByteArray &bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    DeviceByteSource source(buffer);
    LineReader reader(source);
    QList<QByteArray> lines;
    QByteArray line;
    while (reader.next(line)) lines << line;
    return lines;
}

TEST(LineReader, EndsLinesAtEveryKindOfLineEnd)
{
    const struct {
        QByteArray bytes;
        QList<QByteArray> lines;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\rb\rc", {"a", "b", "c"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"", {}},
        {"\n", {""}},
        {"last without end", {"last without end"}},
    };
    for (const auto &c : cases) EXPECT_EQ(readAll(c.bytes), c.lines) << c.bytes.toStdString();
}

// A CR LF split between two pieces is one line end, not two.
TEST(LineReader, KeepsACrLfTogetherAcrossPieces)
{
    QByteArray bytes(LineReader::ChunkSize - 11, 'z');
    bytes += "\n123456789\r\nnext\r\n";
    ASSERT_EQ(bytes.indexOf('\r'), LineReader::ChunkSize - 1);
    const QList<QByteArray> lines = readAll(bytes);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1], "123456789");
    EXPECT_EQ(lines[2], "next");
}

// A line of any length is read in constant memory: only its beginning is kept.
TEST(LineReader, CutsVeryLongLines)
{
    QByteArray bytes(3 * LineReader::ChunkSize, 'y');
    bytes += "\nshort";
    const QList<QByteArray> lines = readAll(bytes);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].size(), LineReader::MaxLineBytes);
    EXPECT_EQ(lines[1], "short");
}

TEST(LineReader, PositionIsTheNextLinesOffsetAndRestartSeeks)
{
    QByteArray bytes("one\r\ntwo\nthree");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    DeviceByteSource source(buffer);
    LineReader reader(source);
    QString line;
    ASSERT_TRUE(reader.nextText(line));
    EXPECT_EQ(reader.position(), 5);
    ASSERT_TRUE(reader.restart(9));
    ASSERT_TRUE(reader.nextText(line));
    EXPECT_EQ(line, QStringLiteral("three"));
    EXPECT_FALSE(reader.hasLine());
}

TEST(PageIndex, CountsPagesAsTheWholeFilePrintEndsThem)
{
    const struct {
        int lines;
        int perPage;
        int64_t pages;
    } cases[] = {{130, 60, 3}, {120, 60, 2}, {0, 60, 0}, {1, 60, 1}, {61, 60, 2}, {5, 1, 5}};
    for (const auto &c : cases) {
        QByteArray bytes;
        for (int i = 0; i < c.lines; ++i) bytes += "line " + QByteArray::number(i) + "\r\n";
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        DeviceByteSource source(buffer);
        LineReader reader(source);
        PageIndex index;
        index.build(reader, c.perPage);
        EXPECT_EQ(index.pageCount(), c.pages) << c.lines << " / " << c.perPage;
        EXPECT_EQ(index.lineCount(), c.lines);
        if (c.pages > 1) {
            LineReader again(source);
            again.restart(index.pageStart(1));
            QString first;
            again.nextText(first);
            EXPECT_EQ(first, QStringLiteral("line ") + QString::number(c.perPage));
        }
    }
}

}  // namespace
