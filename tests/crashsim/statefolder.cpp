/*
 * Turns real folders into a record's starting state, and crash states back into real folders.
 * read() walks a folder, sorts the relative names and adds each folder, symbolic link and regular
 * file to the record; later names of an inode already seen become second names. write() empties
 * the target folder and makes the state's folders. It then writes each name: a file's first name
 * creates it (or fills its carrier and links that), and later names are hard links to the first.
 * visibleNames() and scratchRoot() serve checks that compare or place such folders.
 */
#include "tests/crashsim/statefolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace crashsim {

namespace {

QByteArray native(const QString &name)
{
    // Paths reach the system calls in the local 8-bit encoding.
    return QFile::encodeName(name);
}

bool fail(QString *error, const QString &what, const QString &name)
{
    // errno is read here, so fail must come straight after the call that failed; it returns false
    // so callers can return it directly.
    if (error) *error = QStringLiteral("%1 \"%2\": %3").arg(what, name, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        // An interrupted write is retried, and a short write continues from where it stopped.
        if (n < 0 && errno == EINTR) continue;
        // A return of 0 counts as failure, so the loop cannot spin without progress.
        if (n <= 0) return false;
        done += n;
    }
    return true;
}

// Writes the file's bytes and attributes into an open file.
bool fill(int fd, const CrashState::File &file)
{
    // The file is emptied first because a carrier already holds bytes and the open uses no
    // O_TRUNC. Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops
    // the type bits. fchmod also replaces the 0600 given at open, as reduced by the umask.
    if (::ftruncate(fd, 0) != 0 || !writeAll(fd, file.bytes) || ::fchmod(fd, file.attributes.mode & 07777) != 0)
        return false;
    // Giving a file away needs privileges a test may not have: the owner is a wish.
    if (file.attributes.ownerSet) (void)!::fchown(fd, file.attributes.uid, file.attributes.gid);
    return true;
}

}  // namespace

bool StateFolder::read(const QString &folder, FsRecord &record, QHash<Inode, FileId> *inodes, QString *error)
{
    const QDir top(folder);
    QStringList names;
    // Hidden and system entries are included; without FollowSymlinks the iterator does not descend
    // through symbolic links to folders.
    QDirIterator it(folder, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) names << top.relativeFilePath(it.next());
    // Sorted, a folder comes before what it holds, and the same folder gives the same record.
    names.sort();
    // Holds the first name seen for each device and inode; in sorted order, that is the smallest
    // such name.
    QHash<Inode, QString> firstName;
    for (const QString &name : std::as_const(names)) {
        const QString path = folder + u'/' + name;
        struct stat st;
        // lstat, not stat, so a symbolic link is seen as itself rather than as what it points to.
        if (::lstat(native(path).constData(), &st) != 0) return fail(error, QStringLiteral("cannot read"), name);
        if (S_ISDIR(st.st_mode)) {
            record.addInitialFolder(name);
        } else if (S_ISLNK(st.st_mode)) {
            // readlink adds no terminating zero, so only the first n bytes are kept.
            QByteArray text(PATH_MAX, Qt::Uninitialized);
            const ssize_t n = ::readlink(native(path).constData(), text.data(), size_t(text.size()));
            if (n < 0) return fail(error, QStringLiteral("cannot read the symbolic link"), name);
            record.addInitialSymlink(name, text.left(n));
        } else if (S_ISREG(st.st_mode)) {
            // The device is part of the identity because inode numbers repeat across file systems.
            const Inode inode{quint64(st.st_dev), quint64(st.st_ino)};
            if (firstName.contains(inode)) {
                // A later name of an inode already read is recorded as a second name of the first,
                // not as a new file: "a" and "b/c" sharing an inode give one file with two names.
                record.addInitialLink(firstName.value(inode), name);
                continue;
            }
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) return fail(error, QStringLiteral("cannot read"), name);
            const FileId id = record.addInitialFile(name, file.readAll(), st.st_mode & 07777);
            firstName.insert(inode, name);
            // Only the first name's identity is stored, since later names share it.
            if (inodes) inodes->insert(inode, id);
        } else {
            // Set by hand so fail reports a reason, as no call failed here.
            errno = EINVAL;
            return fail(error, QStringLiteral("neither a folder, a file nor a symbolic link:"), name);
        }
    }
    return true;
}

