/*
 * Tests RichTextBox's exchange with RTF strings, files and printers. It covers whole and selected
 * rich text written and read back, binary content loaded and saved byte for byte, the error number
 * for each bad load or save, line numbers from character offsets, and printing to PDF. fillRich
 * builds one formatted document and describe reads each word's properties back as text, so two
 * boxes are compared by their descriptions. expectError requires a call to raise RuntimeError with
 * a given number and a description. Files go to a temporary directory the test object keeps for
 * all its slots.
 */
#include "platform/core/codec.h"
#include "platform/core/runtimeerror.h"
#include "platform/widgets/richtextbox.h"

#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using platform::RichTextBox;
using platform::RuntimeError;

namespace {

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // True only when the file opened and every byte was written.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// "Title\r\nbold italic red\r\nright\r\nend" with the first paragraph centred at 16 points, "bold"
// bold, "italic" italic, "red" red and underlined, the third paragraph right-aligned.
void fillRich(RichTextBox &box)
{
    box.setFont(QFont(QStringLiteral("Liberation Serif"), 12));
    // Offsets: Title 0 to 4, bold 7 to 10, italic 12 to 17, red 19 to 21, right 24 to 28, end 31
    // to 33, with breaks at 5, 22 and 29.
    box.setText(QStringLiteral("Title\r\nbold italic red\r\nright\r\nend"));
    const auto select = [&](int start, int length) {
        box.setSelStart(start);
        box.setSelLength(length);
    };
    select(0, 5);
    box.setSelAlignment(2);
    box.setSelFontSize(16);
    select(7, 4);
    box.setSelBold(true);
    select(12, 6);
    box.setSelItalic(true);
    select(19, 3);
    box.setSelColor(QColor(255, 0, 0));
    box.setSelUnderline(true);
    select(24, 5);
    box.setSelAlignment(1);
}

// The properties of every word of fillRich's text, one line each.
QString describe(RichTextBox &box)
{
    QStringList out;
    const QString text = box.Text();
    int start = 0;
    while (start < text.size()) {
        int end = start;
        // A word ends at a space or CR. The skip loop after it passes spaces, CR and LF, so breaks
        // are never described.
        while (end < text.size() && text[end] != u' ' && text[end] != u'\r')
            ++end;
        box.setSelStart(start);
        box.setSelLength(end - start);
        // Missing values show as "?", -1, false or the default colour's name, so a property with
        // no single value still yields a line. Reading moves the selection, and the box is left
        // with its last word selected.
        out << QStringLiteral("%1 %2 %3 b%4 i%5 u%6 %7 a%8")
                   .arg(box.SelText(), box.SelFontName().value_or(QStringLiteral("?")))
                   .arg(box.SelFontSize().value_or(-1))
                   .arg(box.SelBold().value_or(false))
                   .arg(box.SelItalic().value_or(false))
                   .arg(box.SelUnderline().value_or(false))
                   .arg(box.SelColor().value_or(QColor()).name())
                   .arg(box.SelAlignment().value_or(-1));
        start = end;
        while (start < text.size() && (text[start] == u' ' || text[start] == u'\r' || text[start] == u'\n'))
            ++start;
    }
    return out.join(u'\n');
}

void expectError(const std::function<void()> &fn, int32_t number)
{
    try {
        // Passes only if the call raises RuntimeError with this number and a non-empty
        // description.
        fn();
        QFAIL("no error raised");
    } catch (const RuntimeError &e) {
        QCOMPARE(e.number(), number);
        QVERIFY(!e.description().isEmpty());
    }
}

}  // namespace

class RichTextBoxFilesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void textRtfRoundTrip();
    void selRtfRoundTrip();
    void selRtfTakesPlainText();
    void binaryContentTakesOnlyCharacters();
    void saveThenLoadKeepsTextAndFormatting();
    void saveThenLoadBinary();
    void loadErrors();
    void saveErrors();
    void lineFromChar();
    void selPrintWritesPdf_data();
    void selPrintWritesPdf();

private:
    // Created once per test object, so every slot writes into the same directory, which is removed
    // with the object.
    QTemporaryDir m_dir;
};

void RichTextBoxFilesTest::textRtfRoundTrip()
{
    RichTextBox a;
    fillRich(a);
    const QString expected = describe(a);
    const QByteArray rtf = a.TextRTF();
    QVERIFY(rtf.startsWith("{\\rtf"));

    RichTextBox b;
    QSignalSpy changes(&b, &RichTextBox::Change);
    // Setting the whole RTF raises exactly one Change and puts the caret at 0.
    b.setTextRTF(rtf);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(b.SelStart(), 0);
    QCOMPARE(b.Text(), a.Text());
    QCOMPARE(describe(b), expected);
}

