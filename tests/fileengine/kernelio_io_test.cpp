// Opening, positions, reading and writing through cKernelIO on real files.

#include "kernelio_fixture.h"

#include "platform/core/codec.h"
#include "platform/core/oserror.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::RuntimeError;
namespace err = platform::err;

namespace {

constexpr int64_t GiB = int64_t(1) << 30;

const QString kNegativeSeekText = QStringLiteral(
    "An attempt was made to move the file pointer before the beginning of the file.");

// A sparse file of `length` bytes with a few marks written at chosen positions.
void makeSparse(const QString &name, int64_t length, std::initializer_list<std::pair<int64_t, char>> marks)
{
    // The file is opened with O_TRUNC, so a file left by an earlier run is reset. ftruncate then
    // extends it to `length` bytes that read as zero without writing them.
    const int fd = ::open(QFile::encodeName(name).constData(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, length), 0);
    // pwrite puts each mark at its absolute offset without using or moving the descriptor's
    // position, so the marks can come in any order.
    for (const auto &[at, byte] : marks) ASSERT_EQ(::pwrite(fd, &byte, 1, at), 1);
    ::close(fd);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Beyond 4 GiB

TEST_F(KernelIOTest, PositionsBeyondFourGiBAreExact)
{
    // Reading and writing this file needs 64-bit positions all the way through: 5 GiB + 123 bytes,
    // with its last byte at 5 GiB + 122.
    const int64_t length = 5 * GiB + 123;
    const QString name = path("big.bin");
    makeSparse(name, length, {{2 * GiB + 1, 'A'}, {3 * GiB, 'B'}, {4 * GiB - 1, 'C'}, {4 * GiB + 7, 'D'},
                              {length - 1, 'Z'}});
    cKernelIO io;
    const int32_t h = io.OPEN_(name, OpenAccess::Read, OpenShare::Read, OpenDisposition::Existing);
    ASSERT_NE(h, 0);
    // Both the length of the open handle and the length looked up by name must report the full
    // 64-bit size, not a value cut to 32 bits.
    EXPECT_EQ(io.LOF_(h, true), length);
    EXPECT_EQ(io.FileLen_(name, true), length);

    // Positions whose low 32 bits have bit 31 set, below and above 4 GiB, reached from the start.
    const struct { int64_t position; char mark; } cases[] = {
        {2 * GiB + 1, 'A'}, {3 * GiB, 'B'}, {4 * GiB - 1, 'C'}, {4 * GiB + 7, 'D'}, {length - 1, 'Z'},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.position);
        // SEEK_ method 1 places the pointer at an absolute position and returns the new position.
        EXPECT_EQ(io.SEEK_(h, c.position, 1, true), c.position);
        EXPECT_EQ(io.LOC_(h, true), c.position);
        // Method 3 moves relative to the current position, so an offset of 0 returns the position
        // without moving it.
        EXPECT_EQ(io.SEEK_(h, 0, 3, true), c.position);
        // At a mark one byte is still left to read, so EOF_ must be false even at 4 GiB - 1.
        EXPECT_FALSE(io.EOF_(h));
        QByteArray one(1, 'x');
        int32_t got = -1;
        // Reading one byte into the QByteArray overwrites its single 'x' and moves the position on
        // by exactly one.
        io.GET_(h, one, got, true);
        EXPECT_EQ(got, 1);
        EXPECT_EQ(one, QByteArray(1, c.mark));
        EXPECT_EQ(io.LOC_(h, true), c.position + 1);
    }
    // The last case read the byte at length - 1, so the position now equals the length.
    EXPECT_TRUE(io.EOF_(h)); // just read the last byte
    // Method 2 is relative to the end: an offset of 0 gives the length.
    EXPECT_EQ(io.SEEK_(h, 0, 2, true), length);
    // Starting at the end (length) and moving back by length - 3 GiB with method 3 lands on 3 GiB.
    EXPECT_EQ(io.SEEK_(h, -(length - 3 * GiB), 3, true), 3 * GiB);
    // Seeking past the end succeeds and does not grow the file, as the next LOF_ checks.
    EXPECT_EQ(io.SEEK_(h, 6 * GiB + 5, 1, true), 6 * GiB + 5); // past the end, like the system
    EXPECT_TRUE(io.EOF_(h));
    EXPECT_EQ(io.LOF_(h, true), length);
}

TEST_F(KernelIOTest, WritesBeyondFourGiBLandWhereTheySeek)
{
    const QString name = path("bigw.bin");
    // A 4 GiB + 1000 byte file with no marks, so every byte except the ones PUT_ writes reads back
    // as zero.
    makeSparse(name, 4 * GiB + 1000, {});
    cKernelIO io;
    const int32_t h = io.OPEN_(name, OpenAccess::Write, OpenShare::None, OpenDisposition::Existing);
    ASSERT_NE(h, 0);
    setMode(cKernelIO::ModeBinary);
    int32_t n = 0;
    // The write must land above 4 GiB, at the position SEEK_ returned.
    EXPECT_EQ(io.SEEK_(h, 4 * GiB + 100, 1, true), 4 * GiB + 100);
    io.PUT_(h, QStringLiteral("XYZ"), n, true);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(io.LOC_(h, true), 4 * GiB + 103);
    // One byte before the write, so the five bytes read are the zero at +99, XYZ at +100..+102 and
    // the zero at +103.
    io.SEEK_(h, 4 * GiB + 99, 1, true);
    QString buffer(5, u'.');
    io.GET_(h, buffer, n, true);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(buffer, QString(QChar(0)) + QStringLiteral("XYZ") + QChar(0));
    // The write fell inside the file, so its length stays 4 GiB + 1000.
    EXPECT_EQ(io.LOF_(h, true), 4 * GiB + 1000);
}

// ---------------------------------------------------------------------------------------------
// SEEK_ failures

TEST_F(KernelIOTest, SeekBeforeTheBeginningRaises1003)
{
    const QString name = write("short.txt", "0123456789");
    cKernelIO io;
    const int32_t h = io.OPEN_(name, OpenAccess::Read, OpenShare::Read, OpenDisposition::Existing);
    // Positions the 10-byte file at 4. Every case below must leave that position unchanged.
    io.SEEK_(h, 4, 1);
    // Every case resolves to a position below zero. With method 3 at position 4, -5 gives -1. With
    // method 2 on 10 bytes, -11 gives -1. The INT64_MIN entries check that the sum is not allowed
    // to wrap around to a positive value.
    const struct { int64_t position; int32_t method; } cases[] = {
        {-1, 1}, {-4294967296LL, 1}, {-(int64_t(1) << 62), 1}, {INT64_MIN, 1},
        {-5, 3}, {-11, 2}, {INT64_MIN, 2}, {INT64_MIN, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << " method " << c.method);
        // `raised` returns the caught error, if any. The loud call must raise NegativeSeek with
        // the fixed text instead of returning.
        const auto e = raised([&] { io.SEEK_(h, c.position, c.method); });
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->number(), err::NegativeSeek);
        EXPECT_EQ(e->description(), kNegativeSeekText);
        // With quiet set, the same seek returns 0 instead of raising and records 131 as the last
        // result.
        EXPECT_EQ(io.SEEK_(h, c.position, c.method, true), 0);
        EXPECT_EQ(io.lastResult(), 131);
        EXPECT_EQ(io.LOC_(h, true), 4); // the position did not move
    }
    // Method 3 from position 4 by -4 reaches exactly 0, which is allowed.
    EXPECT_EQ(io.SEEK_(h, -4, 3), 0); // exactly the beginning is fine
    // Method 2 by -10 on a 10-byte file also reaches 0.
    EXPECT_EQ(io.SEEK_(h, -10, 2), 0);
}

