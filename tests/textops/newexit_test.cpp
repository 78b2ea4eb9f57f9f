// New, the orderly exit through every door, and the temporary files it leaves behind.
#include "textops_fixture.h"

#include "tests/support/feditprobe.h"

#include "dialogs/ffile.h"
#include "fileengine/core/kernelio.h"
#include "state/scopedvalue.h"
#include "fileengine/newexit.h"
#include "platform/core/tempfiles.h"
#include "tools/ascii.h"
#include "tools/calc.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTimer>
#include <QtTest>

#include <unistd.h>

using namespace textopstest;
using MsgKind = platform::MsgKind;
using MsgAnswer = platform::MsgAnswer;

namespace {

// Separates the file line from the question in every dialog text compared below, e.g. "File [1]:
// <path>" + "\r\n\r\n" + the question.
const QString kCrLf2 = QStringLiteral("\r\n\r\n");
// Compared whole, so any change to the wording of the save question fails the exit and New tests.
const QString kChanged = QStringLiteral("File is changed. Do you want to save it?");

// What the window shows names the current file: the caption, the window on screen (unless the
// program has ended and hidden it) and the length in the status row.
void verifyShowsCurrentFile(FEdit &f, bool onScreen = true)
{
    const EditorState &s = State();
    const int cur = s.CurFile;
    const QString name = s.FileName[cur];
    // CurFile is zero-based while the caption counts from one: with CurFile 1, file "two.txt" and
    // unsaved changes the caption is AppTitle + " - [2] two.txt*".
    QCOMPARE(f.windowTitle(), s.AppTitle + QStringLiteral(" - [%1] ").arg(cur + 1) + name
                                  + (f.FlagChanged(cur) ? QStringLiteral("*") : QString()));
    // Assumes exactly two slots, so the other slot is 1 - cur; only one edit window may be visible
    // at a time.
    if (onScreen) {
        QVERIFY(f.WinTxt[cur]->isVisible());
        QVERIFY(!f.WinTxt[1 - cur]->isVisible());
    }
    // LOF is the file's size on disk, not the length of the text in the window, so it only matches
    // after the file has been saved.
    QCOMPARE(FEditProbe::Lablof(f)->text().trimmed(), QStringLiteral("LOF= %1").arg(QFileInfo(name).size()));
}

// Both slots hold a changed file.
struct TwoChanged : Run {
    QString one;
    QString two;
    TwoChanged()
    {
        // Slot 1 is opened second, so after construction the current file is whichever slot open()
        // leaves current.
        one = open(0, QStringLiteral("one.txt"), "first\r\n");
        two = open(1, QStringLiteral("two.txt"), "second\r\n");
        // Both texts are changed while the disk still holds the original contents; the tests tell
        // whether a Yes saved by reading the disk.
        type(0, QStringLiteral("first edited\r\n"));
        type(1, QStringLiteral("second edited\r\n"));
    }
};

}  // namespace

class NewExitTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void exitAsksBothFilesInOrder_data();
    void exitAsksBothFilesInOrder();
    void exitStopsWhenTheSaveDoesNotComplete_data();
    void exitStopsWhenTheSaveDoesNotComplete();
    void exitFromFileTwoAsksItFirst();
    void closeBoxRunsTheExit();
    void closeRefusedWhilePreviewRuns();
    void exitWhileSavingKeepsEverything();
    void exitRemovesOurTemporaryFilesOnly();
    void exitUnloadsTheToolWindows();
    void newFileCommand_data();
    void newFileCommand();
    void newOnFileTwoHasItsTitle();
    void exitEndsTheEventLoop_data();
    void exitEndsTheEventLoop();
    void programEndsOnFileExit_data();
    void programEndsOnFileExit();
    void sessionEndRefusedWhilePreviewRuns();
    void savingTheOtherFileShowsIt_data();
    void savingTheOtherFileShowsIt();
};

