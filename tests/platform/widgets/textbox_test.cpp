/*
 * Exercises TextBox as a classic text control whose Text, SelStart, SelLength and SelText count
 * each CR and each LF as its own position, so a CR LF pair spans two positions. Tests describe a
 * whole state as one markup literal: setMarked applies it through parseMarked, and markup reads
 * the box back into the same form. Recorder hooks KeyDown, KeyPress, KeyUp and Change, logs them
 * in the order they fire, and lets a test rewrite the key code or character by reference before
 * the box acts on it. Other tests send real key, mouse, drag and focus events and compare the
 * text, the selection, signal counts and the beep count.
 */
#include "platform/widgets/textbox.h"

#include "platform/core/asker.h"
#include "platform/core/runtimeerror.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <functional>

using namespace platform;

namespace {

// "ab\r\n[cd]e": the text without the brackets and the selection they mark; "|" marks a caret.
struct Marked {
    QString text;
    // start is the text index where '[' or '|' stood; length stays 0 for a caret.
    int start = 0;
    int length = 0;
};

// Walks the markup once and copies every other character into text. '[' or '|' records the current
// text length as start, and ']' sets length to the distance from that point. Example: "a[b\r\nc]d"
// gives text "ab\r\ncd", start 1 and length 4. A later opener replaces an earlier one, and markup
// cannot hold a literal bracket or bar as text.
Marked parseMarked(const QString &markup)
{
    Marked m;
    int open = -1;
    for (QChar c : markup) {
        if (c == u'[' || c == u'|') {
            open = int(m.text.size());
            m.start = open;
        } else if (c == u']') {
            m.length = int(m.text.size()) - open;
        } else {
            m.text += c;
        }
    }
    return m;
}

// Inverse of parseMarked. A caret becomes a '|' at SelStart, and a selection becomes brackets
// around it. Example: text "abcd" with SelStart 1 and SelLength 2 reads "a[bc]d".
QString markup(const TextBox &box)
{
    QString t = box.Text();
    const int s = box.SelStart(), l = box.SelLength();
    if (l == 0)
        return t.insert(s, u'|');
    // The closing bracket is inserted first, because inserting '[' first would push the end index
    // one place to the right.
    return t.insert(s + l, u']').insert(s, u'[');
}

// setText comes first because it resets the caret to 0. SelStart is set before SelLength because
// setting SelStart collapses the selection to a caret (see clampingAndNegativeValues).
void setMarked(TextBox &box, const QString &text)
{
    const Marked m = parseMarked(text);
    box.setText(m.text);
    box.setSelStart(m.start);
    box.setSelLength(m.length);
}

// Records the events of a box in order: "D65/0" KeyDown, "P97" KeyPress, "C" Change, "U65/0" KeyUp.
struct Recorder {
    QStringList log;
    // These optional hooks run after the event is logged and receive the value by reference. A
    // test can therefore change or zero the code or character the box then uses, while the log
    // still shows the value as it was sent.
    std::function<void(int &, int)> onKeyDown;
    std::function<void(int &)> onKeyPress;

    explicit Recorder(TextBox &box)
    {
        // The shift field is a mask, as the keyEvents rows show: 1 for Shift, 2 for Ctrl, 3 for
        // both.
        QObject::connect(&box, &TextBox::KeyDown, [this](int &code, int shift) {
            log << QStringLiteral("D%1/%2").arg(code).arg(shift);
            if (onKeyDown)
                onKeyDown(code, shift);
        });
        QObject::connect(&box, &TextBox::KeyPress, [this](int &ascii) {
            log << QStringLiteral("P%1").arg(ascii);
            if (onKeyPress)
                onKeyPress(ascii);
        });
        QObject::connect(&box, &TextBox::KeyUp, [this](int &code, int shift) {
            log << QStringLiteral("U%1/%2").arg(code).arg(shift);
        });
        // Change carries no arguments, so each emission logs a single "C".
        QObject::connect(&box, &TextBox::Change, [this] { log << QStringLiteral("C"); });
    }
    // Joins the entries with spaces and clears the log, so the next take sees only later events.
    QString take()
    {
        const QString s = log.join(u' ');
        log.clear();
        return s;
    }
};

}  // namespace

