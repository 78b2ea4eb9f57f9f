// Files dropped on the four editing windows, through real drag-enter and drop events: the first
// item that is a file opens in the slot of the window that received it, after that slot's save
// question; folders, pipes and addresses of other machines open nothing; text drops keep their
// own rules; the text windows show no context menu of their own.
#include "editor/fedit.h"
#include "app/filedrops.h"
#include "state/scopedvalue.h"
#include "state/state.h"
#include "fileengine/core/blockreader.h"
#include "platform/core/asker.h"
#include "platform/widgets/richtextbox.h"
#include "platform/widgets/textbox.h"
#include "tests/support/editorrun.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

#include <sys/stat.h>

using platform::MsgAnswer;
using platform::MsgKind;
using platform::Question;

namespace {

const QString kTitle = QStringLiteral("Dropped File");

struct Run : testsupport::EditorRun {
    Run() { start(); }

    // Whether the window took the last drag as it entered.
    bool entered = false;

    // The window: 0, 1 the text windows of file 1 and 2; 2, 3 their rich windows.
    QAbstractScrollArea *window(int which)
    {
        if (which < 2) return f().WinTxt[which];
        return f().WinBin[which - 2];
    }

    // Drags `data` over the window and lets it go; true when the window took the drop. The
    // opening that follows has run when this returns.
    bool drop(int which, QMimeData &data)
    {
        QWidget *target = window(which)->viewport();
        const QPoint at(5, 5);
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        entered = enter.isAccepted();
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        settle();
        return drop.isAccepted();
    }

    // Files are taken as they enter.
    bool dropFiles(int which, const QStringList &names)
    {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString &n : names) urls << QUrl::fromLocalFile(n);
        data.setUrls(urls);
        return drop(which, data);
    }

    static void settle()
    {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }

    QString folder(const QString &relative)
    {
        QDir().mkpath(path(relative));
        return path(relative);
    }

    QString fifo(const QString &relative)
    {
        const QString name = path(relative);
        return ::mkfifo(QFile::encodeName(name).constData(), 0600) == 0 ? name : QString();
    }

    QString shownText(int slot)
    {
        return State().isRich(slot) ? f().WinBin[slot]->Text() : f().WinTxt[slot]->Text();
    }

    // Questions asked with the drop's title.
    int dropQuestions()
    {
        int n = 0;
        for (const Question &q : asker.questions()) n += q.title == kTitle;
        return n;
    }
};

}  // namespace

class FileDropsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void hooksAreInstalledAtStart()
    {
        Run run;
        QVERIFY(DropHooksInstalled());
        for (int w = 0; w < 4; ++w) QVERIFY(run.window(w)->viewport()->acceptDrops());
        RemoveDropHooks(run.f());
        QVERIFY(!DropHooksInstalled());
        // Without the hooks a dropped file opens nothing.
        const QString a = run.makeFile(QStringLiteral("a.txt"), "alpha");
        run.dropFiles(0, {a});
        QVERIFY(State().FileName[0].isEmpty());
        InstallDropHooks(run.f());
        QVERIFY(run.dropFiles(0, {a}));
        QCOMPARE(State().FileName[0], a);
    }

    // Which item of a drop opens, on each of the four windows.
    void firstFileOfTheDropOpens_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("opened");
        for (int w = 0; w < 4; ++w) {
            const QString on = QStringLiteral(" on window %1").arg(w);
            QTest::newRow(qPrintable(QStringLiteral("one file") + on)) << w << QStringList{"a.txt"} << "a.txt";
            QTest::newRow(qPrintable(QStringLiteral("two files") + on)) << w << QStringList{"b.txt", "a.txt"} << "b.txt";
        }
        QTest::newRow("folder then file") << 0 << QStringList{"dir/", "a.txt"} << "a.txt";
        QTest::newRow("folders only") << 1 << QStringList{"dir/", "dir2/"} << "";
        QTest::newRow("gone then file") << 2 << QStringList{"gone.txt", "b.txt"} << "b.txt";
        QTest::newRow("pipe then file") << 3 << QStringList{"pipe|", "a.txt"} << "a.txt";
    }

    void firstFileOfTheDropOpens()
    {
        QFETCH(int, window);
        QFETCH(QStringList, items);
        QFETCH(QString, opened);
        Run run;
        run.makeFile(QStringLiteral("a.txt"), "alpha\r\n");
        run.makeFile(QStringLiteral("b.txt"), "beta\r\n");
        QStringList names;
        for (const QString &item : items) {
            if (item.endsWith(u'/'))
                names << run.folder(item.chopped(1));
            else if (item.endsWith(u'|'))
                names << run.fifo(item.chopped(1));
            else
                names << run.path(item);
        }
        const int slot = window % 2;
        // The rich windows belong to the modes that show them.
        if (window >= 2) {
            if (State().CurFile != slot) run.f().mnuToggleWind->trigger();
            run.f().SetReadMode(ModeBinary);
        }
        QCOMPARE(run.dropFiles(window, names), true);
        QVERIFY(run.entered);
        if (opened.isEmpty()) {
            QVERIFY(State().FileName[0].isEmpty());
            QVERIFY(State().FileName[1].isEmpty());
            QCOMPARE(run.dropQuestions(), 0);
            return;
        }
        QCOMPARE(int(State().CurFile), slot);
        QCOMPARE(State().FileName[slot], run.path(opened));
        QVERIFY(State().FileName[1 - slot].isEmpty());
        // ".txt" opens as TEXT whatever window received it.
        QCOMPARE(State().FileMode[slot], int(ModeText));
        QCOMPARE(run.shownText(slot), QString::fromLatin1(opened == QLatin1String("a.txt") ? "alpha\r\n" : "beta\r\n"));
        QVERIFY(!run.f().FlagChanged(slot));
    }

    void theModeFollowsTheDroppedName()
    {
        Run run;
        const QString rtf = run.makeFile(QStringLiteral("doc.rtf"), "{\\rtf1\\ansi {\\b bold} text\\par}");
        const QString bin = run.makeFile(QStringLiteral("data.bin"), QByteArray("\x01\x02\x00\x03", 4));
        QVERIFY(run.dropFiles(0, {rtf}));
        QCOMPARE(State().FileMode[0], int(ModeRtf));
        QVERIFY(run.f().WinBin[0]->Text().startsWith(QStringLiteral("bold text")));
        QVERIFY(run.dropFiles(3, {bin}));
        QCOMPARE(State().FileMode[1], int(ModeBinary));
        QCOMPARE(run.f().WinBin[1]->textLength(), 4);
    }

    // Nothing that is no file of this machine opens; a pipe is never opened (the test would hang).
    void refusedDrops()
    {
        Run run;
        const QString pipe = run.fifo(QStringLiteral("pipe"));
        QVERIFY(!pipe.isEmpty());
        run.dropFiles(0, {pipe});
        QVERIFY(State().FileName[0].isEmpty());
        QCOMPARE(run.dropQuestions(), 1);
        const Question warning = run.asker.questions().back();
        QCOMPARE(warning.msgKind(), MsgKind::Warning);
        QVERIFY(warning.text.startsWith(pipe + QStringLiteral("\r\n\r\n")));

        run.asker.clear();
        QMimeData remote;
        remote.setUrls({QUrl(QStringLiteral("https://example.org/file.txt"))});
        // Refused as it enters: the pointer shows that it cannot be dropped here.
        QCOMPARE(run.drop(0, remote), false);
        QVERIFY(!run.entered);
        QVERIFY(State().FileName[0].isEmpty());
        QVERIFY(run.f().WinTxt[0]->Text().isEmpty());
        QVERIFY(run.asker.questions().empty());

        // An address dragged with text of its own beside it is a text drop.
        QMimeData link;
        link.setUrls({QUrl(QStringLiteral("https://example.org/page"))});
        link.setData(QStringLiteral("text/plain"), "example page");
        QVERIFY(run.drop(0, link));
        QVERIFY(run.entered);
        QCOMPARE(run.f().WinTxt[0]->Text(), QStringLiteral("example page"));
        QVERIFY(State().FileName[0].isEmpty());
    }

    // The save question of the receiving slot, on a drop on file 2's window while file 1 is
    // current.
    void dropOnFileTwoAsksAboutFileTwo_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addRow("No") << int(MsgAnswer::No);
        QTest::addRow("Cancel") << int(MsgAnswer::Cancel);
    }

    void dropOnFileTwoAsksAboutFileTwo()
    {
        QFETCH(int, answer);
        Run run;
        const QString a = run.makeFile(QStringLiteral("a.txt"), "alpha");
        run.f().mnuToggleWind->trigger();
        run.f().WinTxt[1]->setText(QStringLiteral("typed in two"));
        QVERIFY(run.f().FlagChanged(1));
        run.f().mnuToggleWind->trigger();
        QCOMPARE(int(State().CurFile), 0);
        run.f().WinTxt[0]->setText(QStringLiteral("typed in one"));

        run.asker.pushButton(MsgAnswer(answer));
        QVERIFY(run.dropFiles(1, {a}));
        QCOMPARE(int(State().CurFile), 1);
        QCOMPARE(run.dropQuestions(), 1);
        const Question q = run.asker.questions().back();
        QCOMPARE(q.msgKind(), MsgKind::YesNoCancel);
        QVERIFY(q.text.startsWith(QStringLiteral("File [2]: Noname\r\n\r\n")));
        if (MsgAnswer(answer) == MsgAnswer::Cancel) {
            QVERIFY(State().FileName[1].isEmpty());
            QCOMPARE(run.f().WinTxt[1]->Text(), QStringLiteral("typed in two"));
            QVERIFY(run.f().FlagChanged(1));
        } else {
            QCOMPARE(State().FileName[1], a);
            QCOMPARE(run.f().WinTxt[1]->Text(), QStringLiteral("alpha"));
            QVERIFY(!run.f().FlagChanged(1));
        }
        // File 1 is untouched either way.
        QCOMPARE(run.f().WinTxt[0]->Text(), QStringLiteral("typed in one"));
    }

    void aLongFileOpensInBlocks()
    {
        Run run;
        QByteArray bytes;
        while (bytes.size() < 3 * 28672) bytes += "a line of a long text file\r\n";
        const QString big = run.makeFile(QStringLiteral("big.txt"), bytes);
        QVERIFY(run.dropFiles(0, {big}));
        QCOMPARE(State().FileName[0], big);
        QVERIFY(run.f().WinTxt[0]->textLength() <= 28672);
        QVERIFY(run.f().WinTxt[0]->textLength() > 0);
        // Its first block only, as any open shows it.
        QVERIFY(!State().ShownBlock[0].reachedEnd);
        QCOMPARE(State().ShownBlock[0].start, int64_t(0));
    }

    void dropWhileSavingIsIgnored()
    {
        Run run;
        const QString a = run.makeFile(QStringLiteral("a.txt"), "alpha");
        {
            const ScopedValue<bool> saving(State().SavingFile, true);
            run.dropFiles(0, {a});
        }
        run.settle();
        QVERIFY(State().FileName[0].isEmpty());
    }

    // Text dragged in stays text: the BINARY toggles still decide.
    void textDropsKeepTheirRules()
    {
        Run run;
        QMimeData text;
        text.setText(QStringLiteral("dropped"));
        QVERIFY(run.drop(0, text));
        QCOMPARE(run.f().WinTxt[0]->Text(), QStringLiteral("dropped"));

        run.f().SetReadMode(ModeBinary);
        run.setToggles(true, false, true);  // READ-ONLY refuses
        QMimeData refused;
        refused.setText(QStringLiteral("xyz"));
        run.drop(2, refused);
        QCOMPARE(run.f().WinBin[0]->Text(), QString());
        run.setToggles(true, false, false);
        QMimeData taken;
        taken.setText(QStringLiteral("xyz"));
        run.drop(2, taken);
        QCOMPARE(run.f().WinBin[0]->Text(), QStringLiteral("xyz"));
        QVERIFY(State().FileName[0].isEmpty());
    }

    void textWindowsShowNoContextMenuOfTheirOwn()
    {
        Run run;
        for (int slot = 0; slot < 2; ++slot) {
            platform::TextBox *w = run.f().WinTxt[slot];
            QCOMPARE(w->contextMenuPolicy(), Qt::PreventContextMenu);
            QWidget *popup = nullptr;
            QTimer guard;
            guard.setInterval(0);
            connect(&guard, &QTimer::timeout, this, [&] {
                if (QWidget *p = QApplication::activePopupWidget()) {
                    popup = p;
                    p->close();
                }
            });
            guard.start();
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), w->viewport()->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(w->viewport(), &event);
            run.settle();
            guard.stop();
            QVERIFY(!popup);
        }
    }

    // A press on the scroll bar of file 2's window makes file 2 current.
    void scrollBarPressActivatesTheWindow()
    {
        Run run;
        QCOMPARE(int(State().CurFile), 0);
        QScrollBar *bar = run.f().WinTxt[1]->verticalScrollBar();
        QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(2, 2));
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(int(State().CurFile), 1);
    }
};

QTEST_MAIN(FileDropsTest)
#include "filedrops_test.moc"
