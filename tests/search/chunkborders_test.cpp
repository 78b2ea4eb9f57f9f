// Occurrences across every chunk border of 10 MB files are found, each exactly once, by
// searching on from each match; the block reported for each is the one the block commands read.

#include "search_fixture.h"

#include "platform/core/codec.h"
#include "search/core/casefold.h"
#include "search/core/matchposition.h"

#include <random>

namespace {

constexpr int64_t FileSize = 10'000'000;
constexpr int64_t Chunk = ChunkScanner::DefaultChunkSize;

struct Planted {
    QByteArray data;
    std::vector<int64_t> offsets;
};

// Filler bytes or lines with the occurrence at the middle of every chunk and across every
// chunk border, split after 1, 2, ... of its bytes. In TEXT files the third border lies inside
// a line of 100 KB.
Planted plant(int mode, const QByteArray &occurrence, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> byte(0, 255), piece(0, 7);
    static const char *const pieces[] = {"lorem ", "ipsum ", "dolor\xC3\xA9 ", "\xE2\x82\xAC ",
                                         "sit ", "amet, ", "\r\n", "\n"};
    const int64_t length = occurrence.size();
    const int64_t longLineStart = 3 * Chunk - 60'000, longLineEnd = 3 * Chunk + 40'000;
    Planted p;
    p.data.reserve(FileSize);
    auto fillTo = [&](int64_t target) {
        while (p.data.size() < target) {
            if (mode == Binary) {
                p.data.append(char(byte(rng)));
                continue;
            }
            const int64_t at = p.data.size();
            int k = piece(rng);
            if (k >= 6 && at >= longLineStart && at < longLineEnd) k = 0;
            const QByteArray bytes(pieces[k]);
            if (bytes.size() <= target - at)
                p.data.append(bytes);
            else
                p.data.append(QByteArray(target - at, 'x'));
        }
    };
    auto put = [&](int64_t at) {
        fillTo(at);
        p.offsets.push_back(p.data.size());
        p.data.append(occurrence);
    };
    int split = 0;
    for (int64_t border = Chunk; border + length < FileSize; border += Chunk) {
        put(border - Chunk / 2);
        if (border == 3 * Chunk) put(border - 30'000); // inside the long line
        split = split % int(length - 1) + 1;
        put(border - split);
    }
    fillTo(FileSize);
    return p;
}

struct BorderCase {
    const char *name;
    int mode;
    int casesv;
    QByteArray inFile;   // the occurrence as the file holds it
    QString findText;    // what is searched for

    friend void PrintTo(const BorderCase &c, std::ostream *os) { *os << c.name; }
};

class ChunkBorders : public ScanTest, public ::testing::WithParamInterface<BorderCase> {};

TEST_P(ChunkBorders, EveryOccurrenceFoundOnceInItsBlock)
{
    const BorderCase &c = GetParam();
    const Planted p = plant(c.mode, c.inFile, 20261213);
    open(p.data);
    const FindPattern pattern(c.findText, c.mode, c.casesv);
    ASSERT_EQ(pattern.length(), c.inFile.size());
    const std::vector<int64_t> starts = blockStarts(c.mode);
    ChunkScanner s = scanner(c.mode);

    // Searching on after each match, first with the chunks always counted from the file's
    // start (so every border above is crossed), then from the block of the match as Find Next
    // does (the borders move).
    for (const bool fromMatchBlock : {false, true}) {
        SCOPED_TRACE(fromMatchBlock ? "from the match's block" : "from the file's start");
        std::vector<int64_t> found;
        KnownBlock origin;
        int64_t from = 0;
        for (;;) {
            const ScanResult r = s.scan(pattern, origin, from, FileSize);
            if (r.status != ScanStatus::Found) {
                EXPECT_EQ(r.status, ScanStatus::NotFound);
                break;
            }
            const KnownBlock expected = blockOf(starts, r.matchOffset);
            EXPECT_EQ(r.block.number, expected.number) << "match at " << r.matchOffset;
            EXPECT_EQ(r.block.start, expected.start) << "match at " << r.matchOffset;
            // The block the block commands read shows the match where the window selects it.
            const BlockRead block = BlockReader::readBlock(m_io, m_handle, r.block.start, c.mode,
                                                           true);
            const WindowSpan span = MatchPosition::inWindow(
                block.bytes, r.matchOffset - r.block.start, pattern.length(), c.mode);
            const QString window = c.mode == Binary ? platform::codec::decodeBinary(block.bytes)
                                                    : platform::codec::decodeText(block.bytes);
            const QString selected = window.mid(span.start, span.length);
            if (block.end >= r.matchOffset + pattern.length())
                EXPECT_EQ(CaseFold::foldText(selected), CaseFold::foldText(c.findText));
            else
                EXPECT_TRUE(CaseFold::foldText(c.findText).startsWith(CaseFold::foldText(selected)));
            found.push_back(r.matchOffset);
            from = r.matchOffset + pattern.length();
            if (fromMatchBlock) origin = r.block;
            ASSERT_LE(found.size(), p.offsets.size() + 1);
        }
        EXPECT_EQ(found, p.offsets);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ChunkBorders,
    ::testing::Values(
        BorderCase{"BinaryExact", Binary, 1, QByteArray("\x01KORV\xFEN\x00", 8),
                   platform::codec::decodeBinary(QByteArray("\x01KORV\xFEN\x00", 8))},
        BorderCase{"BinaryIgnoringCase", Binary, 0, QByteArray("Z\xE9" "BRA\x8A"),
                   QString::fromUtf8("z\xC3\x89" "bra\xC5\xA0")},
        BorderCase{"TextExact", Text, 1, QByteArray("Qu\xC3\xA4ntum\xE2\x82\xAC" "Zebra"),
                   QString::fromUtf8("Qu\xC3\xA4ntum\xE2\x82\xAC" "Zebra")},
        BorderCase{"TextIgnoringCase", Text, 0,
                   QByteArray("QU\xC3\x84NTUM\xD0\x96\xD0\xA0ZEBRA"),
                   QString::fromUtf8("qu\xC3\xA4ntum\xD0\xB6\xD1\x80zebra")}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
