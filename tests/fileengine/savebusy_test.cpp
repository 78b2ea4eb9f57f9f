// The commands that reach the window while a long save or Replace in File yields to it: whatever
// would change the slot, its file or the window's text is refused with a beep, and the file gets
// what the command began with.
#include "navsave_fixture.h"
#include "workleftovers.h"

#include "editor/editwindow.h"
#include "editor/toolbar.h"
#include "fileengine/core/savenames.h"
#include "platform/widgets/keycodes.h"
#include "search/findcommands.h"
#include "search/findfilescommand.h"
#include "textops/core/lineops.h"
#include "textops/linecommands.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QtTest>

#include <functional>

using MsgAnswer = platform::MsgAnswer;
using namespace navsave;

namespace {

struct BusyCase {
    const char *name;
    int mode;
    std::function<void(Run &)> command;
};

void ctrlKey(Run &run, int key)
{
    int keyCode = key;
    run.f().WinBin_KeyDown(0, keyCode, platform::keys::CtrlMask);
}

const std::vector<BusyCase> &busyCases()
{
    static const std::vector<BusyCase> cases{
        // "No" is what would empty the slot under the copy.
        {"toolbar New", ModeText, [](Run &run) { run.asker.pushButton(MsgAnswer::No); run.f().toolbar()->ucTool_Click(Toolbar::NewFile); }},
        {"menu New", ModeText, [](Run &run) { run.asker.pushButton(MsgAnswer::No); run.f().mnuNew->trigger(); }},
        {"toolbar Save", ModeText, [](Run &run) { run.f().toolbar()->ucTool_Click(Toolbar::SaveFile); }},
        {"menu Save", ModeText, [](Run &run) { run.f().mnuSave->trigger(); }},
        {"menu Save as", ModeText, [](Run &run) { run.f().mnuSavas->trigger(); }},
        {"Find Next into another block", ModeText, [](Run &run) {
             State().FindText = QStringLiteral("nowhere in this file");
             run.asker.pushButton(MsgAnswer::No);
             FindNextCommand();
         }},
        {"Find Files", ModeText, [](Run &run) {
             run.asker.pushText(QStringLiteral("*.txt"));
             FindFilesCommand();
         }},
        {"Ctrl+N in the rich window", ModeBinary, [](Run &run) { run.asker.pushButton(MsgAnswer::No); ctrlKey(run, 'N'); }},
        {"Ctrl+S in the rich window", ModeBinary, [](Run &run) { ctrlKey(run, 'S'); }},
        {"Alt+A in the rich window", ModeBinary, [](Run &run) {
             int keyCode = 'A';
             run.f().WinBin_KeyUp(0, keyCode, platform::keys::AltMask);
         }},
        // Checked and unchecked again, the file would be closed and opened under the copy.
        {"READ-ONLY clicked", ModeBinary, [](Run &run) { run.f().chkRO->click(); }},
        // Typed text would be in neither the file nor the window, which shows the file again.
        {"typing in the text window", ModeText, [](Run &run) { QTest::keyClicks(run.f().WinTxt[0], "xyz"); }},
        {"typing in the rich window", ModeBinary, [](Run &run) {
             QTest::keyClicks(run.f().WinBin[0], "xyz");
             QTest::keyClick(run.f().WinBin[0], Qt::Key_Delete);
         }},
    };
    return cases;
}

// One way an edit reaches a window; it acts on the window's selection, the first five characters.
struct EditRoute {
    const char *name;
    std::function<void(Run &, EditWindow &)> edit;
    bool textOnly = false;  // a command of TEXT mode only (its menu item is off otherwise)
    bool beeps = true;      // false: refused before it could act, without a sound
};

// The item as a person chooses it: from the opened menu.
void choose(Run &run, QAction *item)
{
    Q_EMIT run.f().wEdit->aboutToShow();
    QVERIFY2(item->isEnabled(), qPrintable(item->text()));
    item->trigger();
}

void key(EditWindow &window, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QTest::keyClick(window.widget(), key, modifiers);
}

// A text dragged over the window is refused at once, as over any read-only text: it cannot be
// dropped.
void dropText(EditWindow &window)
{
    auto *area = qobject_cast<QAbstractScrollArea *>(window.widget());
    QMimeData data;
    data.setText(QStringLiteral("dropped"));
    QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area->viewport(), &enter);
    QVERIFY(!enter.isAccepted());
    QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(area->viewport(), &drop);
}

