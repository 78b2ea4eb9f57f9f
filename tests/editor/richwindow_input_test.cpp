// Text that enters a rich window other than by a plain key stroke (drops, middle-click paste,
// characters without a classic key code, input-method commits) obeys the same rules as typing.
#include "editor/editwindow.h"
#include "editor/fedit.h"
#include "tests/support/editorrun.h"
#include "state/scopedvalue.h"
#include "state/state.h"
#include "platform/core/asker.h"
#include "platform/core/registry.h"
#include "platform/widgets/richtextbox.h"
#include "app/basmain.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// One start of the program in BINARY mode in a temporary folder.
struct Run : testsupport::EditorRun {
    // The /B argument starts the program in BINARY mode, so slot 0's content is in WinBin.
    Run() { start({QStringLiteral("/B")}); }

    platform::RichTextBox &win() { return *form->WinBin[0]; }

    // "ABCDEF", unchanged, the caret at 0.
    void setContent()
    {
        win().setText(QStringLiteral("ABCDEF"));
        // The changed flag is cleared after the text is set, so a later FlagChanged reports only
        // what the test's input did.
        form->setFlagChanged(0, false);
        win().setSelStart(0);
    }

    // The point of the viewport where the character at `position` begins.
    QPoint pointOf(int position)
    {
        QTextCursor c = win().textCursor();
        c.setPosition(position);
        // The point is one pixel right of the center of the caret rectangle for `position`. The
        // tests use position 0, so the text lands before the "A".
        return win().cursorRect(c).center() + QPoint(1, 0);
    }
};

}  // namespace

class RichWindowInputTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dropAndMiddleClickObeyTheToggles_data();
    void dropAndMiddleClickObeyTheToggles();
    void charactersAfterAConsumedCtrlKeyAreTyped();
    void chordsAreCommandsInEveryMode_data();
    void chordsAreCommandsInEveryMode();
};

void RichWindowInputTest::dropAndMiddleClickObeyTheToggles_data()
{
    QTest::addColumn<bool>("middleClick");
    QTest::addColumn<bool>("ins");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("beeps");
    // There are 2 ways × 3 toggle settings, giving 6 rows. READ-ONLY refuses with one beep. With
    // INS off, "XYZ" overwrites "ABC" to give "XYZDEF". With INS on, it is inserted to give
    // "XYZABCDEF".
    for (const bool middle : {false, true}) {
        const char *how = middle ? "middle-click paste" : "drop";
        QTest::addRow("%s, READ-ONLY: refused", how) << middle << false << true << "ABCDEF" << 1;
        QTest::addRow("%s, INS off: overwrites", how) << middle << false << false << "XYZDEF" << 0;
        QTest::addRow("%s, INS on: inserts", how) << middle << true << false << "XYZABCDEF" << 0;
    }
}

void RichWindowInputTest::dropAndMiddleClickObeyTheToggles()
{
    QFETCH(bool, middleClick);
    QFETCH(bool, ins);
    QFETCH(bool, readOnly);
    QFETCH(QString, expected);
    QFETCH(int, beeps);
    Run run;
    run.setToggles(ins, false, readOnly);
    run.setContent();
    run.form->show();
    // The window must be exposed before cursorRect and viewport positions reflect the laid-out
    // text.
    QVERIFY(QTest::qWaitForWindowExposed(run.form.get()));
    const QPoint at = run.pointOf(0);
    const int before = platform::beepCount();
    if (middleClick) {
        QClipboard *clipboard = QApplication::clipboard();
        // The test is skipped on platforms without a selection clipboard, because there the middle
        // click has no text to paste.
        if (!clipboard->supportsSelection())
            QSKIP("this platform has no selection clipboard, so no middle-click paste");
        clipboard->setText(QStringLiteral("XYZ"), QClipboard::Selection);
        QTest::mouseClick(run.win().viewport(), Qt::MiddleButton, {}, at);
    } else {
        // A drag from elsewhere enters the window, then drops: the drop goes to where the
        // enter was accepted.
        QMimeData data;
        data.setText(QStringLiteral("XYZ"));
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(run.win().viewport(), &enter);
        // If the window refused the enter, the drop that follows would not show the drop rules.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
        QApplication::sendEvent(run.win().viewport(), &drop);
    }
    QCOMPARE(run.win().Text(), expected);
    // The file must be flagged as changed exactly when the text differs from "ABCDEF".
    QCOMPARE(run.form->FlagChanged(0), expected != QLatin1String("ABCDEF"));
    QCOMPARE(platform::beepCount() - before, beeps);
}