bool StateFolder::write(const CrashState &state, const QString &folder, QString *error,
                        const QHash<FileId, QString> &carriers)
{
    // Emptied rather than made anew: one state follows another thousands of times.
    if (!QDir().mkpath(folder)) return fail(error, QStringLiteral("cannot make"), folder);
    const QDir dir(folder);
    for (const QFileInfo &entry : dir.entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
        // A real folder is removed with its contents. Anything else, a symbolic link to a folder
        // included, is unlinked, so nothing outside is followed.
        const bool removed = entry.isDir() && !entry.isSymLink()
                                 ? QDir(entry.filePath()).removeRecursively()
                                 : ::unlink(native(entry.filePath()).constData()) == 0;
        if (!removed) return fail(error, QStringLiteral("cannot remove"), entry.filePath());
    }
    // Folders are made first so that empty ones exist too; mkpath also makes any missing parents.
    for (const QString &f : state.folders)
        if (!QDir().mkpath(folder + u'/' + f)) return fail(error, QStringLiteral("cannot make"), f);

    QHash<FileId, QString> written;  // the first real name of each file
    for (auto it = state.names.cbegin(); it != state.names.cend(); ++it) {
        const QString path = folder + u'/' + it.key();
        const int slash = int(it.key().lastIndexOf(u'/'));
        // A name's folder is made even when state.folders does not list it.
        if (slash > 0 && !QDir().mkpath(folder + u'/' + it.key().left(slash)))
            return fail(error, QStringLiteral("cannot make the folder of"), it.key());
        const CrashState::File file = state.files.value(it.value());
        // Each later name of a file becomes a hard link to the path written first, so all its
        // names share one inode.
        if (written.contains(it.value())) {
            if (::link(native(written.value(it.value())).constData(), native(path).constData()) != 0)
                return fail(error, QStringLiteral("cannot link"), it.key());
            continue;
        }
        if (file.symlink) {
            // QByteArray's data ends in a zero byte, so the link text can be passed as a C string.
            if (::symlink(file.bytes.constData(), native(path).constData()) != 0)
                return fail(error, QStringLiteral("cannot make the symbolic link"), it.key());
            written.insert(it.value(), path);
            continue;
        }
        // With a carrier, the bytes go into the carrier's existing inode, which is then linked
        // under this name. Without one, a new file is made at the name itself.
        const QString carrier = carriers.value(it.value());
        const QString real = carrier.isEmpty() ? path : carrier;
        // O_CREAT without O_EXCL reuses an existing carrier. O_NOFOLLOW refuses to write through a
        // symbolic link at the path's last part. fill's fchmod replaces the 0600 given here.
        const int fd = ::open(native(real).constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) return fail(error, QStringLiteral("cannot write"), real);
        const bool ok = fill(fd, file);
        ::close(fd);
        if (!ok) return fail(error, QStringLiteral("cannot write"), real);
        if (!carrier.isEmpty() && ::link(native(carrier).constData(), native(path).constData()) != 0)
            return fail(error, QStringLiteral("cannot link the carrier to"), it.key());
        // Later names link to path rather than to the carrier; both are the same inode.
        written.insert(it.value(), path);
    }
    return true;
}

QStringList StateFolder::visibleNames(const QString &folder)
{
    QStringList names;
    const QDir top(folder);
    QDirIterator it(folder, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // Real folders are skipped, but a symbolic link to a folder counts as a name.
        if (info.isDir() && !info.isSymLink()) continue;
        names << top.relativeFilePath(info.filePath());
    }
    // Sorted, two folders holding the same names give equal lists.
    names.sort();
    return names;
}

QString StateFolder::scratchRoot()
{
    const QFileInfo memory(QStringLiteral("/dev/shm"));
    // /dev/shm is used only when it is a writable directory; otherwise Qt's temporary folder is
    // used.
    return memory.isDir() && memory.isWritable() ? memory.filePath() : QDir::tempPath();
}

}  // namespace crashsim
