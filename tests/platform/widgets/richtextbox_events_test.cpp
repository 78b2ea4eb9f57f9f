/*
 * Drives RichTextBox with simulated keys, mouse clicks, clipboard transfers, drags and focus
 * changes, and checks the events it raises and what they do to the content. The Recorder helper
 * connects to KeyDown, KeyPress, KeyUp and Change and logs them as one string, so a test can
 * compare a whole sequence at once. Its optional handlers write back through the event's int
 * reference, which lets a test drop a key by setting 0 or swap its character. Tests that send
 * input to a shown window or grab its pixels first wait for it to be exposed or active. The last
 * test saves pictures to the temporary directory for a person to inspect.
 */
#include "platform/core/codec.h"
#include "platform/core/runtimeerror.h"
#include "platform/widgets/richtextbox.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using platform::RichTextBox;

namespace {

// Records the events of a box as text ("D65/0 P97 U65/0"), optionally changing them.
struct Recorder {
    // One entry per event, in the order raised; take() joins them with spaces and empties the
    // list, so each check sees only the events since the last one.
    QStringList log;
    // Called after logging, with the key code by reference. Changing the code changes what the box
    // does with the key, and 0 stops it.
    std::function<void(int &)> onKeyDown;
    std::function<void(int &)> onKeyPress;

    explicit Recorder(RichTextBox &box)
    {
        // D is KeyDown with code and shift state, P is KeyPress with the character code, U is
        // KeyUp, and C is Change.
        QObject::connect(&box, &RichTextBox::KeyDown, [this](int &code, int shift) {
            log << QStringLiteral("D%1/%2").arg(code).arg(shift);
            if (onKeyDown)
                onKeyDown(code);
        });
        QObject::connect(&box, &RichTextBox::KeyPress, [this](int &ascii) {
            log << QStringLiteral("P%1").arg(ascii);
            if (onKeyPress)
                onKeyPress(ascii);
        });
        QObject::connect(&box, &RichTextBox::KeyUp, [this](int &code, int shift) {
            log << QStringLiteral("U%1/%2").arg(code).arg(shift);
        });
        QObject::connect(&box, &RichTextBox::Change, [this] { log << QStringLiteral("C"); });
    }
    QString take()
    {
        const QString s = log.join(u' ');
        log.clear();
        return s;
    }
};

// Builds the text from exactly n bytes, so literals with NULs keep their full length.
QString bytes(const char *s, int n)
{
    return platform::codec::decodeBinary(QByteArray(s, n));
}

}  // namespace

class RichTextBoxEventsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keysArriveWithClassicCodes();
    void keyPressCanDropOrChangeTheCharacter();
    void keyDownZeroStopsTheKeyButNotItsCharacter();
    void ctrlKeysNeverFormatOrEdit_data();
    void ctrlKeysNeverFormatOrEdit();
    void ctrlHomeAndEndMoveTheCaret();
    void binaryEditingKeysWorkOnBytes();
    void lockedAndMaxLength();
    void clipboardCarriesTheBytes();
    void fileDragsGoToTheWindow();
    void binaryDisplayRaisesNoChange();
    void mouseEvents();
    void blockCaretInvertsTheCharacterCell();
    void gotFocusAndLoadEvents();
    void pastedPictureReadsAsBlank();
    void renderBinaryAndRich();
};

