// The case rule gives the same answer on the window's text and on a file's bytes.

#include "search/core/casefold.h"
#include "search/core/textfinder.h"

#include "platform/core/codec.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Folding the bytes of a file equals folding its decoded text: the window and the block scan
// see the same matches.
TEST(CaseFold, BytesFoldLikeTheirText)
{
    // A fixed seed makes the 200 strings the same on each run, so a failure can be replayed from
    // the hex it prints.
    std::mt19937 rng(7);
    static const char *const pieces[] = {"AbZz@[`{", "\xC3\x80\xC3\x9E\xC3\x9F\xC3\xBF", "\xC5\xB8\xC5\xBF",
                                         "\xD0\x96\xD0\xA0\xD1\x80", "\xCE\xA3\xCF\x82", "\xE1\xBA\x9E",
                                         "\xF0\x9F\x98\x80", "\xC3", "\x89", "\xFF", "\xC2\xB5"};
    // Indices 0 to 10 cover all eleven pieces, so any piece, the single bytes included, can follow
    // any other.
    std::uniform_int_distribution<int> piece(0, 10);
    for (int round = 0; round < 200; ++round) {
        QByteArray bytes;
        for (int i = 0; i < 40; ++i) bytes.append(pieces[piece(rng)]);
        QByteArray folded = bytes;
        CaseFold::foldUtf8(folded.data(), folded.size());
        const QString text = platform::codec::decodeText(bytes);
        // Folding the bytes in place must give the same bytes as decoding them, folding the text
        // and encoding it again.
        EXPECT_EQ(folded, platform::codec::encodeText(CaseFold::foldText(text)))
            << bytes.toHex().toStdString();
    }
    // Each of the 256 bytes is folded alone in binary form and compared with the text fold of its
    // binary decoding. Where binaryByte gives a negative value for the folded character, the byte
    // must stay as it was.
    for (int b = 0; b < 256; ++b) {
        char byte = char(b);
        CaseFold::foldBinary(&byte, 1);
        const QString folded = CaseFold::foldText(platform::codec::decodeBinary(QByteArray(1, char(b))));
        const int expected = platform::codec::binaryByte(folded.front());
        EXPECT_EQ(uint8_t(byte), expected >= 0 ? expected : b) << b;
    }
}

TEST(CaseFold, LongRunsFoldAsSingleBytes)
{
    // The eight-byte fast path and the byte-by-byte path agree at every alignment.
    const QByteArray sample("The QUICK brown FOX @[`{ jumps \xC3\x89T\xC3\x89 over ZZ");
    // Shifts 0 to 8 start the sample at every offset within an eight-byte word and one past it.
    for (int shift = 0; shift < 9; ++shift) {
        QByteArray run = QByteArray(shift, 'A') + sample + sample;
        QByteArray expected = run;
        // The expected result folds one piece at a time: two bytes at each 0xC3 that has a byte
        // after it, one elsewhere. This way it never takes the run path.
        for (qsizetype i = 0; i < expected.size(); ++i)
            CaseFold::foldUtf8(expected.data() + i, i + 1 < expected.size() && uchar(expected[i]) == 0xC3 ? 2 : 1);
        CaseFold::foldUtf8(run.data(), run.size());
        EXPECT_EQ(run, expected) << shift;
    }
}

struct FinderRow {
    QString text;
    QString pattern;
    bool matchCase;
    qsizetype from;
    qsizetype expected;
};

TEST(TextFinder, Table)
{
    // Rows give text, pattern, case rule, start index and expected index, with -1 for none. An
    // empty pattern, and a start at or past the end, find nothing.
    const std::vector<FinderRow> rows = {
        {"abcABC", "ABC", true, 0, 3},
        {"abcABC", "ABC", false, 0, 0},
        {"abcABC", "ABC", false, 1, 3},
        {QString::fromUtf8("x\xC3\xA9t\xC3\xA9"), QString::fromUtf8("\xC3\x89T\xC3\x89"), false, 0, 1},
        {QString::fromUtf8("x\xC3\xA9t\xC3\xA9"), QString::fromUtf8("\xC3\x89T\xC3\x89"), true, 0, -1},
        {"abc", "", false, 0, -1},
        {"abc", "c", true, 3, -1},
        {"abc", "c", true, 99, -1},
    };
    for (const FinderRow &row : rows) {
        SCOPED_TRACE(row.text.toStdString() + " / " + row.pattern.toStdString());
        EXPECT_EQ(TextFinder(row.pattern, row.matchCase).indexIn(row.text, row.from), row.expected);
    }
}

}  // namespace