TEST_F(KernelIOTest, SeekWithAnUnknownMethodOrHandleRaisesTheSeekText)
{
    const QString name = write("s.txt", "abc");
    cKernelIO io;
    const int32_t h = io.OPEN_(name, OpenAccess::Read, OpenShare::Read, OpenDisposition::Existing);
    // Methods 0, 4 and -1 lie outside 1 to 3. Handle 987654 was never opened and handle 0 is the
    // zero handle. All five must fail with the same system-message text.
    for (const auto &[handle, method] : {std::pair{h, 0}, {h, 4}, {h, -1}, {987654, 1}, {0, 1}}) {
        // The init-captures copy the structured bindings into the lambda, because bindings cannot
        // be captured directly in every language version.
        const auto e = raised([&, handle = handle, method = method] { io.SEEK_(handle, 1, method); });
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->number(), err::SystemMessage);
        EXPECT_EQ(e->description(),
                  QStringLiteral("The file pointer cannot be set on the specified file."));
    }
    // Quiet calls on an unknown handle return 0 from SEEK_, LOC_ and LOF_, and leave 6 as the last
    // result.
    EXPECT_EQ(io.SEEK_(987654, 1, 1, true), 0);
    EXPECT_EQ(io.LOC_(987654, true), 0);
    EXPECT_EQ(io.LOF_(987654, true), 0);
    EXPECT_EQ(io.lastResult(), 6);
    EXPECT_TRUE(io.EOF_(987654)); // never raises
}

TEST_F(KernelIOTest, PipesOpenWithoutWaitingAndRefuseToSeek)
{
    const QString fifo = path("pipe");
    // A named pipe in the test folder. It has no reader or writer until the calls below open it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    cKernelIO io;
    // No reader: opening for writing fails at once instead of waiting.
    EXPECT_RAISES(io.OPEN_(fifo, OpenAccess::Write, OpenShare::None, OpenDisposition::Create), err::SystemMessage);
    // The read end opens even though no writer exists. Reads from it then return nothing.
    const int32_t h = io.OPEN_(fifo, OpenAccess::Read, OpenShare::Read, OpenDisposition::Existing); // no writer: opens, reads as empty
    ASSERT_NE(h, 0);
    // A pipe has no position, so both SEEK_ and LOC_ raise SeekOnDevice when not quiet.
    EXPECT_RAISES(io.SEEK_(h, 0, 1), err::SeekOnDevice);
    EXPECT_RAISES(io.LOC_(h), err::SeekOnDevice);
    // Quietly the seek returns 0 and records 132.
    EXPECT_EQ(io.SEEK_(h, 0, 1, true), 0);
    EXPECT_EQ(io.lastResult(), 132);
    QByteArray buffer(8, 'x');
    int32_t n = -1;
    // Nothing is read (n = 0), yet the whole 8-byte buffer is zero-filled.
    io.GET_(h, buffer, n);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(buffer, QByteArray(8, '\0'));
}

