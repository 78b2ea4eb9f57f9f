// The vectorised search finds what folding the whole buffer and searching it byte by byte finds,
// at every vector width, at the ends of buffers and with candidates that fail late.

#include "search/core/pairscanner.h"

#include "fileengine/core/kernelio.h"
#include "search/core/casefold.h"
#include "search/core/findpattern.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using Compare = PairScanner::Compare;
using Width = PairScanner::Width;

// Lists the widths every search is checked at: Portable and Best everywhere, plus SSE2 on x86-64,
// and AVX2 only when the running CPU reports it, so no test runs instructions the machine lacks.
std::vector<Width> widths()
{
    std::vector<Width> all = {Width::Portable, Width::Best};
#if defined(__x86_64__)
    all.push_back(Width::Sse2);
    if (__builtin_cpu_supports("avx2")) all.push_back(Width::Avx2);
#endif
    return all;
}

// What the search must give: the buffer folded as a whole, then searched naively.
int64_t reference(QByteArray data, const QByteArray &pattern, Compare compare)
{
    // The data arrives by value, so folding it here leaves the caller's buffer alone. The offset
    // comes from the folded copy, and the fixed rows check it equals the offset the scanner gives
    // on the unfolded data.
    if (compare == Compare::FoldText) CaseFold::foldUtf8(data.data(), data.size());
    if (compare == Compare::FoldBinary) CaseFold::foldBinary(data.data(), data.size());
    return data.indexOf(pattern);
}

// Puts a row's pattern into the form the scanner is given, so rows may write it in any case. Exact
// returns the bytes unchanged.
QByteArray folded(QByteArray bytes, Compare compare)
{
    if (compare == Compare::FoldText) CaseFold::foldUtf8(bytes.data(), bytes.size());
    if (compare == Compare::FoldBinary) CaseFold::foldBinary(bytes.data(), bytes.size());
    return bytes;
}

// One hand-built case. The name goes to SCOPED_TRACE, and expected is -1 when the pattern must not
// be found.
struct FixedRow {
    const char *name;
    QByteArray data;
    QByteArray pattern; // as searched for (folded when the comparison folds)
    Compare compare;
    int64_t expected;
};

TEST(PairScanner, FixedCases)
{
    // The only full match ends at the Z at index 1000, so it starts at 1000 - 300 = 700. Every
    // earlier start agrees for its first 300 bytes and fails only at the last one, which is the
    // late failure the file's overview names.
    const QByteArray longPattern = QByteArray(300, 'q') + "Z";
    const QByteArray longData = QByteArray(1000, 'q') + "Z" + QByteArray(40, '.');
    // In the probe row, "zaaaaq" sits at 70..75 and "zabaaq" at 77. The first shares its outer
    // bytes with the pattern but differs inside, so a candidate that passes the probes must still
    // be rejected.
    const std::vector<FixedRow> rows = {
        {"one byte", "abcdef", "d", Compare::Exact, 3},
        {"at the start", "needle and hay", "needle", Compare::Exact, 0},
        {"ends the buffer", QByteArray(100, '-') + "needle", "needle", Compare::Exact, 100},
        {"longer than the buffer", "need", "needle", Compare::Exact, -1},
        {"probes match, the middle does not", QByteArray(70, 'x') + "zaaaaq zabaaq",
         "zabaaq", Compare::Exact, 77},
        {"case differs", "the NeEdLe", "needle", Compare::Exact, -1},
        {"either case", "the NeEdLe", "needle", Compare::FoldText, 4},
        {"letters and other bytes", QByteArray(40, ' ') + "A-1_b", "a-1_b", Compare::FoldText, 40},
        {"a folded two-byte letter", QByteArray(33, 'x') + "CAF\xC3\x89!", "caf\xC3\xA9!",
         Compare::FoldText, 33},
        {"Cyrillic around ASCII", "\xD0\x94" "a\xD0\x94", "\xD0\xB4" "a\xD0\xB4", Compare::FoldText,
         0},
        {"a continuation byte of another character", "\xC3\x89" "a", "\x89" "a",
         Compare::Exact, 1},
        {"Windows-1252 letters", QByteArray(20, '0') + "\xC9T\xC9", "\xE9t\xE9",
         Compare::FoldBinary, 20},
        {"zero bytes", QByteArray("A\0B\0C\0", 6), QByteArray("b\0c", 3), Compare::FoldBinary, 2},
        {"longer than a small window", longData, longPattern, Compare::FoldText, 700},
        {"long, exact", longData, longPattern, Compare::Exact, 700},
    };
    // Each row's pattern is folded first, then every width must give the expected offset. The
    // reference must give it too, which catches a wrong expected value in the table.
    for (const FixedRow &row : rows) {
        SCOPED_TRACE(row.name);
        const QByteArray pattern = folded(row.pattern, row.compare);
        const PairScanner scanner(pattern, row.compare);
        ASSERT_TRUE(scanner.usable());
        for (const Width width : widths())
            EXPECT_EQ(scanner.indexIn(row.data.constData(), row.data.size(), width), row.expected);
        EXPECT_EQ(reference(row.data, pattern, row.compare), row.expected);
    }
}

