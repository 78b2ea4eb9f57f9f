// Names derived for a save, and replacing a file by its work copy, also under SIGKILL.

#include "blocks_fixture.h"
#include "killtrials.h"

#include "fileengine/core/filerebuild.h"
#include "fileengine/core/filereplace.h"
#include "fileengine/core/savenames.h"
#include "platform/core/runtimeerror.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>


#include <sys/stat.h>
#include <unistd.h>

namespace err = platform::err;

namespace {

class FileReplaceTest : public KernelIOTest {};

// Descriptors of this process that still hold a file whose name is gone.
int heldDeletedFiles()
{
    int held = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::Files | QDir::System))
        if (QFile::symLinkTarget(fds.filePath(fd)).endsWith(QLatin1String(" (deleted)"))) ++held;
    return held;
}

mode_t permissions(const QString &name)
{
    struct stat st;
    return ::stat(QFile::encodeName(name).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

}  // namespace

TEST(SaveNames, Table)
{
    struct {
        const char *name, *backup, *work, *rtf;
    } cases[] = {
        {"/a/note.txt", "/a/note.bak", "/a/note.sav", "/a/note.rtf"},
        {"note.txt", "note.bak", "note.sav", "note.rtf"},
        {"noext", "noext.bak", "noext.sav", "noext.rtf"},
        {"a.b/noext", "a.b/noext.bak", "a.b/noext.sav", "a.b/noext.rtf"},
        {"/x/archive.tar.gz", "/x/archive.tar.bak", "/x/archive.tar.sav", "/x/archive.tar.rtf"},
        {"/x/ends.", "/x/ends.bak", "/x/ends.sav", "/x/ends.rtf"},
        {"/x/.profile", "/x/.profile.bak", "/x/.profile.sav", "/x/.profile.rtf"},
        {"/x/.config.old", "/x/.config.bak", "/x/.config.sav", "/x/.config.rtf"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(savenames::backupName(c.name), c.backup);
        EXPECT_EQ(savenames::workName(c.name), c.work);
        EXPECT_EQ(savenames::rtfName(c.name), c.rtf);
    }
}

TEST_F(FileReplaceTest, BackupOnKeepsThePreviousVersion)
{
    const QString target = write("note.txt", "version 1");
    const QString backup = savenames::backupName(target);
    const QString work = savenames::workName(target);
    write("note.bak", "an old backup");
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);

    write("note.sav", "version 2");
    FileReplace::replaceByWork(work, target, backup);
    EXPECT_TRUE(contents(target) == "version 2");
    EXPECT_TRUE(contents(backup) == "version 1");
    EXPECT_FALSE(QFile::exists(work));
    EXPECT_EQ(permissions(target), 0640u);

    write("note.sav", "version 3");
    FileReplace::replaceByWork(work, target, backup);
    EXPECT_TRUE(contents(target) == "version 3");
    EXPECT_TRUE(contents(backup) == "version 2");
}

TEST_F(FileReplaceTest, BackupOffAndSaveAs)
{
    const QString target = write("plain", "old");
    write("plain.sav", "new");
    FileReplace::replaceByWork(path("plain.sav"), target, QString());
    EXPECT_TRUE(contents(target) == "new");
    EXPECT_FALSE(QFile::exists(path("plain.bak")));

    // Save as: the target does not exist yet.
    write("other.sav", "saved as");
    FileReplace::replaceByWork(path("other.sav"), path("other.txt"), path("other.bak"));
    EXPECT_TRUE(contents(path("other.txt")) == "saved as");
    EXPECT_FALSE(QFile::exists(path("other.bak")));
}

// The replaced file is let go of after the rename (on a thread of its own): its space comes back
// and no descriptor is left on it, also after one replace following another.
TEST_F(FileReplaceTest, TheReplacedFileIsLetGo)
{
    const int before = heldDeletedFiles();
    const QString target = write("big.txt", QByteArray(1 << 20, 'a'));
    for (const char *version : {"b", "c", "d"}) {
        write("big.sav", QByteArray(1 << 20, version[0]));
        FileReplace::replaceByWork(path("big.sav"), target, QString());
        EXPECT_TRUE(contents(target) == QByteArray(1 << 20, version[0]));
    }
    QElapsedTimer waited;
    waited.start();
    while (heldDeletedFiles() > before && waited.elapsed() < 10000) QThread::msleep(5);
    EXPECT_EQ(heldDeletedFiles(), before);
}

TEST_F(FileReplaceTest, RefusalsTouchNothing)
{
    const QString target = write("keep.bak", "precious");
    write("keep.sav", "new");
    // A backup name that is the file itself would delete it.
    EXPECT_RAISES(FileReplace::replaceByWork(path("keep.sav"), target, path("keep.bak")),
                  err::PathFileAccess);
    EXPECT_RAISES(FileReplace::replaceByWork(target, target, QString()), err::PathFileAccess);
    EXPECT_RAISES(FileReplace::replaceByWork(path("missing.sav"), target, QString()),
                  err::FileNotFound);
    EXPECT_TRUE(contents(target) == "precious");
    EXPECT_TRUE(contents(path("keep.sav")) == "new");
}

// A save killed after the backup link was made and before the rename leaves the backup as a
// second name of the file: the next save with a backup goes ahead and keeps the old version.
TEST_F(FileReplaceTest, BackupLinkLeftByAnInterruptedSave)
{
    const QString target = write("linked.txt", "old");
    const QString backup = path("linked.bak");
    ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(backup).constData()), 0);
    write("linked.sav", "new");
    EXPECT_RAISES_NOTHING(FileReplace::replaceByWork(path("linked.sav"), target, backup));
    EXPECT_TRUE(contents(target) == "new");
    EXPECT_TRUE(contents(backup) == "old");
    // A symbolic link to the file as its backup name is still refused.
    const QString other = write("other.txt", "keep");
    const QString symlinked = path("other.bak");
    ASSERT_TRUE(QFile::link(other, symlinked));
    write("other.sav", "new");
    EXPECT_RAISES(FileReplace::replaceByWork(path("other.sav"), other, symlinked),
                  err::PathFileAccess);
    EXPECT_TRUE(contents(other) == "keep");
}