// ---------------------------------------------------------------------------------------------
// GET_ and PUT_

TEST_F(KernelIOTest, BinaryGetNearTheEndPadsWithNul)
{
    // The literal is split after \x80 so that the following 89 are not taken into the hex escape.
    // The file is the 10 bytes 0 to 7, then 0x80 at offset 7, then 8 and 9.
    const QString name = write("ten.bin", QByteArray("0123456\x80" "89", 10));
    setMode(cKernelIO::ModeBinary);
    cKernelIO io;
    const int32_t h = io.OPEN_(name, OpenAccess::Read, OpenShare::Read, OpenDisposition::Existing);
    // From offset 6 only four bytes remain: 6, 0x80, 8 and 9.
    io.SEEK_(h, 6, 1);
    QString buffer(8, u'?');
    int32_t n = -1;
    // In BINARY mode each byte becomes one character, and the byte 0x80 comes back as the
    // character the expectation names. The buffer keeps its length of 8, so the four characters
    // with no byte behind them are set to NUL.
    io.GET_(h, buffer, n, true);
    EXPECT_EQ(n, 4);
    ASSERT_EQ(buffer.size(), 8);
    EXPECT_EQ(buffer, QStringLiteral("6\u20AC89") + QString(4, QChar(0)));
    // The read reached the end of the file, so EOF_ is true.
    EXPECT_TRUE(io.EOF_(h));
}

TEST_F(KernelIOTest, ByteGetNearTheEndZeroFillsAndReadsInEveryMode)
{
    const QString name = write("ten.bin", "0123456789");
    setMode(cKernelIO::ModeRtf); // the byte reads do not look at the mode
    cKernelIO io;
    const int32_t h = io.OPEN_(name, OpenAccess::Read, OpenShare::Read, OpenDisposition::Existing);
    // From offset 7 of 10 only 7, 8 and 9 remain. The byte read reports 3, and the last three of
    // the six buffer bytes become zero.
    io.SEEK_(h, 7, 1);
    QByteArray buffer(6, 'x');
    int32_t n = -1;
    io.GET_(h, buffer, n);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(buffer, QByteArray("789\0\0\0", 6));
}

TEST_F(KernelIOTest, RtfModeAndEmptyBuffersReadNothing)
{
    const QString name = write("t.txt", "hello");
    cKernelIO io;
    const int32_t h = io.OPEN_(name, OpenAccess::Read, OpenShare::Read, OpenDisposition::Existing);

    // In RTF mode a text GET_ reads nothing. It sets the count to 0 but leaves the buffer's
    // contents and the file position as they were.
    setMode(cKernelIO::ModeRtf);
    QString buffer = QStringLiteral("keep");
    int32_t n = 99;
    io.GET_(h, buffer, n);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(buffer, QStringLiteral("keep"));
    EXPECT_EQ(io.LOC_(h), 0);

    // In TEXT and BINARY modes, empty buffers ask for nothing. The count keeps its old value of 99
    // and the position stays at 0.
    for (int mode : {cKernelIO::ModeText, cKernelIO::ModeBinary}) {
        setMode(mode);
        QString empty;
        QByteArray emptyBytes;
        n = 99;
        io.GET_(h, empty, n);
        EXPECT_EQ(n, 99); // untouched
        io.GET_(h, emptyBytes, n);
        EXPECT_EQ(n, 99);
        EXPECT_EQ(io.LOC_(h), 0);
    }
}

TEST_F(KernelIOTest, TextGetHoldsTheDecodedBytesAndRoundTripsInvalidUtf8)
{
    // Valid two- and three-byte characters, a stray continuation, a lone lead, an overlong
    // form and a sequence cut by the end of the file.
    const QByteArray bytes("a\xC3\xA9\x80z\xFF\xC0\xAF\xE2\x82\xAC\xE2\x82", 14);
    const QString source = write("in.txt", bytes);
    cKernelIO in, out;
    const int32_t h = in.OPEN_(source, OpenAccess::Read, OpenShare::Read, OpenDisposition::Existing);
    QString buffer(40, u'#');
    int32_t n = 0;
    // In text mode the result replaces the 40-character buffer with the decoded text, not padded
    // to the buffer's length, while n counts bytes.
    in.GET_(h, buffer, n);
    EXPECT_EQ(n, bytes.size());
    EXPECT_EQ(buffer, platform::codec::decodeText(bytes));
    EXPECT_EQ(buffer.left(n), buffer); // callers take bytesRead leading characters
    // Because multi-byte sequences decode to single characters, the buffer ends up shorter than
    // the byte count.
    EXPECT_LT(buffer.size(), n);       // é and € are one character for two or three bytes

    const QString target = path("out.txt");
    const int32_t w = out.OPEN_(target, OpenAccess::Write, OpenShare::None, OpenDisposition::Create);
    int32_t written = 0;
    // Writing the decoded text back must reproduce the original bytes exactly, including the
    // invalid sequences. This shows the codec keeps enough in the text to restore them.
    out.PUT_(w, buffer, written);
    EXPECT_EQ(written, bytes.size());
    // CLOSE_(-1) closes the object's own file, so contents() sees everything that was written.
    out.CLOSE_(-1);
    EXPECT_EQ(contents(target), bytes);
}

