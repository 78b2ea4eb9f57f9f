// Case conversion, line operations, the clipboard commands, the undo store with its key recorder
// and the picture paste, on the main window's edit windows.
#include "textops_fixture.h"

#include "editor/editwindow.h"
#include "editor/margins.h"
#include "fileengine/newexit.h"
#include "fileengine/savecommands.h"
#include "platform/widgets/keycodes.h"
#include "textops/casecommands.h"
#include "textops/clipboardcommands.h"
#include "textops/linecommands.h"
#include "textops/core/lineops.h"
#include "textops/undocommands.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QtTest>

using namespace textopstest;
using namespace platform::keys;
using MsgAnswer = platform::MsgAnswer;
using MsgKind = platform::MsgKind;

namespace {

// A slot-0 window in `mode` holding `content`, the selection set, nothing changed yet.
struct Window : Run {
    explicit Window(int mode, const QString &content, int start = 0, int length = 0)
    {
        // The read mode is set before anything is typed so the text goes into that mode's window.
        form->SetReadMode(mode);
        State().ReadOnlyFlag[0] = false;
        if (mode == ModeBinary) {
            // Binary mode: editing allowed and both check boxes ticked, so the typed content is
            // accepted as it is.
            form->chkRO->setChecked(false);
            form->chkCanc->setChecked(true);
            form->chkInsert->setChecked(true);
        }
        type(0, content);
        // The setup typing must not count as a change, and its questions are cleared too.
        form->setFlagChanged(0, false);
        window().select(start, length);
        asker.clear();
    }
    // A new handle on slot 0 for each call, so it follows the mode's current window.
    EditWindow window() const { return EditWindow::ofSlot(0); }
    QWidget *widget() const { return window().widget(); }
    // A key as the window's key-down handler gets it, then the edit the key makes.
    void backspace()
    {
        int key = vbKeyBack;
        // The edit is recorded first, as the key-down handler would, and only then performed.
        RecordEdit(widget(), key, 0);
        EditWindow w = window();
        const qsizetype at = w.selStart();
        // A CR LF before the caret is removed as a single step: in "ab\r\ncd" with the caret at 4,
        // positions 2 and 3 go.
        const qsizetype n = at >= 2 && w.text().mid(at - 2, 2) == QStringLiteral("\r\n") ? 2 : 1;
        // At the start of the text nothing is deleted, but the key has still been passed to
        // RecordEdit.
        if (at == 0) return;
        w.select(at - n, n);
        w.setSelText(QString());
    }
    void del()
    {
        int key = vbKeyDelete;
        RecordEdit(widget(), key, 0);
        EditWindow w = window();
        const qsizetype at = w.selStart();
        // Like backspace, a CR LF after the caret is removed whole.
        const qsizetype n = w.text().mid(at, 2) == QStringLiteral("\r\n") ? 2 : 1;
        w.select(at, n);
        w.setSelText(QString());
    }
};

// Every question asked so far, for a failure's message.
QString asked(const Run &run)
{
    QString texts;
    // One "title|text" line per question, so failure messages show what was asked.
    for (const platform::Question &q : run.asker.questions()) texts += q.title + u'|' + q.text + u'\n';
    return texts;
}

void setClipboardText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

}  // namespace

class TextCommandsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void caseMenuItems_data();
    void caseMenuItems();
    void sentenceAndCapitalizeKeys();
    void caseRefusedInReadOnlyBinary();
    void binaryCaseSavesEveryByte();
    void rtfCaseKeepsRunsAndPictures();
    void lineEndsOnSelectionOnly();
    void prefixAsksAndDecorates();
    void lineCommandsOnlyBeepOutsideText();
    void splitKeepsLinesOfTheMeasuredWidth();
    void cutCopyPasteAndUndo();
    void pasteTooMuchIsRefusedWhole();
    void pasteNothingOrPictureInTextBeeps();
    void refusedCutAndPasteLeaveTheStore();
    void binaryPasteDropsOneFinalLineEnd();
    void binaryPasteOfAPictureOpensARecordOnly();
    void lineEndConversionStopsWithEscAndLeavesTheCaret();
    void fiftyOneRecordsThenTheFiftySecond();
    void crLfFragments();
    void undoAfterSaveDoesNothing();
    void indentAndUnindentSelection();
    void rtfUndoOfUnnamedFileBeeps();
    void rtfUndoPutsTheSnapshotBack_data();
    void rtfUndoPutsTheSnapshotBack();
    void rtfUndoAsksBeforeWritingOverAnotherProgramsChange();
    void picturePasteSavesPngBlip();
};

