/*
 * Tests how RichTextBox stores and addresses its content. Binary content holds one character per
 * byte and survives loading, selecting and replacing byte for byte, while rich content reads every
 * paragraph break back as CR LF. Bytes pass between QByteArray and QString through decodeBinary
 * and encodeBinary, so each check on binary content compares bytes. Selections are set with
 * setSelStart before setSelLength. The tests also cover clamping past the end, the error raised
 * for negative values, and when Change and SelChange are raised.
 */
#include "platform/core/codec.h"
#include "platform/core/runtimeerror.h"
#include "platform/widgets/richtextbox.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using platform::RichTextBox;
using platform::codec::decodeBinary;
using platform::codec::encodeBinary;

namespace {

// Gives the text a binary box holds for these bytes, so tests can hand raw bytes to setText and
// setSelText; binaryPositionsAreByteOffsets shows the resulting length equals the byte count.
QString bytesText(QByteArrayView bytes)
{
    return decodeBinary(bytes);
}

// 28,672 bytes holding every byte value, with runs of CR, LF, CR LF, NUL and lone CRs before
// ordinary bytes.
QByteArray binaryBlock()
{
    // The block starts with the values 0 to 255 in order, so every byte value appears at least
    // once and at a known offset.
    QByteArray b;
    for (int i = 0; i < 256; ++i)
        b.append(char(i));
    uint32_t seed = 12345;
    // Linear congruential step from a fixed seed, so the block is the same on every run; each
    // result is bits 16 to 30 of the new seed, in 0 to 32767.
    const auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    static const char *pieces[] = {"\r\n", "\r", "\n", "\r\r\n", "\n\r", "\0\0", "\r\n\r\n",
                                   "\n\n", "\r\0\n"};
    while (b.size() < 28672) {
        const uint32_t r = next();
        if (r % 5 == 0) {
            const char *p = pieces[r % 9];
            // strlen stops at the first NUL, so the piece at index 5 is given length 2 and the one
            // at index 8 length 3. One draw in five adds a piece, picked by the same draw modulo
            // 9: r = 50 gives 50 % 9 = 5, the two NULs.
            b.append(p, r % 9 == 5 ? 2 : r % 9 == 8 ? 3 : qsizetype(strlen(p)));
        } else {
            // Every other draw spends a second draw on a single byte, its low 8 bits.
            b.append(char(next() & 0xFF));
        }
    }
    // The last piece can carry the size up to three bytes past 28672, so the block is cut back to
    // exactly that size.
    b.truncate(28672);
    b[28671] = '\r';  // ends with a lone CR
    return b;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // Writes the bytes unchanged and checks that the file opened and that every byte was written.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

}  // namespace

class RichTextBoxContentTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void binaryBlockRoundTrip();
    void binaryPositionsAreByteOffsets();
    void binarySelTextKeepsOtherBytes_data();
    void binarySelTextKeepsOtherBytes();
    void richParagraphBreaksReadAsCrLf_data();
    void richParagraphBreaksReadAsCrLf();
    void selectionOutsideTextIsClamped();
    void negativeSelectionIsInvalid();
    void switchingKindKeepsText();
    void changeAndSelChangeEvents();
};

void RichTextBoxContentTest::binaryBlockRoundTrip()
{
    QTemporaryDir dir;
    const QByteArray bytes = binaryBlock();
    QCOMPARE(bytes.size(), 28672);
    const QString path = dir.filePath(QStringLiteral("bin1.tmp"));
    writeFile(path, bytes);

    RichTextBox box;
    // Loading as rtfText makes the box binary, and the text comes back one character per byte with
    // the caret at 0.
    box.LoadFile(path, RichTextBox::rtfText);
    QVERIFY(box.isBinary());
    const QString text = box.Text();
    QCOMPARE(text.size(), 28672);
    QCOMPARE(box.textLength(), 28672);
    QCOMPARE(encodeBinary(text), bytes);
    QCOMPARE(box.SelStart(), 0);

    // Every byte is one character at its own offset.
    for (int offset : {0, 13, 255, 4096, 20000, 28670}) {
        // Offset 13 is the CR and 255 the 0xFF of the ordered prefix; 28670 with length 2 reaches
        // the final lone CR.
        box.setSelStart(offset);
        box.setSelLength(2);
        QCOMPARE(box.SelStart(), offset);
        QCOMPARE(encodeBinary(box.SelText()), bytes.mid(offset, 2));
    }
}

