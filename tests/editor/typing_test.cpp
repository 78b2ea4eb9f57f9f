/*
 * Drives the editor's text window and its binary window with simulated keys, mouse clicks and
 * direct calls, then checks the text, the changed flag, the title, the status labels (character
 * count, character code, row number), the INS, CANC and READ-ONLY boxes and the shared State().
 * Most tests build a typing::Run, which starts the editor in a temporary folder with an empty
 * clipboard and a scripted asker whose questions can be counted. The block and reopen tests write
 * a real file and open it, using navsave's helpers or its Run. Hooks in f.Commands are swapped for
 * recording lambdas to see which command a key reaches, and EventsLock marks program changes that
 * must not act like user input.
 */
#include "editor/fedit.h"
#include "tests/support/feditprobe.h"
#include "state/scopedvalue.h"
#include "state/state.h"
#include "fileengine/core/kernelio.h"
#include "fileengine/opencommands.h"
#include "platform/core/asker.h"
#include "platform/core/codec.h"
#include "platform/core/registry.h"
#include "platform/widgets/richtextbox.h"
#include "platform/widgets/textbox.h"
#include "app/basmain.h"
#include "tests/editor/typing_fixture.h"
#include "tests/fileengine/navsave_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

using typing::Run;
using typing::select;

// Text with a character at each interesting position: ASCII, a CR LF, a two-byte and a
// four-byte UTF-8 character, and an escape that stands for the invalid byte FF.
QString codeSample()
{
    // The emoji takes two UTF-16 units at positions 5 and 6, so the text is 7 units long and
    // position 7 in charCode_data lies past the last character.
    return QStringLiteral("A\r\n\u00e9") + QChar(char16_t(platform::codec::EscapeFirst + 0x7F)) +
           QString::fromUcs4(U"\U0001F600");
}

}  // namespace

class TypingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void typingMarksTheFileChangedAndCountsCharacters();
    void emptiedNewTextIsNotChanged();
    void programChangesUnderLockEventsKeepTheFlag();
    void tabInsertsSpacesNeverATab_data();
    void tabInsertsSpacesNeverATab();
    void controlCharactersAreDropped_data();
    void controlCharactersAreDropped();
    void clipboardKeysStayWithTheWindow();
    void ctrlZUndoesTheLastTyping();
    void commandKeysOfTheRichWindowWorkHere_data();
    void commandKeysOfTheRichWindowWorkHere();
    void escapeRequestsAStop();
    void charCode_data();
    void charCode();
    void charCodeFollowsTheCaretAndTheLabelToggles();
    void charCodeOfBinaryWindowIsTheByte();
    void rowNumberFollowsTheCaret();
    void rowNumberCountsTheBlocks_data();
    void rowNumberCountsTheBlocks();
    void insertAndCancUncheckReadOnly();
    void readOnlyUnchecksInsertAndCanc();
    void programmaticChecksUnderLockEventsDoNothing();
    void readOnlyOffReopensTheFileForWriting_data();
    void readOnlyOffReopensTheFileForWriting();
    void readOnlyFileFallsBackToReadOnly();
    void toggleInsertQuery_data();
    void toggleInsertQuery();
    void cancAndReadOnlyQueriesBeepOnlyInBinary();
    void selectionCommandsFollowTheSelection();
    void pasteFollowsTheClipboard();
    void ctrlPageKeysMoveThroughTheBlocks();
    void textFilesWithoutListedExtensionAreCutAtLineEnds_data();
    void textFilesWithoutListedExtensionAreCutAtLineEnds();
    void focusGoesBackToTheCurrentFile();
    void rightClickOpensTheEditMenu();
};

void TypingTest::typingMarksTheFileChangedAndCountsCharacters()
{
    Run run;
    FEdit &f = run.f();
    QVERIFY(!f.FlagChanged(0));
    QTest::keyClicks(run.box(), QStringLiteral("abc"));
    QCOMPARE(run.box()->Text(), QStringLiteral("abc"));
    QVERIFY(f.FlagChanged(0));
    // The star after the slot number in the title marks the text as changed.
    QCOMPARE(f.windowTitle(), QStringLiteral("Korvan6 - [1] *"));
    QCOMPARE(FEditProbe::Labcar(f)->text(), QStringLiteral(" CAR= 3"));
    QVERIFY(!f.ToolbarFresh);
    // The row label stays at the right edge of the count.
    QCOMPARE(FEditProbe::lblRows(f)->x(), FEditProbe::Labcar(f)->x() + FEditProbe::Labcar(f)->width());

    // Return inserts CR LF, two characters, so the count goes from 3 to 5.
    QTest::keyClick(run.box(), Qt::Key_Return);
    QCOMPARE(run.box()->Text(), QStringLiteral("abc\r\n"));
    QCOMPARE(FEditProbe::Labcar(f)->text(), QStringLiteral(" CAR= 5"));

    run.box()->setText(QString(1234567, QLatin1Char('x')));
    QLocale locale = QLocale::system();
    // The expected count is built from the system locale's group separator: 1234567 is shown in
    // three-digit groups, whatever character the locale uses between them.
    const QString sep = locale.groupSeparator();
    QCOMPARE(FEditProbe::Labcar(f)->text(), QStringLiteral(" CAR= 1") + sep + QStringLiteral("234") + sep +
                                   QStringLiteral("567"));
}