// QTest runs each private slot as a test. A slot with a _data twin runs once for each row added
// there.
class TextBoxTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void textRoundTrip();
    void selectionCountsCrLfAsTwo_data();
    void selectionCountsCrLfAsTwo();
    void selTextReplacesAndRaisesChange();
    void setTextRaisesChangeOnlyWhenDifferent();
    void clampingAndNegativeValues();
    void selectionInsideCrLf();
    void keyEvents_data();
    void keyEvents();
    void modifierKeysRaiseTheirOwnEvents();
    void keyPressZeroDropsKey();
    void keyPressChangesCharacter();
    void keyDownZeroSuppressesDelete();
    void keyDownZeroKeepsKeyPress();
    void enterTypesTheTextsLineEnd_data();
    void enterTypesTheTextsLineEnd();
    void typingInsideCrLfText();
    void backspaceAndDeleteTakeWholeLineEnd();
    void lockedRefusesUserEdits();
    void maxLengthLimitsTyping();
    void clipboardKeepsExactText();
    void ctrlZUndoesTheLastEdits();
    void lineQueries();
    void mouseEvents();
    void paintsSpecialCharacters();
    void lookProperties();
    void randomSelectionEdits();
    void dropInsertsAtDropPosition();
    void focusEvents();
};

// The text must come back unchanged whatever it mixes: a lone LF, a lone CR, CR LF, a trailing
// bare CR, a NUL, an unpaired surrogate and other special code points. textLength must therefore
// equal the QString size, and setText leaves the caret at 0.
void TextBoxTest::textRoundTrip()
{
    TextBox box;
    const QString text = QStringLiteral("a\r\nb\nc\rd") + QChar(0) + QChar(0xDCE9) + QChar(0x2028)
        + QChar(0xFDD0) + QStringLiteral("\r\n\r");
    box.setText(text);
    QCOMPARE(box.Text(), text);
    QCOMPARE(box.textLength(), int(text.size()));
    QCOMPARE(box.SelStart(), 0);
}

// Each row gives the markup and the SelText it must produce. Positions are counted in the markup's
// own string, so every CR LF counts as two.
void TextBoxTest::selectionCountsCrLfAsTwo_data()
{
    QTest::addColumn<QString>("marked");
    QTest::addColumn<QString>("selText");
    QTest::newRow("after CR LF") << QStringLiteral("ab\r\n[cd]e") << QStringLiteral("cd");
    QTest::newRow("over CR LF") << QStringLiteral("a[b\r\nc]d") << QStringLiteral("b\r\nc");
    QTest::newRow("over LF and CR") << QStringLiteral("a\n[b\rc]") << QStringLiteral("b\rc");
    // Traced: "1\r\n" takes positions 0 to 2, "2\r\n" 3 to 5, "3\n" 6 to 7 and "4\r" 8 to 9, so
    // the selection starts at 10 with length 3.
    QTest::newRow("many lines") << QStringLiteral("1\r\n2\r\n3\n4\r[5\r\n]6") << QStringLiteral("5\r\n");
    QTest::newRow("caret at end") << QStringLiteral("x\r\ny\r\n|") << QString();
    QTest::newRow("whole") << QStringLiteral("[x\r\n\r\ny]") << QStringLiteral("x\r\n\r\ny");
}

// Checks both directions: state written through setMarked must read back as the same markup
// string.
void TextBoxTest::selectionCountsCrLfAsTwo()
{
    QFETCH(QString, marked);
    QFETCH(QString, selText);
    TextBox box;
    setMarked(box, marked);
    const Marked m = parseMarked(marked);
    QCOMPARE(box.SelStart(), m.start);
    QCOMPARE(box.SelLength(), m.length);
    QCOMPARE(box.SelText(), selText);
    QCOMPARE(markup(box), marked);
}

// Replacing a selection puts the caret right after the inserted text and raises Change exactly
// once.
void TextBoxTest::selTextReplacesAndRaisesChange()
{
    TextBox box;
    setMarked(box, QStringLiteral("ab\r\n[cd]e\r\nf"));
    QSignalSpy change(&box, &TextBox::Change);
    box.setSelText(QStringLiteral("X\nY"));
    QCOMPARE(change.count(), 1);
    QCOMPARE(markup(box), QStringLiteral("ab\r\nX\nY|e\r\nf"));
    box.setSelText(QString());  // nothing selected, nothing inserted: no change
    QCOMPARE(change.count(), 1);
}

// setText compares the new text with the current one. Identical text raises nothing, but text that
// differs only in its line end ("a\r\nb" against "a\nb") counts as a change, and so does clearing
// non-empty text.
void TextBoxTest::setTextRaisesChangeOnlyWhenDifferent()
{
    TextBox box;
    QSignalSpy change(&box, &TextBox::Change);
    box.setText(QStringLiteral("a\r\nb"));
    QCOMPARE(change.count(), 1);
    box.setText(QStringLiteral("a\r\nb"));
    QCOMPARE(change.count(), 1);
    box.setText(QStringLiteral("a\nb"));
    QCOMPARE(change.count(), 2);
    box.setText(QString());
    QCOMPARE(change.count(), 3);
}