void TextCommandsTest::caseMenuItems_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("expected");
    // Row names start with the numeric mode, e.g. "1 upper".
    for (int mode : {int(ModeText), int(ModeRtf), int(ModeBinary)}) {
        const QByteArray m = QByteArray::number(mode);
        // The selection (2, 15) covers "Hello World 123"; the "x " before it and the " y" after it
        // never change, which shows the command acts on the selection only.
        QTest::newRow(m + " invert") << mode << 0 << QStringLiteral("x hELLO wORLD 123 y");
        QTest::newRow(m + " upper") << mode << 1 << QStringLiteral("x HELLO WORLD 123 y");
        QTest::newRow(m + " lower") << mode << 2 << QStringLiteral("x hello world 123 y");
        // Sentence case lowers everything and raises only the first letter: "Hello world 123".
        QTest::newRow(m + " sentence") << mode << 3 << QStringLiteral("x Hello world 123 y");
        QTest::newRow(m + " capitalize") << mode << 4 << QStringLiteral("x Hello World 123 y");
    }
}

void TextCommandsTest::caseMenuItems()
{
    QFETCH(int, mode);
    QFETCH(int, item);
    QFETCH(QString, expected);
    Window run(mode, QStringLiteral("x Hello World 123 y"), 2, 15);
    // Item indices 0 to 4 follow the order used in the data rows.
    QAction *items[] = {run.f().mnuInvCase, run.f().mnuUpCase, run.f().mnuLowCase, run.f().mnuSenCase,
                        run.f().mnuCapCase};
    // Updates the menu from the current selection before the item's enabled state is checked.
    run.f().CheckLenSelText();
    QVERIFY(items[item]->isEnabled());
    items[item]->trigger();
    QCOMPARE(run.text(0), expected);
    QVERIFY(run.f().FlagChanged(0));
}

void TextCommandsTest::sentenceAndCapitalizeKeys()
{
    Window run(ModeText, QStringLiteral("tHE cAT. a dog"), 0, 14);
    run.f().CheckLenSelText();
    int key = 'S';
    // Ctrl+Shift+S on key-up applies sentence case: only the selection's first letter is raised,
    // not the letter after the full stop.
    run.f().WinTxt_KeyUp(0, key, ShiftMask | CtrlMask);
    QCOMPARE(run.text(0), QStringLiteral("The cat. a dog"));
    // The previous command changed the selection, so it is selected again before Ctrl+Shift+C
    // capitalizes every word.
    run.window().select(0, 14);
    run.f().CheckLenSelText();
    key = 'C';
    run.f().WinTxt_KeyUp(0, key, ShiftMask | CtrlMask);
    QCOMPARE(run.text(0), QStringLiteral("The Cat. A Dog"));
}

void TextCommandsTest::caseRefusedInReadOnlyBinary()
{
    Window run(ModeBinary, QStringLiteral("abc"), 0, 3);
    run.f().chkRO->setChecked(true);
    const int beeps = platform::beepCount();
    // Read-only binary refuses the change with a beep.
    ChangeCase(1);
    QCOMPARE(run.text(0), QStringLiteral("abc"));
    QVERIFY(platform::beepCount() > beeps);
    // Nothing selected: nothing happens.
    run.f().chkRO->setChecked(false);
    // An empty selection: the command does nothing, with or without a beep.
    run.window().select(1, 0);
    ChangeCase(1);
    QCOMPARE(run.text(0), QStringLiteral("abc"));
}

namespace {

// The case partners of Windows-1252 as the ANSI code page has them: ASCII letters, Latin-1 letters
// but the multiplication and division signs, S, Z and OE with caron or ligature, Y with diaeresis.
// The florin, the micro sign and the sharp s have no partner in the code page.
uint8_t ansiUpper(uint8_t b)
{
    if ((b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF7)) return uint8_t(b - 0x20);
    switch (b) {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    default: return b;
    }
}

uint8_t ansiLower(uint8_t b)
{
    // Looks for the byte whose upper form is b: 'A' gives 'a'; a byte with no partner stays as it
    // is.
    for (int c = 0; c < 256; ++c)
        if (c != b && ansiUpper(uint8_t(c)) == b) return uint8_t(c);
    return b;
}

}  // namespace

