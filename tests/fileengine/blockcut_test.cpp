// Cutting a block at its last line end, or before a split character.

#include "fileengine/core/blockcut.h"
#include "fileengine/core/kernelio.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace {

// One table row: the block as read, the file mode handed to CutBlockAtLineEnd, and the bytes
// expected to remain; the name appears in failure traces.
struct CutCase {
    const char *name;
    QByteArray block;
    int mode;
    QByteArray kept;
};

constexpr int Text = cKernelIO::ModeText;
constexpr int Binary = cKernelIO::ModeBinary;

// In TEXT mode the cut keeps everything up to the last CR, LF or CR LF. With no line end, only an
// unfinished multi-byte UTF-8 sequence at the end is dropped, so "ab\xE2\x82" keeps "ab", while a
// lone 0x80 or 0xFF stays. BINARY rows are never cut.
const CutCase kCutCases[] = {
    {"CR LF in the middle", "ab\r\ncd", Text, "ab\r\n"},
    {"lone CR in the middle", "ab\rcd", Text, "ab\r"},
    {"lone LF in the middle", "ab\ncd", Text, "ab\n"},
    {"the last of several kinds", "a\nb\r\nc\rdd", Text, "a\nb\r\nc\r"},
    {"CR then LF elsewhere later", "a\rb\nc", Text, "a\rb\n"},
    {"CR LF at the very end", "ab\r\n", Text, "ab\r\n"},
    {"LF at the very end", "ab\n", Text, "ab\n"},
    {"CR at the very end is kept as read", "ab\r", Text, "ab\r"},
    {"only a CR", "\r", Text, "\r"},
    {"CR LF before a final CR", "a\r\nb\r", Text, "a\r\nb\r"},
    {"line end before a split character", "a\nb\xC3", Text, "a\n"},
    {"no line end, plain text", "abc", Text, "abc"},
    {"no line end, 2-byte character split", "ab\xC3", Text, "ab"},
    {"no line end, 3-byte character split after 2", "ab\xE2\x82", Text, "ab"},
    {"no line end, 4-byte character split after 3", "a\xF0\x9F\x98", Text, "a"},
    {"no line end, complete character at the end", "a\xC3\xA9", Text, "a\xC3\xA9"},
    {"no line end, invalid byte at the end", "ab\xFF", Text, "ab\xFF"},
    {"no line end, lone continuation byte", "ab\x80", Text, "ab\x80"},
    {"empty block", "", Text, ""},
    {"BINARY keeps line ends inside", "ab\r\ncd", Binary, "ab\r\ncd"},
    {"BINARY keeps a split character", "ab\xC3", Binary, "ab\xC3"},
};

}  // namespace

TEST(CutBlockAtLineEnd, Table)
{
    for (const CutCase &c : kCutCases) {
        SCOPED_TRACE(c.name);
        // The cut works on a copy, so the row's block stays whole for comparing against what was
        // kept.
        QByteArray block = c.block;
        const int64_t removed = CutBlockAtLineEnd(block, c.mode);
        EXPECT_EQ(block, c.kept);
        // The return value counts the bytes cut off; for "ab\r\ncd" that is 2.
        EXPECT_EQ(removed, c.block.size() - c.kept.size());
        // What was removed is exactly the tail the next block begins with.
        EXPECT_EQ(block + c.block.mid(block.size()), c.block);
    }
}

TEST(CutBlockAtLineEnd, FullBlockFindsALineEndFarBack)
{
    // The only line end comes before 28000 'x' bytes, so the cut reaches back past all of them,
    // returns 28000 and leaves "head\r\n".
    QByteArray block = "head\r\n" + QByteArray(28000, 'x');
    EXPECT_EQ(CutBlockAtLineEnd(block, Text), 28000);
    EXPECT_EQ(block, "head\r\n");
}
