// The second file: toggling between the slots keeps each file's own display, an empty slot shows
// as such, a file that is gone is asked about, and opening into the other slot shows that file.
#include "editor/fedit.h"
#include "state/state.h"
#include "fileengine/switchfile.h"
#include "editor/toolbar.h"
#include "fileengine/blocknavigation.h"
#include "fileengine/core/kernelio.h"
#include "fileengine/opencommands.h"
#include "platform/core/asker.h"
#include "platform/widgets/richtextbox.h"
#include "platform/widgets/textbox.h"
#include "tests/support/editorrun.h"
#include "tests/support/feditprobe.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using platform::MsgAnswer;

namespace {

struct Run : testsupport::EditorRun {
    // Triggers the menu action that switches the current file, then returns the form so that calls
    // can be chained.
    FEdit &toggle()
    {
        f().mnuToggleWind->trigger();
        return f();
    }

    // Lines of text of `lines` lines, each 40 bytes with its line end: more than a block.
    static QByteArray longText(int lines)
    {
        QByteArray bytes;
        for (int i = 0; i < lines; ++i) bytes += QByteArray::number(i).rightJustified(38, '.') + "\r\n";
        return bytes;
    }
};

// Everything that shows the current file, one line each, so that a difference reads plainly.
QStringList display(FEdit &f)
{
    // Reads state and widgets without changing them, so two calls can be compared directly.
    const EditorState &s = State();
    QStringList d;
    d << QStringLiteral("current %1").arg(s.CurFile) << QStringLiteral("caption ") + f.windowTitle()
      << QStringLiteral("mode ") + f.Labmod->text();
    for (const QCheckBox *c : {f.chkInsert, f.chkCanc, f.chkRO})
        d << c->objectName() + QStringLiteral(" visible %1 checked %2").arg(c->isVisible()).arg(c->isChecked());
    d << QStringLiteral("length ") + FEditProbe::Lablof(f)->text()
      << QStringLiteral("characters ") + FEditProbe::Labcar(f)->text();
    const QLabel *perc = FEditProbe::Labperc(f);
    // The block label's text is taken only while it is visible, so text left in a hidden label
    // makes no difference.
    d << QStringLiteral("block %1 %2").arg(perc->isVisible()).arg(perc->isVisible() ? perc->text() : QString());
    for (const QPushButton *b : {FEditProbe::btnNext(f), FEditProbe::btnBack(f)})
        d << b->objectName() + QStringLiteral(" visible %1 enabled %2").arg(b->isVisible()).arg(b->isEnabled());
    for (const QAction *a : {f.mnuBlockNext, f.mnuBlockPrev, f.mnuGoto})
        d << a->text() + QStringLiteral(" enabled %1").arg(a->isEnabled());
    d << QStringLiteral("go-to %1").arg(FEditProbe::txtBlockNum(f)->isVisible());
    // Nine margin items on each side, with their check and enabled states.
    for (int i = 0; i < 9; ++i) {
        d << QStringLiteral("left %1 checked %2 enabled %3").arg(i).arg(f.mnuSin[i]->isChecked()).arg(f.mnuSin[i]->isEnabled());
        d << QStringLiteral("right %1 checked %2 enabled %3").arg(i).arg(f.mnuDes[i]->isChecked()).arg(f.mnuDes[i]->isEnabled());
    }
    for (int i = 0; i < 2; ++i)
        d << QStringLiteral("windows %1: text %2 rich %3").arg(i).arg(f.WinTxt[i]->isVisible()).arg(f.WinBin[i]->isVisible());
    // The toolbar's toggle face is added only when a toolbar exists.
    if (f.toolbar()) d << QStringLiteral("toggle face %1").arg(f.toolbar()->toggleFace());
    return d;
}

}  // namespace

class SecondFileTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void toggleToAnEmptySlot();
    void togglingTwiceGivesEverythingBack_data();
    void togglingTwiceGivesEverythingBack();
    void aFileShownInBlocksLosesItsReadOnlyAttribute();
    void aMissingFileIsAskedAboutUntilCancelled();
    void openingTheSecondFileShowsIt();
    void tiledWindowsStayVisibleAndOnlyTheFocusMoves();
    void togglingDuringASaveSwitchesNothing();
};