void NewExitTest::exitAsksBothFilesInOrder_data()
{
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("exited");
    QTest::addColumn<QByteArray>("oneOnDisk");
    QTest::addColumn<QByteArray>("twoOnDisk");
    // The answers column holds QList<int>, so the enum values are stored as ints and turned back
    // into MsgAnswer when queued.
    const int yes = int(MsgAnswer::Yes), no = int(MsgAnswer::No), cancel = int(MsgAnswer::Cancel);
    const QByteArray one = "first\r\n", oneEdited = "first edited\r\n";
    const QByteArray two = "second\r\n", twoEdited = "second edited\r\n";
    // Cancel on the first question ends the exit at once: one question, nothing saved, the program
    // stays.
    QTest::newRow("cancel first") << QList<int>{cancel} << 1 << false << one << two;
    // No discards file 1 only for this exit; Cancel on file 2 keeps everything, and neither file
    // is written.
    QTest::newRow("no, cancel second") << QList<int>{no, cancel} << 2 << false << one << two;
    // A Yes saves and goes on with the exit.
    QTest::newRow("yes first saves, cancel second stays") << QList<int>{yes, cancel} << 2 << false << oneEdited << two;
    // Yes writes file 1 and the exit goes on; No on file 2 leaves its disk copy as it was and the
    // program ends.
    QTest::newRow("yes first saves, no second ends") << QList<int>{yes, no} << 2 << true << oneEdited << two;
    QTest::newRow("yes, yes saves both and ends") << QList<int>{yes, yes} << 2 << true << oneEdited << twoEdited;
    QTest::newRow("no, yes second saves and ends") << QList<int>{no, yes} << 2 << true << one << twoEdited;
    QTest::newRow("no, no ends") << QList<int>{no, no} << 2 << true << one << two;
}

void NewExitTest::exitAsksBothFilesInOrder()
{
    QFETCH(QList<int>, answers);
    QFETCH(int, questions);
    QFETCH(bool, exited);
    QFETCH(QByteArray, oneOnDisk);
    QFETCH(QByteArray, twoOnDisk);
    TwoChanged run;
    run.f().show();
    // Read before the exit because a completed exit removes this folder; the check after
    // ExitProgram compares its existence with the expected outcome.
    const QString folder = GetTempFolder();
    QVERIFY(!folder.isEmpty());
    // The answers are queued in the order the questions come: the first question concerns file 1,
    // the next file 2.
    for (int a : answers) run.asker.pushButton(MsgAnswer(a));

    // ExitProgram returns true only when the program really ends, which is what the exited column
    // expects.
    QCOMPARE(ExitProgram(), exited);

    const auto &asked = run.asker.questions();
    // The count shows that the exit stops at the first Cancel and never asks about file 2.
    QCOMPARE(int(asked.size()), questions);
    const QString names[] = {run.one, run.two};
    for (int i = 0; i < questions; ++i) {
        QCOMPARE(asked[size_t(i)].title, QStringLiteral("Exit"));
        QCOMPARE(asked[size_t(i)].msgKind(), MsgKind::YesNoCancel);
        QCOMPARE(asked[size_t(i)].text, QStringLiteral("File [%1]: ").arg(i + 1) + names[i] + kCrLf2 + kChanged);
    }
    QCOMPARE(readAll(run.one), oneOnDisk);
    QCOMPARE(readAll(run.two), twoOnDisk);
    // A completed exit sets Terminating and ClosingForm, hides the window and removes the temp
    // folder; a refused exit changes none of these.
    QCOMPARE(State().Terminating, exited);
    QCOMPARE(run.f().ClosingForm, exited);
    QCOMPARE(run.f().isVisible(), !exited);
    QCOMPARE(QFileInfo::exists(folder), !exited);
    if (!exited) {
        // Going on editing: the texts are still there.
        QCOMPARE(run.text(0), QStringLiteral("first edited\r\n"));
        QCOMPARE(run.text(1), QStringLiteral("second edited\r\n"));
    }
}

void NewExitTest::exitStopsWhenTheSaveDoesNotComplete_data()
{
    // Each row names one way of making the save of file 1 fail.
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QStringList>("asked");  // after the exit's question for file 1
    QTest::newRow("the file gone, the I/O question cancelled")
        << "gone" << QStringList{QStringLiteral("There is an I/O problem. Please Check.")};
    // Only a fragment of the error text is compared.
    QTest::newRow("the file made read-only") << "read-only" << QStringList{QStringLiteral("(75)")};
    QTest::newRow("a new text, Save as cancelled") << "noname" << QStringList();
}

