/*
 * Checks the platform temp-file functions on real folders: unique empty file names, a per-run
 * folder at <base>/korvan6-<uid>/<pid>/ private to the user, and cleanup of files by prefix, of
 * the run's own folder and of folders left by runs that died. A forked child acts as a second
 * running editor, so the tests can see that a folder whose process still lives is kept while one
 * whose process is gone is removed.
 */
#include "platform/core/tempfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

bool touch(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::WriteOnly);
}

QString userFolderOf(const QString &base)
{
    return base + QStringLiteral("/korvan6-") + QString::number(::getuid());
}

// A second editor: a child process that makes its own private folder, leaves a file in it and
// holds the lock until it is killed.
struct SecondRun {
    pid_t pid = -1;
    QString folder;

    explicit SecondRun(const QString &base)
    {
        int ready[2];
        // If the pipe fails, pid stays -1 and folder stays empty, which the test reports as a
        // failed start.
        if (::pipe(ready) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            const QString own = privateTempFolder(base, ::getpid());
            // The child makes its folder and one file with the prefix, so the parent later finds a
            // file inside it.
            const char ok = !own.isEmpty() && !uniqueTempName(own, QStringLiteral("~ko")).isEmpty() ? 1 : 0;
            // _exit keeps the child from running the exit handlers it inherited with the fork.
            if (::write(ready[1], &ok, 1) != 1) ::_exit(1);
            // The child waits here for ever, so its process and lock last until end sends SIGKILL.
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char ok = 0;
        // The folder is set only when the child reported success, and the pid check skips the read
        // when fork failed.
        if (pid > 0 && ::read(ready[0], &ok, 1) == 1 && ok == 1)
            folder = userFolderOf(base) + u'/' + QString::number(pid) + u'/';
        ::close(ready[0]);
    }
    void end()
    {
        if (pid <= 0) return;
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }
    ~SecondRun() { end(); }
};

}  // namespace

TEST(TempFiles, NamesAreUniqueEmptyAndShapedLikeTheClassicOnes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::set<QString> names;
    for (int i = 0; i < 50; ++i) {
        const QString name = uniqueTempName(dir.path(), QStringLiteral("~koe"));
        ASSERT_FALSE(name.isEmpty());
        EXPECT_TRUE(names.insert(name).second);
        const QFileInfo fi(name);
        EXPECT_TRUE(fi.exists());
        EXPECT_EQ(fi.size(), 0);
        // With prefix ~koe the name still starts with ~ko followed by one to four uppercase hex
        // digits, so only the first three prefix characters are used.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^~ko[0-9A-F]{1,4}\\.tmp$")).match(fi.fileName()).hasMatch())
            << fi.fileName().toStdString();
    }
}

TEST(TempFiles, MissingOrEmptyFolderGivesEmptyName)
{
    EXPECT_TRUE(uniqueTempName(QStringLiteral("/nonexistent-korvan-dir"), QStringLiteral("bin")).isEmpty());
    EXPECT_TRUE(uniqueTempName(QString(), QStringLiteral("bin")).isEmpty());
}

TEST(TempFiles, RunFolderIsPrivateLockedAndInsideTmpdir)
{
    const QString folder = tempFolder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(folder.endsWith(u'/'));
    QString base = qEnvironmentVariable("TMPDIR", QStringLiteral("/tmp"));
    // cleanPath drops a trailing slash from TMPDIR, so the expected path has exactly one slash
    // before the user folder.
    EXPECT_EQ(folder, userFolderOf(QDir::cleanPath(base)) + u'/' + QString::number(::getpid()) + u'/');
    struct stat st {};
    // lstat does not follow links, so a symbolic link in place of the folder fails S_ISDIR.
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::getuid());
    EXPECT_EQ(tempFolder(), folder);  // one folder for the whole run
    removeOwnTempFolder();
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST(TempFiles, SymlinkOrForeignFolderIsRefused)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    // Someone put a link where our folder goes: nothing is made through it.
    ASSERT_TRUE(QFile::link(elsewhere.path(), userFolderOf(base.path())));
    EXPECT_TRUE(privateTempFolder(base.path(), 4242).isEmpty());
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
}

TEST(TempFiles, CleanupByPrefixStaysInsideOurFolder)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QString own = privateTempFolder(base.path(), ::getpid());
    ASSERT_FALSE(own.isEmpty());
    // Another program's file with our prefix, directly in the shared folder.
    const QString foreign = base.path() + QStringLiteral("/~ko1234.tmp");
    ASSERT_TRUE(touch(foreign));
    struct Case {
        const char *name;
        bool removedByKo;
    };
    // Only names that start with the prefix and end in .tmp are removed, so ~koertf.tmp goes while
    // x~ko1.tmp and ~ko12.dat stay.
    const Case cases[] = {{"~ko12.tmp", true}, {"~koertf.tmp", true}, {"~pv1.tmp", false},
                          {"bin7F.tmp", false}, {"~ko12.dat", false}, {"x~ko1.tmp", false}};
    for (const Case &c : cases) ASSERT_TRUE(touch(own + QLatin1String(c.name)));
    deleteTempFiles(own, QStringLiteral("~ko"));
    for (const Case &c : cases)
        EXPECT_EQ(QFileInfo::exists(own + QLatin1String(c.name)), !c.removedByKo) << c.name;
    EXPECT_TRUE(QFileInfo::exists(foreign));
    removeOwnTempFolder();
    EXPECT_FALSE(QFileInfo::exists(own));
    EXPECT_TRUE(QFileInfo::exists(foreign));
}

TEST(TempFiles, RunningEditorsFolderSurvivesCrashedOneIsRemoved)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    SecondRun second(base.path());
    ASSERT_FALSE(second.folder.isEmpty()) << "the second run could not make its folder";

    // A run that crashed: a folder of a process that is gone, its lock free.
    const QString crashed = userFolderOf(base.path()) + QStringLiteral("/999999999/");
    ASSERT_TRUE(QDir().mkpath(crashed));
    ASSERT_TRUE(touch(crashed + QStringLiteral("~ko1.tmp")));

    const QString own = privateTempFolder(base.path(), ::getpid());
    ASSERT_FALSE(own.isEmpty());
    removeStaleTempFolders(base.path());
    EXPECT_FALSE(QFileInfo::exists(crashed));
    EXPECT_TRUE(QFileInfo::exists(second.folder));
    EXPECT_TRUE(QFileInfo::exists(own));

    // Our exit takes only our own folder.
    removeOwnTempFolder();
    EXPECT_FALSE(QFileInfo::exists(own));
    EXPECT_TRUE(QFileInfo::exists(second.folder));
    EXPECT_FALSE(QDir(second.folder).entryList({QStringLiteral("~ko*.tmp")}, QDir::Files).isEmpty());

    // Once the second run has died without its exit, the next start takes its folder away.
    second.end();
    // Our folder was removed above, so it is made again before the sweep.
    ASSERT_FALSE(privateTempFolder(base.path(), ::getpid()).isEmpty());
    removeStaleTempFolders(base.path());
    EXPECT_FALSE(QFileInfo::exists(second.folder));
    removeOwnTempFolder();
}
