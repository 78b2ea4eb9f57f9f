// Byte offsets in a block and character positions in its window.

#include "search/core/matchposition.h"

#include "fileengine/core/kernelio.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int Text = cKernelIO::ModeText;
constexpr int Binary = cKernelIO::ModeBinary;

struct SpanRow {
    int mode;
    int64_t offset, length;
    qsizetype start, count;
};

TEST(MatchPosition, InWindow)
{
    const QByteArray block("a\xC3\xA9\xE2\x82\xAC" "b"); // a, e acute, euro, b: 1+2+3+1 bytes
    const std::vector<SpanRow> rows = {
        {Text, 0, 1, 0, 1},   {Text, 1, 5, 1, 2}, {Text, 6, 1, 3, 1},
        {Text, 6, 5, 3, 1},   // past the block's end: up to it
        {Binary, 1, 5, 1, 5}, {Binary, 6, 5, 6, 1},
    };
    for (const SpanRow &row : rows) {
        SCOPED_TRACE(row.offset);
        const WindowSpan span = MatchPosition::inWindow(block, row.offset, row.length, row.mode);
        EXPECT_EQ(span.start, row.start);
        EXPECT_EQ(span.length, row.count);
    }
}

TEST(MatchPosition, InBlock)
{
    const QString window = QString::fromUtf8("a\xC3\xA9\xE2\x82\xAC" "b");
    EXPECT_EQ(MatchPosition::inBlock(window, 3, Text), 6);
    EXPECT_EQ(MatchPosition::inBlock(window, 4, Text), 7);
    EXPECT_EQ(MatchPosition::inBlock(window, 3, Binary), 3);
}

}  // namespace