// Out-of-range values are clamped. With text "ab\r\nc" (length 5), SelStart 100 becomes 5, and
// SelLength 100 from start 1 becomes 4. Negative values throw RuntimeError with
// err::InvalidPropertyValue and leave the selection as it was.
void TextBoxTest::clampingAndNegativeValues()
{
    TextBox box;
    box.setText(QStringLiteral("ab\r\nc"));
    box.setSelStart(100);
    QCOMPARE(box.SelStart(), 5);
    box.setSelStart(1);
    box.setSelLength(100);
    QCOMPARE(box.SelLength(), 4);
    QCOMPARE(box.SelText(), QStringLiteral("b\r\nc"));
    // Moving SelStart drops the selection instead of clamping it: clamping would have left length
    // 3 at start 2, yet the length is 0.
    box.setSelStart(2);
    QCOMPARE(box.SelLength(), 0);
    try {
        box.setSelStart(-1);
        QFAIL("negative SelStart accepted");
    } catch (const RuntimeError &e) {
        QCOMPARE(e.number(), err::InvalidPropertyValue);
    }
    QVERIFY_THROWS_EXCEPTION(RuntimeError, box.setSelLength(-2));
    QCOMPARE(box.SelStart(), 2);
}

void TextBoxTest::selectionInsideCrLf()
{
    // Replacing just the CR of a CR LF (a search for "$13") leaves the LF.
    TextBox box;
    box.setText(QStringLiteral("ab\r\ncd"));
    // Position 2 is the CR, so length 1 covers the CR alone.
    box.setSelStart(2);
    box.setSelLength(1);
    QCOMPARE(box.SelText(), QStringLiteral("\r"));
    box.setSelText(QString());
    QCOMPARE(box.Text(), QStringLiteral("ab\ncd"));
    // Inserting nothing leaves the caret where the deleted CR started.
    QCOMPARE(box.SelStart(), 2);
    // A caret placed between CR and LF reads back where it was put.
    box.setText(QStringLiteral("ab\r\ncd"));
    box.setSelStart(3);
    QCOMPARE(box.SelStart(), 3);
    QCOMPARE(box.SelLength(), 0);
    // From position 3, length 2 covers the LF and 'c'. Replacing them leaves a bare CR before the
    // "-".
    box.setSelLength(2);
    QCOMPARE(box.SelText(), QStringLiteral("\nc"));
    box.setSelText(QStringLiteral("-"));
    QCOMPARE(box.Text(), QStringLiteral("ab\r-d"));
}