void SecondFileTest::toggleToAnEmptySlot()
{
    Run run;
    const QString name = run.makeFile(QStringLiteral("one.txt"), "first file\r\n");
    FEdit &f = run.start({name});
    EditorState &s = State();
    QCOMPARE(s.CurFile, int16_t(0));
    // A non-negative undo index shows that switching to the empty slot resets it to -1 and
    // disables Undo.
    s.UndoIndex = 3;

    run.toggle();
    QCOMPARE(s.CurFile, int16_t(1));
    // The caption of an empty slot ends with "[2] " and has no name after it.
    QCOMPARE(f.windowTitle(), s.AppTitle + QStringLiteral(" - [2] "));
    QCOMPARE(FEditProbe::Lablof(f)->text(), QStringLiteral(" LOF= 0"));
    QCOMPARE(FEditProbe::Labcar(f)->text(), QStringLiteral(" CAR= 0"));
    QCOMPARE(s.BlockState[1], BlockMode::Empty);
    QCOMPARE(s.UndoIndex, int16_t(-1));
    QVERIFY(!f.mnuUndo->isEnabled());
    // The single window shows the empty file 2 alone.
    QVERIFY(f.WinTxt[1]->isVisible());
    QVERIFY(!f.WinTxt[0]->isVisible());
    QVERIFY(run.asker.questions().empty());

    run.toggle();
    QCOMPARE(s.CurFile, int16_t(0));
    QCOMPARE(f.windowTitle(), s.AppTitle + QStringLiteral(" - [1] ") + name);
    // "first file\r\n" is 10 + 2 = 12 bytes long.
    QCOMPARE(FEditProbe::Lablof(f)->text(), QStringLiteral(" LOF= 12"));
    QVERIFY(f.WinTxt[0]->isVisible() && !f.WinTxt[1]->isVisible());
}

void SecondFileTest::togglingTwiceGivesEverythingBack_data()
{
    QTest::addColumn<bool>("fromSecond");
    QTest::newRow("from file 1") << false;
    QTest::newRow("from file 2") << true;
}

void SecondFileTest::togglingTwiceGivesEverythingBack()
{
    QFETCH(bool, fromSecond);
    Run run;
    // Five bytes with a NUL in the middle, opened whole in BINARY mode.
    const QString small = run.makeFile(QStringLiteral("small.bin"), QByteArray("AB\0CD", 5));
    // 2000 lines of 40 bytes are 80000 bytes, enough for the file to open in blocks.
    const QString large = run.makeFile(QStringLiteral("large.txt"), Run::longText(2000));
    FEdit &f = run.start({});
    EditorState &s = State();

    // File 1: BINARY, whole, with its own toggles: INS on, CANC on, READ-ONLY off.
    s.InsFlag[0] = true;
    s.CancFlag[0] = true;
    s.ReadOnlyFlag[0] = false;
    // The read mode is set before the open, so file 1 opens in BINARY mode.
    f.SetReadMode(ModeBinary);
    OpenChosenFile(0, small);
    QCOMPARE(s.OpenResult, 1);
    // Marking file 1 as changed lets the '*' of its caption be checked after the round trip.
    f.setFlagChanged(0, true);

    // File 2: TEXT, in blocks, on its second block, with margins of 8 and 12 columns.
    OpenChosenFile(1, large);
    QCOMPARE(s.OpenResult, 1);
    QCOMPARE(s.CurFile, int16_t(1));
    QCOMPARE(s.BlockState[1], BlockMode::Blocks);
    // Moves to block index 1, which the block label shows as "2:".
    NextBlockCommand();
    QCOMPARE(s.CurBlock[1], 1);
    s.LeftMargin[1] = 8;
    s.RightMargin[1] = 12;
    // Shows the go-to box, whose visibility is checked after two toggles.
    f.mnuGoto->trigger();
    run.toggle();
    run.toggle();
    QCOMPARE(s.CurFile, int16_t(1));
    // Margin menus as the margins say, go-to shown again.
    QVERIFY(f.mnuSin[2]->isChecked() && f.mnuSin[2]->isEnabled() && !f.mnuSin[0]->isChecked());
    QVERIFY(f.mnuDes[3]->isChecked() && f.mnuDes[3]->isEnabled() && !f.mnuDes[0]->isChecked());
    QVERIFY(FEditProbe::txtBlockNum(f)->isVisible());
    QVERIFY(FEditProbe::btnBack(f)->isEnabled() && FEditProbe::btnNext(f)->isEnabled());
    QVERIFY(FEditProbe::Labperc(f)->text().startsWith(QStringLiteral("2:")));

    // For the file-1 row, one more toggle makes file 1 current before the snapshot is taken.
    if (!fromSecond) run.toggle();
    QCOMPARE(s.CurFile, int16_t(fromSecond ? 1 : 0));
    const QStringList before = display(f);
    const int questions = int(run.asker.questions().size());
    run.toggle();
    // One toggle must change the display, so that the final comparison is not trivially equal.
    QVERIFY(display(f) != before);
    run.toggle();
    QCOMPARE(display(f), before);
    // The round trip must not ask any question.
    QCOMPARE(int(run.asker.questions().size()), questions);
    if (!fromSecond) {
        QVERIFY(f.chkInsert->isChecked() && f.chkCanc->isChecked() && !f.chkRO->isChecked());
        QVERIFY(f.windowTitle().endsWith(small + QLatin1Char('*')));
        // File 1 is shown whole, so its Next button stays hidden.
        QVERIFY(!FEditProbe::btnNext(f)->isVisible());
    }
}

