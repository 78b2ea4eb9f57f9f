// The commands that reach the window while a long save yields to it: whatever would change the
// slot or its file is refused with a beep, and the save writes what it began with.
#include "navsave_fixture.h"

#include "editor/toolbar.h"
#include "fileengine/core/savenames.h"
#include "platform/widgets/keycodes.h"
#include "search/findcommands.h"
#include "search/findfilescommand.h"

#include <QCheckBox>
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

}  // namespace

class SaveBusyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void commandsRefusedWhileSaving_data();
    void commandsRefusedWhileSaving();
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

QTEST_MAIN(SaveBusyTest)
#include "savebusy_test.moc"