// Yes to the exit's question asks to save and to go: a save that fails or is cancelled keeps
// the program, the text and the other file's question.
void NewExitTest::exitStopsWhenTheSaveDoesNotComplete()
{
    QFETCH(QString, failure);
    QFETCH(QStringList, asked);
    TwoChanged run;
    run.f().show();
    EditorState &s = State();
    // The three failures: file 1 deleted under the program, file 1 without write permission, or
    // slot 0 turned into an unnamed text so Yes leads to Save As.
    if (failure == "gone") {
        QVERIFY(QFile::remove(run.one));
    } else if (failure == "read-only") {
        // Owner and group may only read, so the save cannot write.
        QVERIFY(QFile::setPermissions(run.one, QFile::ReadOwner | QFile::ReadGroup));
    } else {
        // With no name and its kernel file closed, slot 0 looks like a new text that has never
        // been saved.
        s.FileName[0].clear();
        s.KernelIO[0]->CLOSE_(-1);
    }
    // Yes answers the exit's question; Cancel answers whatever the failed save brings up next.
    run.asker.pushButton(MsgAnswer::Yes);
    run.asker.pushButton(MsgAnswer::Cancel);

    QVERIFY(!ExitProgram());

    const auto &questions = run.asker.questions();
    // The exit's own question plus the expected follow-ups. A cancelled Save As adds no entry, so
    // the no-name row expects exactly one question.
    QCOMPARE(int(questions.size()), int(1 + asked.size()));
    QVERIFY(questions[0].text.startsWith(QStringLiteral("File [1]: ")));
    for (int i = 0; i < asked.size(); ++i)
        QVERIFY2(questions[size_t(i + 1)].text.contains(asked[i]), qPrintable(questions[size_t(i + 1)].text));
    // A save that did not finish aborts the whole exit before file 2's question is asked.
    QVERIFY(!s.Terminating && !run.f().ClosingForm && run.f().isVisible());
    QVERIFY(run.f().FlagChanged(0) && run.f().FlagChanged(1));
    QCOMPARE(run.text(0), QStringLiteral("first edited\r\n"));
    // File 2 was never asked about, so its disk copy is untouched.
    QCOMPARE(readAll(run.two), QByteArray("second\r\n"));
    // Only the read-only row still has file 1's original bytes on disk to compare against.
    if (failure == "read-only") QCOMPARE(readAll(run.one), QByteArray("first\r\n"));
}

void NewExitTest::exitFromFileTwoAsksItFirst()
{
    TwoChanged run;
    // With file 2 current, the exit asks about the current file first and then the other one:
    // "File [2]" comes before "File [1]".
    State().CurFile = 1;
    run.asker.pushButton(MsgAnswer::No);
    run.asker.pushButton(MsgAnswer::Cancel);
    QVERIFY(!ExitProgram());
    const auto &asked = run.asker.questions();
    QCOMPARE(int(asked.size()), 2);
    QVERIFY(asked[0].text.startsWith(QStringLiteral("File [2]: ") + run.two));
    QVERIFY(asked[1].text.startsWith(QStringLiteral("File [1]: ") + run.one));
}

void NewExitTest::closeBoxRunsTheExit()
{
    TwoChanged run;
    run.f().show();
    run.asker.pushButton(MsgAnswer::Cancel);
    // close() returns false when the close event is refused; here Cancel refuses it and the window
    // stays up.
    QVERIFY(!run.f().close());
    QVERIFY(run.f().isVisible());
    QCOMPARE(int(run.asker.questions().size()), 1);
    QCOMPARE(run.asker.questions()[0].title, QStringLiteral("Exit"));

    // Second attempt: No for both files discards the changes, so the close goes through.
    run.asker.clear();
    run.asker.pushButton(MsgAnswer::No);
    run.asker.pushButton(MsgAnswer::No);
    QVERIFY(run.f().close());
    QVERIFY(!run.f().isVisible());
    QVERIFY(run.f().ClosingForm);
    // A second request passes without a question.
    run.asker.clear();
    // Once ClosingForm is set, a further unload request is allowed without asking anything again.
    QVERIFY(QueryUnload(UnloadMode::CloseBox));
    QVERIFY(run.asker.questions().empty());
}