TEST_F(KernelIOTest, BinaryGetAndPutRoundTripEveryByte)
{
    QByteArray bytes;
    // Every byte value from 0 to 255, once each, in order.
    for (int i = 0; i < 256; ++i) bytes.append(char(i));
    const QString source = write("all.bin", bytes);
    setMode(cKernelIO::ModeBinary);
    cKernelIO in, out;
    const int32_t h = in.OPEN_(source, OpenAccess::Read, OpenShare::Read, OpenDisposition::Existing);
    QString buffer(256, u' ');
    int32_t n = 0;
    // In BINARY mode 256 bytes fill 256 characters one to one.
    in.GET_(h, buffer, n);
    ASSERT_EQ(n, 256);
    const int32_t w = out.OPEN_(path("copy.bin"), OpenAccess::Write, OpenShare::None, OpenDisposition::Create);
    // Each character is written back as one byte, so the copy must equal the source.
    out.PUT_(w, buffer, n);
    EXPECT_EQ(n, 256);
    // An empty string writes nothing and sets the count to 0.
    out.PUT_(w, QString(), n); // nothing to write in BINARY mode
    EXPECT_EQ(n, 0);
    out.CLOSE_(-1);
    EXPECT_EQ(contents(path("copy.bin")), bytes);
}

TEST_F(KernelIOTest, PutInRtfModeWritesLikeText)
{
    setMode(cKernelIO::ModeRtf);
    cKernelIO io;
    const int32_t h = io.OPEN_(path("r.rtf"), OpenAccess::Write, OpenShare::None, OpenDisposition::Create);
    int32_t n = 0;
    io.PUT_(h, QStringLiteral("{\\rtf1 caf\u00E9}"), n);
    // The text has 12 characters, but é takes two bytes, so 13 bytes are written.
    EXPECT_EQ(n, 13);
    QByteArray raw("\x01\x02", 2);
    // A QByteArray is written as it stands, whatever the mode.
    io.PUT_(h, raw, n);
    EXPECT_EQ(n, 2);
    // Flush_ reports success with true.
    EXPECT_TRUE(io.Flush_(h));
    io.CLOSE_(-1);
    EXPECT_EQ(contents(path("r.rtf")), QByteArray("{\\rtf1 caf\xC3\xA9}\x01\x02"));
}

TEST_F(KernelIOTest, ZeroHandleRaises52EvenWhenQuiet)
{
    cKernelIO io;
    // A zero handle raises BadFileHandle whether or not quiet is set.
    for (const bool quiet : {false, true}) {
        SCOPED_TRACE(quiet);
        QString text = QStringLiteral("old");
        QByteArray bytes("old");
        int32_t n = 5;
        EXPECT_RAISES(io.GET_(0, text, n, quiet), err::BadFileHandle);
        // Output arguments are cleared before the error is raised: text and bytes become empty and
        // the count becomes 0.
        EXPECT_EQ(text, QString());
        EXPECT_EQ(n, 0);
        n = 5;
        EXPECT_RAISES(io.GET_(0, bytes, n, quiet), err::BadFileHandle);
        EXPECT_TRUE(bytes.isEmpty());
        EXPECT_EQ(n, 0);
        n = 5;
        EXPECT_RAISES(io.PUT_(0, QStringLiteral("x"), n, quiet), err::BadFileHandle);
        EXPECT_EQ(n, 0);
        n = 5;
        EXPECT_RAISES(io.PUT_(0, QByteArray("x"), n, quiet), err::BadFileHandle);
        EXPECT_EQ(n, 0);
        text = QStringLiteral("old");
        n = 5;
        EXPECT_RAISES(io.Line_Input(0, text, n, quiet), err::BadFileHandle);
        EXPECT_EQ(text, QString());
        EXPECT_EQ(n, 0);
        // Flush_ on handle 0 raises as well, even when quiet.
        EXPECT_RAISES(io.Flush_(0, quiet), err::BadFileHandle);
    }
}

