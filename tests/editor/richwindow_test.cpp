// The rich windows' keys, mouse and context menu, driven through real key and mouse events.
#include "dialogs/ffile.h"
#include "tests/support/editorrun.h"
#include "tests/support/feditprobe.h"
#include "editor/fedit.h"
#include "state/scopedvalue.h"
#include "state/state.h"
#include "platform/core/programfolder.h"
#include "startup/core/errorlog.h"
#include "fileengine/blocknavigation.h"
#include "platform/core/asker.h"
#include "platform/core/registry.h"
#include "platform/widgets/richtextbox.h"
#include "app/basmain.h"
#include "startup/core/regstore.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// One start of the program in a temporary folder, with a scripted asker, in one file mode.
struct Run : testsupport::EditorRun {
    explicit Run(const QString &modeSwitch, const QByteArray &fileBytes = {})
    {
        // Clearing the clipboard matters because overwrite typing over a selection depends on the
        // clipboard's length. A text left behind by an earlier test could let a keystroke through
        // or drop it.
        QApplication::clipboard()->clear();
        QStringList arguments{modeSwitch};
        // A file named file.bin is made and passed only when bytes are given. With no bytes the
        // program starts with only the mode switch, such as "/B" or "/RTF".
        if (!fileBytes.isEmpty()) arguments << makeFile(QStringLiteral("file.bin"), fileBytes);
        start(arguments);
    }

    // The first rich window, the one every test here types into and reads back.
    platform::RichTextBox &win() { return *form->WinBin[0]; }

    // Sets the text first and then the caret, so the caret position counts characters of the new
    // text. The selection length is left to the caller.
    void setContent(const QString &text, int64_t caret)
    {
        win().setText(text);
        win().setSelStart(caret);
    }

    // Right-clicks the window and hands the shown context menu to `inspect` before closing it.
    void rightClick(const std::function<void(QMenu &)> &inspect)
    {
        // Set by the queued inspection. If it is still false when the click returns, the menu
        // never became the active popup while the click was being handled.
        bool shown = false;
        // A zero timer runs only once an event loop is reached. For `shown` to be true after
        // mouseClick returns, it has to fire inside the loop that runs while the context menu is
        // up.
        QTimer::singleShot(0, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            // A failing QVERIFY returns from this lambda only. `shown` then stays false and the
            // check after the click fails the test as well.
            QVERIFY(menu);
            shown = true;
            inspect(*menu);
            // Closing the menu ends its loop, which lets the right-click return.
            menu->close();
        });
        // The point (20, 10) lies inside the viewport, so the click reaches the text area and not
        // a scroll bar edge.
        QTest::mouseClick(win().viewport(), Qt::RightButton, {}, QPoint(20, 10));
        QVERIFY(shown);
    }
};

// The names are in the same order as rtfEntries. They label a failing visibility check in
// contextMenuInRtfMode.
const char *const kRtfEntriesNames[] = {"sep1_rtf", "mnuAlign", "mnuFontName", "mnuFontRtf",
                                        "sep2_rtf"};

// These are the five context-menu entries that only RTF mode shows. The two submenus are reached
// through menuAction(), the action whose visibility shows or hides the submenu's entry.
std::array<QAction *, 5> rtfEntries(FEdit &f)
{
    return {f.sep1_rtf, f.mnuAlign->menuAction(), f.mnuFontName->menuAction(), f.mnuFontRtf,
            f.sep2_rtf};
}

}  // namespace

// Each slot ending in _data feeds its rows to the slot of the same name without the suffix.
class RichWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void overwriteTyping_data();
    void overwriteTyping();
    void overwriteOverASelection_data();
    void overwriteOverASelection();
    void deletingKeys_data();
    void deletingKeys();
    void readOnlyRefusesTyping();
    void controlCutAndPasteKeysObeyTheToggles_data();
    void controlCutAndPasteKeysObeyTheToggles();
    void ctrlShortcutsOfTheControlDoNothing_data();
    void ctrlShortcutsOfTheControlDoNothing();
    void caseKeysActOnRelease_data();
    void caseKeysActOnRelease();
    void ctrlEndAndHomeMove();
    void ctrlTShowsAndHidesTheToolbar();
    void f3FindsTheNextOccurrence_data();
    void f3FindsTheNextOccurrence();
    void ctrlFAsksForTheTextToFind();
    void ctrlF2OpensTheSecondFile();
    void ctrlPageKeysMoveThroughTheBlocks();
    void undoKeyAsksTheInsertQuestion_data();
    void undoKeyAsksTheInsertQuestion();
    void altKeysDoNothing();
    void insertKeyTogglesIns();
    void changeCountsAndMarksTheFile();
    void escRequestsAStop();
    void contextMenuInBinaryModeHasNoRtfEntries();
    void contextMenuInRtfMode();
    void fontSummary_data();
    void fontSummary();
};

