/*
 * Data-driven QtTest check of key and mouse translation: translate_data builds one row per key
 * press with its Qt key, modifiers and text plus the expected code, shift state and typed
 * characters, and translate turns each row into a QKeyEvent and compares every field of
 * keys::translate's result. mouseButtons checks single buttons and combinations. QTEST_MAIN
 * supplies the main function and application object.
 */
#include "platform/widgets/keycodes.h"

#include <QKeyEvent>
#include <QTest>

using namespace platform;

class KeyCodesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void translate_data();
    void translate();
    void mouseButtons();
};

void KeyCodesTest::translate_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("keyCode");
    QTest::addColumn<int>("shift");
    QTest::addColumn<QString>("chars");

    const int none = Qt::NoModifier, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier,
              alt = Qt::AltModifier, pad = Qt::KeypadModifier;
    auto row = [](const char *name, int key, int mods, const QString &text, int code, int sh,
                  const QString &chars) { QTest::newRow(name) << key << mods << text << code << sh << chars; };
    // The shift column adds 1 for Shift, 2 for Ctrl and 4 for Alt, so Shift+Ctrl gives 3 and
    // Ctrl+Alt gives 6.
    row("a", Qt::Key_A, none, "a", 65, 0, "a");
    row("Shift+A", Qt::Key_A, shift, "A", 65, 1, "A");
    // With Ctrl a letter types its control character, the letter's code minus 64: A gives 1, Z 26
    // and S 19, whether the event text holds the letter or, as in the next row, already the
    // control character.
    row("Ctrl+A", Qt::Key_A, ctrl, "a", 65, 2, QString(QChar(1)));
    row("Ctrl+A X11 text", Qt::Key_A, ctrl, QString(QChar(1)), 65, 2, QString(QChar(1)));
    row("Ctrl+Z", Qt::Key_Z, ctrl, "z", 90, 2, QString(QChar(26)));
    row("Shift+Ctrl+S", Qt::Key_S, shift | ctrl, "S", 83, 3, QString(QChar(19)));
    row("Alt+A", Qt::Key_A, alt, "a", 65, 4, "");
    // Alt alone types nothing, but Ctrl+Alt with text is taken as AltGr and types that text.
    row("Ctrl+Alt (AltGr) types", Qt::Key_E, ctrl | alt, QString(QChar(0x20AC)), 69, 6, QString(QChar(0x20AC)));
    row("Ctrl+[", Qt::Key_BracketLeft, ctrl, "[", 219, 2, QString(QChar(27)));
    row("Ctrl+digit", Qt::Key_5, ctrl, "5", 53, 2, "");
    row("digit", Qt::Key_7, none, "7", 55, 0, "7");
    // Shifted symbols report the code of the key they share, 49 for ! and 57 for (, not a code of
    // their own.
    row("Shift+1 = !", Qt::Key_Exclam, shift, "!", 49, 1, "!");
    row("Shift+9 = (", Qt::Key_ParenLeft, shift, "(", 57, 1, "(");
    row("comma", Qt::Key_Comma, none, ",", 188, 0, ",");
    row("question", Qt::Key_Question, shift, "?", 191, 1, "?");
    row("space", Qt::Key_Space, none, " ", 32, 0, " ");
    row("Ctrl+Space types nothing", Qt::Key_Space, ctrl, " ", 32, 2, "");
    row("Tab", Qt::Key_Tab, none, "\t", 9, 0, "\t");
    // Backtab counts as Shift+Tab and types a tab with shift 1, even without the Shift flag and
    // whatever the event text holds.
    row("Shift+Tab", Qt::Key_Backtab, shift, QString(QChar(11)), 9, 1, "\t");
    row("Backtab without Shift flag", Qt::Key_Backtab, none, "", 9, 1, "\t");
    row("Ctrl+Tab", Qt::Key_Tab, ctrl, "\t", 9, 2, "");
    row("Enter", Qt::Key_Return, none, "\r", 13, 0, "\r");
    row("keypad Enter", Qt::Key_Enter, pad, "\r", 13, 0, "\r");
    // Ctrl+Enter types a line feed instead of a carriage return, and Ctrl+Backspace types 127.
    row("Ctrl+Enter", Qt::Key_Return, ctrl, "\r", 13, 2, "\n");
    row("Backspace", Qt::Key_Backspace, none, "\b", 8, 0, "\b");
    row("Ctrl+Backspace", Qt::Key_Backspace, ctrl, "\b", 8, 2, QString(QChar(127)));
    row("Esc", Qt::Key_Escape, none, QString(QChar(27)), 27, 0, QString(QChar(27)));
    // Delete types nothing even though its event text is the DEL character.
    row("Delete with DEL text", Qt::Key_Delete, none, QString(QChar(127)), 46, 0, "");
    row("Insert", Qt::Key_Insert, none, "", 45, 0, "");
    row("Shift+Ctrl+Insert", Qt::Key_Insert, shift | ctrl, "", 45, 3, "");
    row("PgUp", Qt::Key_PageUp, none, "", 33, 0, "");
    row("Ctrl+PgDn", Qt::Key_PageDown, ctrl, "", 34, 2, "");
    row("End", Qt::Key_End, none, "", 35, 0, "");
    row("Home", Qt::Key_Home, shift, "", 36, 1, "");
    row("Left", Qt::Key_Left, none, "", 37, 0, "");
    row("Up", Qt::Key_Up, none, "", 38, 0, "");
    row("Right", Qt::Key_Right, none, "", 39, 0, "");
    row("Down", Qt::Key_Down, none, "", 40, 0, "");
    row("F1", Qt::Key_F1, none, "", 112, 0, "");
    row("F3", Qt::Key_F3, none, "", 114, 0, "");
    row("F12", Qt::Key_F12, none, "", 123, 0, "");
    // Qt reports the state after a modifier key's own press (and release), as the classic events do.
    row("Shift key", Qt::Key_Shift, none, "", 16, 1, "");
    row("Ctrl key", Qt::Key_Control, none, "", 17, 2, "");
    row("Alt key", Qt::Key_Alt, none, "", 18, 4, "");
    row("Ctrl key with Shift held", Qt::Key_Control, shift, "", 17, 3, "");
    row("Applications key", Qt::Key_Menu, none, "", 93, 0, "");
    // Keypad digits and operators get codes of their own, 96 to 111, apart from the main
    // keyboard's, while with Num Lock off the keypad keys give the navigation codes.
    row("keypad 0", Qt::Key_0, pad, "0", 96, 0, "0");
    row("keypad 9", Qt::Key_9, pad, "9", 105, 0, "9");
    row("keypad *", Qt::Key_Asterisk, pad, "*", 106, 0, "*");
    row("keypad +", Qt::Key_Plus, pad, "+", 107, 0, "+");
    row("keypad -", Qt::Key_Minus, pad, "-", 109, 0, "-");
    row("keypad decimal", Qt::Key_Period, pad, ".", 110, 0, ".");
    row("keypad /", Qt::Key_Slash, pad, "/", 111, 0, "/");
    row("keypad Home (Num Lock off)", Qt::Key_Home, pad, "", 36, 0, "");
    row("keypad 5 (Num Lock off)", Qt::Key_Clear, pad, "", 12, 0, "");
    // A letter without a code of its own gets 0 but still types its text.
    row("national letter types, no code", Qt::Key_Egrave, none, QString(QChar(0xE8)), 0, 0, QString(QChar(0xE8)));
}

void KeyCodesTest::translate()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(int, keyCode);
    QFETCH(int, shift);
    QFETCH(QString, chars);
    const QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
    const keys::KeyStroke stroke = keys::translate(event);
    QCOMPARE(stroke.keyCode, keyCode);
    QCOMPARE(stroke.shift, shift);
    QCOMPARE(stroke.chars, chars);
}

void KeyCodesTest::mouseButtons()
{
    QCOMPARE(keys::mouseButton(Qt::LeftButton), 1);
    QCOMPARE(keys::mouseButton(Qt::RightButton), 2);
    QCOMPARE(keys::mouseButton(Qt::MiddleButton), 4);
    QCOMPARE(keys::mouseButton(Qt::BackButton), 0);
    // Several buttons combine their single values: 1 for left and 4 for middle make 5.
    QCOMPARE(keys::mouseButtons(Qt::LeftButton | Qt::MiddleButton), 5);
    QCOMPARE(keys::mouseButtons(Qt::NoButton), 0);
}

QTEST_MAIN(KeyCodesTest)
#include "keycodes_test.moc"