TEST_F(KernelIOTest, UnknownHandlesFailWithTheSystemMessageUnlessQuiet)
{
    cKernelIO io;
    QString text(4, u'x');
    int32_t n = 3;
    // An unknown nonzero handle fails loudly with the system's message for EBADF. The text buffer
    // is still emptied.
    const auto e = raised([&] { io.GET_(424242, text, n); });
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->number(), err::SystemMessage);
    EXPECT_EQ(e->description(), platform::systemMessage(EBADF));
    EXPECT_TRUE(text.isEmpty());
    // With quiet set, the same failure raises nothing. It only zeroes the count and records 6.
    EXPECT_RAISES_NOTHING(io.PUT_(424242, QStringLiteral("x"), n, true));
    EXPECT_EQ(n, 0);
    EXPECT_EQ(io.lastResult(), 6);
    EXPECT_RAISES(io.LOF_(424242), err::SystemMessage);
    // A quiet Flush_ on an unknown handle reports failure by returning false.
    EXPECT_FALSE(io.Flush_(424242, true));
}

TEST_F(KernelIOTest, WritesThroughACreatedFileCannotBeReadBack)
{
    cKernelIO io;
    // Create opens with write access only, so reading through the same handle fails.
    const int32_t h = io.OPEN_(path("w.txt"), OpenAccess::Write, OpenShare::None, OpenDisposition::Create); // write access only, as the system's
    QString buffer(3, u' ');
    int32_t n = 0;
    // The failed read still empties the buffer.
    EXPECT_RAISES(io.GET_(h, buffer, n), err::SystemMessage);
    EXPECT_TRUE(buffer.isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Line_Input

TEST_F(KernelIOTest, LineInputSplitsAtCrCrLfAndCrSub)
{
    // Expected lines for each input. CR, CR LF and CR followed by SUB end a line, and a lone LF is
    // dropped. When the data ends, "$EOF" comes back as the line.
    const struct { QByteArray bytes; QStringList lines; } cases[] = {
        {"ab\r\ncd\r\n", {"ab", "cd", "$EOF"}},
        {"ab\ncd", {"abcd", "$EOF"}}, // a lone LF is skipped; the last line comes before $EOF
        {"ab\rcd\r", {"ab", "cd", "$EOF"}},
        {"a\r\x1a", {"a", "$EOF"}},
        {"a\r\x1a" "b\r\n", {"a", "", "b", "$EOF"}},
        {"\r\r\n\r", {"", "", "", "$EOF"}},
        {"", {"$EOF"}},
        {"\n\n", {"$EOF"}},
    };
    // Numbers the files so that each case reads its own file.
    int index = 0;
    for (const auto &c : cases) {
        // Percent-encoding makes CR, LF and SUB visible in the failure trace.
        SCOPED_TRACE(c.bytes.toPercentEncoding().toStdString());
        const QString name = write(QStringLiteral("l%1.txt").arg(index++), c.bytes);
        cKernelIO io;
        const int32_t h = io.OPEN_(name, OpenAccess::Read, OpenShare::Read, OpenDisposition::Existing);
        QStringList got;
        QString line;
        int32_t n = -1;
        do {
            io.Line_Input(h, line, n);
            got << line;
        } while (line != QStringLiteral("$EOF") && got.size() < 10);
        EXPECT_EQ(got, c.lines);
        // Reading again after the end keeps returning "$EOF" with a count of 0.
        io.Line_Input(h, line, n); // stays at the end
        EXPECT_EQ(line, QStringLiteral("$EOF"));
        EXPECT_EQ(n, 0);
    }
}

TEST_F(KernelIOTest, LineInputCountsTheLastSingleByteRead)
{
    const QString name = write("l.txt", "ab\r\ncd\r\n");
    cKernelIO io;
    const int32_t h = io.OPEN_(name, OpenAccess::Read, OpenShare::Read, OpenDisposition::Existing);
    QString line;
    int32_t n = -1;
    // Line_Input stops right after the CR. The position is 3 (a at 0, b at 1, CR at 2), and the
    // count is 1, for the single byte of the last read. The LF is left for the next call.
    io.Line_Input(h, line, n);
    EXPECT_EQ(line, QStringLiteral("ab"));
    EXPECT_EQ(n, 1);
    EXPECT_EQ(io.LOC_(h), 3);
}

// ---------------------------------------------------------------------------------------------
// OPEN_ and CLOSE_

TEST_F(KernelIOTest, OpenStoresTheCallAndPropertiesAreOnlyStored)
{
    const QString name = write("p.txt", "abc");
    cKernelIO io;
    EXPECT_EQ(io.hFile(), 0);
    // A successful open stores the handle, name and codes in the object's properties.
    const int32_t h = io.OPEN_(name, OpenAccess::Write, OpenShare::None, OpenDisposition::Existing);
    ASSERT_GT(h, 0);
    EXPECT_EQ(io.hFile(), h);
    EXPECT_EQ(io.FileName(), name);
    EXPECT_EQ(io.DesiredAccess(), 2);
    EXPECT_EQ(io.ShareMode(), 3);
    EXPECT_EQ(io.Disposition(), 2);
    // Changing the properties only stores the new values. The open handle keeps working on the
    // original file.
    io.setFileName(QStringLiteral("other"));
    io.setShareMode(1);
    EXPECT_EQ(io.FileName(), QStringLiteral("other"));
    EXPECT_EQ(io.LOF_(h), 3); // the handle is untouched
    // The handle is closed by its explicit value, after the stored handle was set to 0.
    io.setHFile(0);
    io.CLOSE_(h);
}

TEST_F(KernelIOTest, OpenFailures)
{
    const QString readOnly = write("ro.txt", "keep");
    // Mode 0444 takes away write permission from the file.
    ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0444), 0);
    ::mkdir(QFile::encodeName(path("folder")).constData(), 0755);
    cKernelIO io;
    // Opening for writing is refused with PermissionDenied and changes nothing in the file.
    EXPECT_RAISES(io.OPEN_(readOnly, OpenAccess::Write, OpenShare::None, OpenDisposition::Existing), err::PermissionDenied);
    EXPECT_EQ(contents(readOnly), QByteArray("keep"));
    EXPECT_NE(io.OPEN_(readOnly, OpenAccess::Read, OpenShare::Read, OpenDisposition::Existing), 0); // reading is fine
    io.CLOSE_(-1);

    // Existing on a missing file raises the system's message for ENOENT.
    const auto missing = raised([&] { io.OPEN_(path("missing.txt"), OpenAccess::Write, OpenShare::None, OpenDisposition::Existing); });
    ASSERT_TRUE(missing.has_value());
    EXPECT_EQ(missing->number(), err::SystemMessage);
    EXPECT_EQ(missing->description(), platform::systemMessage(ENOENT));

    for (const auto &[access, disposition] :
         {std::pair{OpenAccess::Read, OpenDisposition::Existing},
          {OpenAccess::Write, OpenDisposition::Existing}, {OpenAccess::Write, OpenDisposition::Create}}) {
        // A directory is refused with the system's message for EISDIR, whatever the access and
        // disposition.
        const auto folder = raised([&, a = access, d = disposition] { io.OPEN_(path("folder"), a, OpenShare::None, d); });
        ASSERT_TRUE(folder.has_value());
        EXPECT_EQ(folder->number(), err::SystemMessage);
        EXPECT_EQ(folder->description(), platform::systemMessage(EISDIR));
    }
    const QString plain = write("plain.txt", "x");
    // Codes outside the classic ones are refused.
    EXPECT_RAISES(io.OPEN_(plain, static_cast<OpenAccess>(0), OpenShare::None, OpenDisposition::Existing),
                  err::SystemMessage);
    EXPECT_RAISES(io.OPEN_(plain, OpenAccess::Write, OpenShare::None, static_cast<OpenDisposition>(3)),
                  err::SystemMessage);
    // A name with an embedded NUL is refused rather than cut off at the NUL.
    EXPECT_RAISES(io.OPEN_(plain + QChar(0) + QStringLiteral("x"), OpenAccess::Read, OpenShare::Read, OpenDisposition::Existing), err::SystemMessage);
    // The failed opens store nothing, and the earlier CLOSE_(-1) cleared the properties.
    EXPECT_EQ(io.hFile(), 0);
    EXPECT_TRUE(io.FileName().isEmpty());
}