// INS off, READ-ONLY off: a typed character replaces the one right of the caret; at the end it is
// appended. INS on inserts.
void RichWindowTest::overwriteTyping_data()
{
    QTest::addColumn<bool>("ins");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("caretAfter");
    QTest::newRow("first of three") << false << 0 << "xbc" << 1;
    QTest::newRow("middle") << false << 1 << "axc" << 2;
    QTest::newRow("at the end appends") << false << 3 << "abcx" << 4;
    // With INS on and the caret at 1 of "abc", x goes between a and b. The text grows to "axbc"
    // and the caret moves to 2.
    QTest::newRow("INS on inserts") << true << 1 << "axbc" << 2;
}

void RichWindowTest::overwriteTyping()
{
    QFETCH(bool, ins);
    QFETCH(int, caret);
    QFETCH(QString, expected);
    QFETCH(int, caretAfter);
    // "/B" starts the program in BINARY mode, the mode whose INS, CANC and READ-ONLY toggles these
    // tests set.
    Run run(QStringLiteral("/B"));
    // The arguments are INS, CANC and READ-ONLY, in that order, as every call in this file uses
    // them.
    run.setToggles(ins, false, false);
    run.setContent(QStringLiteral("abc"), caret);
    // Typing a character in either INS state must not beep, so the count before the key is
    // compared with the count after it.
    const int beeps = platform::beepCount();

    QTest::keyClick(&run.win(), Qt::Key_X);
    QCOMPARE(run.win().Text(), expected);
    QCOMPARE(run.win().SelStart(), int64_t(caretAfter));
    QCOMPARE(platform::beepCount(), beeps);
    // The block caret is expected exactly when INS is off, which is overwrite mode.
    QCOMPARE(run.win().blockCaret(), !ins);
}

// INS off with a selection: typing replaces it only when the clipboard holds text of its length.
void RichWindowTest::overwriteOverASelection_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("beeps");
    // The selection from 1 with length 3 is "bcd". The clipboard "123" has the same length, so x
    // replaces it: "a" + "x" + "e" gives "axe".
    QTest::newRow("same length: let through") << "123" << "axe" << 0;
    // A 4-character clipboard does not match the 3-character selection. The keystroke is dropped,
    // the text stays "abcde" and no beep is given.
    QTest::newRow("other length: dropped silently") << "1234" << "abcde" << 0;
}

void RichWindowTest::overwriteOverASelection()
{
    QFETCH(QString, clipboard);
    QFETCH(QString, expected);
    QFETCH(int, beeps);
    Run run(QStringLiteral("/B"));
    run.setToggles(false, true, false);
    run.setContent(QStringLiteral("abcde"), 1);
    run.win().setSelLength(3);
    // The clipboard is set after the Run, because the Run's constructor clears it.
    QApplication::clipboard()->setText(clipboard);
    const int before = platform::beepCount();

    QTest::keyClick(&run.win(), Qt::Key_X);
    QCOMPARE(run.win().Text(), expected);
    QCOMPARE(platform::beepCount() - before, beeps);
}

void RichWindowTest::deletingKeys_data()
{
    QTest::addColumn<bool>("canc");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("beeps");
    // With CANC off, each deleting key is refused: the text stays and exactly one beep is given.
    QTest::newRow("CANC off: Backspace") << false << int(Qt::Key_Backspace) << "abc" << 1;
    QTest::newRow("CANC off: Delete") << false << int(Qt::Key_Delete) << "abc" << 1;
    QTest::newRow("CANC off: Tab") << false << int(Qt::Key_Tab) << "abc" << 1;
    // With the caret at 1, Backspace removes the 'a' to its left and Delete removes the 'b' to its
    // right.
    QTest::newRow("CANC on: Backspace") << true << int(Qt::Key_Backspace) << "bc" << 0;
    QTest::newRow("CANC on: Delete") << true << int(Qt::Key_Delete) << "ac" << 0;
    // Tab inserts TabSpaces spaces at the caret. With 4 spaces at position 1 this gives "a" + four
    // spaces + "bc".
    QTest::newRow("CANC on: Tab gives spaces") << true << int(Qt::Key_Tab) << "a    bc" << 0;
}