void RichTextBoxFilesTest::selRtfRoundTrip()
{
    RichTextBox a;
    fillRich(a);
    a.setSelStart(7);
    a.setSelLength(15);  // "bold italic red"
    const QByteArray fragment = a.SelRTF();
    QVERIFY(fragment.startsWith("{\\rtf"));
    // Nothing selected, no rich text (the editor's copy then beeps).
    RichTextBox empty;
    fillRich(empty);
    empty.setSelStart(3);
    QVERIFY(empty.SelRTF().isEmpty());

    RichTextBox b;
    b.setFont(QFont(QStringLiteral("Liberation Serif"), 12));
    b.setText(QStringLiteral("<>"));
    b.setSelStart(1);
    b.setSelRTF(fragment);
    // The 15-character fragment goes in at 1, so the caret ends at 1 + 15 = 16.
    QCOMPARE(b.Text(), QStringLiteral("<bold italic red>"));
    QCOMPARE(b.SelStart(), 16);  // after the inserted text
    // In b, "bold" is at 1 to 4, "italic" at 6 to 11 and "red" at 13 to 15.
    b.setSelStart(1);
    b.setSelLength(4);
    QCOMPARE(b.SelBold(), std::optional<bool>(true));
    b.setSelStart(6);
    b.setSelLength(6);
    QCOMPARE(b.SelItalic(), std::optional<bool>(true));
    QCOMPARE(b.SelBold(), std::optional<bool>(false));
    b.setSelStart(13);
    b.setSelLength(3);
    QCOMPARE(b.SelColor(), std::optional<QColor>(QColor(255, 0, 0)));
    QCOMPARE(b.SelUnderline(), std::optional<bool>(true));
}

void RichTextBoxFilesTest::selRtfTakesPlainText()
{
    // A text that is not RTF goes in as it is, NUL included.
    RichTextBox box;
    box.setText(QStringLiteral("ab"));
    box.setSelStart(1);
    box.setSelRTF(QString::fromLatin1("x\0y", 3));
    QCOMPARE(box.Text(), QString::fromLatin1("ax\0yb", 5));
    box.setBinary(true);
    box.setSelStart(0);
    box.setSelLength(1);
    // After the switch to binary, the selected 'a' is replaced by three bytes: 5 - 1 + 3 = 7
    // characters, with CR LF kept as two.
    box.setSelRTF(QByteArray("\r\n\0", 3));
    QCOMPARE(box.Text(), QString::fromLatin1("\r\n\0x\0yb", 7));
}

void RichTextBoxFilesTest::binaryContentTakesOnlyCharacters()
{
    RichTextBox rich;
    fillRich(rich);
    RichTextBox bin;
    bin.setBinary(true);
    bin.setText(QStringLiteral("[]"));
    bin.setSelStart(1);
    // Inserting rich text into binary content inserts only its characters, between the brackets.
    bin.setSelRTF(rich.TextRTF());
    QCOMPARE(bin.Text(), QStringLiteral("[Title\r\nbold italic red\r\nright\r\nend]"));
    // Its own rich text holds its characters.
    RichTextBox back;
    back.setTextRTF(bin.TextRTF());
    QCOMPARE(back.Text(), bin.Text());
}

void RichTextBoxFilesTest::saveThenLoadKeepsTextAndFormatting()
{
    RichTextBox a;
    fillRich(a);
    const QString path = m_dir.filePath(QStringLiteral("doc.rtf"));
    a.SaveFile(path);
    const QByteArray saved = readFile(path);
    QVERIFY(saved.startsWith("{\\rtf1"));
    // SaveFile with no kind writes exactly what TextRTF returns.
    QCOMPARE(saved, a.TextRTF());

    RichTextBox b;
    b.setBinary(true);
    // Loading as rtfRTF turns a binary box rich.
    b.LoadFile(path, RichTextBox::rtfRTF);
    QVERIFY(!b.isBinary());
    QCOMPARE(b.Text(), a.Text());
    QCOMPARE(describe(b), describe(a));
}

void RichTextBoxFilesTest::saveThenLoadBinary()
{
    QByteArray bytes;
    for (int i = 255; i >= 0; --i)
        bytes.append(char(i)).append("\r\n\r", i % 3 + 1);
    const QString in = m_dir.filePath(QStringLiteral("bin1.tmp"));
    QVERIFY(writeFile(in, bytes));
    RichTextBox box;
    box.LoadFile(in, RichTextBox::rtfText);
    const QString out = m_dir.filePath(QStringLiteral("out.bin"));
    box.SaveFile(out, RichTextBox::rtfText);
    // Loading and saving as rtfText gives back identical bytes.
    QCOMPARE(readFile(out), bytes);
}