// Each row sends one press and one release with the given Qt key, modifiers and event text. It
// then compares the Recorder log and the resulting markup. Some keys raise only part of the
// sequence: the accented letter raises no KeyDown or KeyUp, and Delete and the arrows raise no
// KeyPress.
void TextBoxTest::keyEvents_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("events");
    QTest::addColumn<QString>("after");

    // The columns are plain ints; keyEvents casts them back to Qt::KeyboardModifiers.
    const int none = Qt::NoModifier, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;
    // row is textRow with empty event text, for keys that produce no character.
    auto textRow = [](const char *name, const char *before, int key, int mods, const char *text,
                      const char *events, const char *after) {
        QTest::newRow(name) << QString::fromUtf8(before) << key << mods << QString::fromUtf8(text)
                            << QString::fromUtf8(events) << QString::fromUtf8(after);
    };
    auto row = [&](const char *name, const char *before, int key, int mods, const char *events, const char *after) {
        textRow(name, before, key, mods, "", events, after);
    };
    textRow("letter", "ab|", Qt::Key_C, none, "c", "D67/0 P99 C U67/0", "abc|");
    textRow("Shift+letter", "|", Qt::Key_A, shift, "A", "D65/1 P65 C U65/1", "A|");
    textRow("digit replaces selection", "a[bc]d", Qt::Key_5, none, "5", "D53/0 P53 C U53/0", "a5|d");
    textRow("space", "a|", Qt::Key_Space, none, " ", "D32/0 P32 C U32/0", "a |");
    textRow("accented letter", "a|", Qt::Key_Eacute, none, "\u00e9", "P233 C", "a\u00e9|");
    // Ctrl+letters still raise KeyPress but insert nothing and raise no Change; Ctrl+A also
    // selects all.
    textRow("Ctrl+A selects all", "ab|", Qt::Key_A, ctrl, "a", "D65/2 P1 U65/2", "[ab]");
    textRow("Ctrl+letter types nothing", "ab|", Qt::Key_K, ctrl, "k", "D75/2 P11 U75/2", "ab|");
    textRow("Tab types a tab", "a|b", Qt::Key_Tab, none, "\t", "D9/0 P9 C U9/0", "a\t|b");
    // Backtab is reported as the Tab code with shift 1 and still types a tab.
    textRow("Shift+Tab", "a|", Qt::Key_Backtab, shift, "", "D9/1 P9 C U9/1", "a\t|");
    row("F3", "a|", Qt::Key_F3, none, "D114/0 U114/0", "a|");
    // Delete's event text is not passed on as a KeyPress; only the deletion's Change appears.
    textRow("Delete", "a|bc", Qt::Key_Delete, none, "\x7f", "D46/0 C U46/0", "a|c");
    row("Delete at end", "abc|", Qt::Key_Delete, none, "D46/0 U46/0", "abc|");
    textRow("Backspace", "ab|c", Qt::Key_Backspace, none, "\b", "D8/0 P8 C U8/0", "a|c");
    row("Left", "ab|", Qt::Key_Left, none, "D37/0 U37/0", "a|b");
    row("Shift+Left selects", "ab|", Qt::Key_Left, shift, "D37/1 U37/1", "a[b]");
    // One Right step moves over both the CR and the LF.
    row("Right over CR LF", "a|\r\nb", Qt::Key_Right, none, "D39/0 U39/0", "a\r\n|b");
    row("Down", "a|b\r\ncd", Qt::Key_Down, none, "D40/0 U40/0", "ab\r\nc|d");
    row("Home", "ab\r\ncd|", Qt::Key_Home, none, "D36/0 U36/0", "ab\r\n|cd");
    row("End", "|ab\r\ncd", Qt::Key_End, none, "D35/0 U35/0", "ab|\r\ncd");
    row("Ctrl+PgDn", "a|", Qt::Key_PageDown, ctrl, "D34/2 U34/2", "a|");
    textRow("Esc", "a|", Qt::Key_Escape, none, "\x1b", "D27/0 P27 U27/0", "a|");
    // With no line end in the text, Enter types CR LF, so the caret advances by 2.
    textRow("Enter", "a|", Qt::Key_Return, none, "\r", "D13/0 P13 C U13/0", "a\r\n|");
    row("Insert does not toggle overwrite", "a|b", Qt::Key_Insert, none, "D45/0 U45/0", "a|b");
    row("Ctrl+Delete deletes to the next word", "a|bc def", Qt::Key_Delete, ctrl, "D46/2 C U46/2", "a|def");
    // Ctrl+Backspace reports KeyPress 127 instead of 8 and removes the word before the caret.
    textRow("Ctrl+Backspace deletes the word before", "abc def|", Qt::Key_Backspace, ctrl, "\b",
            "D8/2 P127 C U8/2", "abc |");
    // Shift+Delete cuts the selection. With no selection it changes nothing and raises no Change.
    row("Shift+Delete cuts", "a[b\r\nc]d", Qt::Key_Delete, shift, "D46/1 C U46/1", "a|d");
    row("Shift+Delete without selection", "a|d", Qt::Key_Delete, shift, "D46/1 U46/1", "a|d");
}

void TextBoxTest::keyEvents()
{
    QFETCH(QString, before);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QString, events);
    QFETCH(QString, after);
    TextBox box;
    setMarked(box, before);
    // The Recorder is attached after setMarked, so the Change raised during setup is not logged.
    Recorder rec(box);
    // The key alone, with the text a keyboard gives it (the modifier keys are the next test's).
    const auto mods = Qt::KeyboardModifiers(modifiers);
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(&box, &press);
    QApplication::sendEvent(&box, &release);
    QCOMPARE(rec.take(), events);
    QCOMPARE(markup(box), after);
}

// keyClick with two modifiers presses Shift, then Ctrl, then the key, and releases them in reverse
// order. Each modifier raises its own KeyDown and KeyUp, whose shift field shows the modifiers
// held after that press or release (1, then 3 on the way down; 1, then 0 on the way up).
// Ctrl+Shift+Left then selects back to the start.
void TextBoxTest::modifierKeysRaiseTheirOwnEvents()
{
    TextBox box;
    setMarked(box, QStringLiteral("ab|"));
    Recorder rec(box);
    QTest::keyClick(&box, Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier);
    QCOMPARE(rec.take(), QStringLiteral("D16/1 D17/3 D37/3 U37/3 U17/1 U16/0"));
    QCOMPARE(markup(box), QStringLiteral("[ab]"));
}

// Zeroing the character in KeyPress drops a typed letter, Backspace and Enter alike. The log still
// shows the original values, and no Change appears.
void TextBoxTest::keyPressZeroDropsKey()
{
    TextBox box;
    setMarked(box, QStringLiteral("ab|"));
    Recorder rec(box);
    rec.onKeyPress = [](int &ascii) { ascii = 0; };
    QTest::keyClick(&box, Qt::Key_X);
    QTest::keyClick(&box, Qt::Key_Backspace);
    QTest::keyClick(&box, Qt::Key_Return);
    QCOMPARE(rec.take(), QStringLiteral("D88/0 P120 U88/0 D8/0 P8 U8/0 D13/0 P13 U13/0"));
    QCOMPARE(markup(box), QStringLiteral("ab|"));
}

