/*
 * Creates the file that a new version is written into before it replaces the target, in the
 * target's folder. The constructor first sweeps leftovers of killed runs, then makes an unnamed
 * file with O_TMPFILE or else a locked file under a random hidden name, and then copies the
 * target's owner and mode bits. Callers append and sync, call nameForRename, do the rename, then
 * call renamed; otherwise the destructor unlinks a still-named file, and only while the name still
 * points at it.
 */
#include "fileengine/core/workfile.h"

#include "fileengine/core/kernelhandles.h"
#include "fileengine/core/posixfiles.h"
#include "platform/core/codec.h"
#include "platform/core/runtimeerror.h"

#include <QRandomGenerator>

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::RuntimeError;
namespace err = platform::err;

namespace {

const QByteArray Prefix = QByteArrayLiteral(".korvan6-work-");
constexpr int HexDigits = 16;
constexpr int NameAttempts = 100;

bool &unnamedOff()
{
    static bool off = false;
    return off;
}

[[noreturn]] void raiseErrno(int e)
{
    // Over-quota counts as a full disk too, so callers see one DiskFull error for both.
    if (e == ENOSPC || e == EDQUOT) throw RuntimeError(err::DiskFull);
    throw RuntimeError::fromErrno(e);
}

// Errors of an O_TMPFILE open that mean the file system (or kernel) cannot make unnamed files.
bool unnamedUnsupported(int e)
{
    return e == EOPNOTSUPP || e == EISDIR || e == EINVAL;
}

QByteArray freshName(const QByteArray &folder)
{
    // Padded to 16 digits so every name has the length isWorkName demands: 0xabc becomes
    // "0000000000000abc".
    const QByteArray hex = QByteArray::number(QRandomGenerator::system()->generate64(), 16)
                               .rightJustified(HexDigits, '0');
    return folder + '/' + Prefix + hex;
}

// No other run holds it: ours to take, with its name still naming it.
bool lockedAndNamed(int fd, const QByteArray &path)
{
    struct stat open, named;
    // Only EWOULDBLOCK, a lock held elsewhere, refuses; other flock errors fall through to the
    // identity check.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) return false;
    // lstat, so the name must be the opened file itself, not a link to it, and must not have been
    // replaced since the open.
    return ::fstat(fd, &open) == 0 && ::lstat(path.constData(), &named) == 0
           && posixfiles::sameFile(open, named);
}

void removeLeftoversIn(const QByteArray &folder)
{
    DIR *dir = ::opendir(folder.constData());
    if (!dir) return;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (!WorkFile::isWorkName(name)) continue;
        const QByteArray path = folder + '/' + name;
        // O_NOFOLLOW and O_NONBLOCK keep a link or FIFO with our pattern from being followed or
        // stalling the sweep; write-only is the fallback when reading is refused.
        int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0) fd = ::open(path.constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0) continue;
        struct stat st;
        // Only our own: another user's run may be in a folder we share.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()
            && lockedAndNamed(fd, path))
            ::unlink(path.constData());
        ::close(fd);
    }
    ::closedir(dir);
}

}  // namespace