void NewExitTest::closeRefusedWhilePreviewRuns()
{
    TwoChanged run;
    run.f().show();
    // While the preview program runs, closing is refused with a beep and one Error message; no
    // file question is asked.
    State().PreviewRunning = true;
    const int beeps = platform::beepCount();
    QVERIFY(!run.f().close());
    QVERIFY(run.f().isVisible());
    QVERIFY(platform::beepCount() > beeps);
    QCOMPARE(int(run.asker.questions().size()), 1);
    const platform::Question &q = run.asker.questions()[0];
    QCOMPARE(q.text, QStringLiteral("Warning!") + kCrLf2 + QStringLiteral("'PREVIEW.EXE' application is still running."));
    QCOMPARE(q.msgKind(), MsgKind::Error);
    QCOMPARE(q.title, QStringLiteral("Exit"));
    // Clears the shared flag again so that the following tests start without a running preview.
    State().PreviewRunning = false;
}

void NewExitTest::exitWhileSavingKeepsEverything()
{
    TwoChanged run;
    run.f().show();
    const QString folder = GetTempFolder();
    {
        // A save that yields to the window: the user declines to cancel it.
        const ScopedValue<bool> saving(State().SavingFile, true);
        // One No is queued for the question about the save in progress; both entry points must
        // refuse the exit.
        run.asker.pushButton(MsgAnswer::No);
        QVERIFY(!QueryUnload(UnloadMode::CloseBox));
        QVERIFY(!ExitProgram());
    }
    // Nothing was torn down: window shown, no termination, temp folder present, both files still
    // changed.
    QVERIFY(run.f().isVisible());
    QVERIFY(!State().Terminating);
    QVERIFY(QFileInfo::exists(folder));
    QVERIFY(run.f().FlagChanged(0));
    QVERIFY(run.f().FlagChanged(1));
}