void TextCommandsTest::binaryCaseSavesEveryByte()
{
    // Every byte after a blank, so Capitalize raises each one and none is first but the blank.
    QByteArray bytes;
    // 512 bytes: each value v sits at odd index 2v + 1, after a blank.
    for (int b = 0; b < 256; ++b) bytes += ' ' + QByteArray(1, char(b));
    // One fresh run per mode, with the expected bytes built independently.
    for (int mode = 0; mode <= 4; ++mode) {
        QByteArray expected = bytes;
        for (int i = 1; i < expected.size(); i += 2) {
            const auto b = uint8_t(bytes[i]);
            uint8_t out = b;
            switch (mode) {
            // Invert: bytes from 91 up are raised and bytes below are lowered, so 'a' gives 'A'
            // and 'A' gives 'a'; blanks stay.
            case 0: out = b >= 91 ? ansiUpper(b) : b == ' ' ? b : ansiLower(b); break;
            case 1: out = ansiUpper(b); break;
            case 2: out = ansiLower(b); break;
            // Sentence: only the first value after the leading blank (index 1) is raised, and all
            // others are lowered.
            case 3: out = i == 1 ? ansiUpper(ansiLower(b)) : ansiLower(b); break;
            // Capitalize: every value from 33 up starts a word after its blank, so it is lowered
            // and then raised.
            case 4: out = b >= 33 ? ansiUpper(ansiLower(b)) : ansiLower(b); break;
            }
            expected[i] = char(out);
        }
        Run run;
        // Opened in binary mode from the raw bytes; the window has to hold them unchanged before
        // the case change.
        const QString name = run.open(0, QStringLiteral("bytes.bin"), bytes, ModeBinary);
        run.f().chkRO->setChecked(false);
        EditWindow w = EditWindow::ofSlot(0);
        QCOMPARE(w.bytes(), bytes);
        w.select(0, w.textLength());
        ChangeCase(mode);
        // The result is checked on disk, so the save must write each byte as the window holds it.
        SaveCommand();
        const QByteArray saved = readAll(name);
        QCOMPARE(saved.size(), expected.size());
        for (int i = 0; i < saved.size(); ++i)
            QVERIFY2(saved[i] == expected[i], qPrintable(QStringLiteral("mode %1, byte %2: %3 instead of %4")
                                                            .arg(mode)
                                                            .arg(i / 2, 2, 16, QLatin1Char('0'))
                                                            .arg(uint8_t(saved[i]), 2, 16, QLatin1Char('0'))
                                                            .arg(uint8_t(expected[i]), 2, 16, QLatin1Char('0'))));
    }
}

void TextCommandsTest::rtfCaseKeepsRunsAndPictures()
{
    Window run(ModeRtf, QString());
    platform::RichTextBox *box = run.f().WinBin[0];
    // Five runs: plain, bold, italic, \fs40 (20 pt, as RTF counts half-points) and plain again.
    box->setTextRTF(QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 one {\\b two} "
                               "{\\i three}\\par\n{\\fs40 four} five\\par}"));
    box->setSelStart(4);
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::green);
    // A picture inserted after "one " to check that the case change keeps embedded objects.
    box->setSelRTF(PictureRtf(picture));
    const QString before = box->Text();
    QVERIFY(box->TextRTF().contains("\\pngblip"));
    run.window().select(0, before.size());
    ChangeCase(1);
    QCOMPARE(box->Text(), before.toUpper());
    // After the change the caret sits at the end of the converted text.
    QCOMPARE(box->SelStart(), before.size());
    QVERIFY2(box->TextRTF().contains("\\pngblip"), "the picture is gone");
    struct Run {
        const char *word;
        std::optional<bool> bold;
        std::optional<bool> italic;
        double size;
    } runs[] = {{"ONE", false, false, 0}, {"TWO", true, false, 0}, {"THREE", false, true, 0}, {"FOUR", false, false, 20},
                {"FIVE", false, false, 0}};
    // The size of "ONE" serves as the reference for every run without an explicit size.
    const std::optional<double> plainSize = [&] {
        run.window().select(box->Text().indexOf(QStringLiteral("ONE")), 3);
        return box->SelFontSize();
    }();
    for (const Run &r : runs) {
        // Each word is found again in the converted text and selected on its own to read its
        // formatting.
        run.window().select(box->Text().indexOf(QLatin1String(r.word)), qsizetype(qstrlen(r.word)));
        QCOMPARE(box->SelText(), QLatin1String(r.word));
        QCOMPARE(box->SelBold(), r.bold);
        QCOMPARE(box->SelItalic(), r.italic);
        QCOMPARE(box->SelFontSize(), r.size > 0 ? std::optional<double>(r.size) : plainSize);
    }
    QVERIFY(run.f().FlagChanged(0));
}