void TypingTest::emptiedNewTextIsNotChanged()
{
    Run run;
    FEdit &f = run.f();
    QTest::keyClicks(run.box(), QStringLiteral("ab"));
    QVERIFY(f.FlagChanged(0));
    // One backspace leaves "a", so the text is still changed.
    QTest::keyClick(run.box(), Qt::Key_Backspace);
    QVERIFY(f.FlagChanged(0));
    QTest::keyClick(run.box(), Qt::Key_Backspace);
    QCOMPARE(run.box()->Text(), QString());
    // A new text without a file that is emptied again counts as unchanged, and the star leaves the
    // title.
    QVERIFY(!f.FlagChanged(0));
    QCOMPARE(f.windowTitle(), QStringLiteral("Korvan6 - [1] "));
    QCOMPARE(FEditProbe::Labcar(f)->text(), QStringLiteral(" CAR= 0"));

    // A text with a file behind it stays changed even when emptied.
    State().FileName[0] = run.path(QStringLiteral("x.txt"));
    QTest::keyClicks(run.box(), QStringLiteral("a"));
    QTest::keyClick(run.box(), Qt::Key_Backspace);
    QVERIFY(f.FlagChanged(0));
    QVERIFY(f.windowTitle().endsWith(QStringLiteral("x.txt*")));
}

void TypingTest::programChangesUnderLockEventsKeepTheFlag()
{
    Run run;
    FEdit &f = run.f();
    {
        const EventsLock lock;
        // setText under an EventsLock is a program change: the count below is still updated, but
        // the changed flag stays off.
        run.box()->setText(QStringLiteral("loaded"));
    }
    QVERIFY(!f.FlagChanged(0));
    QCOMPARE(FEditProbe::Labcar(f)->text(), QStringLiteral(" CAR= 6"));
}

void TypingTest::tabInsertsSpacesNeverATab_data()
{
    QTest::addColumn<int>("tabSpaces");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("selLength");
    // Rows with a selection give no expected text and are checked only for the absence of a tab
    // character.
    QTest::addColumn<QString>("expected");  // "" = the text is checked only for tabs

    QTest::newRow("tab 4") << 4 << Qt::KeyboardModifiers() << 0 << QStringLiteral("ab    cd");
    QTest::newRow("tab 2") << 2 << Qt::KeyboardModifiers() << 0 << QStringLiteral("ab  cd");
    QTest::newRow("shift+tab") << 4 << Qt::KeyboardModifiers(Qt::ShiftModifier) << 0
                               << QStringLiteral("abcd");
    QTest::newRow("ctrl+tab") << 4 << Qt::KeyboardModifiers(Qt::ControlModifier) << 0
                              << QStringLiteral("abcd");
    QTest::newRow("tab, selection") << 4 << Qt::KeyboardModifiers() << 2 << QString();
    QTest::newRow("shift+tab, selection")
        << 4 << Qt::KeyboardModifiers(Qt::ShiftModifier) << 2 << QString();
}

void TypingTest::tabInsertsSpacesNeverATab()
{
    QFETCH(int, tabSpaces);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, selLength);
    QFETCH(QString, expected);
    Run run;
    State().TabSpaces = int16_t(tabSpaces);
    run.box()->setText(QStringLiteral("abcd"));
    select(run.box(), 2, selLength);
    // Shift+Tab arrives as Key_Backtab, so that key is sent whenever the row holds Shift.
    QTest::keyClick(run.box(), modifiers & Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab,
                    modifiers);
    QVERIFY(!run.box()->Text().contains(QLatin1Char('\t')));
    if (!expected.isEmpty()) {
        QCOMPARE(run.box()->Text(), expected);
        // The caret ends just after what was inserted: for "tab 4" the text "ab    cd" is 8 long,
        // so the caret is at 6; for the rows that insert nothing it stays at 2.
        QCOMPARE(run.box()->SelStart(), expected.size() - 2);
    }
}

void TypingTest::controlCharactersAreDropped_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    const Qt::KeyboardModifiers ctrl(Qt::ControlModifier);
    QTest::newRow("ctrl+b") << int(Qt::Key_B) << ctrl;
    QTest::newRow("ctrl+e") << int(Qt::Key_E) << ctrl;
    QTest::newRow("ctrl+z") << int(Qt::Key_Z) << ctrl;
    QTest::newRow("ctrl+enter") << int(Qt::Key_Return) << ctrl;
    QTest::newRow("esc") << int(Qt::Key_Escape) << Qt::KeyboardModifiers();
}

void TypingTest::controlCharactersAreDropped()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    Run run;
    run.box()->setText(QStringLiteral("abc"));
    // The flag is cleared after setText, so only the key press below could set it again.
    run.f().setFlagChanged(0, false);
    // The caret sits between a and b, where any inserted character would show.
    run.box()->setSelStart(1);
    QTest::keyClick(run.box(), Qt::Key(key), modifiers);
    QCOMPARE(run.box()->Text(), QStringLiteral("abc"));
    QVERIFY(!run.f().FlagChanged(0));
}