void RichTextBoxEventsTest::keysArriveWithClassicCodes()
{
    RichTextBox box;
    Recorder rec(box);
    // The codes, as the logs show them: A is 65 down and 97 press for 'a', Shift is 16, Ctrl 17,
    // Alt 18, Left 37, PageDown 34, F3 114 and Escape 27. The shift field is 1 for Shift, 2 for
    // Ctrl and 4 for Alt.
    QTest::keyClick(&box, Qt::Key_A);
    QCOMPARE(rec.take(), QStringLiteral("D65/0 P97 C U65/0"));
    QTest::keyClick(&box, Qt::Key_B, Qt::ShiftModifier);
    // The modifier's own KeyUp comes last and reports shift 0.
    QCOMPARE(rec.take(), QStringLiteral("D16/1 D66/1 P98 C U66/1 U16/0"));
    QTest::keyClick(&box, Qt::Key_Left);
    // Navigation keys raise down and up only, with no KeyPress and no Change.
    QCOMPARE(rec.take(), QStringLiteral("D37/0 U37/0"));
    QTest::keyClick(&box, Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(rec.take(), QStringLiteral("D17/2 D34/2 U34/2 U17/0"));
    QTest::keyClick(&box, Qt::Key_F3);
    QCOMPARE(rec.take(), QStringLiteral("D114/0 U114/0"));
    QTest::keyClick(&box, Qt::Key_Escape);
    // Escape raises a KeyPress with 27 but inserts nothing, so there is no Change.
    QCOMPARE(rec.take(), QStringLiteral("D27/0 P27 U27/0"));
    QTest::keyClick(&box, Qt::Key_A, Qt::AltModifier);
    QCOMPARE(rec.take(), QStringLiteral("D18/4 D65/4 U65/4 U18/0"));
    // Only 'a' and 'b' went in. Left moved the caret from 2 to 1, and none of the later keys moved
    // it or inserted anything.
    QCOMPARE(box.Text(), QStringLiteral("ab"));
    QCOMPARE(box.SelStart(), 1);
}

void RichTextBoxEventsTest::keyPressCanDropOrChangeTheCharacter()
{
    for (const bool binary : {false, true}) {
        RichTextBox box;
        box.setBinary(binary);
        Recorder rec(box);
        // 'x' is dropped and 'y' becomes 'Z', so typing "axyb" leaves "aZb".
        rec.onKeyPress = [](int &a) {
            if (a == 'x')
                a = 0;
            else if (a == 'y')
                a = 'Z';
        };
        QTest::keyClicks(&box, QStringLiteral("axyb"));
        QCOMPARE(box.Text(), QStringLiteral("aZb"));
        // Dropping Backspace, Tab and Enter drops their action too.
        rec.onKeyPress = [](int &a) { a = 0; };
        QTest::keyClick(&box, Qt::Key_Backspace);
        QTest::keyClick(&box, Qt::Key_Tab);
        QTest::keyClick(&box, Qt::Key_Return);
        QCOMPARE(box.Text(), QStringLiteral("aZb"));
        rec.take();
        QTest::keyClick(&box, Qt::Key_Q);
        // The handler still zeroes every character, so q raises its KeyPress but no Change.
        QCOMPARE(rec.take(), QStringLiteral("D81/0 P113 U81/0"));
    }
}

void RichTextBoxEventsTest::keyDownZeroStopsTheKeyButNotItsCharacter()
{
    RichTextBox box;
    box.setText(QStringLiteral("abc"));
    Recorder rec(box);
    // Zeroing the code stops Delete and Right, so the text and the caret at 0 stay. The x key
    // still inserts 'x' at 0, because its character arrives through KeyPress.
    rec.onKeyDown = [](int &code) { code = 0; };
    QTest::keyClick(&box, Qt::Key_Delete);
    QTest::keyClick(&box, Qt::Key_Right);
    QCOMPARE(box.Text(), QStringLiteral("abc"));
    QCOMPARE(box.SelStart(), 0);
    QTest::keyClick(&box, Qt::Key_X);
    QCOMPARE(box.Text(), QStringLiteral("xabc"));
}

void RichTextBoxEventsTest::ctrlKeysNeverFormatOrEdit_data()
{
    QTest::addColumn<int>("key");
    for (const int key : {int(Qt::Key_B), int(Qt::Key_I), int(Qt::Key_U), int(Qt::Key_E),
                          int(Qt::Key_R), int(Qt::Key_L), int(Qt::Key_Z), int(Qt::Key_Y),
                          int(Qt::Key_V), int(Qt::Key_X), int(Qt::Key_A), int(Qt::Key_K),
                          int(Qt::Key_Backspace), int(Qt::Key_Return), int(Qt::Key_M), int(Qt::Key_H),
                          int(Qt::Key_Tab), int(Qt::Key_1), int(Qt::Key_5)})
        QTest::newRow(qPrintable(QKeySequence(key).toString())) << key;
}

void RichTextBoxEventsTest::ctrlKeysNeverFormatOrEdit()
{
    QFETCH(int, key);
    // The clipboard holds text, so a paste would alter the text and be caught.
    QApplication::clipboard()->setText(QStringLiteral("clip"));
    for (const auto mods : {Qt::KeyboardModifiers(Qt::ControlModifier),
                            Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier)}) {
        RichTextBox box;
        box.setText(QStringLiteral("one two\r\nthree"));
        box.setSelStart(4);
        box.setSelLength(3);
        // The RTF taken before the key catches any formatting change, the spy catches edits, and
        // the selection of "two" (4, 3) must survive, which rules out select-all and caret moves.
        const QByteArray rtf = box.TextRTF();
        QSignalSpy changes(&box, &RichTextBox::Change);
        QTest::keyClick(&box, Qt::Key(key), mods);
        QCOMPARE(box.TextRTF(), rtf);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(box.SelStart(), 4);
        QCOMPARE(box.SelLength(), 3);
    }
}

