// Shift+Ctrl+Insert in a text window starts the selected command line.
#include "tests/editor/typing_fixture.h"

#include <QtTest>

using MsgKind = platform::MsgKind;

namespace {

using typing::Run;
using typing::select;

// The chord that starts the selected text as a program: Shift and Ctrl held together with Insert.
const Qt::KeyboardModifiers kShiftCtrl = Qt::ShiftModifier | Qt::ControlModifier;

}  // namespace

class ShellCommandTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void shellCommandRunsTheSelectedProgram();
    void shellCommandPassesMetacharactersAsWords();
    void shellCommandThatCannotStartKeepsTheSelection_data();
    void shellCommandThatCannotStartKeepsTheSelection();
};

void ShellCommandTest::shellCommandRunsTheSelectedProgram()
{
    // Each test builds its own Run, so files made by a started program land in that run's own
    // temporary folder and can be counted there.
    Run run;
    const QString made = run.path(QStringLiteral("made"));
    // Quoted as a shell would need it: the folder may hold blanks.
    run.box()->setText(QStringLiteral("before touch \"") + made + QStringLiteral("\" after"));
    // "before " is 7 characters, so the selection starts at the t of touch and spans "touch " (6),
    // two quotes (2) and the path, which is 8 + made.size(), leaving " after" outside it.
    select(run.box(), 7, 8 + made.size());
    QTest::keyClick(run.box(), Qt::Key_Insert, kShiftCtrl);
    // The program runs outside the editor, so the check is retried until the file it makes shows
    // up.
    QTRY_VERIFY(QFile::exists(made));
    // Once the program starts, the selected command line is taken out of the text, which leaves
    // the two blanks that surrounded it.
    QCOMPARE(run.box()->Text(), QStringLiteral("before  after"));
    QVERIFY(run.asker.questions().empty());

    // Without a selection nothing runs.
    const int before = int(QDir(run.root).entryList(QDir::Files).size());
    // The selection went away with the removed text, so this second press has nothing to start.
    QTest::keyClick(run.box(), Qt::Key_Insert, kShiftCtrl);
    QCOMPARE(run.box()->Text(), QStringLiteral("before  after"));
    // The file count taken before the press must not grow: an empty selection starts no program.
    QCOMPARE(int(QDir(run.root).entryList(QDir::Files).size()), before);
}

void ShellCommandTest::shellCommandPassesMetacharactersAsWords()
{
    Run run;
    {
        // The file is made and closed inside the block before the command runs; a shell's rm would
        // make it disappear from the listing below.
        QFile keep(run.path(QStringLiteral("keep")));
        QVERIFY(keep.open(QIODevice::WriteOnly));
    }
    // Run by a shell this would delete "keep" and create "evil"; as words they are names.
    const QString command =
        QStringLiteral("touch \"a b\" ; rm keep | $(touch evil) > `touch evil2`");
    run.box()->setText(command);
    run.box()->selectAll();
    QTest::keyClick(run.box(), Qt::Key_Insert, kShiftCtrl);
    // The wait is on the file named by the command's last word; the full listing below then checks
    // all the other names.
    QTRY_VERIFY(QFile::exists(run.path(QStringLiteral("evil2`"))));
    QStringList names = QDir(run.root).entryList(QDir::Files);
    names.sort();
    // Each blank-separated word after touch is one file name: the quoted "a b" becomes a single
    // name without its quotes, and "keep" is still there, only touched.
    QStringList expected{QStringLiteral("a b"),   QStringLiteral(";"),      QStringLiteral("rm"),
                         QStringLiteral("keep"),  QStringLiteral("|"),      QStringLiteral("$(touch"),
                         QStringLiteral("evil)"), QStringLiteral(">"),      QStringLiteral("`touch"),
                         QStringLiteral("evil2`")};
    // Both lists are sorted, so the order in which the files were made does not matter.
    expected.sort();
    QCOMPARE(names, expected);
}

void ShellCommandTest::shellCommandThatCannotStartKeepsTheSelection_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("report");
    QTest::newRow("missing program")
        << QStringLiteral("no-such-program-k6 arg") << QStringLiteral("File not found (53)");
    QTest::newRow("missing path")
        << QStringLiteral("./nothing-here") << QStringLiteral("File not found (53)");
    QTest::newRow("not executable") << QStringLiteral("./plain") << QStringLiteral("Permission denied (70)");
    QTest::newRow("a folder") << QStringLiteral("/tmp") << QStringLiteral("Permission denied (70)");
    QTest::newRow("blanks only") << QStringLiteral("   ")
                                 << QStringLiteral("Invalid procedure call or argument (5)");
}

void ShellCommandTest::shellCommandThatCannotStartKeepsTheSelection()
{
    QFETCH(QString, command);
    QFETCH(QString, report);
    Run run;
    {
        QFile plain(run.path(QStringLiteral("plain")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
    }
    // The angle brackets put text on both sides of the command, so the selection starts at 1 and
    // is exactly command.size() long.
    const QString text = QStringLiteral("<") + command + QStringLiteral(">");
    run.box()->setText(text);
    select(run.box(), 1, int(command.size()));
    QTest::keyClick(run.box(), Qt::Key_Insert, kShiftCtrl);
    // Exactly one question is asked when the program cannot start.
    QCOMPARE(run.asker.questions().size(), size_t(1));
    const platform::Question &q = run.asker.questions().front();
    QCOMPARE(q.msgKind(), MsgKind::Error);
    QCOMPARE(q.title, QStringLiteral("Korvan6"));
    // The message is the command, a blank line made of two CR LF pairs, then the report with its
    // number in parentheses.
    QCOMPARE(q.text, command + QStringLiteral("\r\n\r\n") + report);
    // The failed start leaves the text and the selection as they were.
    QCOMPARE(run.box()->Text(), text);
    QCOMPARE(run.box()->SelStart(), 1);
    QCOMPARE(run.box()->SelText(), command);
}

QTEST_MAIN(ShellCommandTest)
#include "shellcommand_test.moc"

