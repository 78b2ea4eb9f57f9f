// New, the orderly exit through every door, and the temporary files it leaves behind.
#include "textops_fixture.h"

#include "state/scopedvalue.h"
#include "fileengine/newexit.h"
#include "platform/core/tempfiles.h"
#include "tools/ascii.h"
#include "tools/calc.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QtTest>

using namespace textopstest;
using MsgKind = platform::MsgKind;
using MsgAnswer = platform::MsgAnswer;

namespace {

const QString kCrLf2 = QStringLiteral("\r\n\r\n");
const QString kChanged = QStringLiteral("File is changed. Do you want to save it?");

// Both slots hold a changed file.
struct TwoChanged : Run {
    QString one;
    QString two;
    TwoChanged()
    {
        one = open(0, QStringLiteral("one.txt"), "first\r\n");
        two = open(1, QStringLiteral("two.txt"), "second\r\n");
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
    void exitFromFileTwoAsksItFirst();
    void closeBoxRunsTheExit();
    void closeRefusedWhilePreviewRuns();
    void exitWhileSavingKeepsEverything();
    void exitRemovesOurTemporaryFilesOnly();
    void exitUnloadsTheToolWindows();
    void newFileCommand_data();
    void newFileCommand();
    void newOnFileTwoHasItsTitle();
};

void NewExitTest::exitAsksBothFilesInOrder_data()
{
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("exited");
    QTest::addColumn<QByteArray>("oneOnDisk");
    QTest::addColumn<QByteArray>("twoOnDisk");
    const int yes = int(MsgAnswer::Yes), no = int(MsgAnswer::No), cancel = int(MsgAnswer::Cancel);
    QTest::newRow("cancel first") << QList<int>{cancel} << 1 << false << QByteArray("first\r\n") << QByteArray("second\r\n");
    QTest::newRow("no, cancel second") << QList<int>{no, cancel} << 2 << false << QByteArray("first\r\n") << QByteArray("second\r\n");
    QTest::newRow("yes first saves and stays") << QList<int>{yes} << 1 << false << QByteArray("first edited\r\n") << QByteArray("second\r\n");
    QTest::newRow("no, yes second saves and stays") << QList<int>{no, yes} << 2 << false << QByteArray("first\r\n") << QByteArray("second edited\r\n");
    QTest::newRow("no, no ends") << QList<int>{no, no} << 2 << true << QByteArray("first\r\n") << QByteArray("second\r\n");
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
    const QString folder = GetTempFolder();
    QVERIFY(!folder.isEmpty());
    for (int a : answers) run.asker.pushButton(MsgAnswer(a));

    QCOMPARE(ExitProgram(), exited);

    const auto &asked = run.asker.questions();
    QCOMPARE(int(asked.size()), questions);
    const QString names[] = {run.one, run.two};
    for (int i = 0; i < questions; ++i) {
        QCOMPARE(asked[size_t(i)].title, QStringLiteral("Exit"));
        QCOMPARE(asked[size_t(i)].msgKind(), MsgKind::YesNoCancel);
        QCOMPARE(asked[size_t(i)].text, QStringLiteral("File [%1]: ").arg(i + 1) + names[i] + kCrLf2 + kChanged);
    }
    QCOMPARE(readAll(run.one), oneOnDisk);
    QCOMPARE(readAll(run.two), twoOnDisk);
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

void NewExitTest::exitFromFileTwoAsksItFirst()
{
    TwoChanged run;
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
    QVERIFY(!run.f().close());
    QVERIFY(run.f().isVisible());
    QCOMPARE(int(run.asker.questions().size()), 1);
    QCOMPARE(run.asker.questions()[0].title, QStringLiteral("Exit"));

    run.asker.clear();
    run.asker.pushButton(MsgAnswer::No);
    run.asker.pushButton(MsgAnswer::No);
    QVERIFY(run.f().close());
    QVERIFY(!run.f().isVisible());
    QVERIFY(run.f().ClosingForm);
    // A second request passes without a question.
    run.asker.clear();
    QVERIFY(QueryUnload(UnloadMode::CloseBox));
    QVERIFY(run.asker.questions().empty());
}

void NewExitTest::closeRefusedWhilePreviewRuns()
{
    TwoChanged run;
    run.f().show();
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
        run.asker.pushButton(MsgAnswer::No);
        QVERIFY(!QueryUnload(UnloadMode::CloseBox));
        QVERIFY(!ExitProgram());
    }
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
    QVERIFY(folder.endsWith(QStringLiteral("/%1/").arg(QCoreApplication::applicationPid())));
    QStringList ours;
    for (const QString &prefix : {QStringLiteral("~ko"), QStringLiteral("~pv"), QStringLiteral("bin")}) {
        for (int i = 0; i < 3; ++i) ours << TempFileName(prefix);
    }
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
    QFile::remove(foreign);
}

void NewExitTest::exitUnloadsTheToolWindows()
{
    Run run;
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
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("emptied");
    QTest::addColumn<QByteArray>("onDisk");
    QTest::newRow("unchanged") << false << int(MsgAnswer::None) << true << QByteArray("old\r\n");
    QTest::newRow("no") << true << int(MsgAnswer::No) << true << QByteArray("old\r\n");
    QTest::newRow("yes") << true << int(MsgAnswer::Yes) << false << QByteArray("new\r\n");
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
    if (changed) run.type(0, QStringLiteral("new\r\n"));
    if (answer != int(MsgAnswer::None)) run.asker.pushButton(MsgAnswer(answer));

    NewFileCommand();

    QCOMPARE(int(run.asker.questions().size()), changed ? 1 : 0);
    if (changed) {
        const platform::Question &q = run.asker.questions()[0];
        QCOMPARE(q.title, QStringLiteral("New File"));
        QCOMPARE(q.text, QStringLiteral("File [1]: ") + name + kCrLf2 + kChanged);
    }
    QCOMPARE(State().FileName[0].isEmpty(), emptied);
    QCOMPARE(run.text(0).isEmpty(), emptied);
    QCOMPARE(readAll(name), onDisk);
    QVERIFY(!run.f().ClosingForm);
}

void NewExitTest::newOnFileTwoHasItsTitle()
{
    TwoChanged run;
    State().CurFile = 1;
    run.asker.pushButton(MsgAnswer::No);
    NewFileCommand();
    QCOMPARE(int(run.asker.questions().size()), 1);
    QCOMPARE(run.asker.questions()[0].title, QStringLiteral("Closing 2° File"));
    QVERIFY(State().FileName[1].isEmpty());
    QCOMPARE(State().FileName[0], run.one);
}

QTEST_MAIN(NewExitTest)
#include "newexit_test.moc"