const std::vector<EditRoute> &editRoutes()
{
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    static const std::vector<EditRoute> routes{
        {"program setSelText", [](Run &, EditWindow &w) { w.setSelText(QStringLiteral("zz")); }},
        {"program setSelCharacters", [](Run &, EditWindow &w) { w.setSelCharacters(QStringLiteral("ZZZZZ")); }},
        {"program setSelRtf", [](Run &, EditWindow &w) { w.setSelRtf(QStringLiteral("zz")); }},
        {"menu Upper Case", [](Run &run, EditWindow &) { choose(run, run.f().mnuUpCase); }},
        {"Ctrl+U", [ctrl](Run &, EditWindow &w) { key(w, Qt::Key_U, ctrl); }},
        {"Ctrl+L", [ctrl](Run &, EditWindow &w) { key(w, Qt::Key_L, ctrl); }},
        {"Ctrl+I", [ctrl](Run &, EditWindow &w) { key(w, Qt::Key_I, ctrl); }},
        {"menu Paste", [](Run &run, EditWindow &) { choose(run, run.f().mnuPaste); }},
        {"toolbar Paste", [](Run &run, EditWindow &) { run.f().toolbar()->ucTool_Click(Toolbar::Paste); }},
        {"Ctrl+V", [ctrl](Run &, EditWindow &w) { key(w, Qt::Key_V, ctrl); }},
        {"Shift+Insert", [shift](Run &, EditWindow &w) { key(w, Qt::Key_Insert, shift); }},
        {"menu Cut", [](Run &run, EditWindow &) { choose(run, run.f().mnuCut); }},
        {"toolbar Cut", [](Run &run, EditWindow &) { run.f().toolbar()->ucTool_Click(Toolbar::Cut); }},
        {"Ctrl+X", [ctrl](Run &, EditWindow &w) { key(w, Qt::Key_X, ctrl); }},
        {"Shift+Delete", [shift](Run &, EditWindow &w) { key(w, Qt::Key_Delete, shift); }},
        {"Delete", [](Run &, EditWindow &w) { key(w, Qt::Key_Delete); }},
        {"Ctrl+Z", [ctrl](Run &, EditWindow &w) { key(w, Qt::Key_Z, ctrl); }},
        {"Tab indents the selection", [](Run &, EditWindow &w) { key(w, Qt::Key_Tab); }},
        {"typing", [](Run &, EditWindow &w) { QTest::keyClicks(w.widget(), "xyz"); }},
        {"typing over (BINARY: INS off)", [](Run &run, EditWindow &w) {
             if (w.isRich()) run.setToggles(false, true, false);
             w.setSelStart(0);
             QTest::keyClicks(w.widget(), "xyz");
         }},
        {"a dropped text", [](Run &, EditWindow &w) { dropText(w); }, false, false},
        {"menu LF -> CR+LF", [](Run &run, EditWindow &) { choose(run, run.f().mnuLFDosLike); }, true},
        {"menu Split long Lines", [](Run &run, EditWindow &) { choose(run, run.f().mnuLFInsert); }, true},
        {"menu Prefix all Lines", [](Run &run, EditWindow &) {
             run.asker.pushText(QStringLiteral("> "));
             choose(run, run.f().mnuLFPrefix);
         }, true},
    };
    return routes;
}

enum class Busy { Save, ReplaceInFile };

}  // namespace

class SaveBusyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void commandsRefusedWhileSaving_data();
    void commandsRefusedWhileSaving();
    void editsRefusedWhileTheFileIsRewritten_data();
    void editsRefusedWhileTheFileIsRewritten();
};

void SaveBusyTest::commandsRefusedWhileSaving_data()
{
    QTest::addColumn<int>("index");
    for (size_t i = 0; i < busyCases().size(); ++i) QTest::newRow(busyCases()[i].name) << int(i);
}

void SaveBusyTest::commandsRefusedWhileSaving()
{
    QFETCH(int, index);
    const BusyCase &c = busyCases()[size_t(index)];
    Run run;
    const QString name = run.path("long.txt");
    // Over a megabyte after the edit, so that the file is rebuilt rather than written into.
    const QByteArray original = c.mode == ModeBinary ? allBytes(1300 << 10, 3) : mixedText(1300 << 10, 3);
    writeAll(name, original);
    run.open(name, c.mode);
    if (c.mode == ModeBinary) run.setToggles(true, true, false);
    // A longer block: the file is copied around it, and the copy lets the window's events run.
    run.edit(0, 0, QStringLiteral("saved "));
    const QByteArray expected = "saved " + original;

    bool ran = false;
    int beeps = 0;
    size_t questions = 0;
    QTimer during;
    during.setInterval(0);
    QObject::connect(&during, &QTimer::timeout, [&] {
        if (!State().SavingFile) return;
        during.stop();
        ran = true;
        run.asker.clear();
        const int before = platform::beepCount();
        c.command(run);
        beeps = platform::beepCount() - before;
        questions = run.asker.questions().size();
        run.asker.clear();
    });
    during.start();
    SaveCommand();

    QVERIFY(ran);
    QVERIFY2(beeps > 0, "the command was not refused with a beep");
    QCOMPARE(int(questions), 0);
    QVERIFY(readAll(name) == expected);
    QCOMPARE(State().FileName[0], name);
    QVERIFY(!run.f().FlagChanged(0));
    QVERIFY(State().KernelIO[0]->hFile() != 0);
    QVERIFY(!QFile::exists(savenames::withExtension(name, "sav")));
    QVERIFY(run.windowText().startsWith(QStringLiteral("saved ")));
    // Open to typing again.
    QVERIFY(!run.f().WinTxt[0]->Locked());
    QVERIFY(!run.f().WinBin[0]->Locked());
    if (c.mode == ModeBinary) {
        QVERIFY(!State().ReadOnlyFlag[0]);
        QVERIFY(!run.f().chkRO->isChecked());
    }
}

