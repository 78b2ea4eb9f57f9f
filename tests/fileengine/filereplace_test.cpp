// Names derived for a save, and replacing a file by its work copy, also under SIGKILL.

#include "blocks_fixture.h"
#include "killtrials.h"

#include "fileengine/core/filerebuild.h"
#include "fileengine/core/filereplace.h"
#include "fileengine/core/savenames.h"
#include "fileengine/core/workfile.h"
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

// A new version of `target` holding `bytes` put in its place.
QString replaceWith(const QString &target, const QByteArray &bytes, const QString &backup,
                    const FileStamp &expected = {})
{
    WorkFile work(target);
    work.append(bytes);
    return FileReplace::replaceByWork(work, target, backup, expected);
}

}  // namespace

TEST(SaveNames, Table)
{
    struct {
        const char *name, *backup, *rtf;
    } cases[] = {
        {"/a/note.txt", "/a/note.bak", "/a/note.rtf"},
        {"note.txt", "note.bak", "note.rtf"},
        {"noext", "noext.bak", "noext.rtf"},
        {"a.b/noext", "a.b/noext.bak", "a.b/noext.rtf"},
        {"/x/archive.tar.gz", "/x/archive.tar.bak", "/x/archive.tar.rtf"},
        {"/x/ends.", "/x/ends.bak", "/x/ends.rtf"},
        {"/x/.profile", "/x/.profile.bak", "/x/.profile.rtf"},
        {"/x/.config.old", "/x/.config.bak", "/x/.config.rtf"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(savenames::backupName(c.name), c.backup);
        EXPECT_EQ(savenames::rtfName(c.name), c.rtf);
    }
}

TEST_F(FileReplaceTest, BackupOnKeepsThePreviousVersion)
{
    const QString target = write("note.txt", "version 1");
    const QString backup = savenames::backupName(target);
    write("note.bak", "an old backup");
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0640), 0);

    replaceWith(target, "version 2", backup);
    EXPECT_TRUE(contents(target) == "version 2");
    EXPECT_TRUE(contents(backup) == "version 1");
    EXPECT_EQ(killtrials::leftovers(path("")), QStringList());
    EXPECT_EQ(permissions(target), 0640u);

    replaceWith(target, "version 3", backup);
    EXPECT_TRUE(contents(target) == "version 3");
    EXPECT_TRUE(contents(backup) == "version 2");
}

TEST_F(FileReplaceTest, BackupOffAndSaveAs)
{
    const QString target = write("plain", "old");
    replaceWith(target, "new", QString());
    EXPECT_TRUE(contents(target) == "new");
    EXPECT_FALSE(QFile::exists(path("plain.bak")));

    // Save as: the target does not exist yet.
    replaceWith(path("other.txt"), "saved as", path("other.bak"));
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
        replaceWith(target, QByteArray(1 << 20, version[0]), QString());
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
    // A backup name that is the file itself would delete it.
    EXPECT_RAISES(replaceWith(target, "new", path("keep.bak")), err::PathFileAccess);
    EXPECT_TRUE(contents(target) == "precious");
    EXPECT_EQ(killtrials::leftovers(path("")), QStringList());
}

// A save killed after the backup link was made and before the rename leaves the backup as a
// second name of the file: the next save with a backup goes ahead and keeps the old version.
TEST_F(FileReplaceTest, BackupLinkLeftByAnInterruptedSave)
{
    const QString target = write("linked.txt", "old");
    const QString backup = path("linked.bak");
    ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(backup).constData()), 0);
    EXPECT_RAISES_NOTHING(replaceWith(target, "new", backup));
    EXPECT_TRUE(contents(target) == "new");
    EXPECT_TRUE(contents(backup) == "old");
    // A symbolic link to the file as its backup name is still refused.
    const QString other = write("other.txt", "keep");
    const QString symlinked = path("other.bak");
    ASSERT_TRUE(QFile::link(other, symlinked));
    EXPECT_RAISES(replaceWith(other, "new", symlinked), err::PathFileAccess);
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
    const QString backup = savenames::backupName(target);
    // A file of the user's that a work file's name of old would have taken.
    const QString users = write("crash.sav", "a statistics package's data");

    // Unnamed work files, then named ones as on file systems without unnamed files.
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed work file" : "named work file");
        // One save: from whichever version is there to the other, with or without a backup.
        const auto saveOnce = [&](bool withBackup, const std::function<void()> &complete) {
            WorkFile::setUnnamedUnsupported(!unnamed);
            cKernelIO slot;
            const int32_t h = slot.OPEN_(target, OpenAccess::Write, OpenShare::None, OpenDisposition::Existing);
            const bool isA = slot.LOF_(h) == versionA.size();
            const QByteArray &now = isA ? blockA : blockB;
            const QByteArray &next = isA ? blockB : blockA;
            WorkFile work(target);
            FileRebuild::rebuildAroundBlock(slot, h, prefix.size(), prefix.size() + now.size(), next, work);
            slot.CLOSE_(-1);
            complete();
            FileReplace::replaceByWork(work, target, withBackup ? backup : QString());
        };
        killtrials::run(rng, unnamed ? 400 : 100, saveOnce, [&](int trial) {
            killtrials::expectOneVersion(target, backup, versionA, versionB, trial);
            EXPECT_TRUE(contents(users) == "a statistics package's data");
            QFile::remove(users);
            killtrials::expectNothingLeft(path(""), trial);
            write("crash.sav", "a statistics package's data");
        });
        WorkFile::setUnnamedUnsupported(false);
    }
}

// Another program saves under the name (the old file renamed away, a new one written) or writes
// into the file while the new version is made: the rename does not go over its work.
TEST_F(FileReplaceTest, AFileChangedUnderItsNameIsNotReplaced)
{
    struct Row {
        const char *name;
        std::function<void(const QString &target)> change;
    };
    const std::vector<Row> rows = {
        {"saved by renaming away",
         [](const QString &target) {
             ASSERT_TRUE(QFile::rename(target, target + ".old"));
             QFile f(target);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("theirs");
         }},
        {"written into",
         [](const QString &target) {
             QFile f(target);
             ASSERT_TRUE(f.open(QIODevice::Append));
             f.write(" and a line of theirs");
         }},
        {"deleted",
         [](const QString &target) { ASSERT_TRUE(QFile::remove(target)); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString target = write("theirs.txt", "ours");
        const FileStamp decided = FileStamp::ofName(target);
        WorkFile work(target);
        work.append("ours, replaced");
        const QByteArray before = [&] {
            row.change(target);
            return contents(target);
        }();
        EXPECT_RAISES(FileReplace::replaceByWork(work, target, path("theirs.bak"), decided), err::PathFileAccess);
        EXPECT_TRUE(contents(target) == before);
        EXPECT_FALSE(QFile::exists(path("theirs.bak")));
        QFile::remove(target + ".old");
    }
    EXPECT_EQ(killtrials::leftovers(path("")), QStringList());
    // Unchanged, it is replaced.
    const QString target = write("theirs.txt", "ours");
    EXPECT_RAISES_NOTHING(replaceWith(target, "new", QString(), FileStamp::ofName(target)));
    EXPECT_TRUE(contents(target) == "new");
}