void TextCommandsTest::lineEndsOnSelectionOnly()
{
    // Only CR LFs inside the selection become LF; the one after "a" stays; the caret then goes to
    // the selection start with nothing selected.
    Window run(ModeText, QStringLiteral("a\r\nb\r\nc\r\nd"), 3, 6);  // "b\r\nc\r\n"
    LineEndCommand(0);
    QCOMPARE(run.text(0), QStringLiteral("a\r\nb\nc\nd"));
    QCOMPARE(run.window().selStart(), 3);
    QCOMPARE(run.window().selLength(), 0);
    // With an empty selection the command works on the whole text, here replacing each line end
    // with a blank.
    run.window().select(0, 0);
    LineEndCommand(2);
    QCOMPARE(run.text(0), QStringLiteral("a b c d"));
}

void TextCommandsTest::prefixAsksAndDecorates()
{
    Window run(ModeText, QStringLiteral("a\r\nbb\r\nccc"));
    // pushText answers the input prompt with the prefix.
    run.asker.pushText(QStringLiteral(">> "));
    DecorateLinesCommand(0);
    QCOMPARE(run.text(0), QStringLiteral(">> a\r\n>> bb\r\n>> ccc"));
    QCOMPARE(int(run.asker.questions().size()), 1);
    const platform::Question &q = run.asker.questions()[0];
    QCOMPARE(q.title, QStringLiteral("Prefix Line..."));
    QCOMPARE(q.text, QStringLiteral("STRING TO PREFIX EACH LINE:\r\n(in the current block or selected text)"));
    QVERIFY(run.f().FlagChanged(0));

    run.asker.clear();
    run.window().select(0, 0);
    run.asker.pushText(QStringLiteral("9"));
    DecorateLinesCommand(2);
    // Mode 2 numbers the lines from the number given: 9, 10, 11, each followed by "> ".
    QCOMPARE(run.text(0), QStringLiteral("9> >> a\r\n10> >> bb\r\n11> >> ccc"));

    // Cancel changes nothing.
    run.asker.clear();
    run.window().select(0, 0);
    // A cancelled prompt leaves the text exactly as it was.
    run.asker.pushText(QString(), MsgAnswer::Cancel);
    DecorateLinesCommand(1);
    QCOMPARE(run.text(0), QStringLiteral("9> >> a\r\n10> >> bb\r\n11> >> ccc"));
}

void TextCommandsTest::lineCommandsOnlyBeepOutsideText()
{
    for (int mode : {int(ModeBinary), int(ModeRtf)}) {
        Window run(mode, QStringLiteral("a\r\nb"));
        const int beeps = platform::beepCount();
        LineEndCommand(0);
        LineEndCommand(1);
        LineEndCommand(2);
        SplitLongLinesCommand();
        DecorateLinesCommand(0);
        // Each of the five commands beeps once outside text mode and asks nothing.
        QCOMPARE(platform::beepCount(), beeps + 5);
        QVERIFY(run.asker.questions().empty());
        // Still the four characters of "a\r\nb", untouched.
        QCOMPARE(run.text(0).size(), 4);
    }
}

void TextCommandsTest::splitKeepsLinesOfTheMeasuredWidth()
{
    Window run(ModeText, QStringLiteral("x"));
    run.f().show();
    // Window widths a pixel or two apart: the columns are seldom a whole number.
    for (int extra : {0, 1, 2, 3, 5, 7, 11}) {
        // Widths a pixel apart give fractional column counts; the split must keep a line of
        // exactly the measured width.
        run.f().resize(600 + extra, 400);
        QCoreApplication::processEvents();
        const int widest = GetWindowLineWidth() - 1;
        QVERIFY(widest > 10);
        const QString kept(widest, u'k');
        // Assuming a width of 70: a 70-character line stays, 71 b's become 70 b's, "-\r\n",
        // "b\r\n".
        run.type(0, kept + QStringLiteral("\r\n") + QString(widest + 1, u'b'));
        run.window().select(0, 0);
        SplitLongLinesCommand();
        QCOMPARE(run.text(0), kept + QStringLiteral("\r\n") + QString(widest, u'b') + QStringLiteral("-\r\nb\r\n"));
    }
    // Measured on the window in its normal state.
    run.f().showMaximized();
    QTRY_VERIFY(run.f().isMaximized());
    run.window().select(0, 0);
    // The split measures on the normal window, so it leaves the maximized state.
    SplitLongLinesCommand();
    QVERIFY(!run.f().isMaximized());
}