void SaveBusyTest::editsRefusedWhileTheFileIsRewritten_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("busy");
    for (const Busy busy : {Busy::Save, Busy::ReplaceInFile}) {
        for (const int mode : {ModeText, ModeBinary}) {
            for (size_t i = 0; i < editRoutes().size(); ++i) {
                const EditRoute &r = editRoutes()[i];
                if (r.textOnly && mode != ModeText) continue;
                QTest::addRow("%s, %s, %s", busy == Busy::Save ? "save" : "Replace in File",
                              mode == ModeText ? "TEXT" : "BINARY", r.name)
                    << int(i) << mode << int(busy);
            }
        }
    }
}

// One body for both windows: whichever way an edit comes while the slot's file is rewritten, the
// window keeps its text and beeps, asks nothing, records no undo step, and the file gets what the
// command began with.
void SaveBusyTest::editsRefusedWhileTheFileIsRewritten()
{
    QFETCH(int, index);
    QFETCH(int, mode);
    QFETCH(int, busy);
    const EditRoute &route = editRoutes()[size_t(index)];
    const bool saving = Busy(busy) == Busy::Save;
    Run run;
    const QString name = run.path("long.txt");
    // Over a megabyte: the file is rebuilt (or copied by Replace in File), and the copy lets the
    // window's events run.
    const QByteArray original = "start of the file\r\n" + mixedText(1300 << 10, 3);
    writeAll(name, original);
    run.open(name, mode);
    if (mode == ModeBinary) run.setToggles(true, true, false);
    QByteArray expected = original;
    if (saving) {
        run.edit(0, 0, QStringLiteral("saved "));
        expected = "saved " + original;
    } else {
        expected.replace("gamma", "GAMMA");
        run.asker.push(platform::Answer{MsgAnswer::Ok, QStringLiteral("gamma"), {}});
        run.asker.push(platform::Answer{MsgAnswer::Ok, QStringLiteral("GAMMA"), {}});
        run.asker.pushButton(MsgAnswer::Yes);
    }
    EditWindow window = EditWindow::ofSlot(0);
    window.select(0, 5);
    Q_EMIT run.f().wEdit->aboutToShow();  // the selection's commands on
    QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
    run.f().EnablePaste(true);

    bool ran = false;
    int beeps = 0;
    size_t questions = 0;
    QString before;
    QString after;
    QTimer during;
    during.setInterval(0);
    QObject::connect(&during, &QTimer::timeout, [&] {
        // The slot's windows are locked while the file is rewritten.
        if (!run.f().WinTxt[0]->Locked()) return;
        during.stop();
        ran = true;
        EditWindow shown = EditWindow::ofSlot(0);
        before = shown.text();
        const size_t asked = run.asker.questions().size();
        const int beeped = platform::beepCount();
        route.edit(run, shown);
        beeps = platform::beepCount() - beeped;
        questions = run.asker.questions().size() - asked;
        after = shown.text();
    });
    during.start();
    if (saving)
        SaveCommand();
    else
        run.f().mnuReplaceFile->trigger();

    QVERIFY(ran);
    QVERIFY2(after == before, "the window's text changed");
    if (route.beeps) QVERIFY2(beeps > 0, "the edit was not refused with a beep");
    QCOMPARE(int(questions), 0);
    QVERIFY(readAll(name) == expected);
    QCOMPARE(State().FileName[0], name);
    QVERIFY(!run.f().FlagChanged(0));
    QVERIFY(!run.f().mnuUndo->isEnabled());
    QCOMPARE(workleftovers::in(QFileInfo(name).absolutePath()), QStringList());
    QVERIFY(run.windowText().startsWith(saving ? QStringLiteral("saved start") : QStringLiteral("start")));
    // Open to edits again.
    QVERIFY(!run.f().WinTxt[0]->Locked());
    QVERIFY(!run.f().WinBin[0]->Locked());
    window = EditWindow::ofSlot(0);
    window.select(0, 0);
    window.setSelText(QStringLiteral("x"));
    QVERIFY(window.text().startsWith(QStringLiteral("xs")));
    QGuiApplication::clipboard()->clear();
}

QTEST_MAIN(SaveBusyTest)
#include "savebusy_test.moc"
