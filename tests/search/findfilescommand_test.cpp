// Find files as the user runs it: the questions it asks, the short list in the list box, the
// long list opened as a document with a beep, the 30720-byte border, and a cancel that shows the
// partial list.

#include "editor/fedit.h"
#include "state/state.h"
#include "platform/core/asker.h"
#include "platform/core/programfolder.h"
#include "platform/core/tempfiles.h"
#include "platform/widgets/textbox.h"
#include "search/findfilescommand.h"
#include "startup/core/errorlog.h"
#include "tests/support/editorrun.h"

#include <QDir>
#include <QFile>
#include <QTimer>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using platform::MsgAnswer;
using platform::MsgKind;
using platform::Question;

namespace {

const QString kTitle = QStringLiteral("Search File");

QByteArray readAll(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Digits of the running numbers 1..n together.
int numberDigits(int n)
{
    int sum = 0;
    for (int i = 1; i <= n; ++i) sum += QString::number(i).size();
    return sum;
}

}  // namespace

class FindFilesCommandTest : public QObject {
    Q_OBJECT

private:
    struct Run : testsupport::EditorRun {
        Run() { start(); }
        QString listName() const { return platform::tempFolder() + QStringLiteral("Findfile.asc"); }
        // Answers the input box with `typed`; the boxes after it with their defaults.
        void search(const QString &typed)
        {
            asker.clear();
            asker.pushText(typed);
            FindFilesCommand();
        }
        // The last question asked; an empty one when none was.
        Question lastBox() const
        {
            const auto &q = asker.questions();
            return q.empty() ? Question{} : q.back();
        }
    };

    // `count` files in `folder` whose list is exactly `total` bytes long.
    static void makeListOfLength(Run &run, const QString &folder, int count, int total)
    {
        const QString dir = run.path(folder);
        QDir().mkpath(dir);
        const int perLine = 2 + int(QFile::encodeName(dir).size()) + 1 + 2;  // "> ", "/", CR LF
        int names = total - numberDigits(count) - count * perLine;
        for (int i = 0; i < count; ++i) {
            const int length = names / (count - i);
            names -= length;
            QString name = QStringLiteral("%1_").arg(i, 3, 10, QLatin1Char('0'));
            name += QString(length - name.size(), u'x');
            QVERIFY(!run.makeFile(folder + u'/' + name, "").isEmpty());
        }
    }

private Q_SLOTS:
    void init() { setFindFilesYieldInterval(0); }

    void shortListShownInTheListBoxAndDeleted()
    {
        Run run;
        run.makeFile(QStringLiteral("tree/a/b/deep.txt"));
        run.makeFile(QStringLiteral("tree/a/top.txt"));
        run.makeFile(QStringLiteral("tree/a/skip.doc"));
        const int beeps = platform::beepCount();
        run.search(run.path(QStringLiteral("tree/*.txt")));
        const auto &q = run.asker.questions();
        QCOMPARE(int(q.size()), 2);
        QCOMPARE(q[0].type, Question::Type::InputBox);
        QCOMPARE(q[0].title, kTitle);
        QCOMPARE(q[0].text, QStringLiteral("FILE(S) TO SEARCH:\r\n(can use jolly * for multiple file search)"));
        QCOMPARE(q[1].msgKind(), MsgKind::List);
        QCOMPARE(q[1].title, kTitle);
        QCOMPARE(q[1].text, QStringLiteral("1> %1/deep.txt\r\n2> %2/top.txt\r\n")
                                .arg(run.path(QStringLiteral("tree/a/b")), run.path(QStringLiteral("tree/a"))));
        QVERIFY(!QFile::exists(run.listName()));
        QCOMPARE(platform::beepCount(), beeps);
        QVERIFY(!State().FindingFiles);
    }

    void nothingFoundAndErrors()
    {
        Run run;
        run.makeFile(QStringLiteral("tree/a.txt"));
        run.search(run.path(QStringLiteral("tree/*.none")));
        QCOMPARE(run.lastBox().text, QStringLiteral("No File Found."));
        // Wildcards in a missing folder: path not found, in an error box.
        run.search(run.path(QStringLiteral("missing/*.txt")));
        QCOMPARE(run.lastBox().msgKind(), MsgKind::Error);
        QCOMPARE(run.lastBox().title, kTitle);
        QVERIFY(run.lastBox().text.endsWith(QStringLiteral("(76)")));
        // A cancelled or empty name does nothing more.
        run.asker.clear();
        run.asker.pushText(QString(), MsgAnswer::Cancel);
        FindFilesCommand();
        QCOMPARE(int(run.asker.questions().size()), 1);
    }