void TextCommandsTest::cutCopyPasteAndUndo()
{
    Window run(ModeText, QStringLiteral("one two three"), 4, 3);
    // Cutting "two" at 4 leaves two blanks and opens the first record, index 0.
    CutSelection();
    QCOMPARE(run.text(0), QStringLiteral("one  three"));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("two"));
    QCOMPARE(State().UndoIndex, int16_t(0));
    QVERIFY(run.f().mnuUndo->isEnabled());

    run.window().select(0, 0);
    // Paste at the start adds the second record, index 1.
    PasteClipboard();
    QCOMPARE(run.text(0), QStringLiteral("twoone  three"));
    QCOMPARE(State().UndoIndex, int16_t(1));

    mnuUndo_Click();
    QCOMPARE(run.text(0), QStringLiteral("one  three"));
    mnuUndo_Click();
    // Two undos bring back the original text and the original selection of "two".
    QCOMPARE(run.text(0), QStringLiteral("one two three"));
    QCOMPARE(run.window().selStart(), 4);
    QCOMPARE(run.window().selLength(), 3);
    // -1 marks an empty store; another undo changes nothing.
    QCOMPARE(State().UndoIndex, int16_t(-1));
    // Once more: nothing left, nothing happens.
    mnuUndo_Click();
    QCOMPARE(run.text(0), QStringLiteral("one two three"));

    run.f().mnuAllsel->setEnabled(true);
    // Select All disables its own menu item once everything is selected.
    SelectAllText();
    QCOMPARE(run.window().selLength(), run.window().textLength());
    QVERIFY(!run.f().mnuAllsel->isEnabled());
    CopySelection();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("one two three"));
}

void TextCommandsTest::pasteTooMuchIsRefusedWhole()
{
    Window run(ModeText, QStringLiteral("abc"), 3, 0);
    // TextWindowCapacity characters plus the three already there exceed the window, so nothing at
    // all is inserted and no record is opened.
    setClipboardText(QString(TextWindowCapacity, u'x'));
    PasteClipboard();
    QCOMPARE(run.text(0), QStringLiteral("abc"));
    QCOMPARE(State().UndoIndex, int16_t(-1));
    QCOMPARE(int(run.asker.questions().size()), 1);
    const platform::Question &q = run.asker.questions()[0];
    QCOMPARE(q.text, QStringLiteral("The Window in Text Mode can take\r\n\r\njust up to 64K characters only."));
    QCOMPARE(q.msgKind(), MsgKind::Information);
    QCOMPARE(q.title, QStringLiteral("Paste"));
}

void TextCommandsTest::pasteNothingOrPictureInTextBeeps()
{
    Window run(ModeText, QStringLiteral("abc"), 1, 1);
    // An empty clipboard, and then a picture in text mode: each paste beeps once and records
    // nothing.
    QGuiApplication::clipboard()->clear();
    int beeps = platform::beepCount();
    PasteClipboard();
    QCOMPARE(platform::beepCount(), beeps + 1);
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(picture);
    beeps = platform::beepCount();
    PasteClipboard();
    QCOMPARE(platform::beepCount(), beeps + 1);
    QCOMPARE(run.text(0), QStringLiteral("abc"));
    QCOMPARE(State().UndoIndex, int16_t(-1));
}

void TextCommandsTest::refusedCutAndPasteLeaveTheStore()
{
    Window run(ModeBinary, QStringLiteral("abcdef"), 1, 2);
    // With both boxes cleared, Cut is refused and Paste works as overwrite, which refuses "xyz"
    // over a two-character selection.
    run.f().chkCanc->setChecked(false);
    run.f().chkInsert->setChecked(false);
    setClipboardText(QStringLiteral("xyz"));  // not the selection's length: overwrite refuses
    CutSelection();
    PasteClipboard();
    QCOMPARE(run.text(0), QStringLiteral("abcdef"));
    QCOMPARE(State().UndoIndex, int16_t(-1));
    QVERIFY(!run.f().mnuUndo->isEnabled());
    // An empty selection: Cut beeps and records nothing.
    run.window().select(1, 0);
    const int beeps = platform::beepCount();
    CutSelection();
    QCOMPARE(platform::beepCount(), beeps + 1);
    QCOMPARE(State().UndoIndex, int16_t(-1));
}

void TextCommandsTest::binaryPasteDropsOneFinalLineEnd()
{
    struct Case {
        QString clip;
        QString result;
    } cases[] = {
        {QStringLiteral("xy\r\n"), QStringLiteral("axyb")},
        {QStringLiteral("xy\r\n\r\n"), QStringLiteral("axy\r\nb")},
        {QStringLiteral("xy"), QStringLiteral("axyb")},
    };
    for (const Case &c : cases) {
        Window run(ModeBinary, QStringLiteral("ab"), 1, 0);
        setClipboardText(c.clip);
        PasteClipboard();
        QCOMPARE(run.text(0), c.result);
    }
}