void RichWindowTest::deletingKeys()
{
    QFETCH(bool, canc);
    QFETCH(int, key);
    QFETCH(QString, expected);
    QFETCH(int, beeps);
    Run run(QStringLiteral("/B"));
    // The Tab row expects four spaces, so the tab width is fixed here, after the program has
    // started.
    State().TabSpaces = 4;
    // INS is on in every row, so the Tab row inserts its spaces instead of overwriting.
    run.setToggles(true, canc, false);
    run.setContent(QStringLiteral("abc"), 1);
    const int before = platform::beepCount();

    QTest::keyClick(&run.win(), Qt::Key(key));
    QCOMPARE(run.win().Text(), expected);
    QCOMPARE(platform::beepCount() - before, beeps);
}

void RichWindowTest::readOnlyRefusesTyping()
{
    Run run(QStringLiteral("/B"));
    run.setToggles(false, false, true);
    run.setContent(QStringLiteral("abc"), 1);
    // Each of a letter, Space and Return is refused in read-only mode with one beep per key, and
    // the text is left as it was.
    for (const Qt::Key key : {Qt::Key_X, Qt::Key_Space, Qt::Key_Return}) {
        const int before = platform::beepCount();
        QTest::keyClick(&run.win(), key);
        QCOMPARE(run.win().Text(), QStringLiteral("abc"));
        QCOMPARE(platform::beepCount() - before, 1);
    }
    // The caret still moves, silently.
    const int before = platform::beepCount();
    // Right is a movement key, so READ-ONLY lets it through: the caret goes from 1 to 2 without a
    // beep.
    QTest::keyClick(&run.win(), Qt::Key_Right);
    QCOMPARE(run.win().SelStart(), int64_t(2));
    QCOMPARE(platform::beepCount(), before);
}

// Shift+Delete (cut) and Shift+Insert (paste) of the control: CANC off refuses the cut, the insert
// question the paste, each with its beep.
void RichWindowTest::controlCutAndPasteKeysObeyTheToggles_data()
{
    QTest::addColumn<bool>("ins");
    QTest::addColumn<bool>("canc");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("beeps");
    const int del = Qt::Key_Delete;
    const int ins = Qt::Key_Insert;
    // Every row starts with "bc" selected (from 1, length 2) and "12" on the clipboard.
    QTest::newRow("read-only: cut") << false << false << true << del << "abcde" << 1;
    QTest::newRow("read-only: paste") << false << false << true << ins << "abcde" << 1;
    // INS on does not help the cut: CANC off alone refuses it.
    QTest::newRow("CANC off: cut") << true << false << false << del << "abcde" << 1;
    // With CANC on, the cut removes "bc", leaving "ade".
    QTest::newRow("CANC on: cut") << false << true << false << del << "ade" << 0;
    QTest::newRow("INS on: paste") << true << false << false << ins << "a12de" << 0;
    // In overwrite mode the paste is allowed because the clipboard's length, 2, matches the
    // selection's. "bc" becomes "12".
    QTest::newRow("overwrite, same length: paste") << false << true << false << ins << "a12de" << 0;
}

void RichWindowTest::controlCutAndPasteKeysObeyTheToggles()
{
    QFETCH(bool, ins);
    QFETCH(bool, canc);
    QFETCH(bool, readOnly);
    QFETCH(int, key);
    QFETCH(QString, expected);
    QFETCH(int, beeps);
    Run run(QStringLiteral("/B"));
    run.setToggles(ins, canc, readOnly);
    run.setContent(QStringLiteral("abcde"), 1);
    run.win().setSelLength(2);
    QApplication::clipboard()->setText(QStringLiteral("12"));
    const int before = platform::beepCount();

    // With Shift held, Delete acts as the control's cut and Insert as its paste.
    QTest::keyClick(&run.win(), Qt::Key(key), Qt::ShiftModifier);
    QCOMPARE(run.win().Text(), expected);
    QCOMPARE(platform::beepCount() - before, beeps);
}