void TypingTest::clipboardKeysStayWithTheWindow()
{
    Run run;
    run.box()->setText(QStringLiteral("abc"));
    // Ctrl+A selects all three characters; the clipboard was emptied by Run, so its text comes
    // only from the Ctrl+C below.
    QTest::keyClick(run.box(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(run.box()->SelLength(), 3);
    QTest::keyClick(run.box(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("abc"));
    QTest::keyClick(run.box(), Qt::Key_End);
    // End moves the caret after the text, so Ctrl+V appends the copied "abc".
    QTest::keyClick(run.box(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(run.box()->Text(), QStringLiteral("abcabc"));
    select(run.box(), 0, 3);
    QTest::keyClick(run.box(), Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(run.box()->Text(), QStringLiteral("abc"));
}

void TypingTest::ctrlZUndoesTheLastTyping()
{
    Run run;
    run.box()->setText(QStringLiteral("abc\r\n"));
    run.box()->setSelStart(3);
    QTest::keyClicks(run.box(), QStringLiteral("de"));
    QTest::keyClick(run.box(), Qt::Key_Backspace);
    // Typing "de" after "abc" and one backspace leaves "abcd".
    QCOMPARE(run.box()->Text(), QStringLiteral("abcd\r\n"));
    QTest::keyClick(run.box(), Qt::Key_Z, Qt::ControlModifier);
    // The first Ctrl+Z undoes only the backspace.
    QCOMPARE(run.box()->Text(), QStringLiteral("abcde\r\n"));
    QTest::keyClick(run.box(), Qt::Key_Z, Qt::ControlModifier);
    // The second Ctrl+Z undoes both typed characters in one step and puts the caret back at 3.
    QCOMPARE(run.box()->Text(), QStringLiteral("abc\r\n"));
    QCOMPARE(run.box()->SelStart(), 3);
    // Shift+Ctrl+Z redoes the typing; the text stays changed and no question is asked on the way.
    QTest::keyClick(run.box(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(run.box()->Text(), QStringLiteral("abcde\r\n"));
    QVERIFY(run.f().FlagChanged(0));
    QVERIFY(run.asker.questions().empty());
}

void TypingTest::commandKeysOfTheRichWindowWorkHere_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("command");
    const Qt::KeyboardModifiers ctrl(Qt::ControlModifier);
    const Qt::KeyboardModifiers shiftCtrl(Qt::ShiftModifier | Qt::ControlModifier);
    QTest::newRow("ctrl+s") << int(Qt::Key_S) << ctrl << "save";
    QTest::newRow("ctrl+f") << int(Qt::Key_F) << ctrl << "find";
    QTest::newRow("f3") << int(Qt::Key_F3) << Qt::KeyboardModifiers() << "find next";
    QTest::newRow("ctrl+n") << int(Qt::Key_N) << ctrl << "new";
    QTest::newRow("ctrl+q") << int(Qt::Key_Q) << ctrl << "exit";
    // Ctrl+F2 reaches the open command with slot 1, and Ctrl+U reaches ChangeCase with code 1.
    QTest::newRow("ctrl+f2") << int(Qt::Key_F2) << ctrl << "open 1";
    QTest::newRow("ctrl+u") << int(Qt::Key_U) << ctrl << "case 1";
    // Sentence case keeps its key.
    QTest::newRow("shift+ctrl+s") << int(Qt::Key_S) << shiftCtrl << "case 3";
    // An empty command means no hook ran for Shift+F3.
    QTest::newRow("shift+f3") << int(Qt::Key_F3) << Qt::KeyboardModifiers(Qt::ShiftModifier) << "";
}

void TypingTest::commandKeysOfTheRichWindowWorkHere()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, command);
    Run run;
    FEdit &f = run.f();
    QStringList ran;
    f.Commands.SaveCommand = [&ran] { ran << QStringLiteral("save"); };
    f.Commands.ShowFindDialog = [&ran] { ran << QStringLiteral("find"); };
    f.Commands.MenuRefindTEXT = [&ran] { ran << QStringLiteral("find next"); };
    f.Commands.NewFileCommand = [&ran] { ran << QStringLiteral("new"); };
    f.Commands.ExitProgram = [&ran] {
        ran << QStringLiteral("exit");
        return false;
    };
    // The open hook records its slot and answers No.
    f.Commands.OpenCommand = [&ran](int slot, const QString &, platform::MsgAnswer &answer) {
        ran << QStringLiteral("open %1").arg(slot);
        answer = platform::MsgAnswer::No;
    };
    f.Commands.ChangeCase = [&ran](int code) { ran << QStringLiteral("case %1").arg(code); };
    run.box()->setText(QStringLiteral("some text"));
    run.f().setFlagChanged(0, false);
    select(run.box(), 0, 4);
    f.EnableSelCommands(true);  // as a selection made by the user enables them
    QTest::keyClick(run.box(), Qt::Key(key), modifiers);
    QCOMPARE(ran.join(u','), command);
    // None of these keys may edit the text themselves.
    QCOMPARE(run.box()->Text(), QStringLiteral("some text"));
}

void TypingTest::escapeRequestsAStop()
{
    Run run;
    QVERIFY(!State().StopRequested);
    QTest::keyClick(run.box(), Qt::Key_Escape);
    // Escape only requests a stop through the shared state; it puts nothing into the text.
    QVERIFY(State().StopRequested);
    QVERIFY(run.box()->Text().isEmpty());
}

void TypingTest::charCode_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<QString>("hex");
    QTest::newRow("ASCII") << 0 << QStringLiteral("65") << QStringLiteral("41");
    QTest::newRow("CR of CR LF") << 1 << QStringLiteral("13") << QStringLiteral("0D");
    QTest::newRow("LF of CR LF") << 2 << QStringLiteral("10") << QStringLiteral("0A");
    QTest::newRow("two-byte character") << 3 << QStringLiteral("233") << QStringLiteral("E9");
    QTest::newRow("invalid byte") << 4 << QStringLiteral("255") << QStringLiteral("FF");
    QTest::newRow("four-byte character")
        << 5 << QStringLiteral("128512") << QStringLiteral("1F600");
    // At the end of the text there is no character, so both labels are empty.
    QTest::newRow("end of text") << 7 << QString() << QString();
}

void TypingTest::charCode()
{
    QFETCH(int, position);
    QFETCH(QString, decimal);
    QFETCH(QString, hex);
    Run run;
    FEdit &f = run.f();
    run.box()->setText(codeSample());
    run.box()->setSelStart(position);
    f.ViewCharCode(run.box());
    QCOMPARE(f.lblCode->text(), decimal);
    // The whole code is in sight, six digits too.
    QVERIFY(f.lblCode->width() >= f.lblCode->fontMetrics().horizontalAdvance(decimal));
    // Setting the tag to "hex" switches the same label to uppercase hexadecimal, two digits for
    // small codes such as 0D.
    f.lblCodeTag = QStringLiteral("hex");
    f.ViewCharCode(run.box());
    QCOMPARE(f.lblCode->text(), hex);
}

void TypingTest::charCodeFollowsTheCaretAndTheLabelToggles()
{
    Run run;
    FEdit &f = run.f();
    // The menu item shows the code label.
    f.mnuCode->trigger();
    QVERIFY(f.mnuCode->isChecked());
    QVERIFY(f.lblCode->isVisible());
    run.box()->setText(QStringLiteral("a\n"));
    run.box()->setSelStart(0);
    // Right moves the caret from a onto the LF, whose decimal code is 10.
    QTest::keyClick(run.box(), Qt::Key_Right);
    QCOMPARE(f.lblCode->text(), QStringLiteral("10"));
    // A click on the label switches it to hexadecimal and shows the code again at once.
    QTest::mouseClick(f.lblCode, Qt::LeftButton);
    QCOMPARE(f.lblCodeTag, QStringLiteral("hex"));
    QCOMPARE(f.lblCode->text(), QStringLiteral("0A"));
    QTest::keyClick(run.box(), Qt::Key_Right);
    // Past the last character the label is empty.
    QCOMPARE(f.lblCode->text(), QString());
    QTest::keyClick(run.box(), Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(f.lblCode->text(), QStringLiteral("61"));
    QTest::mouseClick(f.lblCode, Qt::LeftButton);
    // A second click goes back to decimal: the a shown as 61 becomes 97.
    QCOMPARE(f.lblCode->text(), QStringLiteral("97"));
}

void TypingTest::charCodeOfBinaryWindowIsTheByte()
{
    Run run;
    FEdit &f = run.f();
    f.SetReadMode(ModeBinary);
    platform::RichTextBox *rich = f.WinBin[0];
    // In the binary window the label shows the byte, so 0x80 reads 128.
    rich->setText(platform::codec::decodeBinary(QByteArray("\x80\r\n", 3)));
    rich->setSelStart(0);
    f.ViewCharCode(rich);
    QCOMPARE(f.lblCode->text(), QStringLiteral("128"));
    rich->setSelStart(1);
    // Calling the mouse-down handler directly toggles the label the same way a click does; the CR
    // then shows as 0D.
    f.lblCode_MouseDown();
    QCOMPARE(f.lblCode->text(), QStringLiteral("0D"));
}

void TypingTest::rowNumberFollowsTheCaret()
{
    Run run;
    FEdit &f = run.f();
    // With row numbers off, UpdateNumRows reports false.
    QVERIFY(!f.UpdateNumRows(false));
    QVERIFY(f.mnuNumRows->isEnabled());
    f.mnuNumRows->trigger();
    QVERIFY(State().ShowRowNumbers[0]);
    QVERIFY(FEditProbe::lblRows(f)->isVisible());
    QCOMPARE(FEditProbe::lblRows(f)->text(), QStringLiteral(" 1 "));
    // A CR LF and a lone LF both end a row, so the text has three rows.
    run.box()->setText(QStringLiteral("one\r\ntwo\nthree"));
    run.box()->setSelStart(0);
    QTest::keyClick(run.box(), Qt::Key_Down);
    QCOMPARE(FEditProbe::lblRows(f)->text(), QStringLiteral(" 2 "));
    QTest::keyClick(run.box(), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(FEditProbe::lblRows(f)->text(), QStringLiteral(" 3 "));
    QTest::keyClick(run.box(), Qt::Key_Return);
    // Return adds a fourth row and the caret moves onto it.
    QCOMPARE(FEditProbe::lblRows(f)->text(), QStringLiteral(" 4 "));
    // A click moves the caret too.
    QTest::mouseClick(run.box()->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(FEditProbe::lblRows(f)->text(), QStringLiteral(" 1 "));
    // The row label stays at the right edge of the character count after the click.
    QCOMPARE(FEditProbe::lblRows(f)->x(), FEditProbe::Labcar(f)->x() + FEditProbe::Labcar(f)->width());

    f.mnuNumRows->trigger();
    QVERIFY(!State().ShowRowNumbers[0]);
    QVERIFY(!FEditProbe::lblRows(f)->isVisible());
    // Turning row numbers off again hides the label, and UpdateNumRows reports false once more.
    QVERIFY(!f.UpdateNumRows(false));
}

void TypingTest::rowNumberCountsTheBlocks_data()
{
    QTest::addColumn<int>("block");
    QTest::addColumn<QList<int>>("earlier");  // rows recorded for the blocks before
    QTest::addColumn<int>("line");             // 0-based line of the caret
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QList<int>>("rows");      // BlockRows afterwards

    // In the first block the caption is the caret's 1-based line, and that same number becomes the
    // block's entry.
    QTest::newRow("first block") << 0 << QList<int>{} << 2 << QStringLiteral(" 3 ")
                                 << QList<int>{3};
    QTest::newRow("third block, all seen")
        << 2 << QList<int>{10, 20} << 1 << QStringLiteral(" 30 ") << QList<int>{10, 20, 2};
    // No rows are known for the skipped blocks: they are filled with 0 and the caption becomes " ?
    // ".
    QTest::newRow("jumped over two blocks")
        << 2 << QList<int>{} << 0 << QStringLiteral(" ? ") << QList<int>{0, 0, 1};
    // Going back to the first block drops the entries of the later blocks.
    QTest::newRow("back to the first block")
        << 0 << QList<int>{7, 8, 9} << 0 << QStringLiteral(" 1 ") << QList<int>{1};
}

void TypingTest::rowNumberCountsTheBlocks()
{
    QFETCH(int, block);
    QFETCH(QList<int>, earlier);
    QFETCH(int, line);
    QFETCH(QString, caption);
    QFETCH(QList<int>, rows);
    Run run;
    FEdit &f = run.f();
    f.SetRowNumbers(true);
    EditorState &s = State();
    // The earlier blocks' rows and the current block are set by hand, as if those blocks had been
    // visited.
    s.BlockRows.assign(earlier.begin(), earlier.end());
    s.CurBlock[0] = block;
    run.box()->setText(QStringLiteral("a\r\nb\r\nc\r\nd"));
    // Each line of the text is one character plus CR LF, so line * 3 is the start of that line.
    run.box()->setSelStart(line * 3);
    QVERIFY(f.UpdateNumRows(true));
    QCOMPARE(FEditProbe::lblRows(f)->text(), caption);
    QCOMPARE(QList<int>(s.BlockRows.begin(), s.BlockRows.end()), rows);
}

void TypingTest::insertAndCancUncheckReadOnly()
{
    Run run;
    FEdit &f = run.f();
    f.SetReadMode(ModeBinary);
    EditorState &s = State();
    // A file in binary mode starts with READ-ONLY checked.
    QVERIFY(f.chkRO->isChecked());
    QVERIFY(f.chkInsert->isVisible());

    // Checking INS clears READ-ONLY in the box and in the slot's flags.
    f.chkInsert->click();
    QVERIFY(f.chkInsert->isChecked());
    QVERIFY(!f.chkRO->isChecked());
    QVERIFY(s.InsFlag[0]);
    QVERIFY(!s.ReadOnlyFlag[0]);
    // With insert on, the binary window shows no block caret.
    QVERIFY(!f.WinBin[0]->blockCaret());

    f.chkInsert->click();
    QVERIFY(!s.InsFlag[0]);
    QVERIFY(f.WinBin[0]->blockCaret());  // overwrite shows the block caret

    // READ-ONLY is checked again first, so the CANC click below has something to clear.
    f.chkRO->click();
    f.chkCanc->click();
    QVERIFY(f.chkCanc->isChecked());
    QVERIFY(!f.chkRO->isChecked());
    QVERIFY(s.CancFlag[0]);
    QVERIFY(!s.ReadOnlyFlag[0]);
    f.chkCanc->click();
    QVERIFY(!s.CancFlag[0]);
    // The slot of the other file keeps its own flags.
    QVERIFY(s.ReadOnlyFlag[1]);
}

void TypingTest::readOnlyUnchecksInsertAndCanc()
{
    Run run;
    FEdit &f = run.f();
    f.SetReadMode(ModeBinary);
    EditorState &s = State();
    f.chkInsert->click();
    f.chkCanc->click();
    QVERIFY(s.InsFlag[0] && s.CancFlag[0]);
    f.chkRO->click();
    QVERIFY(f.chkRO->isChecked());
    QVERIFY(!f.chkInsert->isChecked());
    QVERIFY(!f.chkCanc->isChecked());
    QVERIFY(s.ReadOnlyFlag[0]);
    QVERIFY(!s.InsFlag[0]);
    QVERIFY(!s.CancFlag[0]);
}

void TypingTest::programmaticChecksUnderLockEventsDoNothing()
{
    Run run;
    FEdit &f = run.f();
    f.SetReadMode(ModeBinary);
    EditorState &s = State();
    {
        const EventsLock lock;
        // Under the lock, checking INS changes neither READ-ONLY nor the slot's flags.
        f.chkInsert->setChecked(true);
    }
    QVERIFY(f.chkRO->isChecked());
    QVERIFY(!s.InsFlag[0]);
    QVERIFY(s.ReadOnlyFlag[0]);
}

void TypingTest::readOnlyOffReopensTheFileForWriting_data()
{
    // The row selects which box is clicked: 0 is INS, 1 is CANC and 2 is READ-ONLY.
    QTest::addColumn<int>("box");  // 0 INS, 1 CANC, 2 READ-ONLY
    QTest::addColumn<int>("size");
    QTest::newRow("INS") << 0 << 6;
    QTest::newRow("CANC") << 1 << 6;
    QTest::newRow("READ-ONLY unchecked") << 2 << 6;
    QTest::newRow("READ-ONLY unchecked, file in blocks") << 2 << 40000;
}

void TypingTest::readOnlyOffReopensTheFileForWriting()
{
    QFETCH(int, box);
    QFETCH(int, size);
    Run run;
    FEdit &f = run.f();
    f.show();
    EditorState &s = State();
    // The data holds a NUL and an FF byte; for size 6 the loop does not run, and for 40000 the
    // lines are repeated and then cut to exactly that size.
    QByteArray bytes("ab\r\n\x00\xff", 6);
    while (bytes.size() < size) bytes += QByteArray("0123456789\r\n");
    bytes.truncate(size);
    const QString name = run.path(QStringLiteral("data.bin"));
    navsave::writeAll(name, bytes);
    f.SetReadMode(ModeBinary);
    OpenChosenFile(0, name);
    QVERIFY(s.OpenResult);
    // Opened in binary mode, the file's access starts at 1; unchecking READ-ONLY through any of
    // the three boxes changes it to 2 below.
    QCOMPARE(s.KernelIO[0]->DesiredAccess(), 1);
    // A block and a line break are set to nonzero values, so their reset to 0 by the reopen can be
    // seen.
    s.CurBlock[0] = 3;
    s.LastLineBreak = 7;

    (box == 0 ? f.chkInsert : box == 1 ? f.chkCanc : f.chkRO)->click();
    QVERIFY(!f.chkRO->isChecked());
    QVERIFY(!s.ReadOnlyFlag[0]);
    QCOMPARE(s.InsFlag[0], box == 0);
    QCOMPARE(s.CancFlag[0], box == 1);
    QCOMPARE(s.KernelIO[0]->DesiredAccess(), 2);
    QCOMPARE(s.FileName[0], name);
    QCOMPARE(s.CurBlock[0], 0);
    QCOMPARE(s.LastLineBreak, 0);
    // The file opened again is as it was on the disk: not changed, now or once the window's
    // pending events have run.
    QCoreApplication::processEvents();
    QVERIFY(!f.FlagChanged(0));
    QCOMPARE(f.windowTitle(), s.AppTitle + QStringLiteral(" - [1] ") + name);
    // Only the first block is shown; for the 6-byte file left() returns all of it.
    QCOMPARE(f.WinBin[0]->Text(), platform::codec::decodeBinary(bytes.left(BlockSize)));
    QVERIFY(run.asker.questions().empty());
    // The reopen writes nothing: the file on disk still holds the same bytes.
    QCOMPARE(navsave::readAll(name), bytes);
}

void TypingTest::readOnlyFileFallsBackToReadOnly()
{
    Run run;
    FEdit &f = run.f();
    EditorState &s = State();
    const QString name = run.path(QStringLiteral("locked.bin"));
    navsave::writeAll(name, QByteArray("xyz"));
    // With write permission removed for everyone, opening the file for writing fails.
    QVERIFY(QFile::setPermissions(name, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    f.SetReadMode(ModeBinary);
    OpenChosenFile(0, name);
    QVERIFY(s.OpenResult);

    f.chkCanc->click();
    // The file cannot be written: the open reports it, READ-ONLY comes back on and the file is
    // shown again for reading.
    QCOMPARE(run.asker.questions().size(), size_t(1));
    // The report ends with the number 70, as the "Permission denied" reports do in the shell
    // command test.
    QVERIFY(run.asker.questions().front().text.endsWith(QStringLiteral("(70)")));
    QVERIFY(f.chkRO->isChecked());
    QVERIFY(!f.chkCanc->isChecked());
    QVERIFY(!f.chkInsert->isChecked());
    QVERIFY(s.ReadOnlyFlag[0]);
    QVERIFY(!s.CancFlag[0]);
    QVERIFY(!s.InsFlag[0]);
    QCOMPARE(s.FileName[0], name);
    QCOMPARE(s.KernelIO[0]->DesiredAccess(), 1);
    QCOMPARE(f.WinBin[0]->Text(), QStringLiteral("xyz"));
    QVERIFY(!f.FlagChanged(0));
}

void TypingTest::toggleInsertQuery_data()
{
    QTest::addColumn<bool>("ins");
    QTest::addColumn<bool>("canc");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("beeps");

    // With INS on the query returns true with no beep, whatever the selection is.
    QTest::newRow("INS on") << true << false << false << 0 << QString() << false << true << 0;
    QTest::newRow("nothing selected") << false << false << false << 0 << QStringLiteral("x")
                                      << false << false << 1;
    QTest::newRow("nothing selected, silent")
        << false << false << false << 0 << QStringLiteral("x") << true << false << 0;
    // A 3-character selection and a 3-character clipboard text give true; with "wxyz" the lengths
    // differ and the result is false without a beep.
    QTest::newRow("same length") << false << false << false << 3 << QStringLiteral("xyz")
                                 << false << true << 0;
    QTest::newRow("other length") << false << false << false << 3 << QStringLiteral("wxyz")
                                  << false << false << 0;
    // Read-only gives false with one beep, and silent only takes away the beep.
    QTest::newRow("same length, read-only")
        << false << false << true << 3 << QStringLiteral("xyz") << false << false << 1;
    QTest::newRow("same length, read-only, silent")
        << false << false << true << 3 << QStringLiteral("xyz") << true << false << 0;
}

void TypingTest::toggleInsertQuery()
{
    QFETCH(bool, ins);
    QFETCH(bool, canc);
    QFETCH(bool, readOnly);
    QFETCH(int, selLength);
    QFETCH(QString, clipboard);
    QFETCH(bool, silent);
    QFETCH(bool, result);
    QFETCH(int, beeps);
    Run run;
    FEdit &f = run.f();
    f.SetReadMode(ModeBinary);
    {
        // The boxes are set under the lock, so each takes the row's value without the others
        // reacting or the flags changing.
        const EventsLock lock;
        f.chkInsert->setChecked(ins);
        f.chkCanc->setChecked(canc);
        f.chkRO->setChecked(readOnly);
    }
    f.WinBin[0]->setText(QStringLiteral("abcdef"));
    f.WinBin[0]->setSelStart(1);
    f.WinBin[0]->setSelLength(selLength);
    QGuiApplication::clipboard()->setText(clipboard);

    // Beeps are counted as the change in a running total, so earlier beeps in the process do not
    // matter.
    const int before = platform::beepCount();
    QCOMPARE(f.GetToggleInsert(silent), result);
    QCOMPARE(platform::beepCount() - before, beeps);
}

void TypingTest::cancAndReadOnlyQueriesBeepOnlyInBinary()
{
    Run run;
    FEdit &f = run.f();
    // TEXT mode: the boxes are read as they are, without a sound.
    {
        const EventsLock lock;
        // READ-ONLY is checked under the lock, so the flags stay as they were while the box reads
        // checked.
        f.chkRO->setChecked(true);
    }
    int before = platform::beepCount();
    // In text mode the queries return the boxes' states without any beep.
    QVERIFY(!f.GetToggleCanc());
    QVERIFY(f.GetToggleReadOnly());
    QCOMPARE(platform::beepCount(), before);

    f.SetReadMode(ModeBinary);
    before = platform::beepCount();
    QVERIFY(!f.GetToggleCanc());
    QVERIFY(f.GetToggleReadOnly());
    // In binary mode, with CANC off and READ-ONLY on, each query beeps once.
    QCOMPARE(platform::beepCount() - before, 2);

    f.chkCanc->click();
    before = platform::beepCount();
    // After CANC is clicked the answers swap and neither query beeps.
    QVERIFY(f.GetToggleCanc());
    QVERIFY(!f.GetToggleReadOnly());
    QCOMPARE(platform::beepCount(), before);
}

void TypingTest::selectionCommandsFollowTheSelection()
{
    Run run;
    FEdit &f = run.f();
    for (QAction *a : {f.mnuAllsel, f.mnuCut, f.mnuGet, f.mnuPaste})
        f.connectCommand(a, [] {});
    run.box()->setText(QStringLiteral("abc"));
    run.box()->setSelStart(0);
    // With the caret at 0 and nothing selected, select all is enabled and cut is not.
    f.CheckLenSelText();
    QVERIFY(f.mnuAllsel->isEnabled());
    QVERIFY(!f.mnuCut->isEnabled());

    QTest::keyClick(run.box(), Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(run.box()->SelLength(), 1);
    QVERIFY(f.mnuCut->isEnabled());
    QVERIFY(f.mnuGet->isEnabled());
    QVERIFY(f.mnuAllsel->isEnabled());

    select(run.box(), 0, 3);
    f.CheckLenSelText();
    // When the whole text is selected there is nothing more to select, so select all is turned
    // off.
    QVERIFY(!f.mnuAllsel->isEnabled());
    QVERIFY(f.mnuCut->isEnabled());

    run.box()->setText(QString());
    // An empty text turns off select all, cut and mnuGet.
    f.CheckLenSelText();
    QVERIFY(!f.mnuAllsel->isEnabled());
    QVERIFY(!f.mnuCut->isEnabled());
    QVERIFY(!f.mnuGet->isEnabled());
}

void TypingTest::pasteFollowsTheClipboard()
{
    Run run;
    FEdit &f = run.f();
    f.connectCommand(f.mnuPaste, [] {});
    QClipboard *clip = QGuiApplication::clipboard();
    // Run emptied the clipboard, so paste starts disabled.
    f.CheckLenSelText();
    QVERIFY(!f.mnuPaste->isEnabled());
    clip->setText(QStringLiteral("x"));
    f.CheckLenSelText();
    QVERIFY(f.mnuPaste->isEnabled());

    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    clip->setImage(picture);
    f.CheckLenSelText();
    // An image in the clipboard disables paste in text mode, but in RTF mode the same image
    // enables it.
    QVERIFY(!f.mnuPaste->isEnabled());
    f.SetReadMode(ModeRtf);
    f.CheckLenSelText();
    QVERIFY(f.mnuPaste->isEnabled());

    auto *rtf = new QMimeData;
    rtf->setData(QStringLiteral("text/rtf"), QByteArray("{\\rtf1 x}"));
    // RTF data in the clipboard also keeps paste enabled in RTF mode.
    clip->setMimeData(rtf);
    f.CheckLenSelText();
    QVERIFY(f.mnuPaste->isEnabled());
}

void TypingTest::focusGoesBackToTheCurrentFile()
{
    Run run;
    FEdit &f = run.f();
    f.activateWindow();
    // The window must be active before focus moves can be watched.
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.WinTxt[1]->show();
    f.WinTxt[1]->setFocus();
    // Focus goes back to the window of the current file, slot 0, so the check is retried until it
    // gets there.
    QTRY_VERIFY(f.WinTxt[0]->hasFocus());
    QCOMPARE(State().CurFile, int16_t(0));
}

void TypingTest::rightClickOpensTheEditMenu()
{
    Run run;
    FEdit &f = run.f();
    run.box()->setText(QStringLiteral("abc"));
    QTest::mouseClick(run.box()->viewport(), Qt::RightButton, {}, QPoint(2, 2));
    // The edit menu opens outside the click itself, so its visibility is retried.
    QTRY_VERIFY(f.wEdit->isVisible());
    f.wEdit->close();
    // With Shift held the menu stays closed.
    QTest::mouseClick(run.box()->viewport(), Qt::RightButton, Qt::ShiftModifier, QPoint(2, 2));
    QVERIFY(!f.wEdit->isVisible());
}

void TypingTest::ctrlPageKeysMoveThroughTheBlocks()
{
    navsave::Run run;
    FEdit &f = *run.form;
    QByteArray bytes;
    // Lines are added until the file exceeds three blocks, so both Ctrl+PageDown and Ctrl+PageUp
    // have a block to move to.
    for (int i = 0; bytes.size() < 3 * BlockSize; ++i)
        bytes += "line " + QByteArray::number(i) + "\r\n";
    const QString name = run.path(QStringLiteral("long.txt"));
    navsave::writeAll(name, bytes);
    run.open(name, ModeText);
    const std::vector<int64_t> starts = navsave::blockStarts(bytes, true, true);
    // blockStarts gives the offset at which each block begins, and the text of block b runs from
    // starts[b] up to starts[b + 1].
    const auto blockText = [&](size_t b) {
        return QString::fromLatin1(bytes.mid(starts[b], starts[b + 1] - starts[b]));
    };
    platform::TextBox *box = f.WinTxt[0];
    QCOMPARE(box->Text(), blockText(0));

    QTest::keyClick(box, Qt::Key_PageDown, Qt::ControlModifier);
    QCOMPARE(State().CurBlock[0], 1);
    QCOMPARE(box->Text(), blockText(1));
    QTest::keyClick(box, Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(State().CurBlock[0], 0);
    QCOMPARE(box->Text(), blockText(0));
    // Moving between blocks only loads them: the text is not changed and no question is asked.
    QVERIFY(!f.FlagChanged(0));
    QVERIFY(run.asker.questions().empty());
}

void TypingTest::textFilesWithoutListedExtensionAreCutAtLineEnds_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("no extension") << QStringLiteral("README");
    QTest::newRow("markdown") << QStringLiteral("notes.md");
}

void TypingTest::textFilesWithoutListedExtensionAreCutAtLineEnds()
{
    QFETCH(QString, name);
    navsave::Run run;
    QByteArray bytes;
    for (int i = 0; bytes.size() < 3 * BlockSize; ++i)
        bytes += "words of line " + QByteArray::number(i) + " and some more\n";
    const QString path = run.path(name);
    navsave::writeAll(path, bytes);
    run.open(path, ModeText);
    const std::vector<int64_t> starts = navsave::blockStarts(bytes, true, true);
    // Without a listed extension the file is still read as text: the first block ends at
    // starts[1], on an LF.
    QCOMPARE(run.form->WinTxt[0]->Text(), QString::fromLatin1(bytes.left(starts[1])));
    QVERIFY(run.form->WinTxt[0]->Text().endsWith(u'\n'));
}

QTEST_MAIN(TypingTest)
#include "typing_test.moc"