void RichTextBoxEventsTest::ctrlHomeAndEndMoveTheCaret()
{
    RichTextBox box;
    box.setText(QStringLiteral("one\r\ntwo\r\nthree"));
    box.setSelStart(6);
    // The text is 3 + 2 + 3 + 2 + 5 = 15 characters. Ctrl+End goes to 15, and Ctrl+Shift+Home then
    // selects back to 0, keeping all 15.
    QTest::keyClick(&box, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(box.SelStart(), 15);
    QTest::keyClick(&box, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(box.SelStart(), 0);
    QCOMPARE(box.SelLength(), 15);
}

void RichTextBoxEventsTest::binaryEditingKeysWorkOnBytes()
{
    RichTextBox box;
    box.setBinary(true);
    box.setText(bytes("a\r\nb\0c", 6));
    box.setSelStart(3);  // after the LF
    // Backspace removes only the LF and keeps the CR, because in binary content CR LF is two
    // separate bytes.
    QTest::keyClick(&box, Qt::Key_Backspace);
    QCOMPARE(box.Text(), bytes("a\rb\0c", 5));
    // Enter inserts CR LF at caret 2, which moves the caret to 4.
    QTest::keyClick(&box, Qt::Key_Return);
    QCOMPARE(box.Text(), bytes("a\r\r\nb\0c", 7));
    QCOMPARE(box.SelStart(), 4);
    // Offset 5 is the NUL, after a, CR, CR, LF and b. Delete removes it, and Tab then inserts a
    // tab byte in its place.
    box.setSelStart(5);
    QTest::keyClick(&box, Qt::Key_Delete);
    QCOMPARE(box.Text(), bytes("a\r\r\nbc", 6));
    QTest::keyClick(&box, Qt::Key_Tab);
    QCOMPARE(box.Text(), bytes("a\r\r\nb\tc", 7));

    // Rich content: Enter makes a paragraph, Backspace at a paragraph's start joins it.
    RichTextBox rich;
    rich.setText(QStringLiteral("ab"));
    rich.setSelStart(1);
    QTest::keyClick(&rich, Qt::Key_Return);
    QCOMPARE(rich.Text(), QStringLiteral("a\r\nb"));
    // In rich content the caret lands after both characters of the new break, and one Backspace
    // removes both.
    QCOMPARE(rich.SelStart(), 3);
    QTest::keyClick(&rich, Qt::Key_Backspace);
    QCOMPARE(rich.Text(), QStringLiteral("ab"));
}

void RichTextBoxEventsTest::lockedAndMaxLength()
{
    RichTextBox box;
    box.setText(QStringLiteral("abc"));
    box.setLocked(true);
    QTest::keyClicks(&box, QStringLiteral("xy"));
    QTest::keyClick(&box, Qt::Key_Delete);
    // A locked box ignores typing and Delete, but Right still moves the caret from 0 to 1.
    QTest::keyClick(&box, Qt::Key_Right);
    QCOMPARE(box.Text(), QStringLiteral("abc"));
    QCOMPARE(box.SelStart(), 1);
    box.setSelText(QStringLiteral("!"));  // code still can
    QCOMPARE(box.Text(), QStringLiteral("a!bc"));

    box.setLocked(false);
    box.setMaxLength(6);
    // setSelText left the caret at 2 in "a!bc". MaxLength 6 leaves room for two of "123", giving
    // "a!12bc".
    QTest::keyClicks(&box, QStringLiteral("123"));
    QCOMPARE(box.Text(), QStringLiteral("a!12bc"));
    QApplication::clipboard()->setText(QStringLiteral("zzz"));
    box.setSelStart(0);
    box.setSelLength(2);
    // Replacing 2 of the 6 characters leaves room for 2 more, so "zzz" is cut to "zz".
    box.paste();
    QCOMPARE(box.Text(), QStringLiteral("zz12bc"));
}

void RichTextBoxEventsTest::clipboardCarriesTheBytes()
{
    RichTextBox bin;
    bin.setBinary(true);
    bin.setText(bytes("x\0\r\ny\rz", 7));
    bin.setSelStart(1);
    bin.setSelLength(5);
    // Copying bytes 1 to 5 of binary content puts them on the clipboard as plain text only, with
    // no text/rtf format.
    bin.copy();
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    QCOMPARE(mime->text(), bytes("\0\r\ny\r", 5));
    QVERIFY(!mime->hasFormat(QStringLiteral("text/rtf")));
    bin.setSelStart(7);
    // Shift+Insert pastes at the end (offset 7), giving 7 + 5 = 12 bytes.
    QTest::keyClick(&bin, Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(bin.Text(), bytes("x\0\r\ny\rz\0\r\ny\r", 12));

    RichTextBox rich;
    rich.setText(QStringLiteral("bold plain"));
    rich.setSelStart(0);
    rich.setSelLength(4);
    rich.setSelBold(true);
    // The selection is widened to all 10 characters after "bold" is made bold, so Ctrl+Insert
    // copies both the RTF and the plain text.
    rich.setSelLength(10);
    QTest::keyClick(&rich, Qt::Key_Insert, Qt::ControlModifier);
    QVERIFY(QApplication::clipboard()->mimeData()->data(QStringLiteral("text/rtf")).startsWith("{\\rtf"));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("bold plain"));
    rich.setText(QString());
    // Pasting into the emptied box restores the bold, which shows the paste reads the RTF and not
    // just the text.
    rich.paste();
    QCOMPARE(rich.Text(), QStringLiteral("bold plain"));
    rich.setSelStart(0);
    rich.setSelLength(4);
    QCOMPARE(rich.SelBold(), std::optional<bool>(true));
}

void RichTextBoxEventsTest::fileDragsGoToTheWindow()
{
    RichTextBox box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const auto accepted = [&](QMimeData &mime) {
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        // The drag-enter event goes straight to the viewport. Plain text is accepted; data
        // carrying file URLs is refused. The paths need not exist.
        QCoreApplication::sendEvent(box.viewport(), &enter);
        return enter.isAccepted();
    };
    QMimeData text;
    text.setText(QStringLiteral("words"));
    QVERIFY(accepted(text));
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"))});
    files.setText(QStringLiteral("/tmp/a.txt"));
    QVERIFY(!accepted(files));
    box.setText(QStringLiteral("x"));
    auto *clip = new QMimeData;
    clip->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"))});
    clip->setText(QStringLiteral("/tmp/a.txt"));
    QApplication::clipboard()->setMimeData(clip);
    // Pasting a clipboard that carries file URLs leaves the text as it was.
    box.paste();
    QCOMPARE(box.Text(), QStringLiteral("x"));
}

void RichTextBoxEventsTest::binaryDisplayRaisesNoChange()
{
    RichTextBox box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QSignalSpy changes(&box, &RichTextBox::Change);
    box.setBinary(true);
    box.setText(bytes("a\0b\x01c", 5));
    QTest::keyClick(&box, Qt::Key_X);
    // Two Changes are expected: setText and the typed x. The event-loop turns let any deferred
    // display work run, and it must add none.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    QCOMPARE(changes.count(), 2);
}

void RichTextBoxEventsTest::mouseEvents()
{
    RichTextBox box;
    box.resize(300, 200);
    box.setText(QStringLiteral("some text"));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QStringList log;
    connect(&box, &RichTextBox::MouseDown, [&](int button, int shift, double x, double y) {
        // x and y are logged as the click point in viewport pixels. Button 1 is left, 2 is right,
        // and shift 1 means Shift.
        log << QStringLiteral("down %1 %2 %3 %4").arg(button).arg(shift).arg(x).arg(y);
    });
    connect(&box, &RichTextBox::MouseUp, [&](int button, int shift, double x, double y) {
        log << QStringLiteral("up %1 %2 %3 %4 sel%5").arg(button).arg(shift).arg(x).arg(y).arg(box.SelStart());
    });
    // A click at 200, 100 is past the end of the 9-character text, so the caret goes to 9; the
    // right click leaves it there.
    QTest::mouseClick(box.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 100));
    QTest::mouseClick(box.viewport(), Qt::RightButton, Qt::ShiftModifier, QPoint(20, 10));
    QCOMPARE(log, QStringList({QStringLiteral("down 1 0 200 100"), QStringLiteral("up 1 0 200 100 sel9"),
                               QStringLiteral("down 2 1 20 10"), QStringLiteral("up 2 1 20 10 sel9")}));
}

void RichTextBoxEventsTest::blockCaretInvertsTheCharacterCell()
{
    RichTextBox box;
    box.resize(300, 100);
    box.setBinary(true);
    box.setText(QStringLiteral("a   b"));
    box.show();
    box.activateWindow();
    box.setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    box.setSelStart(2);  // before a blank
    // A point 6 by 8 pixels into the caret rectangle lies in the blank's cell. With the block
    // caret its lightness becomes 255 minus the earlier value, and turning the caret off restores
    // the exact colour.
    const QPoint inside = box.cursorRect().topLeft() + QPoint(6, 8);
    const auto pixel = [&] { return box.viewport()->grab().toImage().pixelColor(inside); };
    const QColor before = pixel();
    box.setBlockCaret(true);
    QVERIFY(box.blockCaret());
    QCOMPARE(pixel().lightness(), 255 - before.lightness());
    box.setBlockCaret(false);
    QCOMPARE(pixel(), before);
}

void RichTextBoxEventsTest::gotFocusAndLoadEvents()
{
    QWidget window;
    auto *box = new RichTextBox(&window);
    auto *other = new RichTextBox(&window);
    other->move(0, 120);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Focus starts on the other box, so giving it to box is a real change and raises exactly one
    // GotFocus.
    other->setFocus();
    QSignalSpy focus(box, &RichTextBox::GotFocus);
    box->setFocus(Qt::MouseFocusReason);
    QCOMPARE(focus.count(), 1);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bin1.tmp"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("abc\r\ndef", 8);
    f.close();
    box->setText(QStringLiteral("old"));
    box->setSelStart(3);
    QSignalSpy changes(box, &RichTextBox::Change);
    QSignalSpy selChanges(box, &RichTextBox::SelChange);
    // Loading 8 bytes as rtfText raises one Change and one SelChange, since the caret moves from 3
    // to 0. The length is 8 because CR LF counts two.
    box->LoadFile(path, RichTextBox::rtfText);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(selChanges.count(), 1);
    QCOMPARE(box->SelStart(), 0);
    QCOMPARE(box->textLength(), 8);
}

void RichTextBoxEventsTest::pastedPictureReadsAsBlank()
{
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QApplication::clipboard()->setImage(picture);
    RichTextBox rich;
    rich.setText(QStringLiteral("ab"));
    rich.setSelStart(1);
    // A picture pasted at 1 reads as a single space between a and b, while the RTF keeps it as a
    // \pict group.
    rich.paste();
    QCOMPARE(rich.Text(), QStringLiteral("a b"));
    QVERIFY(rich.TextRTF().contains("\\pict"));
    // Binary content takes no pictures.
    RichTextBox bin;
    bin.setBinary(true);
    bin.setText(QStringLiteral("ab"));
    // In binary content, pasting a picture leaves the text unchanged.
    bin.paste();
    QCOMPARE(bin.Text(), QStringLiteral("ab"));
}

// Pictures for a person to look at: binary content shows every byte, rich content its formats.
void RichTextBoxEventsTest::renderBinaryAndRich()
{
    RichTextBox bin;
    bin.resize(760, 330);
    bin.setFont(QFont(QStringLiteral("Courier New"), 14));
    bin.setBinary(true);
    static const char sample[] =
        "CR LF:\r\nLF only:\nCR only:\rNUL:\0<\tTAB\x01\x1b\x7f\x81\x8d\xa0\xad|\r\n";
    // Subtracting one drops only the terminating NUL and keeps the embedded one.
    QByteArray bytes(sample, sizeof sample - 1);
    // After each value whose remainder by 48 is 47, a CR LF is added, so the first row holds the
    // 16 values 0x20 to 0x2F and later rows hold 48.
    for (int i = 0x20; i < 0x100; ++i) {
        bytes.append(char(i));
        if (i % 48 == 47)
            bytes.append("\r\n");
    }
    bin.setText(platform::codec::decodeBinary(bytes));
    bin.setSelStart(2);
    bin.setBlockCaret(true);
    bin.show();
    bin.activateWindow();
    bin.setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&bin));
    QVERIFY(bin.hasFocus());
    const QString binPath = QDir::temp().filePath(QStringLiteral("richtextbox_binary.png"));
    QVERIFY(bin.grab().save(binPath));

    RichTextBox rich;
    rich.resize(520, 200);
    rich.setFont(QFont(QStringLiteral("Tahoma"), 11));
    rich.setText(QStringLiteral("Plain, bold, italic, red\r\nCentred paragraph\r\nRight"));
    // Offsets 7, 13, 21, 26 and 45 are the starts of "bold", "italic", "red", "Centred" and
    // "Right".
    rich.setSelStart(7);
    rich.setSelLength(4);
    rich.setSelBold(true);
    rich.setSelStart(13);
    rich.setSelLength(6);
    rich.setSelItalic(true);
    rich.setSelStart(21);
    rich.setSelLength(3);
    rich.setSelColor(Qt::red);
    rich.setSelUnderline(true);
    rich.setSelStart(26);
    rich.setSelLength(7);
    rich.setSelAlignment(2);
    rich.setSelFontSize(16);
    rich.setSelStart(45);
    rich.setSelAlignment(1);
    rich.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rich));
    const QString richPath = QDir::temp().filePath(QStringLiteral("richtextbox_rich.png"));
    QVERIFY(rich.grab().save(richPath));
    // A real document: fonts, colours, alignment and a picture, loaded from its file of the
    // real-world corpus, which lies beside the project (a clone alone has none).
    const QString corpus = QStringLiteral(KORVAN_FIXTURES_DIR "/rtf/rtfjs/test/rtf-test-files/");
    // Without the corpus directory, the rest of the test is skipped; the two pictures above are
    // already saved.
    if (!QFileInfo(corpus).isDir())
        QSKIP(qPrintable(QStringLiteral("the real-world RTF corpus ") + corpus
                         + QStringLiteral(" is not here: the picture of a loaded document is skipped")));
    RichTextBox loaded;
    loaded.resize(640, 480);
    try {
        // The sample must give over 100 characters. The picture file's RTF is then taken and
        // inserted at the end of a freshly loaded sample with setSelRTF.
        loaded.LoadFile(corpus + QStringLiteral("sample/source.rtf"));
        QVERIFY(loaded.textLength() > 100);
        loaded.setSelStart(loaded.textLength());
        loaded.LoadFile(corpus + QStringLiteral("simplepng/source.rtf"));
        const QByteArray withPicture = loaded.TextRTF();
        loaded.LoadFile(corpus + QStringLiteral("sample/source.rtf"));
        loaded.setSelStart(loaded.textLength());
        loaded.setSelRTF(withPicture);
    } catch (const platform::RuntimeError &e) {
        // A load failure raises RuntimeError, reported as a test failure with its description.
        QFAIL(qPrintable(QStringLiteral("a file of the corpus could not be loaded: ") + e.description()));
    }
    loaded.show();
    QVERIFY(QTest::qWaitForWindowExposed(&loaded));
    const QString loadedPath = QDir::temp().filePath(QStringLiteral("richtextbox_loaded.png"));
    QVERIFY(loaded.grab().save(loadedPath));
    // All three paths are printed so the pictures can be found.
    qInfo("pictures: %s %s %s", qPrintable(binPath), qPrintable(richPath), qPrintable(loadedPath));
}

QTEST_MAIN(RichTextBoxEventsTest)
#include "richtextbox_events_test.moc"