void TextBoxTest::keyPressChangesCharacter()
{
    TextBox box;
    Recorder rec(box);
    // Lowercase ASCII letters are shifted by 32 to uppercase, for example 'a' (97) becomes 65; the
    // space passes through unchanged.
    rec.onKeyPress = [](int &ascii) {
        if (ascii >= 'a' && ascii <= 'z')
            ascii -= 32;
    };
    QTest::keyClicks(&box, QStringLiteral("ab c"));
    QCOMPARE(box.Text(), QStringLiteral("AB C"));
}

void TextBoxTest::keyDownZeroSuppressesDelete()
{
    TextBox box;
    setMarked(box, QStringLiteral("a|bc"));
    Recorder rec(box);
    // Only the Delete code is zeroed. The deletion and its Change are suppressed, yet KeyUp still
    // reports 46, and other keys such as Right keep working.
    rec.onKeyDown = [](int &code, int) {
        if (code == 46)
            code = 0;
    };
    QTest::keyClick(&box, Qt::Key_Delete);
    QCOMPARE(rec.take(), QStringLiteral("D46/0 U46/0"));
    QCOMPARE(markup(box), QStringLiteral("a|bc"));
    QTest::keyClick(&box, Qt::Key_Right);
    QCOMPARE(markup(box), QStringLiteral("ab|c"));
}

void TextBoxTest::keyDownZeroKeepsKeyPress()
{
    // As in the classic control, KeyDown cannot stop a character: KeyPress still comes and must
    // drop it itself (the editor's Tab handling relies on both).
    TextBox box;
    setMarked(box, QStringLiteral("a|"));
    Recorder rec(box);
    rec.onKeyDown = [&box](int &code, int) {
        if (code == 9) {
            code = 0;
            // setSelText inside the KeyDown handler raises Change before KeyPress fires, which
            // gives the log order "D9/0 C P9 U9/0".
            box.setSelText(QStringLiteral("    "));
        }
    };
    rec.onKeyPress = [](int &ascii) {
        if (ascii == 9)
            ascii = 0;
    };
    QTest::keyClick(&box, Qt::Key_Tab);
    QCOMPARE(rec.take(), QStringLiteral("D9/0 C P9 U9/0"));
    QCOMPARE(markup(box), QStringLiteral("a    |"));
}

// Enter types the text's first line end, whatever kind it is; a text with no line end gets CR LF.
// When a selection exists, Enter replaces it.
void TextBoxTest::enterTypesTheTextsLineEnd_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("LF text") << QStringLiteral("a\nb|") << QStringLiteral("a\nb\n|");
    QTest::newRow("CR text") << QStringLiteral("a\rb|") << QStringLiteral("a\rb\r|");
    QTest::newRow("CR LF text") << QStringLiteral("a|\r\nb") << QStringLiteral("a\r\n|\r\nb");
    QTest::newRow("first line end wins") << QStringLiteral("a\nb\r\nc|") << QStringLiteral("a\nb\r\nc\n|");
    QTest::newRow("no line end") << QStringLiteral("a|b") << QStringLiteral("a\r\n|b");
    QTest::newRow("empty") << QStringLiteral("|") << QStringLiteral("\r\n|");
    QTest::newRow("replaces selection") << QStringLiteral("a\n[bc]d") << QStringLiteral("a\n\n|d");
}

void TextBoxTest::enterTypesTheTextsLineEnd()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    TextBox box;
    setMarked(box, before);
    QTest::keyClick(&box, Qt::Key_Return);
    QCOMPARE(markup(box), after);
}

void TextBoxTest::typingInsideCrLfText()
{
    TextBox box;
    QString text;
    for (int i = 0; i < 200; ++i)
        text += QStringLiteral("line %1\r\n").arg(i);
    box.setText(text);
    // The +2 puts the caret between "li" and "ne".
    const int at = int(text.indexOf(QStringLiteral("line 100"))) + 2;
    box.setSelStart(at);
    QTest::keyClicks(&box, QStringLiteral("XY"));
    QTest::keyClick(&box, Qt::Key_Return);
    QTest::keyClick(&box, Qt::Key_Z);
    QCOMPARE(box.Text(), text.left(at) + QStringLiteral("XY\r\nz") + text.mid(at));
    // The caret moves 5 positions: 2 for XY, 2 for CR LF and 1 for z.
    QCOMPARE(box.SelStart(), at + 5);
    QCOMPARE(box.lineFromChar(), 101);
}

