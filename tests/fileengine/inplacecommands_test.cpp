// Saves of a block edited without changing its length, through the main window: written into
// the file itself, and undone at the next open or start-up when they were killed half-way.
#include "navsave_fixture.h"

#include "fileengine/core/inplacesave.h"
#include "fileengine/core/savejournal.h"
#include "fileengine/core/savenames.h"

#include <QDir>
#include <QtTest>

#include <cerrno>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using MsgKind = platform::MsgKind;
using Step = InPlaceSave::Step;

using namespace navsave;

namespace {

ino_t inodeOf(const QString &name)
{
    struct stat st {};
    ::stat(QFile::encodeName(name).constData(), &st);
    return st.st_ino;
}

// The window's text is the file's bytes of the block it says it shows.
QString shownInFile(const QByteArray &file)
{
    const BlockRead &shown = State().ShownBlock[0];
    const QByteArray bytes = file.mid(shown.start, shown.end - shown.trailer - shown.start);
    return State().FileMode[0] == ModeBinary ? platform::codec::decodeBinary(bytes)
                                             : platform::codec::decodeText(bytes);
}

// After a save: the file holds exactly the edit, in the same file (no work file, no journal
// left), and the window shows the same block of it, unchanged.
void expectSavedIntoTheFile(Run &run, const QString &name, const QByteArray &expected, ino_t inode, int block)
{
    QVERIFY2(readAll(name) == expected, "the file holds exactly the edit");
    QCOMPARE(inodeOf(name), inode);
    QCOMPARE(State().CurBlock[0], block);
    QCOMPARE(run.windowText(), shownInFile(expected));
    QVERIFY(!run.form->FlagChanged(0));
    QVERIFY(!QFile::exists(savenames::withExtension(name, "sav")));
    QVERIFY(!QFile::exists(savenames::journalName(name)));
}

struct HookReset {
    ~HookReset() { InPlaceSave::setStepHook({}); }
};

// What a save killed while writing the middle of `bytes` at `offset` leaves: the file half
// written, its journal beside it and listed, and no process holding it. The save runs here to
// its end; the state of that moment is then put back.
void leaveKilledSave(const QString &name, int64_t offset, const QByteArray &bytes)
{
    const QString journal = savenames::journalName(name);
    QByteArray journalThen, fileThen;
    QList<std::pair<QString, QString>> listingThen;
    InPlaceSave::setStepHook([&](Step step) {
        if (step != Step::HalfWritten) return 0;
        journalThen = readAll(journal);
        fileThen = readAll(name);
        const QDir listing(SaveJournal::listFolder());
        for (const QString &entry : listing.entryList(QDir::System | QDir::Files)) {
            const QString link = listing.filePath(entry);
            if (QFileInfo(link).symLinkTarget() == journal) listingThen.append({link, journal});
        }
        return 0;
    });
    {
        cKernelIO io;
        const int32_t h = io.OPEN_(name, OpenAccess::Write, OpenShare::None, OpenDisposition::Existing);
        InPlaceSave::write(h, name, offset, bytes);
    }
    InPlaceSave::setStepHook({});
    QVERIFY(!journalThen.isEmpty());
    writeAll(journal, journalThen);
    QFile file(name);
    QVERIFY(file.open(QIODevice::ReadWrite));  // the same file, written over
    QCOMPARE(file.write(fileThen), fileThen.size());
    file.close();
    for (const auto &[link, target] : listingThen) QVERIFY(QFile::link(target, link));
}

// What a save killed while writing the middle of `bytes` at `offset` leaves, left by a process
// that stops dead there; then, later than that save could have written it, another program
// writes `theirs` at `at`.
void leaveKilledSaveThenWrite(const QString &name, int64_t offset, const QByteArray &bytes, int64_t at,
                              const QByteArray &theirs)
{
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        InPlaceSave::setStepHook([](Step step) {
            if (step == Step::HalfWritten) ::_exit(0);
            return 0;
        });
        cKernelIO io;
        const int32_t h = io.OPEN_(name, OpenAccess::Write, OpenShare::None, OpenDisposition::Existing);
        try {
            InPlaceSave::write(h, name, offset, bytes);
        } catch (...) {
        }
        ::_exit(3);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, "the save did not reach its half");
    // The journal's time is the latest its save may have written the file.
    const QFileInfo journal(savenames::journalName(name));
    QVERIFY(journal.exists());
    QTRY_VERIFY_WITH_TIMEOUT(QDateTime::currentDateTime() > journal.lastModified().addMSecs(50), 10000);
    QFile file(name);
    QVERIFY(file.open(QIODevice::ReadWrite) && file.seek(at));
    QCOMPARE(file.write(theirs), theirs.size());
}

}  // namespace

class InPlaceCommandsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sameLengthEditIsWrittenIntoTheFile_data();
    void sameLengthEditIsWrittenIntoTheFile();
    void editNearTheEndIsWrittenIntoTheFile_data();
    void editNearTheEndIsWrittenIntoTheFile();
    void otherSavesStillRebuildTheFile_data();
    void otherSavesStillRebuildTheFile();
    void fullDiskPutsTheOldBytesBack();
    void openRollsBackAKilledSave();
    void openKeepsAFileWrittenSinceAKilledSave();
    void startUpRecoversListedSaves();
};

void InPlaceCommandsTest::sameLengthEditIsWrittenIntoTheFile_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("TEXT") << int(ModeText);
    QTest::newRow("BINARY") << int(ModeBinary);
}

void InPlaceCommandsTest::sameLengthEditIsWrittenIntoTheFile()
{
    QFETCH(int, mode);
    Run run;
    const bool text = mode == ModeText;
    QByteArray expected = text ? mixedText(3 << 20, 21) : allBytes(3 << 20, 22);
    const QString name = run.path(text ? "big.txt" : "big.bin");
    writeAll(name, expected);
    const ino_t inode = inodeOf(name);
    run.open(name, mode);
    EditorState &s = State();
    for (const int64_t block : {int64_t(40), int64_t(7), int64_t(41)}) {
        ReadNextBlock(block);
        QCOMPARE(s.CurBlock[0], int(block));
        // Five characters of one byte each, and five bytes for them.
        const int at = text ? int(run.windowText().indexOf("alpha")) : 100;
        QVERIFY(at >= 0);
        const QString with = text ? QStringLiteral("OMEGA") : platform::codec::decodeBinary(QByteArray("\x00\xff\x0d\x0a\x1a", 5));
        const int64_t byteAt = s.ShownBlock[0].start + (text ? s.ShownBlock[0].bytes.indexOf("alpha") : at);
        run.edit(at, 5, with);
        expected.replace(byteAt, 5, text ? QByteArray("OMEGA") : QByteArray("\x00\xff\x0d\x0a\x1a", 5));
        SaveCommand();
        expectSavedIntoTheFile(run, name, expected, inode, int(block));
        if (QTest::currentTestFailed()) return;
    }
    QVERIFY(run.asker.questions().empty());
    // Going on from the saved block reads the file as it is now.
    NextBlockCommand();
    QCOMPARE(s.CurBlock[0], 42);
    QCOMPARE(run.windowText(), shownInFile(expected));
    ReadPrevBlock(3);
    QCOMPARE(run.windowText(), shownInFile(expected));
}

void InPlaceCommandsTest::editNearTheEndIsWrittenIntoTheFile_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("fromEnd");  // 0: the last block, 1: the one before it
    QTest::addColumn<int>("cut");      // characters taken from the block's start
    QTest::addColumn<QString>("added");
    QTest::newRow("TEXT, the last block longer") << int(ModeText) << 0 << 0 << "more text\r\n";
    QTest::newRow("TEXT, the last block shorter") << int(ModeText) << 0 << 700 << "";
    QTest::newRow("TEXT, the block before it shorter") << int(ModeText) << 1 << 3000 << "x";
    QTest::newRow("BINARY, the last block longer") << int(ModeBinary) << 0 << 0 << "\x1a\xff\r";
}