// A Ctrl key whose key-up goes elsewhere (to a dialog it opened) must not swallow the characters
// typed after it, whether they come with a key code or without one, or from an input method.
void RichWindowInputTest::charactersAfterAConsumedCtrlKeyAreTyped()
{
    Run run;
    // INS is on. The caret is then put at 6, so every character that gets through is appended
    // after "F".
    run.setToggles(true, true, false);
    run.setContent();
    run.win().setSelStart(6);
    QTest::keyPress(&run.win(), Qt::Key_B, Qt::ControlModifier);  // no key-up follows
    QCOMPARE(run.win().Text(), QStringLiteral("ABCDEF"));

    // This key carries both a key code and its text.
    QKeyEvent eacute(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, QStringLiteral("\u00e9"));
    QApplication::sendEvent(&run.win(), &eacute);
    QCOMPARE(run.win().Text(), QStringLiteral("ABCDEF\u00e9"));

    // Ctrl+B is pressed again before each kind of input, so each one is tried right after a Ctrl
    // press that had no release.
    QTest::keyPress(&run.win(), Qt::Key_B, Qt::ControlModifier);
    // This key has no classic key code and comes with its text only.
    QKeyEvent unknown(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("\u00fc"));
    QApplication::sendEvent(&run.win(), &unknown);
    QCOMPARE(run.win().Text(), QStringLiteral("ABCDEF\u00e9\u00fc"));

    QTest::keyPress(&run.win(), Qt::Key_B, Qt::ControlModifier);
    // An input-method commit carries no key at all, only the committed string.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("\u00f1"));
    QApplication::sendEvent(&run.win(), &commit);
    QCOMPARE(run.win().Text(), QStringLiteral("ABCDEF\u00e9\u00fc\u00f1"));
}

void RichWindowInputTest::chordsAreCommandsInEveryMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("ins");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    struct Mode {
        const char *name;
        int mode;
        bool ins;
    };
    const Mode modes[] = {{"TEXT", ModeText, true},
                          {"BINARY INS", ModeBinary, true},
                          {"BINARY overwrite", ModeBinary, false},
                          {"RTF", ModeRtf, true}};
    const int ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier, alt = Qt::AltModifier;
    struct Chord {
        const char *name;
        int key;
        int modifiers;
        QString text;  // as a keyboard gives it
    };
    const Chord chords[] = {
        {"Ctrl+Shift+Z", Qt::Key_Z, ctrl | shift, QStringLiteral("Z")},
        {"Ctrl+Shift+F", Qt::Key_F, ctrl | shift, QString(QChar(6))},
        {"Ctrl+B", Qt::Key_B, ctrl, QStringLiteral("b")},
        {"Ctrl+M", Qt::Key_M, ctrl, QString(QChar(13))},
        {"Ctrl+I", Qt::Key_I, ctrl, QStringLiteral("i")},
        {"Ctrl+Enter", Qt::Key_Return, ctrl, QStringLiteral("\r")},
        {"Ctrl+Space", Qt::Key_Space, ctrl, QStringLiteral(" ")},
        {"Ctrl+Shift+Space", Qt::Key_Space, ctrl | shift, QStringLiteral(" ")},
        {"Ctrl+^", Qt::Key_AsciiCircum, ctrl | shift, QStringLiteral("^")},
        {"Alt+Z", Qt::Key_Z, alt, QStringLiteral("z")},
        {"Alt+Shift+Z", Qt::Key_Z, alt | shift, QStringLiteral("Z")},
        {"Alt+Enter", Qt::Key_Return, alt, QStringLiteral("\r")},
    };
    // There are 4 modes × (12 chords + AltGr+E), giving 52 rows. Every chord row expects "ABCDEF"
    // unchanged.
    for (const Mode &m : modes) {
        for (const Chord &c : chords)
            QTest::addRow("%s, %s", m.name, c.name) << m.mode << m.ins << c.key << c.modifiers << c.text
                                                    << QStringLiteral("ABCDEF");
        // AltGr, reported as Ctrl+Alt, types the character it shows.
        const QString euro = m.ins ? QStringLiteral("AB\u20ACCDEF") : QStringLiteral("AB\u20ACDEF");
        QTest::addRow("%s, AltGr+E", m.name) << m.mode << m.ins << int(Qt::Key_E) << (ctrl | alt)
                                             << QStringLiteral("\u20AC") << euro;
    }
}

// A key with Ctrl or Alt held is a command, never text: nothing of it reaches the window, in
// insert and overwrite alike.
void RichWindowInputTest::chordsAreCommandsInEveryMode()
{
    QFETCH(int, mode);
    QFETCH(bool, ins);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    Run run;
    run.form->SetReadMode(mode);
    run.setToggles(ins, true, false);
    // The window of slot 0 is filled with "ABCDEF" in bytes. In RTF mode the rich window is then
    // taken out of binary and given the same text directly.
    EditWindow window = EditWindow::ofSlot(0);
    window.showBytes("ABCDEF");
    if (mode == ModeRtf) {
        run.win().setBinary(false);
        run.win().setText(QStringLiteral("ABCDEF"));
    }
    // The changed flag is cleared after filling, so only the chord can set it.
    run.form->setFlagChanged(0, false);
    window.setSelStart(2);
    // The events are built by hand so that each carries exactly the text a keyboard gives with the
    // chord.
    QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::KeyboardModifiers(modifiers), text);
    QApplication::sendEvent(window.widget(), &press);
    QApplication::sendEvent(window.widget(), &release);
    QCOMPARE(window.text(), expected);
    // Only the AltGr rows may change the text, and so only they may flag the file as changed.
    QCOMPARE(run.form->FlagChanged(0), expected != QLatin1String("ABCDEF"));
}

QTEST_MAIN(RichWindowInputTest)
#include "richwindow_input_test.moc"