    // The walk never shows its errors; the error log says how many folders it could not read.
    void unreadableFoldersAreLogged()
    {
        if (::geteuid() == 0) QSKIP("root reads every folder");
        Run run;
        run.makeFile(QStringLiteral("tree/open/a.txt"));
        run.makeFile(QStringLiteral("tree/closed/b.txt"));
        const QByteArray closed = QFile::encodeName(run.path(QStringLiteral("tree/closed")));
        QCOMPARE(::chmod(closed.constData(), 0), 0);
        const QString logName = platform::programFilesFolder() + ErrorLogFileName();
        QFile::remove(logName);
        run.search(run.path(QStringLiteral("tree/*.txt")));
        ::chmod(closed.constData(), 0700);
        QCOMPARE(run.lastBox().text, QStringLiteral("1> %1/a.txt\r\n").arg(run.path(QStringLiteral("tree/open"))));
        QFile log(logName);
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains("1 folder(s) could not be read and were skipped"));
    }

    void justUnderTheBorderIsShownInTheBox()
    {
        Run run;
        makeListOfLength(run, QStringLiteral("under"), 120, 30719);
        const int beeps = platform::beepCount();
        run.search(run.path(QStringLiteral("under/*")));
        QCOMPARE(run.lastBox().msgKind(), MsgKind::List);
        QCOMPARE(QFile::encodeName(run.lastBox().text).size(), 30719);
        QCOMPARE(platform::beepCount(), beeps);
        QVERIFY(!QFile::exists(run.listName()));
    }

    void atTheBorderTheListIsOpenedAsADocumentWithABeep()
    {
        Run run;
        makeListOfLength(run, QStringLiteral("at"), 120, 30720);
        State().FileMode[0] = ModeText;
        const int beeps = platform::beepCount();
        run.search(run.path(QStringLiteral("at/*")));
        // No list box: the list is the current slot's TEXT document.
        for (const Question &q : run.asker.questions()) QVERIFY(q.msgKind() != MsgKind::List || q.type != Question::Type::MessageBox);
        QCOMPARE(State().FileName[0], run.listName());
        QCOMPARE(State().FileMode[0], int(ModeText));
        QVERIFY(QFile::exists(run.listName()));
        QVERIFY(run.f().WinTxt[0]->Text().startsWith(QStringLiteral("1> ")));
        QCOMPARE(platform::beepCount(), beeps + 1);
    }

    void theSaveQuestionTitledNewComesFirst()
    {
        Run run;
        makeListOfLength(run, QStringLiteral("at"), 120, 30720);
        run.f().WinTxt[0]->setText(QStringLiteral("changed text"));
        run.f().setFlagChanged(0, true);
        run.asker.clear();
        run.asker.pushText(run.path(QStringLiteral("at/*")));
        run.asker.pushButton(MsgAnswer::Cancel);  // keep the changed text
        FindFilesCommand();
        const auto &q = run.asker.questions();
        QVERIFY(q.size() >= 2);
        QCOMPARE(q[1].title, QStringLiteral("New"));
        QCOMPARE(run.f().WinTxt[0]->Text(), QStringLiteral("changed text"));
    }

    // A slot still shows the long list of an earlier search: a new search never changes that
    // file, whether its own list is short (shown and deleted) or long (opened under another name).
    void aListASlotHoldsIsNeverRewritten()
    {
        Run run;
        makeListOfLength(run, QStringLiteral("first"), 120, 30720);
        run.makeFile(QStringLiteral("short/one.txt"));
        run.search(run.path(QStringLiteral("first/*")));
        QCOMPARE(State().FileName[0], run.listName());
        const QByteArray firstList = readAll(run.listName());
        QCOMPARE(firstList.size(), 30720);

        run.search(run.path(QStringLiteral("short/*")));
        QCOMPARE(run.lastBox().msgKind(), MsgKind::List);
        QCOMPARE(run.lastBox().text, QStringLiteral("1> %1/one.txt\r\n").arg(run.path(QStringLiteral("short"))));
        QCOMPARE(readAll(run.listName()), firstList);
        QCOMPARE(State().FileName[0], run.listName());
    }