// An edit that changes the length of a block near the end of the file (a log grown by a line)
// goes into the file itself: only the end of the file is written.
void InPlaceCommandsTest::editNearTheEndIsWrittenIntoTheFile()
{
    QFETCH(int, mode);
    QFETCH(int, fromEnd);
    QFETCH(int, cut);
    QFETCH(QString, added);
    Run run;
    const bool text = mode == ModeText;
    QByteArray expected = text ? mixedText(3 << 20, 27) : allBytes(3 << 20, 28);
    const QString name = run.path(text ? "log.txt" : "log.bin");
    writeAll(name, expected);
    const ino_t inode = inodeOf(name);
    run.open(name, mode);
    if (!text) run.setToggles(true, true, false);
    EditorState &s = State();
    ReadNextBlock(1000000);
    const int last = s.CurBlock[0];
    QVERIFY(last > 50);
    if (fromEnd > 0) ReadPrevBlock(last - fromEnd);
    const int block = s.CurBlock[0];
    const QString removed = run.windowText().left(cut);
    const auto bytesOf = [text](const QString &chars) {
        return text ? platform::codec::encodeText(chars) : platform::codec::encodeBinary(chars);
    };
    expected.replace(s.ShownBlock[0].start, bytesOf(removed).size(), bytesOf(added));
    run.edit(0, cut, added);
    SaveCommand();
    QVERIFY(run.asker.questions().empty());
    expectSavedIntoTheFile(run, name, expected, inode, block);
    if (QTest::currentTestFailed()) return;
    // The blocks around it read the file as it is now.
    ReadPrevBlock(block - 2);
    QCOMPARE(run.windowText(), shownInFile(expected));
    ReadNextBlock(1000000);
    QCOMPARE(run.windowText(), shownInFile(expected));
}

void InPlaceCommandsTest::otherSavesStillRebuildTheFile_data()
{
    QTest::addColumn<QString>("why");
    QTest::newRow("a longer edit far from the end") << "longer";
    QTest::newRow("a backup asked for") << "backup";
    QTest::newRow("a file with a second name") << "link";
    QTest::newRow("a file system without unnamed files") << "unnamed";
}

void InPlaceCommandsTest::otherSavesStillRebuildTheFile()
{
    QFETCH(QString, why);
    const HookReset reset;
    if (why == "unnamed")
        InPlaceSave::setStepHook([](Step step) { return step == Step::MakingJournal ? EOPNOTSUPP : 0; });
    Run run;
    const QByteArray original = mixedText(2 << 20, 23);
    const QString name = run.path("big.txt");
    writeAll(name, original);
    const QString second = run.path("second-name.txt");
    if (why == "link") QCOMPARE(::link(QFile::encodeName(name).constData(), QFile::encodeName(second).constData()), 0);
    State().Settings.record.keepBackup = why == "backup";
    const ino_t inode = inodeOf(name);
    run.open(name, ModeText);
    ReadNextBlock(10);
    const int at = int(run.windowText().indexOf("alpha"));
    run.edit(at, 5, why == "longer" ? "OMEGA!" : "OMEGA");
    SaveCommand();
    QVERIFY(!run.form->FlagChanged(0));
    QVERIFY(inodeOf(name) != inode);  // a new file took the name
    QVERIFY(readAll(name).contains("OMEGA"));
    if (why == "backup") QVERIFY(readAll(savenames::backupName(name)) == original);
    if (why == "link") QVERIFY(readAll(second) == original);
    State().Settings.record.keepBackup = false;
}

void InPlaceCommandsTest::fullDiskPutsTheOldBytesBack()
{
    const HookReset reset;
    Run run;
    const QByteArray original = mixedText(2 << 20, 24);
    const QString name = run.path("big.txt");
    writeAll(name, original);
    run.open(name, ModeText);
    ReadNextBlock(12);
    const int at = int(run.windowText().indexOf("alpha"));
    run.edit(at, 5, "OMEGA");
    const QString edited = run.windowText();
    InPlaceSave::setStepHook([](Step step) { return step == Step::HalfWritten ? ENOSPC : 0; });
    SaveCommand();
    QVERIFY(run.asked("Disk full. Cannot save it. (61)", MsgKind::Information, "Save"));
    QVERIFY(readAll(name) == original);
    QVERIFY(!QFile::exists(savenames::journalName(name)));
    QVERIFY(run.form->FlagChanged(0));
    QCOMPARE(run.windowText(), edited);
    QVERIFY(!State().SavingFile);
    // With room again the same save completes.
    InPlaceSave::setStepHook({});
    SaveCommand();
    QVERIFY(!run.form->FlagChanged(0));
    QVERIFY(readAll(name) != original && readAll(name).size() == original.size());
}

