// Where and how a save writes: through a symbolic link into the file it names, a work file with
// the file's permission bits from its first byte, and the file's owner kept or the user asked.
#include "navsave_fixture.h"
#include "workleftovers.h"
#include "writepathprobes.h"

#include "fileengine/core/inplacesave.h"
#include "fileengine/core/savejournal.h"
#include "fileengine/core/savenames.h"

#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

using MsgAnswer = platform::MsgAnswer;
using MsgKind = platform::MsgKind;
using Step = InPlaceSave::Step;
using namespace navsave;
using namespace writepathprobes;

namespace {

enum class SaveKind { Whole, Rebuilt, InPlace };

// A file and the edit of one kind of save: the window's first "alpha" becomes "OMEGA" (the
// same length: in place for a file in blocks), or "more " goes before the first byte (the
// file rebuilt).
struct Edited {
    QByteArray original;
    QByteArray expected;
};

Edited fileFor(SaveKind kind)
{
    Edited e;
    e.original = kind == SaveKind::Whole ? QByteArray("alpha beta\r\ngamma\r\n") : mixedText(1200 << 10, 41);
    e.expected = e.original;
    if (kind == SaveKind::InPlace)
        e.expected.replace(e.original.indexOf("alpha"), 5, "OMEGA");
    else
        e.expected.prepend("more ");
    return e;
}

void editFor(Run &run, SaveKind kind)
{
    if (kind == SaveKind::InPlace) {
        const int at = int(run.windowText().indexOf("alpha"));
        QVERIFY(at >= 0);
        run.edit(at, 5, "OMEGA");
    } else {
        run.edit(0, 0, "more ");
    }
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

struct HookReset {
    ~HookReset() { InPlaceSave::setStepHook({}); }
};

bool askedAboutOwner(const Run &run)
{
    for (const platform::Question &q : run.asker.questions())
        if (q.type == platform::Question::Type::SystemMessageBox
            && q.text.contains("Written anew, it cannot keep that owner and group") && q.title == "Save")
            return true;
    return false;
}

}  // namespace

class WritePathsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void symbolicLinkSavesItsTarget_data();
    void symbolicLinkSavesItsTarget();
    void killedSaveThroughALinkIsRolledBack();
    void workFileHasTheFilesModeFromTheStart_data();
    void workFileHasTheFilesModeFromTheStart();
    void ownerIsKeptOrTheUserAsked_data();
    void ownerIsKeptOrTheUserAsked();
};

void WritePathsTest::symbolicLinkSavesItsTarget_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("whole file") << int(SaveKind::Whole);
    QTest::newRow("block, file rebuilt") << int(SaveKind::Rebuilt);
    QTest::newRow("block, written in place") << int(SaveKind::InPlace);
}

// A link in one folder to a file in another: every kind of save writes the file, the link stays a
// link, nothing is left beside either, and the journal of a save in place lies beside the file.
void WritePathsTest::symbolicLinkSavesItsTarget()
{
    QFETCH(int, kind);
    const SaveKind k = SaveKind(kind);
    Run run;
    const Edited e = fileFor(k);
    const QString target = run.makeFile("files/real.txt", e.original);
    QDir().mkpath(run.path("links"));
    const QString link = run.path("links/link.txt");
    QVERIFY(QFile::link(target, link));
    State().Settings.record.keepBackup = false;
    run.open(link, ModeText);
    QCOMPARE(State().BlockState[0], k == SaveKind::Whole ? BlockMode::Whole : BlockMode::Blocks);
    editFor(run, k);

    bool journalBesideTheFile = false, journalBesideTheLink = true;
    const HookReset reset;
    InPlaceSave::setStepHook([&](Step step) {
        if (step == Step::HalfWritten) {
            journalBesideTheFile = QFile::exists(savenames::journalName(target));
            journalBesideTheLink = QFile::exists(savenames::journalName(link));
        }
        return 0;
    });
    SaveCommand();
    QVERIFY(!run.form->FlagChanged(0));
    QVERIFY(readAll(target) == e.expected);
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QFileInfo(link).symLinkTarget(), target);
    QCOMPARE(entries(run.path("links")), QStringList{"link.txt"});
    QCOMPARE(entries(run.path("files")), QStringList{"real.txt"});
    QCOMPARE(State().FileName[0], link);
    if (k == SaveKind::InPlace) {
        QVERIFY(journalBesideTheFile);
        QVERIFY(!journalBesideTheLink);
    }
    // Saved again, through the window's new reading of the file.
    editFor(run, SaveKind::Rebuilt);
    SaveCommand();
    QVERIFY(readAll(target) == "more " + e.expected);
    QVERIFY(QFileInfo(link).isSymLink());
}

