/*
 * Gives each process one private, locked temporary folder and makes and removes temporary files.
 * The process-wide RunFolder holds the folder's path and the open descriptor whose flock marks the
 * run as alive. tempFolder builds it on first use through privateTempFolder and only then sweeps
 * folders left by dead runs. removeStaleTempFolders treats a folder as dead only when its pid is
 * gone and its lock can be taken. removeOwnTempFolder deletes the folder and resets the state, and
 * uniqueTempName and deleteTempFiles work in any folder passed to them.
 */
#include "platform/core/tempfiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

const QString kLockName = QStringLiteral(".lock");

// The run's folder and the descriptor that holds its lock.
struct RunFolder {
    QString path;  // with its trailing "/"
    // -1 while no lock is held; the descriptor stays open because closing it drops the flock.
    int lockFd = -1;
};

RunFolder &runFolder()
{
    static RunFolder folder;
    return folder;
}

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

// A folder of ours: made 0700 when missing; an existing one must be a real folder (not a symlink)
// owned by us, and is closed to others when it was not.
bool ensureOwnFolder(const QString &path)
{
    const QByteArray name = native(path);
    // EEXIST is accepted because an existing entry is checked next; the 0700 mode can only be
    // narrowed by the umask.
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    // lstat reports a symlink as a link rather than as its target, so a link fails the S_ISDIR
    // test.
    if (::lstat(name.constData(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return false;
    // Any group or other bit, for example mode 0755, gets narrowed to 0700.
    if ((st.st_mode & 077) != 0 && ::chmod(name.constData(), 0700) != 0) return false;
    return true;
}

QString baseOrDefault(const QString &base)
{
    // Trailing slashes are dropped, so "/tmp//" becomes "/tmp", while "/" alone is kept.
    QString b = base.isEmpty() ? QStringLiteral("/tmp") : base;
    while (b.size() > 1 && b.endsWith(u'/')) b.chop(1);
    return b;
}

QString userFolder(const QString &base)
{
    // For example, an empty base and uid 1000 give "/tmp/korvan6-1000".
    return baseOrDefault(base) + QStringLiteral("/korvan6-") + QString::number(::getuid());
}

bool processAlive(qint64 pid)
{
    // Pids outside 1..0x3FFFFFFF count as gone, so kill never gets 0 or a negative pid, which
    // would address process groups. Signal 0 only probes the process, and EPERM means it exists
    // under another user.
    if (pid <= 0 || pid > 0x3FFFFFFF) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

QString privateTempFolder(const QString &base, qint64 pid)
{
    const QString user = userFolder(base);
    const QString run = user + u'/' + QString::number(pid);
    // The user folder is checked first, so the run folder always lies inside a folder already
    // shown to be ours.
    if (!ensureOwnFolder(user) || !ensureOwnFolder(run)) return {};
    // O_NOFOLLOW refuses a symlink planted under the lock file's name.
    const int fd = ::open(native(run + u'/' + kLockName).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return {};
    // LOCK_NB fails at once when another process holds the lock instead of waiting for it.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return {};
    }
    RunFolder &folder = runFolder();
    // A second call replaces the earlier folder, and closing the old descriptor releases that
    // folder's lock.
    if (folder.lockFd >= 0) ::close(folder.lockFd);
    folder.lockFd = fd;
    folder.path = run + u'/';
    return folder.path;
}

QString tempFolder()
{
    RunFolder &folder = runFolder();
    // An empty path means not yet built, or building failed; a failed build is retried on each
    // later call.
    if (folder.path.isEmpty()) {
        const QString base = qEnvironmentVariable("TMPDIR");
        // The sweep runs only after the own folder exists and is locked, so it can recognise and
        // skip that folder.
        if (!privateTempFolder(base, ::getpid()).isEmpty()) removeStaleTempFolders(base);
    }
    return folder.path;
}

void removeStaleTempFolders(const QString &base)
{
    const QString user = userFolder(base);
    struct stat st {};
    // Nothing is removed unless the user folder is a real directory owned by us.
    if (::lstat(native(user).constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return;
    const QString own = runFolder().path;
    const QStringList entries = QDir(user).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString &entry : entries) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        const QString run = user + u'/' + entry;
        // Non-numeric names, the own folder (compared with its trailing "/", as stored) and
        // folders of live pids are skipped.
        if (!numeric || run + u'/' == own || processAlive(pid)) continue;
        struct stat rs {};
        if (::lstat(native(run).constData(), &rs) != 0 || !S_ISDIR(rs.st_mode) || rs.st_uid != ::getuid())
            continue;
        // There is no O_CREAT here: a folder without a lock file gives -1 and is still removed.
        const int fd = ::open(native(run + u'/' + kLockName).constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        // Because the lock is held through the removal, a privateTempFolder for that pid fails its
        // flock instead of using a folder being deleted.
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);  // still held: that run is alive after all
            continue;
        }
        QDir(run).removeRecursively();
        if (fd >= 0) ::close(fd);
    }
}

void removeOwnTempFolder()
{
    RunFolder &folder = runFolder();
    // The folder is removed before its lock is closed, so other sweeps see it as alive while it
    // goes.
    if (!folder.path.isEmpty()) QDir(folder.path).removeRecursively();
    if (folder.lockFd >= 0) ::close(folder.lockFd);
    // The reset makes the next tempFolder build a fresh folder.
    folder = RunFolder{};
}

QString uniqueTempName(const QString &folder, const QString &prefix)
{
    if (folder.isEmpty()) return {};
    QString base = folder;
    if (!base.endsWith(u'/')) base += u'/';
    // Only three characters of the prefix are used: "editor" gives "edi".
    base += prefix.left(3);
    // Start from the clock, as the classic call does, and step on collisions.
    uint32_t number = static_cast<uint32_t>(QDateTime::currentMSecsSinceEpoch()) & 0xFFFF;
    // The numbers wrap at 0xFFFF and 0 is skipped, so at most 65535 names are tried. For example,
    // a start of 0xFFFF continues at 1.
    for (int tries = 0; tries < 0x10000; ++tries, number = (number + 1) & 0xFFFF) {
        if (number == 0) continue;
        // Upper-case hex without padding: 0x1A2 gives "edi1A2.tmp".
        const QString name = base + QString::number(number, 16).toUpper() + QStringLiteral(".tmp");
        // O_EXCL creates atomically. A taken name fails with EEXIST and the next number is tried.
        const int fd = ::open(native(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
        // Any other failure, such as a missing folder or no permission, would repeat for every
        // name, so the search stops.
        if (errno != EEXIST) return {};
    }
    return {};
}

void deleteTempFiles(const QString &folder, const QString &prefix)
{
    // An empty prefix would match every ".tmp" file, so nothing is deleted.
    if (folder.isEmpty() || prefix.isEmpty()) return;
    QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        // The whole prefix is matched here. uniqueTempName keeps only three characters, so its
        // files match when the prefix given here has at most three.
        if (name.startsWith(prefix) && name.endsWith(QStringLiteral(".tmp")))
            QFile::remove(dir.filePath(name));
    }
}

}  // namespace platform