void TextCommandsTest::binaryPasteOfAPictureOpensARecordOnly()
{
    Window run(ModeBinary, QStringLiteral("abcdef"), 1, 2);
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(picture);
    const int beeps = platform::beepCount();
    // A picture in binary mode neither beeps nor changes text or selection, yet it opens record 0.
    PasteClipboard();
    QCOMPARE(platform::beepCount(), beeps);
    QCOMPARE(State().UndoIndex, int16_t(0));
    QCOMPARE(run.text(0), QStringLiteral("abcdef"));
    QCOMPARE(run.window().selStart(), 1);
    QCOMPARE(run.window().selLength(), 2);
}

void TextCommandsTest::lineEndConversionStopsWithEscAndLeavesTheCaret()
{
    const QString text = QStringLiteral("a\r\nb\r\nc\r\nd");
    {
        Window run(ModeText, text);
        LineEndCommand(int(textops::LineEndConversion::UnixLike));
        QCOMPARE(run.text(0), QStringLiteral("a\nb\nc\nd"));
        // After converting the whole text the caret sits after the last converted line end, at 6
        // in "a\nb\nc\nd".
        QCOMPARE(run.window().selStart(), 6);  // after the last line end converted
        QCOMPARE(run.window().selLength(), 0);
        QVERIFY(run.f().FlagChanged(0));
    }
    {
        // Esc waiting when the conversion starts: it stops after the first line end.
        Window run(ModeText, text);
        // The Esc is already waiting in the window's event queue when the conversion starts.
        QCoreApplication::postEvent(run.widget(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        LineEndCommand(int(textops::LineEndConversion::DeleteLineFeeds));
        QCOMPARE(run.text(0), QStringLiteral("a b\r\nc\r\nd"));
        // The caret ends after the one line end that was converted.
        QCOMPARE(run.window().selStart(), 2);
    }
    {
        // A stale Esc from before the command does not cut it short.
        Window run(ModeText, text);
        // StopRequested set beforehand must not stop the conversion.
        State().StopRequested = true;
        LineEndCommand(int(textops::LineEndConversion::UnixLike));
        QCOMPARE(run.text(0), QStringLiteral("a\nb\nc\nd"));
    }
}

void TextCommandsTest::fiftyOneRecordsThenTheFiftySecond()
{
    // 69 characters with the caret at the end, so each backspace deletes one character and records
    // it.
    Window run(ModeText, QString(60, u'a') + QStringLiteral("bcdefghij"), 69, 0);
    for (int i = 0; i < 51; ++i) run.backspace();
    // 51 records occupy indices 0 to 50, and 51 undos bring the full text back.
    QCOMPARE(State().UndoIndex, int16_t(50));
    const QString after51 = run.text(0);
    for (int i = 0; i < 51; ++i) mnuUndo_Click();
    QCOMPARE(run.text(0), QString(60, u'a') + QStringLiteral("bcdefghij"));

    for (int i = 0; i < 52; ++i) run.backspace();
    // The 52nd record goes back to index 0 and the earlier records are gone.
    QCOMPARE(State().UndoIndex, int16_t(0));
    const QString after52 = run.text(0);
    mnuUndo_Click();
    // One undo restores the 52nd deletion; the next undo finds nothing to restore.
    QCOMPARE(run.text(0).size(), after52.size() + 1);
    mnuUndo_Click();
    QCOMPARE(run.text(0).size(), after52.size() + 1);  // the store held only the 52nd
    Q_UNUSED(after51);
}

void TextCommandsTest::crLfFragments()
{
    Window run(ModeText, QStringLiteral("ab\r\ncd"), 4, 0);
    // The caret after the CR LF: Backspace removes the pair, and undo restores both with the caret
    // after them.
    run.backspace();
    QCOMPARE(run.text(0), QStringLiteral("abcd"));
    mnuUndo_Click();
    QCOMPARE(run.text(0), QStringLiteral("ab\r\ncd"));
    QCOMPARE(run.window().selStart(), 4);  // the caret after both

    run.window().select(2, 0);
    // Delete before the pair removes both, and undo restores them.
    run.del();
    QCOMPARE(run.text(0), QStringLiteral("abcd"));
    mnuUndo_Click();
    QCOMPARE(run.text(0), QStringLiteral("ab\r\ncd"));

    // At the very start and the very end nothing is recorded.
    State().UndoIndex = -1;
    run.window().select(0, 0);
    int key = vbKeyBack;
    // Backspace at position 0 and Delete at position 6, the end of "ab\r\ncd", have nothing to
    // remove and record nothing.
    RecordEdit(run.widget(), key, 0);
    run.window().select(6, 0);
    key = vbKeyDelete;
    RecordEdit(run.widget(), key, 0);
    QCOMPARE(State().UndoIndex, int16_t(-1));
}

void TextCommandsTest::undoAfterSaveDoesNothing()
{
    Run run;
    const QString name = run.open(0, QStringLiteral("s.txt"), "one\r\n");
    EditWindow w = EditWindow::ofSlot(0);
    w.select(0, 3);
    CutSelection();
    QCOMPARE(State().UndoIndex, int16_t(0));
    run.f().setFlagChanged(0, true);
    // The save writes "\r\n" and empties the store, so a later undo cannot bring back text that is
    // no longer on disk.
    SaveCommand();
    QCOMPARE(readAll(name), QByteArray("\r\n"));
    QCOMPARE(State().UndoIndex, int16_t(-1));
    UndoEdit(w.widget());
    QCOMPARE(run.text(0), QStringLiteral("\r\n"));
}

void TextCommandsTest::indentAndUnindentSelection()
{
    for (int mode : {int(ModeText), int(ModeBinary)}) {
        // The selection covers the first two lines only; "c" stays outside it.
        Window run(mode, QStringLiteral("a\r\n\tb\r\nc"), 0, 7);  // "a\r\n\tb\r\n"
        State().TabSpaces = 4;
        int key = vbKeyTab;
        if (mode == ModeText)
            run.f().WinTxt_KeyDown(0, key, 0);
        else
            run.f().WinBin_KeyDown(0, key, 0);
        // Tab indents each selected line by TabSpaces blanks and turns the existing tab into four:
        // 7 + 11 = 18 characters selected afterwards.
        QCOMPARE(run.text(0), QStringLiteral("    a\r\n        b\r\nc"));
        QCOMPARE(run.window().selStart(), 0);
        QCOMPARE(run.window().selLength(), 18);
        key = vbKeyTab;
        if (mode == ModeText)
            run.f().WinTxt_KeyDown(0, key, ShiftMask);
        else
            run.f().WinBin_KeyDown(0, key, ShiftMask);
        // Shift+Tab removes four blanks per line: "a\r\n" plus "    b\r\n" is 10 characters.
        QCOMPARE(run.text(0), QStringLiteral("a\r\n    b\r\nc"));
        QCOMPARE(run.window().selLength(), 10);
    }
}

void TextCommandsTest::rtfUndoOfUnnamedFileBeeps()
{
    Window run(ModeRtf, QStringLiteral("rich"), 0, 4);
    CutSelection();
    QCOMPARE(run.text(0), QString());
    const int beeps = platform::beepCount();
    // RTF undo of an unnamed file beeps, empties the store and disables Undo; the text stays
    // empty.
    mnuUndo_Click();
    QCOMPARE(platform::beepCount(), beeps + 1);
    QCOMPARE(State().UndoIndex, int16_t(-1));
    QVERIFY(!run.f().mnuUndo->isEnabled());
    QCOMPARE(run.text(0), QString());
}

// A named RTF file typed in: Ctrl+Z in the window and Edit > Undo each bring the window and the
// file back to the snapshot taken at the first recorded change, and a second round works too.
void TextCommandsTest::rtfUndoPutsTheSnapshotBack_data()
{
    QTest::addColumn<bool>("fromMenu");
    QTest::addColumn<int>("firstKey");  // what begins the change: a letter, Backspace, or a letter over a selection
    for (const bool menu : {false, true}) {
        const QByteArray route = menu ? "Edit > Undo after " : "Ctrl+Z after ";
        QTest::newRow(route + "typing") << menu << int(Qt::Key_H);
        QTest::newRow(route + "Backspace") << menu << int(Qt::Key_Backspace);
        // A negative key means typing X over a three-character selection starting at 4, i.e. over
        // "two".
        QTest::newRow(route + "typing over a selection") << menu << -int(Qt::Key_X);
    }
}

void TextCommandsTest::rtfUndoPutsTheSnapshotBack()
{
    QFETCH(bool, fromMenu);
    QFETCH(int, firstKey);
    Run run;
    const QString name = run.open(0, QStringLiteral("note.rtf"),
                                  "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 one {\\b two} three\\par}", ModeRtf);
    QCOMPARE(State().FileMode[0], int(ModeRtf));
    platform::RichTextBox &win = *run.f().WinBin[0];
    win.setFocus();
    // Twice: the second round begins after a saved edit.
    for (int round = 0; round < 2; ++round) {
        const QString before = win.Text();
        // Snapshot taken before the first recorded change of each round; undo must write exactly
        // these bytes to the file.
        const QByteArray snapshot = win.TextRTF();
        // Position 3 for typing and Backspace, position 4 for the selection case.
        win.setSelStart(firstKey < 0 ? 4 : 3);
        if (firstKey < 0) win.setSelLength(3);
        // H with Shift types a capital; the other keys are sent without modifiers.
        QTest::keyClick(&win, Qt::Key(std::abs(firstKey)), firstKey == Qt::Key_H ? Qt::ShiftModifier : Qt::NoModifier);
        QTest::keyClicks(&win, QStringLiteral("abc"));
        QVERIFY(win.Text() != before);
        QVERIFY(run.f().FlagChanged(0));
        QVERIFY(run.f().mnuUndo->isEnabled());
        if (fromMenu)
            run.f().mnuUndo->trigger();
        else
            QTest::keyClick(&win, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(win.Text(), before);
        // Undo writes the snapshot to the file, so afterwards the file matches the window and
        // nothing counts as changed.
        QCOMPARE(readAll(name), snapshot);
        QVERIFY(!run.f().FlagChanged(0));
        QVERIFY(!run.f().mnuUndo->isEnabled());
        QCOMPARE(State().UndoIndex, int16_t(-1));
        QVERIFY2(run.asker.questions().empty(), qPrintable(asked(run)));
        // Nothing is left beside the file: the work file became the file.
        QCOMPARE(QDir(run.root).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{QStringLiteral("note.rtf")});
        // A recorded edit that is saved, then the next round: a new sequence with its own snapshot.
        win.setSelStart(0);
        // A saved edit ends the sequence; the next round has to take a new snapshot from the saved
        // file.
        QTest::keyClick(&win, Qt::Key_Delete);
        SaveCommand();
        QVERIFY(!run.f().FlagChanged(0));
        run.asker.clear();
    }
}

// The file written by another program after it was read is not replaced by the snapshot without
// the question a save asks; No leaves it as the other program wrote it.
void TextCommandsTest::rtfUndoAsksBeforeWritingOverAnotherProgramsChange()
{
    Run run;
    const QString name = run.open(0, QStringLiteral("note.rtf"), "{\\rtf1\\ansi one two\\par}", ModeRtf);
    platform::RichTextBox &win = *run.f().WinBin[0];
    win.setFocus();
    win.setSelStart(3);
    // The Backspace starts a recorded sequence with its snapshot of the file as read.
    QTest::keyClick(&win, Qt::Key_Backspace);
    const QByteArray other = "{\\rtf1\\ansi written by another program\\par}";
    {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(other);
    }
    const QString typed = win.Text();
    run.asker.pushButton(MsgAnswer::No);
    QTest::keyClick(&win, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY2(run.asker.questions().size() == 1, qPrintable(asked(run)));
    QVERIFY2(asked(run).contains(QStringLiteral("This File has been changed by another program since it was read.")),
             qPrintable(asked(run)));
    // With No the file keeps the other program's bytes and the window keeps the typed text.
    QCOMPARE(readAll(name), other);
    QCOMPARE(win.Text(), typed);
    // Even after No, the store is given up.
    QVERIFY(!run.f().mnuUndo->isEnabled());
}

void TextCommandsTest::picturePasteSavesPngBlip()
{
    Run run;
    // Slot 0 is set up step by step here instead of through open(): RTF mode, the file read in,
    // its name and a whole-file block.
    const QString name = run.makeFile(QStringLiteral("pic.rtf"), "{\\rtf1\\ansi before\\par}");
    State().CurFile = 0;
    run.f().SetReadMode(ModeRtf);
    QVERIFY(OpenRtfFile(name, 0));
    State().FileName[0] = name;
    State().BlockState[0] = BlockMode::Whole;
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QGuiApplication::clipboard()->setImage(picture);
    EditWindow w = EditWindow::ofSlot(0);
    w.select(w.textLength(), 0);
    PasteClipboard();
    // The paste must leave no "~koertf.dat" behind in the temp folder.
    QVERIFY(!QFileInfo::exists(GetTempFolder() + QStringLiteral("~koertf.dat")));
    // Marks the slot changed before writing it with SaveRtfFile.
    run.f().setFlagChanged(0, true);
    QVERIFY(SaveRtfFile(name));
    const QByteArray saved = readAll(name);
    // The failure message shows the first 400 bytes of the saved RTF.
    QVERIFY2(saved.contains("\\pngblip"), saved.left(400).constData());
    // Opened again, the picture is there.
    run.f().WinBin[0]->setText(QString());
    QVERIFY(OpenRtfFile(name, 0));
    QVERIFY(run.f().WinBin[0]->TextRTF().contains("\\pngblip"));
}

QTEST_MAIN(TextCommandsTest)
#include "textcommands_test.moc"