void SecondFileTest::aFileShownInBlocksLosesItsReadOnlyAttribute()
{
    Run run;
    const QString large = run.makeFile(QStringLiteral("large.dat"), Run::longText(1000));
    FEdit &f = run.start({});
    EditorState &s = State();
    run.toggle();
    // BINARY with READ-ONLY on opens a read-only file, shared, for reading.
    f.SetReadMode(ModeBinary);
    OpenChosenFile(1, large);
    QCOMPARE(s.BlockState[1], BlockMode::Blocks);
    // The file is made read-only after it is open. Bit 1 of the attributes is expected to follow
    // that change.
    QVERIFY(QFile::setPermissions(large, QFile::ReadOwner | QFile::ReadGroup));
    QVERIFY(s.KernelIO[1]->GetAttr_(large) & 1);

    run.toggle();
    QCOMPARE(s.CurFile, int16_t(0));
    QVERIFY(s.KernelIO[1]->GetAttr_(large) & 1);  // leaving it changes nothing
    run.toggle();
    QCOMPARE(s.CurFile, int16_t(1));
    // Coming back to the slot clears the read-only bit and gives the owner write permission again.
    QVERIFY(!(s.KernelIO[1]->GetAttr_(large) & 1));
    QVERIFY(QFileInfo(large).permissions() & QFile::WriteOwner);
}

void SecondFileTest::aMissingFileIsAskedAboutUntilCancelled()
{
    Run run;
    const QString one = run.makeFile(QStringLiteral("one.txt"), "one");
    const QString two = run.makeFile(QStringLiteral("two.txt"), "two two");
    FEdit &f = run.start({one});
    EditorState &s = State();
    OpenChosenFile(1, two);
    QCOMPARE(s.CurFile, int16_t(1));
    // File 1's handle is closed before the file is removed.
    s.KernelIO[0]->CLOSE_(-1);
    QVERIFY(QFile::remove(one));
    run.asker.clear();
    // The scripted answers are OK to ask again and then Cancel, so the question is asked exactly
    // twice.
    run.asker.pushButton(MsgAnswer::Ok);
    run.asker.pushButton(MsgAnswer::Cancel);
    const int beeps = platform::beepCount();

    run.toggle();
    QCOMPARE(s.CurFile, int16_t(1));
    // The refusal's beep, and every message box beeps as it shows.
    QCOMPARE(run.asker.questions().size(), size_t(2));
    // One beep comes from the refusal and one from each of the two message boxes: 1 + 2 = 3.
    QCOMPARE(platform::beepCount() - beeps, 1 + 2);
    const platform::Question &q = run.asker.questions()[0];
    QCOMPARE(q.text, QStringLiteral("There is an I/O problem. Please Check."));
    QCOMPARE(q.title, QStringLiteral("File [1] ") + one);
    QCOMPARE(q.msgKind(), platform::MsgKind::OkCancel);
    QCOMPARE(s.MsgResult, MsgAnswer::Cancel);
    // After Cancel, file 2 stays current with its 7 bytes, "two two".
    QCOMPARE(f.windowTitle(), s.AppTitle + QStringLiteral(" - [2] ") + two);
    QCOMPARE(FEditProbe::Lablof(f)->text(), QStringLiteral(" LOF= 7"));

    // Back in its place, the file is found after OK.
    QVERIFY(!run.makeFile(QStringLiteral("one.txt"), "one").isEmpty());
    run.asker.clear();
    // The file is back in place, so the toggle reaches it without asking.
    run.toggle();
    QCOMPARE(s.CurFile, int16_t(0));
    QVERIFY(run.asker.questions().empty());
}