// Backspace right after a CR LF removes both characters, and so does Delete right before one.
void TextBoxTest::backspaceAndDeleteTakeWholeLineEnd()
{
    TextBox box;
    setMarked(box, QStringLiteral("ab\r\n|cd\ne"));
    QTest::keyClick(&box, Qt::Key_Backspace);
    QCOMPARE(markup(box), QStringLiteral("ab|cd\ne"));
    setMarked(box, QStringLiteral("ab|\r\ncd"));
    QTest::keyClick(&box, Qt::Key_Delete);
    QCOMPARE(markup(box), QStringLiteral("ab|cd"));
    setMarked(box, QStringLiteral("a\r|x\nb"));  // deleting x joins CR and LF into one line end
    QTest::keyClick(&box, Qt::Key_Delete);
    QCOMPARE(box.Text(), QStringLiteral("a\r\nb"));
    // A line count of 2 shows the CR and LF brought together now act as one line end.
    QCOMPARE(box.lineCount(), 2);
}

// A locked box still raises KeyDown, KeyPress and KeyUp, but it raises no Change and edits
// nothing. Caret movement still works.
void TextBoxTest::lockedRefusesUserEdits()
{
    TextBox box;
    setMarked(box, QStringLiteral("a|b"));
    box.setLocked(true);
    QVERIFY(box.Locked());
    Recorder rec(box);
    QTest::keyClick(&box, Qt::Key_X);
    QTest::keyClick(&box, Qt::Key_Delete);
    QTest::keyClick(&box, Qt::Key_Backspace);
    QCOMPARE(rec.take(), QStringLiteral("D88/0 P120 U88/0 D46/0 U46/0 D8/0 P8 U8/0"));
    QTest::keyClick(&box, Qt::Key_Right);
    QCOMPARE(markup(box), QStringLiteral("ab|"));
    box.setSelText(QStringLiteral("c"));  // the program still can
    QCOMPARE(box.Text(), QStringLiteral("abc"));
}

// MaxLength limits only typing: the fourth key is refused with exactly one beep, while setSelText
// may exceed the limit.
void TextBoxTest::maxLengthLimitsTyping()
{
    TextBox box;
    box.setMaxLength(3);
    const int beeps = beepCount();
    QTest::keyClicks(&box, QStringLiteral("abcd"));
    QCOMPARE(box.Text(), QStringLiteral("abc"));
    QCOMPARE(beepCount(), beeps + 1);
    box.setSelText(QStringLiteral("long"));
    QCOMPARE(box.Text(), QStringLiteral("abclong"));
}

// Ctrl+C copies the selection exactly, CR LF and NUL included. Ctrl+X removes it, and Ctrl+V
// inserts the clipboard's mixed line ends unchanged.
void TextBoxTest::clipboardKeepsExactText()
{
    TextBox box;
    setMarked(box, QStringLiteral("a[b\r\nc") + QChar(0) + QStringLiteral("]d"));
    QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("b\r\nc") + QChar(0));
    QTest::keyClick(&box, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(markup(box), QStringLiteral("a|d"));
    QGuiApplication::clipboard()->setText(QStringLiteral("x\ny\r\n"));
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(markup(box), QStringLiteral("ax\ny\r\n|d"));
}