// A save in place through a link, killed half-way: the next open through the link finds the
// journal beside the file and puts the file back as it was.
void WritePathsTest::killedSaveThroughALinkIsRolledBack()
{
    QTemporaryDir folder;
    const QString root = QDir(folder.path()).canonicalPath();
    QDir().mkpath(root + "/files");
    QDir().mkpath(root + "/links");
    const QString target = root + "/files/real.txt";
    const QString link = root + "/links/link.txt";
    const Edited e = fileFor(SaveKind::InPlace);
    writeAll(target, e.original);
    QVERIFY(QFile::link(target, link));

    // The moment of the kill, put back after the save ran to its end.
    QByteArray journalThen, fileThen;
    QString journalName;
    QList<std::pair<QString, QString>> listingThen;
    {
        Run run;
        State().Settings.record.keepBackup = false;
        run.open(link, ModeText);
        editFor(run, SaveKind::InPlace);
        const HookReset reset;
        InPlaceSave::setStepHook([&](Step step) {
            if (step != Step::HalfWritten) return 0;
            for (const QString &beside : {savenames::journalName(target), savenames::journalName(link)})
                if (QFile::exists(beside)) journalName = beside;
            journalThen = readAll(journalName);
            fileThen = readAll(target);
            const QDir listing(SaveJournal::listFolder());
            for (const QString &entry : listing.entryList(QDir::System | QDir::Files)) {
                const QString listed = listing.filePath(entry);
                if (QFileInfo(listed).symLinkTarget() == journalName) listingThen.append({listed, journalName});
            }
            return 0;
        });
        SaveCommand();
        QVERIFY(readAll(target) == e.expected);
    }
    QCOMPARE(journalName, savenames::journalName(target));
    // Killed there: the next start finds the file as the kill left it.
    Run run;
    writeAll(journalName, journalThen);
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QCOMPARE(file.write(fileThen), fileThen.size());
    file.close();
    for (const auto &[listed, journal] : listingThen) QVERIFY(QFile::link(journal, listed));
    QVERIFY(readAll(target) != e.original);
    run.open(link, ModeText);
    QVERIFY(run.asked(target + "\r\n\r\nA save of this file was interrupted. The file is back as it was before that save.",
                      MsgKind::Information, "Open"));
    QVERIFY(readAll(target) == e.original);
    QVERIFY(QFileInfo(link).isSymLink());
    QVERIFY(!QFile::exists(savenames::journalName(target)));
    QVERIFY(!QFile::exists(savenames::journalName(link)));
}

void WritePathsTest::workFileHasTheFilesModeFromTheStart_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("mode");
    QTest::newRow("whole file, private") << int(SaveKind::Whole) << 0600;
    QTest::newRow("block rebuilt, private") << int(SaveKind::Rebuilt) << 0600;
    QTest::newRow("block rebuilt, group may read") << int(SaveKind::Rebuilt) << 0640;
}

// While the new version is written, every file the editor holds open beside the file has the
// file's permission bits: a private file is never readable by others.
void WritePathsTest::workFileHasTheFilesModeFromTheStart()
{
    QFETCH(int, kind);
    QFETCH(int, mode);
    Run run;
    const Edited e = fileFor(SaveKind(kind));
    const QString name = run.makeFile("private/p.txt", e.original);
    QVERIFY(::chmod(QFile::encodeName(name).constData(), mode_t(mode)) == 0);
    run.open(name, ModeText);
    editFor(run, SaveKind(kind));
    {
        const OpenFilesWatch watch(run.path("private"), name);
        SaveCommand();
        QVERIFY2(watch.seen() > 0, "the work file was seen while it was written");
        QCOMPARE(watch.modes(), QSet<int>{mode});
    }
    QVERIFY(readAll(name) == e.expected);
    QCOMPARE(modeOf(name), mode);
    QCOMPARE(workleftovers::in(run.path("private")), QStringList());
}

void WritePathsTest::ownerIsKeptOrTheUserAsked_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("whole file") << int(SaveKind::Whole);
    QTest::newRow("block rebuilt") << int(SaveKind::Rebuilt);
}

// A file of another user that we may write: saved by root, it keeps its owner and group; where
// they cannot be kept (root without the power to give files away, as anyone else), the user is
// asked first, and No leaves the file as it was, its owner too.
void WritePathsTest::ownerIsKeptOrTheUserAsked()
{
    if (::geteuid() != 0) QSKIP("only root can make a file of another user");
    QFETCH(int, kind);
    const SaveKind k = SaveKind(kind);
    const QString theirs = QStringLiteral("12345:12345");
    Run run;
    const Edited e = fileFor(k);
    const QString name = run.makeFile("shared/s.txt", e.original);
    QVERIFY(::chown(QFile::encodeName(name).constData(), 12345, 12345) == 0);
    QVERIFY(::chmod(QFile::encodeName(name).constData(), 0664) == 0);

    // Root keeps the owner without a word.
    run.open(name, ModeText);
    editFor(run, k);
    SaveCommand();
    QVERIFY(readAll(name) == e.expected);
    QCOMPARE(ownerOf(name), theirs);
    QCOMPARE(modeOf(name), 0664);
    QVERIFY(!askedAboutOwner(run));

    const WithoutChown withoutChown;
    if (!withoutChown.active()) QSKIP("cannot drop CAP_CHOWN here");
    // No: nothing changes.
    const QByteArray before = readAll(name);
    editFor(run, SaveKind::Rebuilt);
    run.asker.clear();
    run.asker.pushButton(MsgAnswer::No);
    SaveCommand();
    QVERIFY(askedAboutOwner(run));
    QVERIFY(readAll(name) == before);
    QCOMPARE(ownerOf(name), theirs);
    QVERIFY(run.form->FlagChanged(0));
    QCOMPARE(workleftovers::in(run.path("shared")), QStringList());
    // Yes: saved, and the file is ours.
    run.asker.clear();
    run.asker.pushButton(MsgAnswer::Yes);
    SaveCommand();
    QVERIFY(askedAboutOwner(run));
    QVERIFY(readAll(name) == "more " + before);
    QCOMPARE(ownerOf(name).section(':', 0, 0), QString::number(::geteuid()));
    QVERIFY(!run.form->FlagChanged(0));
}

QTEST_MAIN(WritePathsTest)
#include "writepaths_test.moc"