TEST_F(KernelIOTest, CreateEmptiesAnExistingFile)
{
    const QString name = write("c.txt", "old contents");
    cKernelIO io;
    // Create empties an existing file, so its length is 0 at once.
    const int32_t h = io.OPEN_(name, OpenAccess::Write, OpenShare::None, OpenDisposition::Create);
    EXPECT_EQ(io.LOF_(h), 0);
    io.CLOSE_(-1);
    EXPECT_EQ(contents(name), QByteArray());
}

TEST_F(KernelIOTest, NotSharedConflictsWithEveryOtherOpenInThisProcess)
{
    const QString name = write("s.txt", "shared");
    cKernelIO reader1, reader2, writer;
    // Two opens that both share for reading can be held at the same time, even by separate
    // objects.
    ASSERT_NE(reader1.OPEN_(name, OpenAccess::Read, OpenShare::Read, OpenDisposition::Existing), 0);
    ASSERT_NE(reader2.OPEN_(name, OpenAccess::Read, OpenShare::Read, OpenDisposition::Existing), 0); // shared for reading: both at once
    // A not-shared open conflicts with the open readers and fails with the sharing-violation
    // message.
    const auto e = raised([&] { writer.OPEN_(name, OpenAccess::Write, OpenShare::None, OpenDisposition::Existing); });
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->number(), err::SystemMessage);
    EXPECT_EQ(e->description(), platform::sharingViolation().message);
    reader1.CLOSE_(-1);
    reader2.CLOSE_(-1);
    // Once both readers are closed, the not-shared open succeeds and then shuts out a new reader.
    ASSERT_NE(writer.OPEN_(name, OpenAccess::Write, OpenShare::None, OpenDisposition::Existing), 0);
    EXPECT_RAISES(reader1.OPEN_(name, OpenAccess::Read, OpenShare::Read, OpenDisposition::Existing), err::SystemMessage);
}

