// Saves that fail half-way: what the file and the slot hold afterwards, and what the next
// saves write.
#include "navsave_fixture.h"

#include "fileengine/core/filereplace.h"
#include "platform/core/runtimeerror.h"
#include "fileengine/core/savenames.h"

#include <QtTest>

#include <cerrno>
#include <optional>

using MsgAnswer = platform::MsgAnswer;
using MsgKind = platform::MsgKind;

using namespace navsave;

namespace {

// Makes every folder sync fail, as on a folder without read permission, while it lives.
struct FolderSyncFails {
    FolderSyncFails() { FileReplace::setFolderSyncFault([](const QByteArray &) { return EACCES; }); }
    ~FolderSyncFails() { FileReplace::setFolderSyncFault({}); }
};

QByteArray numberedLines(int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i) out += "line " + QByteArray::number(i) + '\n';
    return out;
}

}  // namespace

class SaveFaultsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void failedFolderSyncStillCountsAsSaved_data();
    void failedFolderSyncStillCountsAsSaved();
    void blockSaveWithoutTheFileOpenIsRefused();
    void bakRefusalLooksAtTheSlotsFile_data();
    void bakRefusalLooksAtTheSlotsFile();
    void questionsRepeatedOnOkEnd();
};

void SaveFaultsTest::failedFolderSyncStillCountsAsSaved_data()
{
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("backup");
    QTest::newRow("whole TEXT file") << QByteArray("abc") << int(ModeText) << false;
    QTest::newRow("whole BINARY file, backup") << QByteArray("abc") << int(ModeBinary) << true;
    // Over a megabyte after the edit: the file is rebuilt, not written into.
    QTest::newRow("TEXT file in blocks") << numberedLines(120000) << int(ModeText) << false;
    QTest::newRow("TEXT file in blocks, backup") << numberedLines(120000) << int(ModeText) << true;
}

void SaveFaultsTest::failedFolderSyncStillCountsAsSaved()
{
    QFETCH(QByteArray, original);
    QFETCH(int, mode);
    QFETCH(bool, backup);
    Run run;
    State().Settings.record.keepBackup = backup;
    const QString name = run.path("note.txt");
    writeAll(name, original);
    run.open(name, mode);
    QByteArray model = original;
    const auto warned = [&] {
        for (const platform::Question &q : run.asker.questions())
            if (q.title == "Save" && q.kind == 2 && q.text.startsWith("File saved, but")
                && q.text.contains(run.root) && q.text.contains("(70)"))
                return true;
        return false;
    };
    const char *const added[] = {"def", "ghi", "jkl"};
    for (int i = 0; i < 3; ++i) {
        std::optional<FolderSyncFails> fault;
        if (i < 2) fault.emplace();  // the last save succeeds in full
        run.asker.clear();
        run.edit(3 * (i + 1), 0, added[i]);
        model.insert(3 * (i + 1), added[i]);
        SaveCommand();
        QVERIFY2(readAll(name) == model, qPrintable("save " + QString::number(i + 1)));
        QCOMPARE(warned(), i < 2);
        QVERIFY(!run.form->FlagChanged(0));
        QVERIFY(!State().SavingFile);
    }
    QVERIFY(!QFile::exists(savenames::withExtension(name, "sav")));
}

void SaveFaultsTest::blockSaveWithoutTheFileOpenIsRefused()
{
    Run run;
    const QString name = run.path("big.txt");
    const QByteArray original = numberedLines(6000);
    writeAll(name, original);
    run.open(name, ModeText);
    QCOMPARE(State().BlockState[0], BlockMode::Blocks);
    run.edit(0, 0, "new ");
    cKernelIO &io = *State().KernelIO[0];
    io.CLOSE_(-1);
    SaveCommand();
    QVERIFY(readAll(name) == original);
    QVERIFY(run.form->FlagChanged(0));
    QVERIFY(run.asked(name + "\r\n\r\n" + platform::RuntimeError(platform::err::PathFileAccess).description()
                          + " (75)",
                      MsgKind::Warning, "Save"));
}

// With the backup setting on, a file named ".BAK" is not saved, even under another name; a file
// of another name may be saved as a ".BAK".
void SaveFaultsTest::bakRefusalLooksAtTheSlotsFile_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("refused");
    QTest::newRow("x.BAK saved as y.txt") << "x.BAK" << "y.txt" << true;
    QTest::newRow("x.bak saved as itself") << "x.bak" << "" << true;
    QTest::newRow("x.txt saved as y.BAK") << "x.txt" << "y.BAK" << false;
}

void SaveFaultsTest::bakRefusalLooksAtTheSlotsFile()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, refused);
    Run run;
    State().Settings.record.keepBackup = true;
    writeAll(run.path(from), "kept");
    run.open(run.path(from), ModeText);
    run.edit(0, 0, "new ");
    MsgAnswer answer = MsgAnswer::None;
    SaveFile(to.isEmpty() ? QString() : run.path(to), answer);
    QCOMPARE(run.asked("A File .BAK cannot be saved or changed.", MsgKind::Warning, "Save"), refused);
    QCOMPARE(readAll(run.path(from)), QByteArray("kept"));
    if (!to.isEmpty()) QCOMPARE(readAll(run.path(to)), refused ? QByteArray("<missing>") : QByteArray("new kept"));
    QCOMPARE(run.form->FlagChanged(0), refused);
}

// A script that answers OK for ever (nobody there): the question is given up, as on Cancel.
void SaveFaultsTest::questionsRepeatedOnOkEnd()
{
    Run run;
    const QString name = run.path("gone.txt");
    writeAll(name, "abc");
    run.open(name, ModeText);
    run.edit(0, 0, "x");
    QVERIFY(QFile::remove(name));
    run.asker.clear();
    SaveCommand();  // a hang here fails the test by its time-out
    QCOMPARE(int(run.asker.questions().size()), platform::AskAgain::MaxRounds);
    QCOMPARE(State().AskResult, MsgAnswer::Cancel);
    QVERIFY(run.form->FlagChanged(0));
    QVERIFY(!QFile::exists(name));
    QVERIFY(!State().SavingFile);
}

QTEST_MAIN(SaveFaultsTest)
#include "savefaults_test.moc"