    // The earlier list was edited and Yes answers the save question titled "New": the edit goes
    // into the earlier list, and the new list is opened from a name of its own.
    void anEditedListIsSavedIntoItselfWithYes()
    {
        Run run;
        makeListOfLength(run, QStringLiteral("first"), 120, 30720);
        makeListOfLength(run, QStringLiteral("second"), 150, 31000);
        run.search(run.path(QStringLiteral("first/*")));
        const QByteArray firstList = readAll(run.listName());
        QCOMPARE(firstList.size(), 30720);
        platform::TextBox &window = *run.f().WinTxt[0];
        window.setSelStart(0);
        window.setSelText(QStringLiteral("EDITED "));
        run.f().setFlagChanged(0, true);

        run.asker.clear();
        run.asker.pushText(run.path(QStringLiteral("second/*")));
        run.asker.pushButton(MsgAnswer::Yes);
        FindFilesCommand();
        QCOMPARE(run.asker.questions().at(1).title, QStringLiteral("New"));
        QCOMPARE(readAll(run.listName()), "EDITED " + firstList);
        const QString second = platform::tempFolder() + QStringLiteral("Findfile2.asc");
        QCOMPARE(State().FileName[0], second);
        const QByteArray secondList = readAll(second);
        QCOMPARE(secondList.size(), 31000);
        QVERIFY(secondList.startsWith("1> " + QFile::encodeName(run.path(QStringLiteral("second")))));
        QVERIFY(window.Text().startsWith(QStringLiteral("1> ") + run.path(QStringLiteral("second"))));
        QVERIFY(!run.f().FlagChanged(0));
    }

    void cancellingShowsThePartialList()
    {
        Run run;
        for (int i = 0; i < 300; ++i) run.makeFile(QStringLiteral("many/f%1.txt").arg(i, 3, 10, QLatin1Char('0')));
        // Another command arrives while the walk runs and the user answers OK to the question.
        int fires = 0;
        bool goesOn = true;
        QTimer other;
        other.setInterval(0);
        connect(&other, &QTimer::timeout, this, [&] {
            if (++fires == 5) {
                goesOn = AskCancelFindFiles();
                other.stop();
            }
        });
        other.start();
        run.search(run.path(QStringLiteral("many/*.txt")));
        other.stop();
        QVERIFY(!goesOn);
        const auto &q = run.asker.questions();
        QCOMPARE(int(q.size()), 3);
        QCOMPARE(q[1].msgKind(), MsgKind::OkCancel);
        QCOMPARE(q[1].text, QStringLiteral("Finding File(s)\r\n\r\nDo you want to cancel File searching?\r\n\r\nClick OK to cancel."));
        QCOMPARE(q[2].msgKind(), MsgKind::List);
        const int lines = int(q[2].text.count(QStringLiteral("\r\n")));
        QVERIFY2(lines >= 1 && lines < 300, qPrintable(QString::number(lines)));
        QVERIFY(q[2].text.startsWith(QStringLiteral("1> ")));
        QVERIFY(!State().FindingFiles);
        // Without a search nothing is asked.
        run.asker.clear();
        QVERIFY(!AskCancelFindFiles());
        QVERIFY(run.asker.questions().empty());
    }

    void answeringCancelLetsTheSearchGoOn()
    {
        Run run;
        for (int i = 0; i < 50; ++i) run.makeFile(QStringLiteral("many/f%1.txt").arg(i));
        // Another command arrives once the walk runs (the name's input box lets events run too).
        bool goesOn = false;
        QTimer other;
        other.setInterval(0);
        connect(&other, &QTimer::timeout, this, [&] {
            if (!State().FindingFiles) return;
            other.stop();
            run.asker.pushButton(MsgAnswer::Cancel);
            goesOn = AskCancelFindFiles();
        });
        other.start();
        run.search(run.path(QStringLiteral("many/*.txt")));
        other.stop();
        QVERIFY(goesOn);
        QCOMPARE(int(run.lastBox().text.count(QStringLiteral("\r\n"))), 50);
    }
};

QTEST_MAIN(FindFilesCommandTest)
#include "findfilescommand_test.moc"