void NewExitTest::exitRemovesOurTemporaryFilesOnly()
{
    Run run;
    const QString folder = GetTempFolder();
    // The temp folder is private to this process: its path ends in "/<pid>/".
    QVERIFY(folder.endsWith(QStringLiteral("/%1/").arg(QCoreApplication::applicationPid())));
    QStringList ours;
    // Three names for each of three prefixes; the check below proves each name exists as a file
    // once it has been handed out.
    for (const QString &prefix : {QStringLiteral("~ko"), QStringLiteral("~pv"), QStringLiteral("bin")}) {
        for (int i = 0; i < 3; ++i) ours << TempFileName(prefix);
    }
    // Two fixed names created directly in the folder; PreviewFile points at one of them, so the
    // exit has to remove that one too.
    for (const QString &name : {QStringLiteral("Findfile.asc"), QStringLiteral("Preview.tmp")}) {
        QFile file(folder + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        ours << folder + name;
    }
    State().PreviewFile = folder + QStringLiteral("Preview.tmp");
    for (const QString &name : ours) QVERIFY2(QFileInfo::exists(name), qPrintable(name));
    // Another program's file with our prefix, directly in the shared folder.
    const QString shared = qEnvironmentVariable("TMPDIR", QStringLiteral("/tmp"));
    const QString foreign = QDir(shared).filePath(QStringLiteral("~ko1234.tmp"));
    {
        QFile file(foreign);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    QVERIFY(ExitProgram());

    for (const QString &name : ours) QVERIFY2(!QFileInfo::exists(name), qPrintable(name));
    QVERIFY(!QFileInfo::exists(folder));
    QVERIFY(QFileInfo::exists(foreign));
    // The test removes its foreign file itself, because the exit leaves it in place.
    QFile::remove(foreign);
}

void NewExitTest::exitUnloadsTheToolWindows()
{
    Run run;
    // Triggering the menu items loads the two tool windows; the exit must unload them.
    run.f().mnuAscii->trigger();
    run.f().mnuCalc->trigger();
    QVERIFY(Ascii::isLoaded());
    QVERIFY(Calc::isLoaded());
    QVERIFY(ExitProgram());
    QVERIFY(!Ascii::isLoaded());
    QVERIFY(!Calc::isLoaded());
}

void NewExitTest::newFileCommand_data()
{
    QTest::addColumn<bool>("changed");
    // None means that no answer is queued because no question is expected.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("emptied");
    QTest::addColumn<QByteArray>("onDisk");
    QTest::newRow("unchanged") << false << int(MsgAnswer::None) << true << QByteArray("old\r\n");
    QTest::newRow("no") << true << int(MsgAnswer::No) << true << QByteArray("old\r\n");
    // Yes saves the typed text and keeps the file loaded, so the slot is not emptied.
    QTest::newRow("yes") << true << int(MsgAnswer::Yes) << false << QByteArray("new\r\n");
    // Cancel keeps both the text and the file name; the disk still holds "old".
    QTest::newRow("cancel") << true << int(MsgAnswer::Cancel) << false << QByteArray("old\r\n");
}

void NewExitTest::newFileCommand()
{
    QFETCH(bool, changed);
    QFETCH(int, answer);
    QFETCH(bool, emptied);
    QFETCH(QByteArray, onDisk);
    Run run;
    const QString name = run.open(0, QStringLiteral("n.txt"), "old\r\n");
    // type() replaces the whole text: the Yes row writes exactly "new\r\n" to disk.
    if (changed) run.type(0, QStringLiteral("new\r\n"));
    if (answer != int(MsgAnswer::None)) run.asker.pushButton(MsgAnswer(answer));

    NewFileCommand();

    // New asks only when the current file has unsaved changes.
    QCOMPARE(int(run.asker.questions().size()), changed ? 1 : 0);
    if (changed) {
        const platform::Question &q = run.asker.questions()[0];
        QCOMPARE(q.title, QStringLiteral("New File"));
        QCOMPARE(q.text, QStringLiteral("File [1]: ") + name + kCrLf2 + kChanged);
    }
    QCOMPARE(State().FileName[0].isEmpty(), emptied);
    QCOMPARE(run.text(0).isEmpty(), emptied);
    QCOMPARE(readAll(name), onDisk);
    // New clears a slot but never starts the program's closing.
    QVERIFY(!run.f().ClosingForm);
}

void NewExitTest::newOnFileTwoHasItsTitle()
{
    TwoChanged run;
    State().CurFile = 1;
    run.asker.pushButton(MsgAnswer::No);
    NewFileCommand();
    QCOMPARE(int(run.asker.questions().size()), 1);
    // For slot 2 the question carries its own title instead of "New File".
    QCOMPARE(run.asker.questions()[0].title, QStringLiteral("Closing 2° File"));
    // Only the current slot is cleared; slot 0 keeps its name.
    QVERIFY(State().FileName[1].isEmpty());
    QCOMPARE(State().FileName[0], run.one);
}

// The states the program can be in when File > Exit is chosen.
enum class ExitState { NoFile, FileInEachSlot, ToolWindowsLoaded, FileManagerLoaded };

void NewExitTest::exitEndsTheEventLoop_data()
{
    // The state is stored as an int and turned back into ExitState in the test.
    QTest::addColumn<int>("state");
    QTest::newRow("no file") << int(ExitState::NoFile);
    QTest::newRow("a file in each slot") << int(ExitState::FileInEachSlot);
    QTest::newRow("tool windows loaded") << int(ExitState::ToolWindowsLoaded);
    QTest::newRow("file manager loaded") << int(ExitState::FileManagerLoaded);
}

// The program's loop runs as in main(); File > Exit must end it.
void NewExitTest::exitEndsTheEventLoop()
{
    QFETCH(int, state);
    Run run;
    run.f().show();
    switch (ExitState(state)) {
    case ExitState::NoFile: break;
    case ExitState::FileInEachSlot:
        // Slot 1 is opened first so that slot 0 ends up current, as after a normal start.
        run.open(1, QStringLiteral("two.txt"), "second\r\n");
        run.open(0, QStringLiteral("one.txt"), "first\r\n");
        break;
    case ExitState::ToolWindowsLoaded:
        run.f().mnuAscii->trigger();
        run.f().mnuCalc->trigger();
        QVERIFY(Ascii::isLoaded() && Calc::isLoaded());
        break;
    case ExitState::FileManagerLoaded:
        // Showing and hiding the file manager creates its form; the exit must end the loop even
        // with this hidden form still around.
        FFile::form().show();
        FFile::form().hide();
        break;
    }
    // An exit code the program itself never uses, so a timeout can be told apart from a normal
    // exit with 0.
    constexpr int Hung = 99;
    // Only a program that never ends gets here: it fails instead of hanging the suite.
    QTimer hung;
    hung.setSingleShot(true);
    QObject::connect(&hung, &QTimer::timeout, [] { QCoreApplication::exit(Hung); });
    // Sixty seconds before the guard ends the loop with Hung.
    hung.start(60000);
    // A zero timer fires only once exec() is running, so Exit runs from inside the event loop as
    // it would in the real program.
    QTimer::singleShot(0, &run.f(), [&run] { run.f().mnuExit->trigger(); });

    // exec() returns the code given to QCoreApplication::exit, 0 for an orderly end.
    const int result = QCoreApplication::exec();

    QVERIFY2(result != Hung, "the program kept running after File > Exit");
    QCOMPARE(result, 0);
    QVERIFY(run.f().ClosingForm);
    QVERIFY(!run.f().isVisible());
}

void NewExitTest::programEndsOnFileExit_data()
{
    QTest::addColumn<QString>("argument");
    // Menu captions separated by '|' that the driver opens before choosing Exit.
    QTest::addColumn<QString>("opened");
    // Each entry has to appear in the output as "exit driver: <entry>".
    QTest::addColumn<QStringList>("done");  // what the driver must have done before the exit
    QTest::newRow("no file") << QString() << QString() << QStringList();
    QTest::newRow("a file") << QStringLiteral("note.txt") << QString() << QStringList();
    QTest::newRow("a folder: the file manager at the start") << QStringLiteral("folder") << QString()
                                                           << QStringList{QStringLiteral("cancelled Open")};
    QTest::newRow("tool windows") << QString() << QStringLiteral("ASCII Ta&ble Codes|&Calculator")
                                  << QStringList{QStringLiteral("opened ASCII Ta&ble Codes"), QStringLiteral("opened &Calculator")};
}

// The real program, started as a user starts it; a small library loaded into it chooses
// File > Exit once the window is up (and cancels the file manager the start shows).
void NewExitTest::programEndsOnFileExit()
{
    QFETCH(QString, argument);
    QFETCH(QString, opened);
    QFETCH(QStringList, done);
    // The manifest is only present when the tests run through ctest, so the test is skipped
    // without it.
    const QString manifest = qEnvironmentVariable("KORVAN_PROGRAM_DIR") + QStringLiteral("/test_newexit.manifest");
    if (!QFileInfo::exists(manifest)) QSKIP("run through ctest: the button library's manifest is missing");
    // Everything the program touches lives under this temporary root: program, settings, machine
    // and temp folders.
    QTemporaryDir dir;
    const QString root = dir.path();
    for (const char *folder : {"program", "config", "machine", "tmp", "folder"}) QVERIFY(QDir(root).mkpath(folder));
    QVERIFY(QFile::copy(manifest, root + QStringLiteral("/program/korvan6.manifest")));
    {
        // The "a file" row passes the relative name note.txt, which resolves against the working
        // directory set to root below.
        QFile note(root + QStringLiteral("/note.txt"));
        QVERIFY(note.open(QIODevice::WriteOnly));
        note.write("a line\n");
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Offscreen needs no display; LD_PRELOAD loads the driver library into the program; the other
    // variables redirect the program's folders into root.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KORVAN_EXIT_DRIVER));
    env.insert(QStringLiteral("KORVAN_DRIVER_OPEN"), opened);
    env.insert(QStringLiteral("KORVAN_PROGRAM_DIR"), root + QStringLiteral("/program"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
    env.insert(QStringLiteral("KORVAN_MACHINE_DIR"), root + QStringLiteral("/machine"));
    env.insert(QStringLiteral("TMPDIR"), root + QStringLiteral("/tmp"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(root);
    // Merged channels put the driver's lines and any error output in one stream for the checks.
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(KORVAN_PROGRAM), argument.isEmpty() ? QStringList() : QStringList{argument});
    QVERIFY(program.waitForStarted());

    // Two minutes at most; a hanging program is killed so no process is left behind, and its
    // output is still checked before the failure.
    const bool ended = program.waitForFinished(120000);
    if (!ended) {
        program.kill();
        program.waitForFinished();
    }
    const QString output = QString::fromLocal8Bit(program.readAll());
    // "chose File > Exit" is required in every row, after the row's own steps.
    for (const QString &step : done + QStringList{QStringLiteral("chose File > Exit")})
        QVERIFY2(output.contains(QStringLiteral("exit driver: ") + step), qPrintable(output));
    QVERIFY2(ended, "korvan6 kept running after File > Exit");
    QVERIFY2(program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0, qPrintable(output));
    // The orderly exit ran: the settings were written and the temporary folder is gone.
    QVERIFY(QFileInfo::exists(root + QStringLiteral("/program/Korvan.ini")));
    // The program's temp folder is named after the user id under TMPDIR; it has to be either gone
    // or empty.
    const QDir temp(root + QStringLiteral("/tmp/korvan6-%1").arg(::getuid()));
    QVERIFY(!temp.exists() || temp.isEmpty());
}

// Logging out while the preview program runs: the session's end is refused as the close box
// is, and no changed file is passed over.
void NewExitTest::sessionEndRefusedWhilePreviewRuns()
{
    TwoChanged run;
    run.f().show();
    // ScopedValue keeps PreviewRunning set for this function and puts the old value back on
    // return, even after an early failure.
    const ScopedValue<bool> preview(State().PreviewRunning, true);
    const int beeps = platform::beepCount();

    // The Session mode is refused just like the close box: a beep and the preview warning.
    QVERIFY(!QueryUnload(UnloadMode::Session));

    QVERIFY(platform::beepCount() > beeps);
    QCOMPARE(int(run.asker.questions().size()), 1);
    QCOMPARE(run.asker.questions()[0].text,
             QStringLiteral("Warning!") + kCrLf2 + QStringLiteral("'PREVIEW.EXE' application is still running."));
    QVERIFY(!run.f().ClosingForm);
    QVERIFY(!State().Terminating);
    // No file question was asked, so neither changed file was saved or discarded.
    QVERIFY(run.f().FlagChanged(0) && run.f().FlagChanged(1));
    // File > Exit meanwhile does nothing and says so: the program goes on.
    QVERIFY(!ExitProgram());
    QVERIFY(!State().Terminating);
}

void NewExitTest::savingTheOtherFileShowsIt_data()
{
    // true goes through ExitProgram, false through the Open 2nd File command while file 1 is
    // current.
    QTest::addColumn<bool>("exit");
    QTest::newRow("Exit, No for file 1, Yes for file 2") << true;
    QTest::newRow("Open 2nd File from file 1, Yes") << false;
}

// Yes saves file 2 while file 1 is shown: afterwards the window, the caption and the status
// row all show one file, file 2 just saved.
void NewExitTest::savingTheOtherFileShowsIt()
{
    QFETCH(bool, exit);
    Run run;
    run.f().show();
    // Slot 1 is opened first so that slot 0 ends up current.
    const QString two = run.open(1, QStringLiteral("two.txt"), "second\r\n");
    const QString one = run.open(0, QStringLiteral("one.txt"), "first\r\n");
    // Edited as a person would: file 2 through the toggle, then back to file 1.
    run.f().MenuToggleWind();
    run.type(1, QStringLiteral("second edited\r\n"));
    run.f().MenuToggleWind();
    run.type(0, QStringLiteral("first edited\r\n"));
    QCOMPARE(State().CurFile, int16_t(0));
    verifyShowsCurrentFile(run.f());
    // Drops any questions from the setup so that only the command's own questions count.
    run.asker.clear();

    if (exit) {
        // The current file is asked about first: No for file 1, Yes for file 2.
        run.asker.pushButton(MsgAnswer::No);
        run.asker.pushButton(MsgAnswer::Yes);
        // Saved, the exit goes on and ends the program.
        QVERIFY(ExitProgram());
    } else {
        run.asker.pushButton(MsgAnswer::Yes);
        // Leaving file 2 for a new file asks about its changes; Yes saves it.
        run.f().mnuOpen2->trigger();
    }

    QCOMPARE(readAll(two), QByteArray("second edited\r\n"));
    QCOMPARE(readAll(one), QByteArray("first\r\n"));
    // After the exit the window is hidden, so only the caption and status row are checked; LOF
    // must show the 15 bytes of "second edited\r\n".
    verifyShowsCurrentFile(run.f(), !exit);
    // Saving file 2 makes it the current file.
    QCOMPARE(State().CurFile, int16_t(1));
    QVERIFY(!run.f().FlagChanged(1));
    QVERIFY(run.f().FlagChanged(0));
}

QTEST_MAIN(NewExitTest)
#include "newexit_test.moc"