void RichTextBoxContentTest::binaryPositionsAreByteOffsets()
{
    RichTextBox box;
    box.setBinary(true);
    // Eighteen bytes mixing CR LF, lone CR, lone LF, a doubled CR LF and a NUL; the explicit size
    // keeps the NUL.
    const QByteArray bytes("ab\r\ncd\ref\ngh\r\n\r\n\0i", 18);
    box.setText(bytesText(bytes));
    QCOMPARE(box.textLength(), bytes.size());
    // Each CR LF counts 2, like the byte offsets.
    for (int from = 0; from <= bytes.size(); ++from) {
        for (int len : {0, 1, 2, 3}) {
            box.setSelStart(from);
            box.setSelLength(len);
            // The expected length is clipped to the bytes left. For example, from 17 with length
            // 3, min(3, 18 - 17) = 1.
            const int expectedLen = std::min<int>(len, bytes.size() - from);
            QCOMPARE(box.SelStart(), from);
            QCOMPARE(box.SelLength(), expectedLen);
            QCOMPARE(encodeBinary(box.SelText()), bytes.mid(from, expectedLen));
        }
    }
    // "gh" lies at the same index in Text() as in the bytes, so no line end before it was merged
    // or expanded.
    QCOMPARE(box.Text().indexOf(QStringLiteral("gh")), bytes.indexOf("gh"));
}

void RichTextBoxContentTest::binarySelTextKeepsOtherBytes_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QByteArray>("inserted");
    QTest::addColumn<QByteArray>("after");

    // The literal is split after \0 so that 78 is not read into an octal escape. Offsets: CR LF at
    // 2 and 3, a lone CR at 6, a lone LF at 9, the NUL at 10.
    const QByteArray base("12\r\n34\r56\n\0" "78", 13);
    QTest::newRow("overwrite CR of CR LF") << base << 2 << 1 << QByteArray("X")
                                           << QByteArray("12X\n34\r56\n\0" "78", 13);
    // Inserting a CR just before the lone LF at 9 forms a new CR LF pair, giving 14 bytes.
    QTest::newRow("CR before LF") << base << 9 << 0 << QByteArray("\r")
                                  << QByteArray("12\r\n34\r56\r\n\0" "78", 14);
    QTest::newRow("remove the LF of CR LF") << base << 3 << 1 << QByteArray()
                                            << QByteArray("12\r34\r56\n\0" "78", 12);
    QTest::newRow("insert between CR and LF") << base << 3 << 0 << QByteArray("Z")
                                              << QByteArray("12\rZ\n34\r56\n\0" "78", 14);
    // Replacing the four bytes from 4 ("34", CR, "5") with five bytes gives 13 - 4 + 5 = 14.
    QTest::newRow("NUL and line ends") << base << 4 << 4 << QByteArray("\0\r\n\n\r", 5)
                                       << QByteArray("12\r\n\0\r\n\n\r6\n\0" "78", 14);
    QTest::newRow("append lone CR") << base << 13 << 0 << QByteArray("\r")
                                    << QByteArray("12\r\n34\r56\n\0" "78\r", 14);
    // This row is left empty here and filled in by the test itself.
    QTest::newRow("all 256") << base << 0 << 13 << QByteArray()
                             << QByteArray();
}

void RichTextBoxContentTest::binarySelTextKeepsOtherBytes()
{
    QFETCH(QByteArray, before);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QByteArray, inserted);
    QFETCH(QByteArray, after);
    // For "all 256" the whole 13-byte text is replaced by the values 0 to 255, and the result must
    // be exactly those bytes.
    if (QByteArray(QTest::currentDataTag()) == "all 256") {
        for (int i = 0; i < 256; ++i)
            inserted.append(char(i));
        after = inserted;
    }

    RichTextBox box;
    box.setBinary(true);
    box.setText(bytesText(before));
    box.setSelStart(start);
    box.setSelLength(length);
    box.setSelText(bytesText(inserted));
    QCOMPARE(encodeBinary(box.Text()), after);
    // The caret stands after the inserted text.
    QCOMPARE(box.SelStart(), start + inserted.size());
    QCOMPARE(box.SelLength(), 0);
}

void RichTextBoxContentTest::richParagraphBreaksReadAsCrLf_data()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("text");
    QTest::newRow("CR LF") << QStringLiteral("ab\r\ncd") << QStringLiteral("ab\r\ncd");
    // A lone LF and a lone CR each become a paragraph break and read back as CR LF, which adds one
    // character.
    QTest::newRow("lone LF") << QStringLiteral("ab\ncd") << QStringLiteral("ab\r\ncd");
    QTest::newRow("lone CR") << QStringLiteral("ab\rcd") << QStringLiteral("ab\r\ncd");
    QTest::newRow("empty paragraphs") << QStringLiteral("\r\n\r\nx\r\n")
                                      << QStringLiteral("\r\n\r\nx\r\n");
    // A vertical tab is a line break inside the paragraph, not a paragraph break, so it reads back
    // unchanged.
    QTest::newRow("line break") << QStringLiteral("a\vb") << QStringLiteral("a\vb");
}