void RichTextBoxFilesTest::loadErrors()
{
    RichTextBox box;
    box.setText(QStringLiteral("kept"));
    QSignalSpy changes(&box, &RichTextBox::Change);
    const QString missing = m_dir.filePath(QStringLiteral("missing.rtf"));
    expectError([&] { box.LoadFile(missing, RichTextBox::rtfRTF); }, platform::err::FileNotFound);
    expectError([&] { box.LoadFile(missing, RichTextBox::rtfText); }, platform::err::FileNotFound);
    expectError([&] { box.LoadFile(m_dir.filePath(QStringLiteral("nodir/x.rtf"))); },
                platform::err::PathNotFound);
    // Loading a directory raises PathFileAccess, and so does loading a file without RTF as rtfRTF.
    expectError([&] { box.LoadFile(m_dir.path()); }, platform::err::PathFileAccess);

    const QString plain = m_dir.filePath(QStringLiteral("plain.rtf"));
    QVERIFY(writeFile(plain, "just text\r\n"));
    expectError([&] { box.LoadFile(plain, RichTextBox::rtfRTF); }, platform::err::PathFileAccess);
    // Kind 2 is refused with InvalidPropertyValue before the file's content matters.
    expectError([&] { box.LoadFile(plain, 2); }, platform::err::InvalidPropertyValue);
    // A failed load changes nothing.
    QCOMPARE(box.Text(), QStringLiteral("kept"));
    QVERIFY(!box.isBinary());
    QCOMPARE(changes.count(), 0);

    // Root reads files regardless of permissions, so the check runs only for other users. Setting
    // the owner to write-only makes the file unreadable.
    if (::geteuid() != 0) {
        const QString locked = m_dir.filePath(QStringLiteral("locked.rtf"));
        QVERIFY(writeFile(locked, "{\\rtf1 x}"));
        QFile::setPermissions(locked, QFileDevice::WriteOwner);
        expectError([&] { box.LoadFile(locked); }, platform::err::PermissionDenied);
    }
}

void RichTextBoxFilesTest::saveErrors()
{
    RichTextBox box;
    box.setText(QStringLiteral("x"));
    expectError([&] { box.SaveFile(m_dir.filePath(QStringLiteral("nodir/x.rtf"))); },
                platform::err::PathNotFound);
    expectError([&] { box.SaveFile(m_dir.path()); }, platform::err::PathFileAccess);
    // An empty file name raises BadFileName.
    expectError([&] { box.SaveFile(QString()); }, platform::err::BadFileName);
}

void RichTextBoxFilesTest::lineFromChar()
{
    RichTextBox box;
    box.resize(400, 300);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // Offsets: "zero" 0 to 3, a break at 4, "one" 6 to 8, a break at 9, an empty paragraph whose
    // break is at 11, and "three" 13 to 17. An offset past the end reports the last line, 3.
    box.setText(QStringLiteral("zero\r\none\r\n\r\nthree"));
    QCOMPARE(box.GetLineFromChar(0), 0);
    QCOMPARE(box.GetLineFromChar(4), 0);
    QCOMPARE(box.GetLineFromChar(6), 1);
    QCOMPARE(box.GetLineFromChar(11), 2);
    QCOMPARE(box.GetLineFromChar(13), 3);
    QCOMPARE(box.GetLineFromChar(100), 3);
    // A paragraph wrapped over several lines counts each line.
    box.setSelStart(0);
    box.setSelText(QString(200, u'w').replace(9, 1, u' ') + QStringLiteral("\r\n"));
    QVERIFY(box.GetLineFromChar(box.Text().indexOf(QStringLiteral("zero"))) > 1);
}

void RichTextBoxFilesTest::selPrintWritesPdf_data()
{
    QTest::addColumn<bool>("binary");
    QTest::addColumn<int>("selLength");
    QTest::newRow("rich, all") << false << 0;
    QTest::newRow("rich, selection") << false << 5;
    QTest::newRow("binary, all") << true << 0;
}

void RichTextBoxFilesTest::selPrintWritesPdf()
{
    QFETCH(bool, binary);
    QFETCH(int, selLength);
    RichTextBox box;
    if (binary) {
        box.setBinary(true);
        box.setText(platform::codec::decodeBinary(QByteArray("A\0B\r\nC\rD\n", 9)));
    } else {
        fillRich(box);
    }
    box.setSelStart(0);
    // A length of 0 is the "all" rows; 5 selects the first five characters.
    box.setSelLength(selLength);
    // Each row writes its own PDF, named after its data tag.
    const QString pdf = m_dir.filePath(QStringLiteral("%1.pdf").arg(QTest::currentDataTag()));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    box.SelPrint(&printer);
    const QByteArray bytes = readFile(pdf);
    QVERIFY(bytes.startsWith("%PDF"));
    // A real page is far larger than a bare PDF header, so more than 500 bytes shows content was
    // printed.
    QVERIFY(bytes.size() > 500);
    // Printing leaves the box as it was.
    QCOMPARE(box.SelLength(), selLength);
}

QTEST_MAIN(RichTextBoxFilesTest)
#include "richtextbox_files_test.moc"