void SecondFileTest::openingTheSecondFileShowsIt()
{
    Run run;
    const QString one = run.makeFile(QStringLiteral("one.txt"), "first");
    const QString two = run.makeFile(QStringLiteral("two.txt"), "second file");
    FEdit &f = run.start({one});
    EditorState &s = State();
    OpenChosenFile(1, two);
    QCOMPARE(s.CurFile, int16_t(1));
    QCOMPARE(f.windowTitle(), s.AppTitle + QStringLiteral(" - [2] ") + two);
    // "second file" is 11 bytes and 11 characters, so both counts show 11.
    QCOMPARE(FEditProbe::Lablof(f)->text(), QStringLiteral(" LOF= 11"));
    QCOMPARE(FEditProbe::Labcar(f)->text(), QStringLiteral(" CAR= 11"));
    QVERIFY(f.WinTxt[1]->isVisible());
    QVERIFY(!f.WinTxt[0]->isVisible());
    // The toolbar's toggle face shows that file 2 is current.
    QCOMPARE(f.toolbar()->toggleFace(), 1);
}

void SecondFileTest::tiledWindowsStayVisibleAndOnlyTheFocusMoves()
{
    Run run;
    const QString one = run.makeFile(QStringLiteral("one.txt"), "first");
    FEdit &f = run.start({one});
    // The window is activated so that focusWidget reflects where the focus is in this window.
    f.activateWindow();
    f.mnuTile[0]->trigger();
    QCOMPARE(State().WindowLayout, WindowArrangement::TiledHorizontal);
    const QRect first = f.WinTxt[0]->geometry();
    const QRect second = f.WinTxt[1]->geometry();
    // The slots expected after each toggle are 1, 0 and then 1 again.
    for (int slot : {1, 0, 1}) {
        run.toggle();
        QCOMPARE(State().CurFile, int16_t(slot));
        QVERIFY(f.WinTxt[0]->isVisible() && f.WinTxt[1]->isVisible());
        QCOMPARE(f.WinTxt[0]->geometry(), first);
        QCOMPARE(f.WinTxt[1]->geometry(), second);
        // The focus moves to the current file's window while both stay tiled where they were.
        QCOMPARE(f.focusWidget(), static_cast<QWidget *>(f.WinTxt[slot]));
    }
}

void SecondFileTest::togglingDuringASaveSwitchesNothing()
{
    Run run;
    run.start({});
    EditorState &s = State();
    // Pretends a save is in progress.
    s.SavingFile = true;
    // The save goes on (Cancel): nothing switches and the refusal beeps.
    run.asker.pushButton(MsgAnswer::Cancel);
    const int beeps = platform::beepCount();
    run.toggle();
    QCOMPARE(s.CurFile, int16_t(0));
    // The refusal's beep, and the question's own as it shows.
    QCOMPARE(run.asker.questions().size(), size_t(1));
    QCOMPARE(platform::beepCount() - beeps, 1 + 1);
    // Stopping the save stops it and nothing else happens.
    run.asker.pushButton(MsgAnswer::Ok);
    run.toggle();
    QCOMPARE(s.CurFile, int16_t(0));
    // Answering OK asks the save to stop, and the file is still not switched.
    QVERIFY(s.StopRequested);
    // The save stays busy until it has seen the stop and ended.
    QVERIFY(s.SavingFile);
    // Both flags are reset so that the shared state does not carry a pending save into the next
    // test.
    s.StopRequested = false;
    s.SavingFile = false;
}

// QTEST_MAIN runs the slots. The moc include is needed for the Q_OBJECT class declared in this
// file.
QTEST_MAIN(SecondFileTest)
#include "secondfile_test.moc"