void InPlaceCommandsTest::openRollsBackAKilledSave()
{
    Run run;
    const QByteArray original = mixedText(2 << 20, 25);
    const QString name = run.path("killed.txt");
    writeAll(name, original);
    leaveKilledSave(name, 500000, QByteArray(20000, 'K'));
    QVERIFY(readAll(name) != original);
    run.open(name, ModeText);
    QVERIFY(run.asked(name + "\r\n\r\nA save of this file was interrupted. The file is back as it was before that save.",
                      MsgKind::Information, "Open"));
    QVERIFY(readAll(name) == original);
    QCOMPARE(run.windowText(), shownInFile(original));
    QVERIFY(!QFile::exists(savenames::journalName(name)));
}

// Another program wrote the file, before the range of a killed save, after that save: the open
// leaves the file as that program left it, keeps the journal beside it and says so.
void InPlaceCommandsTest::openKeepsAFileWrittenSinceAKilledSave()
{
    Run run;
    const QString name = run.path("killed.txt");
    writeAll(name, mixedText(2 << 20, 27));
    leaveKilledSaveThenWrite(name, 500000, QByteArray(20000, 'K'), 1000, "THEIRS");
    if (QTest::currentTestFailed()) return;
    const QByteArray theirs = readAll(name);
    run.open(name, ModeText);
    const QString kept = name + ".korvan6-journal";
    QVERIFY(run.asked(name + "\r\n\r\nA save of this file was interrupted, and the file has been changed or "
                             "replaced since, so it was left as it is. The bytes that save was replacing are kept in:\r\n" + kept,
                      MsgKind::Warning, "Open"));
    QVERIFY(readAll(name) == theirs);
    QVERIFY(QFile::exists(kept));
    QVERIFY(!QFile::exists(savenames::journalName(name)));
}

// Start-up finds the journals of every folder through their listing: one file is put back,
// one replaced since is left alone with its journal kept visibly beside it.
void InPlaceCommandsTest::startUpRecoversListedSaves()
{
    QTemporaryDir elsewhere;
    const QString rolled = elsewhere.filePath("rolled.txt");
    const QString replaced = elsewhere.filePath("replaced.txt");
    const QByteArray original = mixedText(1 << 20, 26);
    writeAll(rolled, original);
    writeAll(replaced, original);
    leaveKilledSave(rolled, 1000, QByteArray(3000, 'R'));
    leaveKilledSave(replaced, 1000, QByteArray(3000, 'R'));
    writeAll(elsewhere.filePath("new"), "another program's version");
    QVERIFY(QFile::remove(replaced) && QFile::rename(elsewhere.filePath("new"), replaced));

    testsupport::EditorRun run;
    run.start();
    const auto asked = [&run](const QString &text, MsgKind kind) {
        for (const platform::Question &q : run.asker.questions())
            if (q.text == text && q.msgKind() == kind && q.title == "Korvan6") return true;
        return false;
    };
    const QString kept = replaced + ".korvan6-journal";
    QVERIFY(asked(rolled + "\r\n\r\nA save of this file was interrupted. The file is back as it was before that save.",
                  MsgKind::Information));
    QVERIFY(asked(replaced + "\r\n\r\nA save of this file was interrupted, and the file has been changed or "
                             "replaced since, so it was left as it is. The bytes that save was replacing are kept in:\r\n" + kept,
                  MsgKind::Warning));
    QVERIFY(readAll(rolled) == original);
    QVERIFY(readAll(replaced) == "another program's version");
    QVERIFY(readAll(kept).contains(original.mid(1000, 3000)));
    QVERIFY(!QFile::exists(savenames::journalName(rolled)));
    QVERIFY(!QFile::exists(savenames::journalName(replaced)));
    QVERIFY(QDir(SaveJournal::listFolder()).entryList(QDir::System | QDir::Files).isEmpty());
}

QTEST_MAIN(InPlaceCommandsTest)
#include "inplacecommands_test.moc"