// The control's own Ctrl shortcuts never act, whatever the toggles, and no Ctrl chord types its
// control character into the text.
void RichWindowTest::ctrlShortcutsOfTheControlDoNothing_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("ins");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<int>("selLength");
    QTest::newRow("BINARY overwrite") << "/B" << false << false << 0;
    QTest::newRow("BINARY overwrite, selection") << "/B" << false << false << 2;
    QTest::newRow("BINARY INS") << "/B" << true << false << 0;
    QTest::newRow("BINARY INS, selection") << "/B" << true << false << 2;
    QTest::newRow("BINARY read-only") << "/B" << false << true << 0;
    QTest::newRow("RTF") << "/RTF" << false << false << 0;
    QTest::newRow("RTF, selection") << "/RTF" << false << false << 2;
}

void RichWindowTest::ctrlShortcutsOfTheControlDoNothing()
{
    QFETCH(QString, mode);
    QFETCH(bool, ins);
    QFETCH(bool, readOnly);
    QFETCH(int, selLength);
    Run run(mode);
    // Only BINARY rows set the toggles. The RTF rows keep the toggles the program starts with.
    if (mode == QLatin1String("/B")) run.setToggles(ins, false, readOnly);
    run.setContent(QStringLiteral("abcdef"), 2);
    run.win().setSelLength(selLength);
    // A clipboard text of the selection's length lets typing replace the selection.
    QApplication::clipboard()->setText(QStringLiteral("12"));
    // The RTF, bold and alignment checks after the loop catch a chord that changed only
    // formatting, which Text() alone would not show.
    const QByteArray rtf = run.win().TextRTF();
    const int before = platform::beepCount();

    // Ctrl+J and Ctrl+M are the chords for line feed and carriage return, so the loop also checks
    // that no control character gets typed.
    for (const Qt::Key key : {Qt::Key_B, Qt::Key_E, Qt::Key_R, Qt::Key_J, Qt::Key_M, Qt::Key_Return}) {
        QTest::keyClick(&run.win(), key, Qt::ControlModifier);
        QCOMPARE(run.win().Text(), QStringLiteral("abcdef"));
    }
    QCOMPARE(run.win().TextRTF(), rtf);
    QCOMPARE(run.win().SelBold(), std::optional<bool>(false));
    QCOMPARE(run.win().SelAlignment(), std::optional<int>(0));
    QCOMPARE(run.win().SelStart(), int64_t(2));
    // The selection must be exactly as it was set, so no chord collapsed or moved it.
    QCOMPARE(run.win().SelLength(), int64_t(selLength));
    QCOMPARE(platform::beepCount(), before);
}

// The case keys act on release, on the selection, through the case menu's rules.
void RichWindowTest::caseKeysActOnRelease_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("expected");
    const int ctrl = Qt::ControlModifier;
    const int shiftCtrl = Qt::ControlModifier | Qt::ShiftModifier;
    // Starting at 2 with length 7, the selection is "tHe cat". Invert swaps the case of each
    // letter, giving "ThE CAT".
    QTest::newRow("RTF invert") << "/RTF" << false << int(Qt::Key_I) << ctrl << "x ThE CAT y";
    QTest::newRow("RTF upper") << "/RTF" << false << int(Qt::Key_U) << ctrl << "x THE CAT y";
    QTest::newRow("RTF lower") << "/RTF" << false << int(Qt::Key_L) << ctrl << "x the cat y";
    // Sentence case makes the selection's first letter upper case and the rest lower case.
    // Capitalize does the same for the first letter of each word.
    QTest::newRow("RTF sentence") << "/RTF" << false << int(Qt::Key_S) << shiftCtrl << "x The cat y";
    QTest::newRow("RTF capitalize") << "/RTF" << false << int(Qt::Key_C) << shiftCtrl << "x The Cat y";
    QTest::newRow("BINARY upper") << "/B" << false << int(Qt::Key_U) << ctrl << "x THE CAT y";
    // In read-only mode the case key leaves the text as it was. The beep check at the end expects
    // a beep only in this row.
    QTest::newRow("BINARY read-only refuses") << "/B" << true << int(Qt::Key_U) << ctrl << "x tHe cat y";
}