TEST_F(KernelIOTest, AFileAnotherProcessHoldsNotSharedCannotBeOpenedNorEmptied)
{
    const QString name = write("locked.txt", "precious");
    // Two pipes: the child reports through `ready` whether its open worked, then waits on
    // `release` while it holds the file.
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        cKernelIO holder;
        // The child holds the file not shared, from another process.
        const char ok = holder.OPEN_(name, OpenAccess::Write, OpenShare::None, OpenDisposition::Existing) != 0 ? 'y' : 'n';
        (void)!::write(ready[1], &ok, 1);
        char c;
        (void)!::read(release[0], &c, 1);
        ::_exit(0);
    }
    char ok = 0;
    // Blocks until the child has the file open.
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');

    cKernelIO io;
    // Writing, reading with sharing, and creating are each refused while the other process holds
    // the file.
    for (const auto &[access, share, disposition] :
         {std::tuple{OpenAccess::Write, OpenShare::None, OpenDisposition::Existing},
          {OpenAccess::Read, OpenShare::Read, OpenDisposition::Existing},
          {OpenAccess::Write, OpenShare::None, OpenDisposition::Create}}) {
        const auto e = raised([&, a = access, s = share, d = disposition] { io.OPEN_(name, a, s, d); });
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->number(), err::SystemMessage);
        EXPECT_EQ(e->description(), platform::sharingViolation().message);
    }
    // The refused Create left the contents unchanged.
    EXPECT_EQ(contents(name), QByteArray("precious")); // the refused create emptied nothing
    EXPECT_EQ(io.FileLen_(name), 0);                    // as the system: it cannot be opened

    (void)!::write(release[1], "x", 1);
    int status = 0;
    ::waitpid(child, &status, 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]}) ::close(fd);
    // After the child has exited, its hold is gone and the open succeeds.
    EXPECT_NE(io.OPEN_(name, OpenAccess::Write, OpenShare::None, OpenDisposition::Existing), 0);
}

TEST_F(KernelIOTest, CloseWithTheOwnHandleValueKeepsTheProperties)
{
    const QString name = write("c.txt", "abc");
    cKernelIO io;
    const int32_t h = io.OPEN_(name, OpenAccess::Write, OpenShare::None, OpenDisposition::Existing);
    // Closing by the object's own handle value closes the handle but keeps every stored property.
    io.CLOSE_(h);
    EXPECT_EQ(io.hFile(), h);
    EXPECT_EQ(io.FileName(), name);
    EXPECT_EQ(io.DesiredAccess(), 2);
    EXPECT_EQ(io.LOF_(h, true), 0); // the handle itself is gone
    EXPECT_EQ(io.lastResult(), 6);
    cKernelIO other;
    // The closed handle no longer holds the file against a new not-shared open.
    EXPECT_NE(other.OPEN_(name, OpenAccess::Write, OpenShare::None, OpenDisposition::Existing), 0); // and so is its lock
    EXPECT_NE(other.hFile(), h);               // handle numbers are not reused

    // CLOSE_(-1) then has nothing left to close. It fails, leaves the properties as they are and
    // keeps the last result of 6.
    io.CLOSE_(-1); // closing it again fails: the properties stay, the code is kept
    EXPECT_EQ(io.hFile(), h);
    EXPECT_EQ(io.lastResult(), 6);
    io.CLOSE_(0);
    EXPECT_EQ(io.hFile(), h);
}

TEST_F(KernelIOTest, CloseOwnAndDestructorReleaseTheFile)
{
    const QString name = write("c.txt", "abc");
    cKernelIO io;
    io.OPEN_(name, OpenAccess::Write, OpenShare::None, OpenDisposition::Existing);
    // Closing with -1 succeeds here and resets every property to 0 or empty.
    io.CLOSE_(-1);
    EXPECT_EQ(io.hFile(), 0);
    EXPECT_TRUE(io.FileName().isEmpty());
    EXPECT_EQ(io.DesiredAccess(), 0);
    EXPECT_EQ(io.ShareMode(), 0);
    EXPECT_EQ(io.Disposition(), 0);
    int32_t h = 0;
    {
        // This object goes out of scope while its file is still open.
        cKernelIO scoped;
        h = scoped.OPEN_(name, OpenAccess::Write, OpenShare::None, OpenDisposition::Existing);
        ASSERT_NE(h, 0);
    }
    // The open succeeds, so the destructor released the file.
    EXPECT_NE(io.OPEN_(name, OpenAccess::Write, OpenShare::None, OpenDisposition::Existing), 0);
    // The destroyed object's handle number is no longer valid.
    EXPECT_EQ(io.LOF_(h, true), 0);

    // This object never opened a file, yet closing io's handle through it still works.
    cKernelIO closer; // any object may close any handle
    closer.CLOSE_(io.hFile());
    EXPECT_EQ(io.LOF_(io.hFile(), true), 0);
    EXPECT_EQ(io.lastResult(), 6);
}

// ---------------------------------------------------------------------------------------------
// FileLen_