// A child rebuilds and replaces a file in a loop, turning version A into B and back; it is
// killed at random moments. The file's name must always hold all of A or all of B.
TEST_F(FileReplaceTest, SigkillNeverLeavesAPartialOrMissingFile)
{
    std::mt19937 rng(2024);
    const int64_t size = 8 << 20;
    const QByteArray prefix = blocksdata::mixedText(rng, size / 2);
    const QByteArray suffix = blocksdata::mixedText(rng, size / 2);
    const QByteArray blockA(20000, 'A'), blockB(23000, 'B');
    const QByteArray versionA = prefix + blockA + suffix;
    const QByteArray versionB = prefix + blockB + suffix;
    const QString target = write("crash.txt", versionA);
    const QString work = savenames::workName(target);
    const QString backup = savenames::backupName(target);

    // One save: from whichever version is there to the other, with or without a backup.
    const auto saveOnce = [&](bool withBackup, const std::function<void()> &complete) {
        cKernelIO slot;
        const int32_t h = slot.OPEN_(target, OpenAccess::Write, OpenShare::None, OpenDisposition::Existing);
        const bool isA = slot.LOF_(h) == versionA.size();
        const QByteArray &now = isA ? blockA : blockB;
        const QByteArray &next = isA ? blockB : blockA;
        FileRebuild::rebuildAroundBlock(slot, h, prefix.size(), prefix.size() + now.size(), next,
                                        work);
        slot.CLOSE_(-1);
        complete();
        FileReplace::replaceByWork(work, target, withBackup ? backup : QString());
    };
    killtrials::run(rng, 400, saveOnce, [&](int trial) {
        killtrials::expectOneVersion(target, backup, versionA, versionB, trial);
    });
}
