#include "printing/core/linereader.h"
#include "printing/core/pageindex.h"
#include "tests/printing/textlines_of.h"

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

// The lines of `bytes` read by the window's rule, as the preview program reads a window's text,
// up to `end` (-1: all of it).
QStringList readWindowText(QByteArray bytes, bool binary = false, int64_t end = -1)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    DeviceByteSource source(buffer, end);
    LineRules rules;
    rules.windowText = true;
    rules.binary = binary;
    rules.lastCr = LineReader::lastCarriageReturn(source);
    LineReader reader(source, rules);
    reader.restart(0);
    QStringList lines;
    QString line;
    while (reader.nextText(line)) lines << line;
    return lines;
}

// A window's text read from a file gives the lines the engine prints from the window: a lone LF
// before a later CR stays in its line, one after the last CR ends a line, a line end at the end
// is followed by an empty line, and an empty text is one empty line.
TEST(LineReader, WindowRuleGivesTheLinesTheEnginePrints)
{
    QByteArray longLf(LineReader::ChunkSize - 3, 'w');
    longLf += "\nx\r\ny\nz";  // the lone LF and the CR LF in two pieces
    const QByteArray texts[] = {"a\nb\r\nc", "a\rb\r\nc", "a\nb\nc", "a\r\n", "a\r", "a\n",
                                "", "\r\n\r\n", "x\ny\rz\nw", "only", longLf};
    for (const QByteArray &text : texts) {
        QStringList expected = textLinesOf(QString::fromLatin1(text));
        // Only the beginning of a very long line is kept.
        for (QString &line : expected) line.truncate(LineReader::MaxLineBytes);
        EXPECT_EQ(readWindowText(text), expected) << text.left(40).toStdString();
    }
    EXPECT_EQ(readWindowText("a\nb\r\nc"), (QStringList{"a\nb", "c"}));
}

// BINARY text reads one character per byte (Windows-1252); TEXT reads UTF-8.
TEST(LineReader, DecodesByTheTextsCodec)
{
    EXPECT_EQ(readWindowText("caf\xe9 \x80 \x83", true), QStringList{QStringLiteral("café € ƒ")});
    EXPECT_EQ(readWindowText("caf\xc3\xa9", false), QStringList{QStringLiteral("café")});
}

// The preview reads up to the end the editor gives: the CR LF it added is not a line end.
TEST(LineReader, DeviceSourceStopsAtItsEnd)
{
    const QByteArray bytes("one\ntwo\r\n");
    EXPECT_EQ(readWindowText(bytes, false, bytes.size() - 2), (QStringList{"one", "two"}));
    EXPECT_EQ(readWindowText(bytes), (QStringList{"one\ntwo", ""}));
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

// A window's text ending in a line end has one more, empty, line; a page may hold only it.
TEST(PageIndex, CountsTheWindowsLastEmptyLine)
{
    QByteArray bytes("1\r\n2\r\n");
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    DeviceByteSource source(buffer);
    LineRules rules;
    rules.windowText = true;
    rules.lastCr = LineReader::lastCarriageReturn(source);
    LineReader reader(source, rules);
    reader.restart(0);
    PageIndex index;
    index.build(reader, 2);
    EXPECT_EQ(index.lineCount(), 3);
    ASSERT_EQ(index.pageCount(), 2);
    LineReader again(source, rules);
    ASSERT_TRUE(again.restart(index.pageStart(1)));
    QString line = QStringLiteral("?");
    EXPECT_TRUE(again.nextText(line));
    EXPECT_EQ(line, QString());
    EXPECT_FALSE(again.hasLine());
}

}  // namespace
