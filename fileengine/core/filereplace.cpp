#include "fileengine/core/filereplace.h"

#include "fileengine/core/kernelio.h"
#include "fileengine/core/posixfiles.h"
#include "fileengine/core/workfile.h"
#include "platform/core/codec.h"
#include "platform/core/oserror.h"
#include "platform/core/runtimeerror.h"

#include <QFileInfo>

#include <cerrno>
#include <system_error>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::RuntimeError;
namespace err = platform::err;

namespace {

[[noreturn]] void raiseErrno(int e)
{
    throw RuntimeError::fromErrno(e);
}

QByteArray native(const QString &name)
{
    const QByteArray path = platform::codec::encodeText(name);
    if (path.isEmpty() || path.contains('\0')) throw RuntimeError(err::BadFileName);
    return path;
}

std::function<int(const QByteArray &)> &folderSyncFault()
{
    static std::function<int(const QByteArray &)> fault;
    return fault;
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Puts a file's (or folder's) data and name entries on the disk.
void syncPath(const QByteArray &path, int flags)
{
    if ((flags & O_DIRECTORY) && folderSyncFault())
        if (const int e = folderSyncFault()(path)) raiseErrno(e);
    if (!posixfiles::syncPath(path, flags & O_DIRECTORY)) raiseErrno(errno);
}

// A save stopped between making the backup link and renaming the work file leaves the backup
// as a second name of the target. Replacing that backup removes only its own name, so it is
// no reason to refuse; a backup name that is the target's own name (or a symbolic link to it)
// still is.
bool linkLeftByInterruptedSave(const QString &targetName, const QString &backupName,
                               const QByteArray &backup, const struct stat &targetSt)
{
    struct stat backupLink;
    if (targetSt.st_nlink < 2 || ::lstat(backup.constData(), &backupLink) != 0
        || !S_ISREG(backupLink.st_mode))
        return false;
    const QString targetPath = QFileInfo(targetName).canonicalFilePath();
    const QString backupPath = QFileInfo(backupName).canonicalFilePath();
    return !targetPath.isEmpty() && !backupPath.isEmpty() && targetPath != backupPath;
}

void makeBackup(const QString &targetName, const QByteArray &target, const QString &backupName,
                const QByteArray &backup)
{
    if (::unlink(backup.constData()) != 0 && errno != ENOENT) raiseErrno(errno);
    if (::link(target.constData(), backup.constData()) == 0) return;
    const int e = errno;
    if (e != EPERM && e != EOPNOTSUPP && e != EMLINK && e != ENOSYS && e != EXDEV)
        raiseErrno(e);
    // A file system without hard links: a full copy, on the disk before the old file goes.
    cKernelIO io;
    io.FileCopy_(targetName, backupName, true);
}

// The old file's last name goes with the rename, and with it the kernel drops the pages of it
// that the cache holds: about half a second per GB, which the save would wait for. Held open
// over the rename, the old file is let go on a thread of its own.
class OldFile {
public:
    explicit OldFile(const QByteArray &target)
    {
        struct stat st;
        if (::lstat(target.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1)
            m_fd = ::open(target.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    }
    ~OldFile()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    OldFile(const OldFile &) = delete;
    OldFile &operator=(const OldFile &) = delete;

    // Once the name is gone.
    void letGo()
    {
        if (m_fd < 0) return;
        try {
            std::thread([fd = m_fd] { ::close(fd); }).detach();
            m_fd = -1;
        } catch (const std::system_error &) {
            // No thread to be had: the destructor closes it here.
        }
    }

private:
    int m_fd = -1;
};

}  // namespace

QString FileReplace::replaceByWork(WorkFile &work, const QString &targetName,
                                   const QString &backupName, const FileStamp &expected)
{
    const QByteArray target = native(targetName);
    const QByteArray backup = backupName.isEmpty() ? QByteArray() : native(backupName);

    struct stat workSt, targetSt, backupSt;
    if (::fstat(work.fd(), &workSt) != 0) raiseErrno(errno);
    // The file as the caller decided on it: still under its name, with that content.
    const auto stillExpected = [&] {
        struct stat now;
        if (!expected.isEmpty()
            && (::stat(target.constData(), &now) != 0 || FileStamp::ofStat(now) != expected))
            throw RuntimeError(err::PathFileAccess);
    };
    stillExpected();
    const bool targetExists = ::stat(target.constData(), &targetSt) == 0;
    if (!targetExists && errno != ENOENT) raiseErrno(errno);
    if (targetExists) {
        const bool backupIsTarget = !backup.isEmpty() && ::stat(backup.constData(), &backupSt) == 0
                                    && sameFile(backupSt, targetSt)
                                    && !linkLeftByInterruptedSave(targetName, backupName, backup, targetSt);
        if (sameFile(workSt, targetSt) || backupIsTarget) throw RuntimeError(err::PathFileAccess);
    }

    work.sync();
    if (targetExists) {
        if ((workSt.st_mode & 07777) != (targetSt.st_mode & 07777)
            && ::fchmod(work.fd(), targetSt.st_mode & 07777) != 0)
            raiseErrno(errno);
        if (!backup.isEmpty()) makeBackup(targetName, target, backupName, backup);
    }
    const QByteArray workName = work.nameForRename();
    OldFile old(targetExists && backup.isEmpty() ? target : QByteArray());
    stillExpected();
    if (::rename(workName.constData(), target.constData()) != 0) raiseErrno(errno);
    work.renamed();
    old.letGo();
    QByteArray folder = posixfiles::parentFolder(target);
    try {
        syncPath(folder, O_DIRECTORY);
        if (posixfiles::parentFolder(workName) != folder) {
            folder = posixfiles::parentFolder(workName);
            syncPath(folder, O_DIRECTORY);
        }
    } catch (const RuntimeError &e) {
        return QStringLiteral("File saved, but the folder is not yet safely on the disk:")
               + QStringLiteral("\r\n") + platform::codec::decodeText(folder)
               + QStringLiteral("\r\n\r\n") + e.description() + QStringLiteral(" (")
               + QString::number(e.number()) + QLatin1Char(')');
    }
    return QString();
}

void FileReplace::setFolderSyncFault(std::function<int(const QByteArray &folder)> fault)
{
    folderSyncFault() = std::move(fault);
}