void TextBoxTest::ctrlZUndoesTheLastEdits()
{
    TextBox box;
    setMarked(box, QStringLiteral("ab\r\n|cd"));
    const auto undo = [&box] { QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier); };
    const auto redo = [&box] {
        QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    };
    // A run of typing is one step, and so is a run of Backspace; a new line starts a new step.
    QTest::keyClicks(&box, QStringLiteral("xyz"));
    QTest::keyClick(&box, Qt::Key_Backspace);
    QTest::keyClick(&box, Qt::Key_Backspace);
    QTest::keyClick(&box, Qt::Key_Return);
    QCOMPARE(markup(box), QStringLiteral("ab\r\nx\r\n|cd"));
    // After "xyz", two Backspaces and Enter, the first undo takes back only the Enter, the second
    // takes back the Backspace run ("x" becomes "xyz"), and the third takes back the typing.
    undo();
    QCOMPARE(markup(box), QStringLiteral("ab\r\nx|cd"));
    undo();
    QCOMPARE(markup(box), QStringLiteral("ab\r\nxyz|cd"));
    undo();
    QCOMPARE(markup(box), QStringLiteral("ab\r\n|cd"));
    const int beeps = beepCount();
    undo();  // nothing left to take back
    QCOMPARE(beepCount(), beeps + 1);
    redo();
    QCOMPARE(markup(box), QStringLiteral("ab\r\nxyz|cd"));
    // The program's replacements are steps too; a new edit drops what could be put back.
    setMarked(box, QStringLiteral("a[bc]d"));
    // Replacing "bc" with CR LF gives "a\r\n|d", and Delete then removes the "d". These are two
    // steps, undone one at a time.
    box.setSelText(QStringLiteral("\r\n"));
    QTest::keyClick(&box, Qt::Key_Delete);
    QCOMPARE(markup(box), QStringLiteral("a\r\n|"));
    undo();
    QCOMPARE(markup(box), QStringLiteral("a\r\nd|"));
    undo();
    QCOMPARE(markup(box), QStringLiteral("abc|d"));
    // Typing after the undos drops the redo history, so the redo that follows only beeps. That is
    // the second beep counted since beeps was read.
    QTest::keyClick(&box, Qt::Key_Q);
    redo();
    QCOMPARE(markup(box), QStringLiteral("abcq|d"));
    QCOMPARE(beepCount(), beeps + 2);
    // setText ends the history (a new block), and a locked box takes nothing back.
    box.setText(QStringLiteral("new"));
    undo();
    QCOMPARE(box.Text(), QStringLiteral("new"));
    QTest::keyClick(&box, Qt::Key_End);
    QTest::keyClick(&box, Qt::Key_S);
    box.setLocked(true);
    undo();
    QCOMPARE(box.Text(), QStringLiteral("news"));
    box.setLocked(false);
    undo();
    QCOMPARE(box.Text(), QStringLiteral("new"));
}

void TextBoxTest::lineQueries()
{
    TextBox box;
    box.setText(QStringLiteral("a\r\nbb\ncc\rd"));
    QCOMPARE(box.lineCount(), 4);
    box.setSelStart(7);
    QCOMPARE(box.lineFromChar(), 2);
    QCOMPARE(box.lineIndex(), 6);
    QCOMPARE(box.lineFromChar(3), 1);
    QCOMPARE(box.lineIndex(3), 9);
    QCOMPARE(box.firstVisibleLine(), 0);
    QCOMPARE(box.charAt(1), QChar(u'\r'));
    QCOMPARE(box.charAt(10), QChar());
}

// Buttons are reported as 1 for left and 2 for right, with the shift mask as the second value.
// Click follows only the left click, and clicking at the top-left corner places the caret at 0.
void TextBoxTest::mouseEvents()
{
    TextBox box;
    box.setText(QStringLiteral("hello\r\nworld"));
    box.resize(300, 200);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QStringList log;
    connect(&box, &TextBox::MouseDown, [&](int b, int s, double, double) { log << QStringLiteral("down %1/%2").arg(b).arg(s); });
    connect(&box, &TextBox::MouseUp, [&](int b, int s, double, double) { log << QStringLiteral("up %1/%2").arg(b).arg(s); });
    connect(&box, &TextBox::Click, [&] { log << QStringLiteral("click"); });
    QTest::mouseClick(box.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseClick(box.viewport(), Qt::RightButton, Qt::ShiftModifier, QPoint(5, 5));
    QCOMPARE(log, (QStringList{"down 1/0", "up 1/0", "click", "down 2/1", "up 2/1"}));
    QCOMPARE(box.SelStart(), 0);
}

void TextBoxTest::paintsSpecialCharacters()
{
    // The hex boxes are drawn over the stand-ins; the picture must differ from plain text's.
    TextBox plain, special;
    for (TextBox *box : {&plain, &special}) {
        box->resize(200, 60);
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box));
    }
    plain.setText(QStringLiteral("a00b"));
    special.setText(QStringLiteral("a") + QChar(0) + QChar(0xDCE9) + QStringLiteral("b"));
    // Both boxes have the same size and the same count of characters, so only the drawing of the
    // special characters can make the grabs differ.
    QVERIFY(plain.grab().toImage() != special.grab().toImage());
}

// The defaults are no word wrap and a tab width of 8. tabStopDistance must follow each font change
// as tabWidth times the font's average character width.
void TextBoxTest::lookProperties()
{
    TextBox box;
    QVERIFY(!box.wordWrap());
    QCOMPARE(box.tabWidth(), 8);
    box.setFont(QFont(QStringLiteral("Monospace"), 20));
    box.setTabWidth(4);
    QCOMPARE(box.tabStopDistance(), 4 * QFontMetricsF(box.font()).averageCharWidth());
    box.setFont(QFont(QStringLiteral("Monospace"), 10));
    QCOMPARE(box.tabStopDistance(), 4 * QFontMetricsF(box.font()).averageCharWidth());
    box.setForeColor(QColor(0x11, 0x22, 0x33));
    box.setBackColor(QColor(0xFF, 0xFF, 0xE0));
    QCOMPARE(box.ForeColor(), QColor(0x11, 0x22, 0x33));
    QCOMPARE(box.BackColor(), QColor(0xFF, 0xFF, 0xE0));
    box.setWordWrap(true);
    QVERIFY(box.wordWrap());
}