TEST_F(KernelIOTest, FileLenOfTheOwnOpenFileKeepsHandleAndPosition)
{
    const QString name = write("own.txt", "0123456789");
    cKernelIO io;
    const int32_t h = io.OPEN_(name, OpenAccess::Write, OpenShare::None, OpenDisposition::Existing);
    io.SEEK_(h, 5, 1);
    for (const QString &spelling : {name, path("./own.txt"), path("sub/../own.txt")}) {
        // The "sub" folder must exist so that "sub/../own.txt" can be resolved on this system.
        QDir(m_dir.path()).mkpath(QStringLiteral("sub"));
        // Every spelling names the file io already holds. The length is found without disturbing
        // that handle or its position.
        EXPECT_EQ(io.FileLen_(spelling), 10) << spelling.toStdString();
        EXPECT_EQ(io.hFile(), h);
        EXPECT_EQ(io.LOC_(h), 5);
    }
    int32_t n = 0;
    // Writing 8 bytes at position 5 of 10 bytes gives 5 + 8 = 13 bytes.
    io.PUT_(h, QStringLiteral("ABCDEFGH"), n); // still the same open file
    EXPECT_EQ(io.FileLen_(name), 13);
}

TEST_F(KernelIOTest, FileLenOfAnythingThatCannotBeOpenedIsZeroWithoutError)
{
    const QString name = write("f.txt", "12345");
    cKernelIO io;
    // A name that opens gives its length. A missing name, a directory and a name with a NUL give 0
    // without raising.
    EXPECT_EQ(io.FileLen_(name), 5);
    EXPECT_EQ(io.FileLen_(path("missing")), 0);
    EXPECT_EQ(io.FileLen_(m_dir.path()), 0);
    EXPECT_EQ(io.FileLen_(name + QChar(0)), 0);
}

// ---------------------------------------------------------------------------------------------
// CopyRange_

TEST_F(KernelIOTest, CopyRangeCopiesFromAPositionWithoutMovingTheSource)
{
    const QString name = path("src.bin");
    // The marks place 'a' at 1, 'Q' at 4 GiB + 2 and 'E' at 4 GiB + 19 in a 4 GiB + 20 byte file.
    makeSparse(name, 4 * GiB + 20, {{4 * GiB + 2, 'Q'}, {4 * GiB + 19, 'E'}, {1, 'a'}});
    cKernelIO source, target;
    const int32_t in = source.OPEN_(name, OpenAccess::Read, OpenShare::Read, OpenDisposition::Existing);
    const int32_t out = target.OPEN_(path("dst.bin"), OpenAccess::Write, OpenShare::None, OpenDisposition::Create);
    // The source is positioned at 7 and the target at 1 after the "<"; CopyRange_ must read at its
    // own positions and leave the source at 7.
    source.SEEK_(in, 7, 1);
    int32_t n = 0;
    target.PUT_(out, QByteArray("<"), n);

    // Bytes 0 to 2 are zero, 'a' and zero.
    EXPECT_EQ(target.CopyRange_(in, 0, out, 3), 3);
    EXPECT_EQ(target.CopyRange_(in, 4 * GiB + 1, out, 2), 2);    // beyond 4 GiB
    // Only bytes 4 GiB + 18 and + 19 exist, so 100 requested gives 2.
    EXPECT_EQ(target.CopyRange_(in, 4 * GiB + 18, out, 100), 2); // short at the end
    EXPECT_EQ(target.CopyRange_(in, 5 * GiB, out, 10), 0);       // past the end
    EXPECT_EQ(source.LOC_(in), 7);
    // The target advanced by the bytes written: 1 + 3 + 2 + 2 = 8.
    EXPECT_EQ(target.LOC_(out), 8);
    target.CLOSE_(-1);
    EXPECT_EQ(contents(path("dst.bin")), QByteArray("<\0a\0\0Q\0E", 8));
}

TEST_F(KernelIOTest, CopyRangeFailures)
{
    const QString name = write("s.txt", "abc");
    cKernelIO io;
    const int32_t in = io.OPEN_(name, OpenAccess::Read, OpenShare::Read, OpenDisposition::Existing);
    for (const bool quiet : {false, true}) {
        // A zero handle on either side raises BadFileHandle, even when quiet.
        EXPECT_RAISES(io.CopyRange_(0, 0, in, 1, quiet), err::BadFileHandle);
        EXPECT_RAISES(io.CopyRange_(in, 0, 0, 1, quiet), err::BadFileHandle);
    }
    // With an unknown target, the system-message error is raised rather than the negative-seek
    // one.
    EXPECT_RAISES(io.CopyRange_(in, -1, 424242, 1), err::SystemMessage);
    cKernelIO other;
    const int32_t out = other.OPEN_(path("d.txt"), OpenAccess::Write, OpenShare::None, OpenDisposition::Create);
    // With valid handles on both sides, position -1 raises NegativeSeek. Quietly it returns 0.
    EXPECT_RAISES(io.CopyRange_(in, -1, out, 1), err::NegativeSeek);
    EXPECT_EQ(io.CopyRange_(in, -1, out, 1, true), 0);
    // The handles are swapped against their access, so both directions fail. Quietly this returns
    // 0 with a nonzero last result.
    EXPECT_EQ(io.CopyRange_(out, 0, in, 1, true), 0); // reading a write-only handle, writing a read-only one
    EXPECT_NE(io.lastResult(), 0);
}
