// The block scan of Find on real files: borders, wrapping, the case rule, the end of the file,
// cancelling and files that change under it.

#include "search_fixture.h"

#include "dialogs/core/patterncodes.h"
#include "platform/core/codec.h"
#include "platform/core/runtimeerror.h"

#include <unistd.h>

namespace {

// A chunk far smaller than the files used, so short files still cross many chunk borders.
// SplitAcrossBorder adds a block and the pattern length to it to get its chunk.
constexpr int64_t SmallChunk = 64 * 1024;

// Repeats an eight-byte binary run, or a 39-byte text line with its CR LF, and cuts the last copy
// so the result is exactly size bytes. None of the searched words occur in it.
QByteArray filler(int mode, int64_t size)
{
    QByteArray line = mode == Binary ? QByteArray("\x10\x11\x12\x13\x14\x15\x16\x17", 8)
                                     : QByteArray("abcdefghijklmnopqrstuvwxyz 0123456789\r\n");
    QByteArray data;
    while (data.size() < size) data.append(line);
    data.truncate(size);
    return data;
}

// ---- An occurrence split across the border of two chunks after each of its bytes ----------

struct SplitCase {
    const char *name;
    int mode;
    int casesv;
    QByteArray inFile;
    QString findText;

    // gtest calls PrintTo to show a parameter, so a failure names the case instead of printing its
    // bytes.
    friend void PrintTo(const SplitCase &c, std::ostream *os) { *os << c.name; }
};

class SplitAcrossBorder : public ScanTest, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(SplitAcrossBorder, FoundAtEverySplit)
{
    const SplitCase &c = GetParam();
    const FindPattern pattern(c.findText, c.mode, c.casesv);
    ASSERT_EQ(pattern.length(), c.inFile.size());
    // The chunk size actually used: at least a block plus the pattern.
    const int64_t chunk = BlockSize + pattern.length() + SmallChunk;
    // Every cut inside the pattern is tried; split 0 would leave the occurrence whole in the
    // second chunk.
    for (int64_t split = 1; split < pattern.length(); ++split) {
        SCOPED_TRACE(split);
        // The occurrence starts split bytes before the border at offset chunk. With a six-byte
        // pattern and split 2, two bytes end the first chunk and four begin the next.
        const QByteArray data = filler(c.mode, chunk - split) + c.inFile + filler(c.mode, 5000);
        open(data);
        ChunkScanner s = scanner(c.mode);
        s.setChunkSize(chunk);
        // An empty origin block, a start of 0 and the data size as the limit make this a scan of
        // the whole file.
        const ScanResult r = s.scan(pattern, {}, 0, data.size());
        ASSERT_EQ(r.status, ScanStatus::Found);
        EXPECT_EQ(r.matchOffset, chunk - split);
        // The reported block must be the one blockStarts puts the match in, checked by both number
        // and start.
        const KnownBlock expected = blockOf(blockStarts(c.mode), r.matchOffset);
        EXPECT_EQ(r.block.number, expected.number);
        EXPECT_EQ(r.block.start, expected.start);
    }
}

// In the case-ignoring rows the stored bytes and the searched text differ, so those rows pass only
// if folding holds across the border.
INSTANTIATE_TEST_SUITE_P(
    Patterns, SplitAcrossBorder,
    ::testing::Values(
        SplitCase{"Binary", Binary, 1, QByteArray("KORVAN"), QStringLiteral("KORVAN")},
        SplitCase{"BinaryCaseIgnored", Binary, 0, QByteArray("\xC9T\xC9"),
                  QString::fromUtf8("\xC3\xA9t\xC3\xA9")},
        SplitCase{"TextLineEnd", Text, 1, QByteArray("x\r\ny"), QStringLiteral("x\r\ny")},
        // Two-byte characters cut in half by the border are folded across it.
        SplitCase{"TextCaseIgnored", Text, 0, QByteArray("\xC3\x89\xD0\xA0\xC3\x89"),
                  QString::fromUtf8("\xC3\xA9\xD1\x80\xC3\xA9")}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- Patterns from the Find dialog --------------------------------------------------------

TEST_F(ScanTest, CodedLineEndFindsALineEnd)
{
    // patterncodes turns the $13$10 code into the characters whose pattern bytes are checked
    // below.
    const QString findText = patterncodes::fromSixteenBit(QStringLiteral("$13$10"), true);
    const FindPattern pattern(findText, Text, 1);
    EXPECT_EQ(pattern.bytes(), QByteArray("\r\n"));
    open(QByteArray("one\ntwo\rthree\r\nfour"));
    // The file is one, LF, two, CR, three, CR LF, four. The lone LF at 3 and the lone CR at 7 are
    // skipped, and the CR LF pair starts at 13, after 4 + 4 + 5 bytes. The file is 19 bytes long.
    const ScanResult r = scanner(Text).scan(pattern, {}, 0, 19);
    ASSERT_EQ(r.status, ScanStatus::Found);
    EXPECT_EQ(r.matchOffset, 13);
}

TEST_F(ScanTest, UnicodeFormIsEachByteFollowedByZero)
{
    const FindPattern pattern(patterncodes::toSixteenBit(QStringLiteral("AB"), false), Binary, 1);
    EXPECT_EQ(pattern.bytes(), QByteArray("A\0B\0", 4));
    // The plain AB at 2 comes before the spaced form at 6. Finding 6 shows the pattern is the four
    // bytes, and the plain pattern then still finds 2.
    const QByteArray data("xxABxxA\0B\0yy", 12);
    open(data);
    ChunkScanner s = scanner(Binary);
    ScanResult r = s.scan(pattern, {}, 0, data.size());
    ASSERT_EQ(r.status, ScanStatus::Found);
    EXPECT_EQ(r.matchOffset, 6);
    r = s.scan(FindPattern(QStringLiteral("AB"), Binary, 1), {}, 0, data.size());
    EXPECT_EQ(r.matchOffset, 2);
}

// ---- Letter case ----------------------------------------------------------------------------

struct CaseRow {
    int mode;
    QByteArray inFile;
    QString findText;
    bool foundIgnoringCase;
};

TEST_F(ScanTest, CaseRule)
{
    // Each row's stored bytes and searched text differ, so the exact scan must always miss. The
    // case-ignoring scan must hit, at offset 3, only where foundIgnoringCase is set.
    const std::vector<CaseRow> rows = {
        {Binary, "\xC9" "COLE", QString::fromUtf8("\xC3\xA9" "cole"), true},
        {Binary, "\xDE\xD0\xC0\xFF", QString::fromUtf8("\xC3\xBE\xC3\xB0\xC3\xA0\xC5\xB8"), true},
        {Binary, "\x8A\x8C\x8E", QString::fromUtf8("\xC5\xA1\xC5\x93\xC5\xBE"), true},
        {Binary, "\xD7", QString::fromUtf8("\xC3\xB7"), false}, // multiplication, division
        {Text, "\xC3\x80\xC3\x89\xC3\x8E\xC3\x95\xC3\x9C",
         QString::fromUtf8("\xC3\xA0\xC3\xA9\xC3\xAE\xC3\xB5\xC3\xBC"), true},
        {Text, "\xD0\x9F\xD0\xA0\xD0\x98", QString::fromUtf8("\xD0\xBF\xD1\x80\xD0\xB8"), true},
        {Text, "\xCE\xA3\xCE\x9F\xCE\xA6", QString::fromUtf8("\xCF\x83\xCE\xBF\xCF\x86"), true},
        {Text, "\xC3\x9F", QStringLiteral("ss"), false},
        // Three-byte letters are compared exactly.
        {Text, "\xE1\xBA\x9E", QString::fromUtf8("\xC3\x9F"), false},
    };
    for (const CaseRow &row : rows) {
        SCOPED_TRACE(row.inFile.toHex().toStdString());
        // Three dots on each side put the occurrence at offset 3, away from both ends of the file.
        const QByteArray data = "..." + row.inFile + "...";
        open(data);
        ChunkScanner s = scanner(row.mode);
        const ScanResult ignoring = s.scan(FindPattern(row.findText, row.mode, 0), {}, 0,
                                           data.size());
        EXPECT_EQ(ignoring.status,
                  row.foundIgnoringCase ? ScanStatus::Found : ScanStatus::NotFound);
        if (row.foundIgnoringCase) {
            EXPECT_EQ(ignoring.matchOffset, 3);
        }
        const ScanResult exact = s.scan(FindPattern(row.findText, row.mode, 1), {}, 0,
                                        data.size());
        EXPECT_EQ(exact.status, ScanStatus::NotFound);
    }
}

// ---- The ends of the file and wrapping --------------------------------------------------------

struct EndCase {
    const char *name;
    int mode;
    bool atStart; // the occurrence begins the file, else it ends it

    friend void PrintTo(const EndCase &c, std::ostream *os) { *os << c.name; }
};

class FileEnds : public ScanTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(FileEnds, FoundFromTheMiddleBlock)
{
    const EndCase &c = GetParam();
    const QByteArray word("NEEDLE");
    // Five blocks of filler give enough blocks for starts[3] to exist, whichever end holds the
    // word.
    const QByteArray body = filler(c.mode, 5 * BlockSize);
    const QByteArray data = c.atStart ? word + body : body + word;
    open(data);
    const std::vector<int64_t> starts = blockStarts(c.mode);
    ASSERT_GE(starts.size(), 4u);
    const int64_t pointer = m_io.LOC_(m_handle);
    // The window shows block 2: the scan starts after it.
    const ScanResult r = scanner(c.mode).findNext(FindPattern(QString(word), c.mode, 1),
                                                  starts[3], 2);
    // The scan resumes at starts[3] from shown block 2. A word at the file's end is reached
    // directly, and one at its start only after wrapping, which r.wrapped must reflect.
    ASSERT_EQ(r.status, ScanStatus::Found);
    EXPECT_EQ(r.matchOffset, c.atStart ? 0 : data.size() - word.size());
    EXPECT_EQ(r.wrapped, c.atStart);
    const KnownBlock expected = blockOf(starts, r.matchOffset);
    EXPECT_EQ(r.block.number, expected.number);
    EXPECT_EQ(r.block.start, expected.start);
    EXPECT_EQ(m_io.LOC_(m_handle), pointer) << "the file pointer is left where it was";
}

INSTANTIATE_TEST_SUITE_P(Ends, FileEnds,
                         ::testing::Values(EndCase{"TextStart", Text, true},
                                           EndCase{"TextEnd", Text, false},
                                           EndCase{"BinaryStart", Binary, true},
                                           EndCase{"BinaryEnd", Binary, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ScanTest, OnlyOccurrenceInTheShownBlockIsFoundLast)
{
    // NEEDLE sits at offset BlockSize, inside the block the window shows. A search that resumes
    // after that block reaches it only by wrapping round the whole file.
    const QByteArray data = filler(Text, BlockSize) + "NEEDLE" + filler(Text, 3 * BlockSize);
    open(data);
    const std::vector<int64_t> starts = blockStarts(Text);
    // blockOf finds the block holding offset BlockSize; Find Next then resumes at the start of the
    // block after it.
    const KnownBlock shown = blockOf(starts, BlockSize);
    const ScanResult r = scanner(Text).findNext(FindPattern(QStringLiteral("NEEDLE"), Text, 1),
                                                starts[size_t(shown.number + 1)], shown.number);
    ASSERT_EQ(r.status, ScanStatus::Found);
    EXPECT_TRUE(r.wrapped);
    EXPECT_EQ(r.matchOffset, BlockSize);
    EXPECT_EQ(r.block.number, shown.number);
}

TEST_F(ScanTest, BlocksFollowTheSlotsRuleForTheFirstBlock)
{
    // Block 0 of a file whose extension is not a text one is not cut at a line end, which moves
    // every later block.
    const QByteArray data = filler(Text, 6 * BlockSize) + "NEEDLE" + filler(Text, 100);
    open(data);
    // The flag goes to both blockStarts and scanner, so each pass compares blocks cut by the same
    // rule.
    for (const bool firstBlockCut : {false, true}) {
        SCOPED_TRACE(firstBlockCut);
        const std::vector<int64_t> starts = blockStarts(Text, firstBlockCut);
        const ScanResult r = scanner(Text, firstBlockCut)
                                 .scan(FindPattern(QStringLiteral("NEEDLE"), Text, 1), {}, 0,
                                       data.size());
        ASSERT_EQ(r.status, ScanStatus::Found);
        const KnownBlock expected = blockOf(starts, r.matchOffset);
        EXPECT_EQ(r.block.number, expected.number);
        EXPECT_EQ(r.block.start, expected.start);
    }
    // The second block starts at different offsets under the two rules, so the loop did test two
    // layouts.
    EXPECT_NE(blockStarts(Text, false)[1], blockStarts(Text, true)[1]);
}

TEST_F(ScanTest, OccurrenceAcrossTheRestorePointIsFoundOnce)
{
    // BINARY blocks follow each other without a cut: the occurrence straddles blocks 1 and 2.
    const QByteArray data = filler(Binary, 2 * BlockSize - 3) + "NEEDLE" + filler(Binary, BlockSize);
    open(data);
    const FindPattern pattern(QStringLiteral("NEEDLE"), Binary, 1);
    ChunkScanner s = scanner(Binary);
    // Resuming at block 2's start skips where the word begins. It is reached only by wrapping and
    // is reported in block 1, where it starts.
    const ScanResult r = s.findNext(pattern, 2 * BlockSize, 1);
    ASSERT_EQ(r.status, ScanStatus::Found);
    EXPECT_TRUE(r.wrapped);
    EXPECT_EQ(r.matchOffset, 2 * BlockSize - 3);
    EXPECT_EQ(r.block.number, 1);
    EXPECT_EQ(r.block.start, BlockSize);
    // From the block after it, the only other place is itself again.
    const ScanResult again = s.findNext(pattern, 3 * BlockSize, 2);
    EXPECT_EQ(again.matchOffset, 2 * BlockSize - 3);
}

TEST_F(ScanTest, EndOfFileMarkIsNotMatchedInText)
{
    // The file ends in XYZ and the byte 0x1A. A pattern holding that last byte misses in text mode
    // but matches in binary mode.
    const QByteArray data = filler(Text, 3 * BlockSize) + "XYZ\x1A";
    open(data);
    const FindPattern withMark(QStringLiteral("Z\x1A"), Text, 1);
    EXPECT_EQ(scanner(Text).scan(withMark, {}, 0, data.size()).status, ScanStatus::NotFound);
    const ScanResult r = scanner(Text).scan(FindPattern(QStringLiteral("XYZ"), Text, 1), {}, 0,
                                            data.size());
    // XYZ starts four bytes from the end: its three letters plus the final byte.
    EXPECT_EQ(r.matchOffset, data.size() - 4);
    const ScanResult binary = scanner(Binary).scan(FindPattern(QStringLiteral("Z\x1A"), Binary, 1),
                                                   {}, 0, data.size());
    EXPECT_EQ(binary.matchOffset, data.size() - 2);
}

TEST_F(ScanTest, NotFoundSearchesEverythingAndRestoresThePointer)
{
    const QByteArray data = filler(Text, 10 * BlockSize + 77);
    open(data);
    // The pointer is first moved away from 0, so the final check shows it put back rather than
    // merely untouched.
    m_io.SEEK_(m_handle, 3 * BlockSize, 1);
    ChunkScanner s = scanner(Text);
    s.setChunkSize(SmallChunk);
    std::vector<int64_t> positions;
    const ScanResult r = s.findNext(FindPattern(QStringLiteral("absent"), Text, 0),
                                    3 * BlockSize, 2, [&](int64_t position, int64_t) {
                                        positions.push_back(position);
                                        return false;
                                    });
    EXPECT_EQ(r.status, ScanStatus::NotFound);
    // The last position lies just past the resume point, which shows the wrapped part read back up
    // to where the search began.
    ASSERT_FALSE(positions.empty());
    EXPECT_EQ(positions.back(), 3 * BlockSize + 5); // the second part reads a pattern's length on
    EXPECT_EQ(m_io.LOC_(m_handle), 3 * BlockSize);
}

// ---- Refusals, cancelling and files that change ----------------------------------------------

TEST_F(ScanTest, EmptyPatternIsRefusedWithoutReading)
{
    open(filler(Text, 1000));
    m_io.SEEK_(m_handle, 10, 1);
    // The counting callback shows that an empty pattern is refused before any chunk is read, and
    // the pointer stays at 10.
    int calls = 0;
    const ScanResult r = scanner(Text).findNext(FindPattern(QString(), Text, 1), 0, 0,
                                                [&](int64_t, int64_t) {
                                                    ++calls;
                                                    return false;
                                                });
    EXPECT_EQ(r.status, ScanStatus::EmptyPattern);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(m_io.LOC_(m_handle), 10);
}

TEST_F(ScanTest, CallbackCancels)
{
    // Forty small chunks come before NEEDLE, so the second callback arrives long before any match.
    const QByteArray data = filler(Binary, 40 * SmallChunk) + "NEEDLE";
    open(data);
    ChunkScanner s = scanner(Binary);
    s.setChunkSize(SmallChunk);
    int calls = 0;
    const ScanResult r = s.scan(FindPattern(QStringLiteral("NEEDLE"), Binary, 1), {}, 0,
                                data.size(), [&](int64_t, int64_t) { return ++calls == 2; });
    // Cancelling on the second call gives Cancelled, with no third call, and leaves the pointer
    // back at 0.
    EXPECT_EQ(r.status, ScanStatus::Cancelled);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(m_io.LOC_(m_handle), 0);
}

// Each case changes the file on disk mid-scan and names the platform error number the scan must
// report.
struct ChangeCase {
    const char *name;
    bool deleteFile; // else the file is cut short
    int32_t errorNumber;

    friend void PrintTo(const ChangeCase &c, std::ostream *os) { *os << c.name; }
};

class FileChangesDuringScan : public ScanTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(FileChangesDuringScan, GivesAnIoError)
{
    const ChangeCase &c = GetParam();
    const QByteArray data = filler(Text, 40 * SmallChunk) + "NEEDLE";
    // open returns the file's name, so the scanner can be given it and the file can be removed or
    // cut on disk.
    const QString name = open(data);
    ChunkScanner s = scanner(Text, true, name);
    s.setChunkSize(SmallChunk);
    int calls = 0;
    const ScanResult r = s.findNext(
        FindPattern(QStringLiteral("NEEDLE"), Text, 1), 0, -1, [&](int64_t, int64_t) {
            // The file changes only on the first progress call. The scan must then end in IoError
            // without a second call.
            if (++calls == 1) {
                if (c.deleteFile)
                    EXPECT_TRUE(QFile::remove(name));
                else
                    EXPECT_EQ(::truncate(name.toLocal8Bit().constData(), 5 * SmallChunk), 0);
            }
            return false;
        });
    // Deleting must give FileNotFound, and cutting the file to five small chunks must give
    // PathFileAccess, as the cases set.
    ASSERT_EQ(r.status, ScanStatus::IoError);
    ASSERT_TRUE(r.error.has_value());
    EXPECT_EQ(r.error->number(), c.errorNumber);
    EXPECT_EQ(calls, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FileChangesDuringScan,
    ::testing::Values(ChangeCase{"Deleted", true, platform::err::FileNotFound},
                      ChangeCase{"Truncated", false, platform::err::PathFileAccess}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