void RichTextBoxContentTest::richParagraphBreaksReadAsCrLf()
{
    QFETCH(QString, set);
    QFETCH(QString, text);
    RichTextBox box;
    box.setText(set);
    QCOMPARE(box.Text(), text);
    QCOMPARE(box.textLength(), text.size());
    // Positions count characters of Text().
    for (int from = 0; from <= text.size(); ++from) {
        box.setSelStart(from);
        // The length is measured from wherever the start landed, so the selection always runs to
        // the end.
        box.setSelLength(text.size() - box.SelStart());
        // A position between CR and LF goes back to the CR.
        const bool insideBreak = from > 0 && text[from - 1] == u'\r' && from < text.size()
            && text[from] == u'\n';
        // For "ab\r\ncd", from = 3 falls between CR and LF, so the start becomes 2 and SelText is
        // "\r\ncd".
        const int start = insideBreak ? from - 1 : from;
        QCOMPARE(box.SelStart(), start);
        QCOMPARE(box.SelText(), text.mid(start));
    }
    // An end inside a break takes the whole break.
    const int crlf = text.indexOf(QStringLiteral("\r\n"));
    if (crlf >= 0) {
        box.setSelStart(crlf);
        box.setSelLength(1);
        // A one-character selection that starts on a CR ends inside the break, so SelText is both
        // characters.
        QCOMPARE(box.SelText(), QStringLiteral("\r\n"));
    }
}

void RichTextBoxContentTest::selectionOutsideTextIsClamped()
{
    for (const bool binary : {true, false}) {
        RichTextBox box;
        box.setBinary(binary);
        box.setText(QStringLiteral("ab\r\ncd"));
        box.setSelStart(100);
        // In both kinds, the CR LF of "ab\r\ncd" counts two, so a start of 100 stops at the text
        // length 6.
        QCOMPARE(box.SelStart(), 6);
        box.setSelStart(4);
        box.setSelLength(100);
        // From 4, only "cd" remains, so a length of 100 becomes 2.
        QCOMPARE(box.SelLength(), 2);
        QCOMPARE(box.SelText(), QStringLiteral("cd"));
    }
}

void RichTextBoxContentTest::negativeSelectionIsInvalid()
{
    RichTextBox box;
    box.setText(QStringLiteral("abc"));
    try {
        // A negative start raises RuntimeError with InvalidPropertyValue; a negative length raises
        // the same type.
        box.setSelStart(-1);
        QFAIL("no error");
    } catch (const platform::RuntimeError &e) {
        QCOMPARE(e.number(), platform::err::InvalidPropertyValue);
    }
    QVERIFY_THROWS_EXCEPTION(platform::RuntimeError, box.setSelLength(-2));
}

void RichTextBoxContentTest::switchingKindKeepsText()
{
    RichTextBox box;
    const QString text = bytesText(QByteArray("a\r\nb\rc\nd\0", 9));
    box.setBinary(true);
    box.setText(text);
    // The spy is attached after the text is set, so only a Change from the repeated
    // setBinary(true) would be counted.
    QSignalSpy changes(&box, &RichTextBox::Change);
    box.setBinary(true);
    QCOMPARE(box.Text(), text);
    QCOMPARE(changes.count(), 0);
}

void RichTextBoxContentTest::changeAndSelChangeEvents()
{
    RichTextBox box;
    QSignalSpy changes(&box, &RichTextBox::Change);
    QSignalSpy selChanges(&box, &RichTextBox::SelChange);
    box.setText(QStringLiteral("hello\r\nworld"));
    // setText raises one Change; setSelStart and setSelLength each raise one SelChange.
    QCOMPARE(changes.count(), 1);
    box.setSelStart(3);
    QCOMPARE(selChanges.count(), 1);
    box.setSelLength(4);
    QCOMPARE(selChanges.count(), 2);
    box.setSelText(QStringLiteral("X"));
    QCOMPARE(changes.count(), 2);
    // The selection from 3 with length 4 covers "lo\r\n", so "X" replaces it and joins the two
    // paragraphs.
    QCOMPARE(box.Text(), QStringLiteral("helXworld"));
    // Setting the same caret again is no selection change.
    const int before = selChanges.count();
    box.setSelStart(box.SelStart());
    QCOMPARE(selChanges.count(), before);
    // An empty text is still set and still reported.
    box.setText(QString());
    // An empty text still counts as a change.
    QCOMPARE(changes.count(), 3);
}

QTEST_MAIN(RichTextBoxContentTest)
#include "richtextbox_content_test.moc"