// A folding scanner needs at least one ASCII byte in its pattern; an exact one does not, and an
// empty pattern is never usable.
TEST(PairScanner, NeedsAnAsciiByteToFold)
{
    EXPECT_FALSE(PairScanner("\xD0\xB4\xD0\xB4", Compare::FoldText).usable());
    EXPECT_TRUE(PairScanner("\xD0\xB4\xD0\xB4", Compare::Exact).usable());
    EXPECT_FALSE(PairScanner(QByteArray(), Compare::Exact).usable());
    // The pattern holding no ASCII byte folds whole buffers instead, with the same result.
    const FindPattern cyrillic(QString::fromUtf8("\xD0\x94\xD0\xB4"), cKernelIO::ModeText, 0);
    // FindPattern then takes the other path: prepare folds the buffer in place, and indexIn finds
    // the mixed-case pair at offset 2.
    EXPECT_TRUE(cyrillic.foldsBuffers());
    QByteArray data("xx\xD0\xB4\xD0\x94yy");
    cyrillic.prepare(data.data(), data.size());
    EXPECT_EQ(cyrillic.indexIn(data.constData(), data.size()), 2);
    // Once the pattern holds ASCII letters, the pair scanner is used and buffers are not folded.
    EXPECT_FALSE(FindPattern(QStringLiteral("Ab"), cKernelIO::ModeText, 0).foldsBuffers());
}

TEST(PairScanner, ProbesTheRarestBytes)
{
    // In "the quiz", offset 7 is 'z' and offset 4 is 'q', so the probes land on the two least
    // common bytes.
    const PairScanner scanner("the quiz", Compare::Exact);
    // 'z' and 'q' are rarer than the spaces and common letters.
    EXPECT_EQ(scanner.firstProbe(), 7);
    EXPECT_EQ(scanner.secondProbe(), 4);
    // Lower commonness means rarer: 'Z' ranks below 'e', and the space ranks above it.
    EXPECT_LT(PairScanner::commonness('Z'), PairScanner::commonness('e'));
    EXPECT_GT(PairScanner::commonness(' '), PairScanner::commonness('e'));
}

// Random text of mixed scripts, patterns taken from it and re-cased, searched from many
// offsets: every width agrees with the reference.
TEST(PairScanner, AgreesWithTheReferenceOnRandomText)
{
    // Pieces mix ASCII, CR LF, and two- and three-byte UTF-8 characters in both cases, plus the
    // lone bytes 0x89 (a continuation byte) and 0xC3 (a two-byte lead), which are not whole
    // characters.
    static const char *const pieces[] = {"a", "B", "z", "Q", " ", "\r\n", "\xC3\xA9", "\xC3\x89",
                                         "\xD0\x94", "\xD0\xB4", "\xCE\xA3", "\xCF\x83",
                                         "\xE2\x82\xAC", "\xE2\x84\xAA", "\x89", "\xC3", "0", "-"};
    constexpr int pieceCount = int(sizeof pieces / sizeof pieces[0]);
    // The fixed seed repeats the same sequence on every run, so a failure reported through
    // SCOPED_TRACE can be reproduced.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> piece(0, pieceCount - 1), coin(0, 1);
    for (int round = 0; round < 60; ++round) {
        QByteArray data;
        // The target size is 1..400 bytes. The last piece may push the data a few bytes past it.
        const int size = 1 + int(rng() % 400);
        while (data.size() < size) data.append(pieces[piece(rng)]);
        for (const Compare compare : {Compare::Exact, Compare::FoldText, Compare::FoldBinary}) {
            for (int k = 0; k < 8; ++k) {
                // A start in 0..size-1 and a length of 1..min(12, size - at) keep the pattern
                // inside the data. For example, with size 5 and at 3 the length is 1 or 2.
                const int64_t at = int64_t(rng() % uint32_t(data.size()));
                const int64_t length = 1 + int64_t(rng() % uint32_t(std::min<int64_t>(12, data.size() - at)));
                QByteArray pattern = data.mid(at, length);
                // Randomly flips the case of ASCII letters. Folding comparisons must still find
                // the pattern, while Exact may then find nothing, in which case both sides must
                // give -1.
                for (char &c : pattern)
                    if (coin(rng) && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) c ^= 0x20;
                // A cut at a random offset can split a character, so FoldText patterns that start
                // mid-character or end on a lead byte are left out.
                if (compare == Compare::FoldText
                    && (CaseFold::isContinuation(uint8_t(pattern.front()))
                        || CaseFold::isTwoByteLead(uint8_t(pattern.back()))))
                    continue; // such patterns are compared exactly
                pattern = folded(pattern, compare);
                const PairScanner scanner(pattern, compare);
                // Patterns the scanner refuses, such as FoldText ones without an ASCII byte, are
                // not compared.
                if (!scanner.usable()) continue;
                // Searches suffixes starting 1..40 bytes apart, so matches fall at many positions
                // relative to the vector blocks. The reference runs on the same suffix.
                for (int64_t from = 0; from < data.size(); from += 1 + int64_t(rng() % 40)) {
                    const QByteArray rest = data.mid(from);
                    const int64_t expected = reference(rest, pattern, compare);
                    for (const Width width : widths()) {
                        SCOPED_TRACE(testing::Message()
                                     << "round " << round << " compare " << int(compare)
                                     << " pattern " << pattern.toHex().toStdString() << " from "
                                     << from << " width " << int(width));
                        EXPECT_EQ(scanner.indexIn(rest.constData(), rest.size(), width), expected);
                    }
                }
            }
        }
    }
}

}  // namespace