void RichWindowTest::caseKeysActOnRelease()
{
    QFETCH(QString, mode);
    QFETCH(bool, readOnly);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, expected);
    Run run(mode);
    if (mode == QLatin1String("/B")) run.setToggles(false, false, readOnly);
    run.setContent(QStringLiteral("x tHe cat y"), 2);
    run.win().setSelLength(7);
    // Called after the 7-character selection is in place and before the key is sent.
    run.f().CheckLenSelText();
    const int before = platform::beepCount();
    // keyClick sends both the press and the release, so an action taken on the release is
    // exercised.
    QTest::keyClick(&run.win(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(run.win().Text(), expected);
    QCOMPARE(platform::beepCount() > before, readOnly);
}

void RichWindowTest::ctrlEndAndHomeMove()
{
    Run run(QStringLiteral("/B"));
    // The CR and LF count as two characters, so "abc\r\ndef" is 3 + 2 + 3 = 8 long and Ctrl+End is
    // expected at 8.
    run.setContent(QStringLiteral("abc\r\ndef"), 1);
    QTest::keyClick(&run.win(), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(run.win().SelStart(), int64_t(8));
    QTest::keyClick(&run.win(), Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(run.win().SelStart(), int64_t(0));
}

void RichWindowTest::ctrlTShowsAndHidesTheToolbar()
{
    Run run(QStringLiteral("/RTF"));
    // The starting state comes from the settings, so the checks compare against the negation of
    // whatever it was.
    const bool shown = run.f().mnuToolbar->isChecked();
    QTest::keyClick(&run.win(), Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(run.f().mnuToolbar->isChecked(), !shown);
    QCOMPARE(run.f().picUcTool->isVisible(), !shown);
    // The toggle is also written into the settings record.
    QCOMPARE(State().Settings.record.toolbarVisible, !shown);
    QTest::keyClick(&run.win(), Qt::Key_T, Qt::ControlModifier);
    QCOMPARE(run.f().mnuToolbar->isChecked(), shown);
    QCOMPARE(run.f().picUcTool->isVisible(), shown);
}

void RichWindowTest::f3FindsTheNextOccurrence_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("BINARY") << "/B";
    QTest::newRow("RTF") << "/RTF";
}

void RichWindowTest::f3FindsTheNextOccurrence()
{
    QFETCH(QString, mode);
    Run run(mode);
    run.setContent(QStringLiteral("abcdefcdgh"), 0);
    // The search text is set directly, so F3 searches again without asking for it.
    State().FindText = QStringLiteral("cd");
    QTest::keyClick(&run.win(), Qt::Key_F3);
    // From caret 0, the first "cd" is found at 2 and selected with its length 2.
    QCOMPARE(run.win().SelStart(), int64_t(2));
    QCOMPARE(run.win().SelLength(), int64_t(2));
    QTest::keyClick(&run.win(), Qt::Key_F3);
    // The second search starts after the first match and finds the "cd" at 6.
    QCOMPARE(run.win().SelStart(), int64_t(6));
    QCOMPARE(run.win().SelLength(), int64_t(2));
    QCOMPARE(run.win().Text(), QStringLiteral("abcdefcdgh"));
}

void RichWindowTest::ctrlFAsksForTheTextToFind()
{
    Run run(QStringLiteral("/RTF"));
    run.setContent(QStringLiteral("abcdef"), 0);
    // This scripted answer fills the input box that Ctrl+F opens.
    run.asker.pushText(QStringLiteral("de"));
    QTest::keyClick(&run.win(), Qt::Key_F, Qt::ControlModifier);
    // Ctrl+F must ask exactly one question, and that question must be the find prompt.
    QCOMPARE(run.asker.questions().size(), size_t(1));
    QCOMPARE(run.asker.questions()[0].type, platform::Question::Type::InputBox);
    QVERIFY(run.asker.questions()[0].text.startsWith(QStringLiteral("STRING TO FIND:")));
    QCOMPARE(run.win().Text(), QStringLiteral("abcdef"));
}

void RichWindowTest::ctrlF2OpensTheSecondFile()
{
    Run run(QStringLiteral("/B"));
    // The canonical path is what the check against FileName[1] below expects.
    const QString name = QDir(run.dir.path()).canonicalPath() + QStringLiteral("/second.bin");
    {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("second");
    }
    EditorState &s = State();
    // Margins other than zero show that opening into slot 1 resets them to 0.
    s.LeftMargin[1] = 4;
    s.RightMargin[1] = 8;
    QString caption;
    // The driver stands in for the user in the modal dialog. It records the title, types the name
    // and presses OK.
    FFile::setModalDriver([&caption, name](FFile &dialog) {
        caption = dialog.windowTitle();
        dialog.Textfile->setText(name);
        dialog.comOK_Click();
    });
    QTest::keyClick(&run.win(), Qt::Key_F2, Qt::ControlModifier);
    QCOMPARE(caption, QStringLiteral("Open 2° File"));
    QCOMPARE(s.FileName[1], name);
    QCOMPARE(s.LeftMargin[1], 0);
    QCOMPARE(s.RightMargin[1], 0);
}

void RichWindowTest::ctrlPageKeysMoveThroughTheBlocks()
{
    // 70000 bytes is more than one block of 28672, so the file opens in blocks. They hold 28672 +
    // 28672 + 12656 bytes.
    QByteArray bytes(70000, 'a');
    bytes[28672] = 'B';  // the first byte of the second block
    Run run(QStringLiteral("/B"), bytes);
    // The block commands are connected before any key, so that Ctrl+PageDown and Ctrl+PageUp reach
    // them.
    ConnectBlockCommands(run.f());
    EditorState &s = State();
    QCOMPARE(s.BlockState[0], BlockMode::Blocks);
    // The window holds exactly the first block, not the whole file.
    QCOMPARE(run.win().textLength(), int64_t(28672));
    QTest::keyClick(&run.win(), Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(s.CurBlock[0], 1);
    QCOMPARE(run.win().Text().left(1), QStringLiteral("B"));
    QTest::keyClick(&run.win(), Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(s.CurBlock[0], 0);
    QCOMPARE(run.win().Text().left(1), QStringLiteral("a"));
}

// Ctrl+Z asks the insert question in BINARY mode, which refuses with its beep in overwrite mode
// with nothing selected; in RTF mode the hidden toggles do not stand in the way and the key
// reaches the undo command.
void RichWindowTest::undoKeyAsksTheInsertQuestion_data()
{
    QTest::addColumn<bool>("ins");
    QTest::addColumn<QString>("afterUndo");
    QTest::addColumn<int>("beeps");
    // INS off: the insert question refuses with a beep, so the cut stays.
    QTest::newRow("BINARY overwrite") << false << "ac" << 1;
    // With INS on the undo is allowed and brings back the cut 'b', restoring "abc" without a beep.
    QTest::newRow("BINARY INS") << true << "abc" << 0;
}

void RichWindowTest::undoKeyAsksTheInsertQuestion()
{
    QFETCH(bool, ins);
    QFETCH(QString, afterUndo);
    QFETCH(int, beeps);
    Run run(QStringLiteral("/B"));
    // CANC is on so that Ctrl+X may cut the one selected character, the 'b'.
    run.setToggles(ins, true, false);
    run.setContent(QStringLiteral("abc"), 1);
    run.win().setSelLength(1);
    QTest::keyClick(&run.win(), Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(run.win().Text(), QStringLiteral("ac"));
    // The count is taken after the cut, so only the undo's beep, if any, is counted.
    const int before = platform::beepCount();
    QTest::keyClick(&run.win(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(platform::beepCount() - before, beeps);
    QCOMPARE(run.win().Text(), afterUndo);
}

void RichWindowTest::altKeysDoNothing()
{
    Run run(QStringLiteral("/B"));
    // READ-ONLY is on, so a chord that got through as typing would beep. No beep at the end means
    // every Alt chord was dropped.
    run.setToggles(false, false, true);
    run.setContent(QStringLiteral("abc"), 1);
    const int before = platform::beepCount();
    for (const Qt::Key key : {Qt::Key_X, Qt::Key_Tab, Qt::Key_Delete, Qt::Key_Insert})
        QTest::keyClick(&run.win(), key, Qt::AltModifier);
    QCOMPARE(run.win().Text(), QStringLiteral("abc"));
    // Alt+Insert in particular must not switch INS on.
    QVERIFY(!run.f().chkInsert->isChecked());
    QCOMPARE(platform::beepCount(), before);
}

// Insert asks before it switches: with INS off and nothing selected the question refuses (and
// beeps), so INS goes on; with INS on it goes off. The block caret follows.
void RichWindowTest::insertKeyTogglesIns()
{
    Run run(QStringLiteral("/B"));
    EditorState &s = State();
    run.setToggles(false, false, false);
    run.setContent(QStringLiteral("abc"), 1);
    // The toggles were set directly, so the caret shape is refreshed before it is checked.
    run.f().UpdateCaret();
    QVERIFY(run.win().blockCaret());

    int before = platform::beepCount();
    QTest::keyClick(&run.win(), Qt::Key_Insert);
    QVERIFY(run.f().chkInsert->isChecked());
    QVERIFY(s.InsFlag[0]);
    QVERIFY(!run.win().blockCaret());
    QCOMPARE(platform::beepCount() - before, 1);
    // Switching INS leaves the text untouched.
    QCOMPARE(run.win().Text(), QStringLiteral("abc"));

    before = platform::beepCount();
    QTest::keyClick(&run.win(), Qt::Key_Insert);
    QVERIFY(!run.f().chkInsert->isChecked());
    QVERIFY(!s.InsFlag[0]);
    QVERIFY(run.win().blockCaret());
    QCOMPARE(platform::beepCount(), before);
}

void RichWindowTest::changeCountsAndMarksTheFile()
{
    Run run(QStringLiteral("/B"));
    // INS and CANC are on, so typing inserts and Delete is allowed.
    run.setToggles(true, true, false);
    // Five characters typed give a character count of 5 and mark the file as changed, with a '*'
    // at the end of the caption.
    QTest::keyClicks(&run.win(), QStringLiteral("hello"));
    QCOMPARE(FEditProbe::Labcar(run.f())->text(), QStringLiteral(" CAR= 5"));
    QVERIFY(run.f().FlagChanged(0));
    QVERIFY(run.f().windowTitle().endsWith(QLatin1Char('*')));

    // Emptied again without a file name: unchanged.
    run.win().setSelStart(0);
    run.win().setSelLength(5);
    // Deleting the five selected characters empties the window again.
    QTest::keyClick(&run.win(), Qt::Key_Delete);
    QCOMPARE(FEditProbe::Labcar(run.f())->text(), QStringLiteral(" CAR= 0"));
    QVERIFY(!run.f().FlagChanged(0));

    // Changes the program makes itself count the characters but leave the flag.
    {
        // While the lock is held, the change counts as the program's own, so the count updates but
        // the changed flag stays clear.
        const EventsLock lock;
        run.win().setText(QString(1234, QLatin1Char('z')));
    }
    QCOMPARE(FEditProbe::Labcar(run.f())->text(),
             QStringLiteral(" CAR= ") + QLocale::system().toString(1234));
    QVERIFY(!run.f().FlagChanged(0));
}

void RichWindowTest::escRequestsAStop()
{
    Run run(QStringLiteral("/RTF"));
    run.setContent(QStringLiteral("abc"), 1);
    // The flag is cleared first, so only the Esc key can have set it.
    State().StopRequested = false;
    QTest::keyClick(&run.win(), Qt::Key_Escape);
    QVERIFY(State().StopRequested);
    QCOMPARE(run.win().Text(), QStringLiteral("abc"));
}

void RichWindowTest::contextMenuInBinaryModeHasNoRtfEntries()
{
    Run run(QStringLiteral("/B"));
    run.setContent(QStringLiteral("abc"), 1);
    run.rightClick([&](QMenu &menu) {
        // The menu shown is the editor's own edit menu, not a default menu of the control.
        QCOMPARE(&menu, run.f().wEdit);
        for (QAction *a : rtfEntries(run.f())) QVERIFY(!a->isVisible());
        // Cut stays visible, so only the RTF entries are hidden in BINARY mode.
        QVERIFY(run.f().mnuCut->isVisible());
    });
}

void RichWindowTest::contextMenuInRtfMode()
{
    Run run(QStringLiteral("/RTF"));
    run.setContent(QStringLiteral("centred line"), 0);
    run.win().setSelLength(8);
    // The selection is given alignment 2 while item 0 is checked beforehand. This shows that
    // opening the menu recomputes the check marks from the selection.
    run.win().setSelAlignment(2);
    run.f().mnuAlignItem[0]->setChecked(true);

    run.rightClick([&](QMenu &menu) {
        QCOMPARE(&menu, run.f().wEdit);
        int i = 0;
        // The index names the entry whose visibility check failed.
        for (QAction *a : rtfEntries(run.f())) QVERIFY2(a->isVisible(), kRtfEntriesNames[i++]);
        QVERIFY(!run.f().mnuAlignItem[0]->isChecked());
        QVERIFY(!run.f().mnuAlignItem[1]->isChecked());
        QVERIFY(run.f().mnuAlignItem[2]->isChecked());
        // The font menu's title carries the summary of the selection's font that fontSummary
        // checks in detail.
        QVERIFY(run.f().mnuFontName->title().startsWith(QStringLiteral("[FontName= '")));
    });
    // Hidden again once the menu has closed.
    for (QAction *a : rtfEntries(run.f())) QVERIFY(!a->isVisible());
}

// The summary of the selection's font; a value the selection mixes leaves its part empty and its
// check mark as it was.
void RichWindowTest::fontSummary_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("caption");
    // The check marks before and after the menu has shown.
    QTest::addColumn<bool>("boldBefore");
    QTest::addColumn<bool>("italicBefore");
    QTest::addColumn<bool>("boldAfter");
    QTest::addColumn<bool>("italicAfter");
    // "Hello" (0, 5) has one font. All four parts are filled, and the check marks follow the
    // selection whatever they were before.
    QTest::newRow("one font")
        << 0 << 5 << "[FontName= 'Arial',  Bold= yes,  Italic= no,  Size= 12]"
        << false << true << true << false;
    // "ita" (12, 3) shows its size with the half point, as 10.5.
    QTest::newRow("half a point")
        << 12 << 3 << "[FontName= 'Liberation Serif',  Bold= no,  Italic= yes,  Size= 10.5]"
        << true << false << false << true;
    // "Hello wo" (0, 8) mixes bold and plain. The Bold part is empty and the bold mark stays at
    // its earlier true.
    QTest::newRow("bold and normal mixed")
        << 0 << 8 << "[FontName= 'Arial',  Bold= ,  Italic= no,  Size= 12]"
        << true << true << true << false;
    // All 15 characters mix every value. Every part is empty and both marks keep their earlier
    // false and true.
    QTest::newRow("everything mixed")
        << 0 << 15 << "[FontName= '',  Bold= ,  Italic= ,  Size= ]"
        << false << true << false << true;
}

void RichWindowTest::fontSummary()
{
    QFETCH(int, from);
    QFETCH(int, length);
    QFETCH(QString, caption);
    QFETCH(bool, boldBefore);
    QFETCH(bool, italicBefore);
    QFETCH(bool, boldAfter);
    QFETCH(bool, italicAfter);
    Run run(QStringLiteral("/RTF"));
    platform::RichTextBox &w = run.win();
    // "Hello" Arial 12 bold, " world " Arial 12, "ita" Liberation Serif 10.5 italic.
    w.setText(QStringLiteral("Hello world ita"));
    w.setSelStart(0);
    // The first 12 characters, "Hello world ", get Arial 12 without bold or italic.
    w.setSelLength(12);
    w.setSelFontName(QStringLiteral("Arial"));
    w.setSelFontSize(12);
    w.setSelBold(false);
    w.setSelItalic(false);
    // The start stays at 0, so only "Hello" becomes bold.
    w.setSelLength(5);
    w.setSelBold(true);
    w.setSelStart(12);
    w.setSelLength(3);
    w.setSelFontName(QStringLiteral("Liberation Serif"));
    w.setSelFontSize(10.5);
    w.setSelBold(false);
    w.setSelItalic(true);
    // The check marks are preset after all the formatting, so the menu alone decides their values
    // afterwards.
    run.f().mnuBold->setChecked(boldBefore);
    run.f().mnuItalic->setChecked(italicBefore);
    // The selection under test is set last, because the menu summarizes the current selection.
    w.setSelStart(from);
    w.setSelLength(length);

    run.rightClick([&](QMenu &) {
        QCOMPARE(run.f().mnuFontName->title(), caption);
        QCOMPARE(run.f().mnuBold->isChecked(), boldAfter);
        QCOMPARE(run.f().mnuItalic->isChecked(), italicAfter);
    });
}

// QTEST_MAIN creates the application and runs every slot in order. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(RichWindowTest)
#include "richwindow_test.moc"