void TextBoxTest::randomSelectionEdits()
{
    // SelStart / SelLength / SelText against a plain string, with selections that start or end
    // anywhere, between CR and LF too.
    const QString alphabet = QStringLiteral("ab \t\r\r\n\n") + QChar(0) + QChar(0x1B) + QChar(0xDCE9) + QChar(0x2028);
    // A fixed seed makes each run use the same texts and selections.
    QRandomGenerator rng(99);
    auto randomText = [&](int max) {
        QString s;
        for (int i = rng.bounded(max + 1); i > 0; --i)
            s += alphabet[rng.bounded(int(alphabet.size()))];
        return s;
    };
    TextBox box;
    for (int round = 0; round < 60; ++round) {
        QString model = randomText(30);
        box.setText(model);
        for (int step = 0; step < 15; ++step) {
            // start may be up to 2 past the end, and length up to 4 beyond what remains, so
            // clamping is exercised. s and l model the clamp the box must apply.
            const int start = rng.bounded(int(model.size()) + 3);
            const int length = rng.bounded(5);
            box.setSelStart(start);
            box.setSelLength(length);
            const int s = std::min(start, int(model.size()));
            const int l = std::min(length, int(model.size()) - s);
            QCOMPARE(box.SelStart(), s);
            QCOMPARE(box.SelLength(), l);
            QCOMPARE(box.SelText(), model.mid(s, l));
            const QString with = randomText(3);
            box.setSelText(with);
            // The model string is edited the same way, and the caret must end right after the
            // inserted text.
            model = model.left(s) + with + model.mid(s + l);
            QCOMPARE(box.Text(), model);
            QCOMPARE(box.SelStart(), s + int(with.size()));
            QCOMPARE(box.SelLength(), 0);
        }
    }
}

void TextBoxTest::dropInsertsAtDropPosition()
{
    TextBox box;
    box.resize(300, 200);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.setText(QStringLiteral("ab\r\ncd"));
    QSignalSpy change(&box, &TextBox::Change);
    QMimeData mime;
    mime.setText(QStringLiteral("x\ny"));
    QTextCursor target = box.textCursor();
    target.setPosition(4);  // document position of "d": real position 5
    const QPoint at = box.cursorRect(target).center();
    auto dropAt = [&] {
        // A drop is delivered only after the drag entered the window.
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box.viewport(), &enter);
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box.viewport(), &drop);
    };
    dropAt();
    // The dropped text goes in unchanged at real position 5, between "c" and "d", raising Change
    // once.
    QCOMPARE(box.Text(), QStringLiteral("ab\r\ncx\nyd"));
    QCOMPARE(change.count(), 1);
    // Files are the window's to open, not text to insert.
    mime.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"))});
    mime.setText(QStringLiteral("/tmp/a.txt"));
    dropAt();
    QCOMPARE(change.count(), 1);
    // With the URLs removed the mime data is plain text again, so only the lock stops this drop.
    mime.setUrls({});
    box.setLocked(true);
    dropAt();
    QCOMPARE(change.count(), 1);
}

void TextBoxTest::focusEvents()
{
    QWidget window;
    auto *box = new TextBox(&window);
    auto *other = new TextBox(&window);
    other->move(0, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Focus starts on the other box, so giving focus to box is a real change that raises GotFocus.
    other->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), other);
    QStringList log;
    connect(box, &TextBox::GotFocus, [&] { log << QStringLiteral("got"); });
    connect(box, &TextBox::LostFocus, [&] { log << QStringLiteral("lost"); });
    box->setFocus(Qt::OtherFocusReason);
    // Focus changes are delivered through the event loop, so the check retries until they arrive.
    QTRY_COMPARE(log, QStringList{"got"});
    // Another window taking the focus and giving it back, or a popup, is not a change of focus.
    for (Qt::FocusReason reason : {Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(box, &out);
        QFocusEvent in(QEvent::FocusIn, reason);
        QApplication::sendEvent(box, &in);
    }
    QCOMPARE(log, QStringList{"got"});
    other->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(log, (QStringList{"got", "lost"}));
    // Tab is a key of the text, not a move to the next control.
    QTest::keyClick(other, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), other);
    QCOMPARE(other->Text(), QStringLiteral("\t"));
}

QTEST_MAIN(TextBoxTest)
#include "textbox_test.moc"