WorkFile::WorkFile(const QString &target) : m_target(target)
{
    QByteArray path;
    if (!posixfiles::nativeName(target, path)) throw RuntimeError(err::BadFileName);
    m_folder = posixfiles::parentFolder(path);
    removeLeftoversIn(m_folder);
    struct stat model;
    const bool modelled = ::stat(path.constData(), &model) == 0 && S_ISREG(model.st_mode);
    // The new file is never more open than the old one, not even before its bits are set.
    const int mode = modelled ? int(model.st_mode & 0777) : 0666;
    if (!unnamedOff()) {
        m_fd = ::open(m_folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
        // ENOENT means the folder is missing and is raised as ENOTDIR; the errors
        // unnamedUnsupported lists fall back to makeNamed instead.
        if (m_fd < 0 && !unnamedUnsupported(errno)) raiseErrno(errno == ENOENT ? ENOTDIR : errno);
        // Locked so that, once nameForRename links it, other runs' sweeps skip it; a failed lock
        // is ignored.
        if (m_fd >= 0) (void)::flock(m_fd, LOCK_EX | LOCK_NB);
    }
    try {
        if (m_fd < 0) makeNamed(m_folder, mode);
        if (modelled) {
            takeOwner(model);
            struct stat now;
            if (::fstat(m_fd, &now) != 0) raiseErrno(errno);
            // Done after takeOwner, since a change of owner can clear setuid and setgid; the open
            // passed only the 0777 bits, narrowed by the umask, so all 07777 bits are set here.
            if ((now.st_mode & 07777) != (model.st_mode & 07777)
                && ::fchmod(m_fd, model.st_mode & 07777) != 0)
                raiseErrno(errno);
        }
    } catch (...) {
        if (!m_name.isEmpty()) ::unlink(m_name.constData());
        if (m_fd >= 0) ::close(m_fd);
        throw;
    }
    m_handle = KernelHandles::instance().add(m_fd);
}

WorkFile::~WorkFile()
{
    if (m_handle != 0) KernelHandles::instance().take(m_handle);
    // Removed while still locked, so that no cleaner takes it for a dead run's.
    if (!m_name.isEmpty() && m_fd >= 0) {
        struct stat open, named;
        if (::fstat(m_fd, &open) == 0 && ::lstat(m_name.constData(), &named) == 0
            && posixfiles::sameFile(open, named))
            ::unlink(m_name.constData());
    }
    if (m_fd >= 0) ::close(m_fd);
}

void WorkFile::makeNamed(const QByteArray &folder, int mode)
{
    // O_EXCL turns a name collision into EEXIST, which only tries another name; any other error is
    // raised at once, and 100 collisions in a row raise EEXIST.
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        const QByteArray name = freshName(folder);
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            raiseErrno(errno == ENOENT ? ENOTDIR : errno);
        }
        // A cleaner that opened it before our lock may have taken it away: another name then.
        if (lockedAndNamed(fd, name)) {
            m_fd = fd;
            m_name = name;
            return;
        }
        ::close(fd);
    }
    raiseErrno(EEXIST);
}

void WorkFile::takeOwner(const struct ::stat &model)
{
    m_uid = model.st_uid;
    m_gid = model.st_gid;
    struct stat now;
    if (::fstat(m_fd, &now) != 0) raiseErrno(errno);
    if (now.st_uid == model.st_uid && now.st_gid == model.st_gid) return;
    if (::fchown(m_fd, model.st_uid, model.st_gid) == 0) return;
    // fchown of another user's file needs privilege; ownerKept then reports that the file would
    // change hands once renamed.
    m_ownerKept = false;
    // What can be kept is kept: the group, where we belong to it.
    if (now.st_gid != model.st_gid) (void)!::fchown(m_fd, uid_t(-1), model.st_gid);
}

void WorkFile::append(const QByteArray &bytes)
{
    int64_t written = 0;
    if (!posixfiles::writeFully(m_fd, bytes.constData(), bytes.size(), written)) raiseErrno(errno);
}

void WorkFile::sync()
{
    if (!posixfiles::syncData(m_fd)) raiseErrno(errno);
}

QByteArray WorkFile::nameForRename()
{
    if (!m_name.isEmpty()) return m_name;
    // An unnamed file has no path, so it is linked through its /proc entry; AT_SYMLINK_FOLLOW
    // links the file that entry points to, not the entry itself.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        const QByteArray name = freshName(m_folder);
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
            m_name = name;
            return m_name;
        }
        if (errno != EEXIST) raiseErrno(errno);
    }
    raiseErrno(EEXIST);
}

void WorkFile::renamed()
{
    // The file is the target now: its lock would refuse the slot's own open of it.
    m_name.clear();
    if (m_handle != 0) KernelHandles::instance().take(m_handle);
    m_handle = 0;
    ::close(m_fd);
    m_fd = -1;
}

void WorkFile::removeLeftovers(const QString &folder)
{
    QByteArray path;
    if (posixfiles::nativeName(folder, path)) removeLeftoversIn(path);
}

bool WorkFile::isWorkName(const QByteArray &name)
{
    // The prefix plus exactly 16 digits: 14 + 16 = 30 bytes, as freshName makes them.
    if (name.size() != Prefix.size() + HexDigits || !name.startsWith(Prefix)) return false;
    for (qsizetype i = Prefix.size(); i < name.size(); ++i)
        if (!std::strchr("0123456789abcdef", name.at(i)) || name.at(i) == '\0') return false;
    return true;
}

void WorkFile::setUnnamedUnsupported(bool on)
{
    unnamedOff() = on;
}
