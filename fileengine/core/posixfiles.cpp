/*
 * Thin POSIX layer under the file engine. Names become native bytes, opens take flock share locks
 * without waiting, and reads, writes and syncs loop over interrupted and short transfers until
 * done. Failures come back as false or -1 with errno, or as an OsError for the caller to map.
 * copyFile chains the open, transfer and sync steps into one copy; the other functions work on
 * names alone and keep no state between calls.
 */
#include "fileengine/core/posixfiles.h"

#include "platform/core/codec.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using platform::OsError;

namespace posixfiles {

bool nativeName(const QString &name, QByteArray &path)
{
    path = platform::codec::encodeText(name);
    // The bytes go to C calls that stop at the first NUL, so a name holding one is refused, and so
    // is an empty one.
    return !path.isEmpty() && !path.contains('\0');
}

OsError osError(int errnoValue)
{
    return platform::osErrorFromErrno(errnoValue);
}

OsError pathNotFound()
{
    OsError e = osError(ENOENT);
    e.code = platform::win32::PathNotFound;
    return e;
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

int openLocked(const QByteArray &path, int flags, int lockOp, OsError &error)
{
    // O_NONBLOCK keeps the open of a FIFO without a writer from hanging, O_NOCTTY keeps a terminal
    // from becoming the controlling one, and 0666 is narrowed by the umask when the file is
    // created.
    const int fd = ::open(path.constData(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
    if (fd < 0) {
        error = platform::lastOsError();
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        error = osError(S_ISDIR(st.st_mode) ? EISDIR : errno);
        ::close(fd);
        return -1;
    }
    // Locks are advisory; a file system without them is used unlocked rather than refused.
    if (lockOp != 0 && ::flock(fd, lockOp | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        // Only EWOULDBLOCK counts as a conflict; the lock belongs to the open file description, so
        // a second open in this same process conflicts too.
        error = platform::sharingViolation();
        ::close(fd);
        return -1;
    }
    const int fl = ::fcntl(fd, F_GETFL);
    // Blocking is restored once open and lock are done, so later reads and writes wait normally;
    // if F_GETFL fails the handle stays non-blocking.
    if (fl != -1) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    return fd;
}

bool readFully(int fd, char *data, int64_t size, int64_t &count)
{
    count = 0;
    while (count < size) {
        const ssize_t r = ::read(fd, data + count, size_t(size - count));
        if (r < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (r == 0) break;
        count += r;
    }
    return true;
}

bool writeFully(int fd, const char *data, int64_t size, int64_t &count)
{
    count = 0;
    // A do-while, so a size of 0 still makes one write call; a write of 0 bytes for a positive
    // size would loop forever, so it is reported as ENOSPC.
    do {
        const ssize_t w = ::write(fd, data + count, size_t(size - count));
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (w == 0 && size > 0) {
            errno = ENOSPC;
            return false;
        }
        count += w;
    } while (count < size);
    return true;
}

bool readAt(int fd, char *data, int64_t size, int64_t offset)
{
    while (size > 0) {
        const ssize_t n = ::pread(fd, data, size_t(size), off_t(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        // Example: 10 bytes at offset 95 of a 100-byte file read 5, then pread returns 0 and the
        // call fails with ENODATA.
        if (n == 0) {
            errno = ENODATA;
            return false;
        }
        data += n;
        size -= n;
        offset += n;
    }
    return true;
}

bool writeAt(int fd, const char *data, int64_t size, int64_t offset)
{
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size_t(size), off_t(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        data += n;
        size -= n;
        offset += n;
    }
    return true;
}

bool syncData(int fd)
{
    if (::fdatasync(fd) == 0) return true;
    // EINVAL and EROFS count as success: pipes, sockets and read-only file systems have nothing to
    // synchronise.
    return errno == EINVAL || errno == EROFS;
}

bool syncPath(const QByteArray &path, bool folder)
{
    const int fd = ::open(path.constData(), (folder ? O_DIRECTORY : 0) | O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
    const int e = errno;
    ::close(fd);
    errno = e;
    return ok;
}

namespace {

bool copyData(int in, int out)
{
    bool first = true;
    for (;;) {
        // Null offsets make copy_file_range use and move both files' positions, up to 1 GiB a
        // call; a return of 0 means the source is at its end.
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, size_t(1) << 30, 0);
        if (n > 0) {
            first = false;
            continue;
        }
        if (n == 0) return true;
        if (errno == EINTR) continue;
        // Falling back to read and write happens only when the very first call fails with one of
        // these errors; once any data has moved, every failure is final.
        if (!first
            || (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP))
            return false;
        break; // not offered between these files: copy by hand
    }
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        int64_t got = 0, put = 0;
        if (!readFully(in, buffer.data(), buffer.size(), got)) return false;
        if (got == 0) return true;
        if (!writeFully(out, buffer.constData(), got, put)) return false;
    }
}

}  // namespace

bool copyFile(const QByteArray &source, const QByteArray &destination, bool failIfExists,
              OsError &error)
{
    const int in = openLocked(source, O_RDONLY, LOCK_SH, error);
    if (in < 0) return false;
    struct stat src, dst;
    ::fstat(in, &src);
    if (::stat(destination.constData(), &dst) == 0 && !failIfExists) {
        // Emptying the destination first would destroy a source that is the same file.
        if (sameFile(src, dst) || !(dst.st_mode & S_IWUSR)) {
            error = sameFile(src, dst) ? platform::sharingViolation() : osError(EACCES);
            ::close(in);
            return false;
        }
    }
    const int out = openLocked(destination, O_WRONLY | O_CREAT | (failIfExists ? O_EXCL : 0),
                               LOCK_EX, error);
    if (out < 0) {
        if (error.errnoValue == ENOENT) error = pathNotFound();
        ::close(in);
        return false;
    }
    const struct timespec times[2] = {src.st_atim, src.st_mtim};
    // Truncation comes only after the exclusive lock is held, so a destination locked elsewhere is
    // left intact; the chain stops at the first failing step, whose errno is kept.
    bool ok = ::ftruncate(out, 0) == 0 && copyData(in, out)
              && ::fchmod(out, src.st_mode & 0777) == 0 && ::futimens(out, times) == 0
              && syncData(out);
    if (!ok) error = platform::lastOsError();
    if (::close(out) != 0 && ok) {
        error = platform::lastOsError();
        ok = false;
    }
    ::close(in);
    // Any failure after the destination was opened removes it, even a destination that existed
    // before the copy.
    if (!ok) ::unlink(destination.constData());
    return ok;
}

int renameNoReplace(const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    // EINVAL or ENOSYS means the flag is not offered; any other error, EEXIST included, is
    // returned as is.
    if (errno != EINVAL && errno != ENOSYS) return -1;
    // A file system without the flag: check first, accepting the small race.
    struct stat st;
    if (::lstat(to.constData(), &st) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from.constData(), to.constData());
}

QString linkTarget(const QString &name)
{
    // The kernel's own limit of links followed in one lookup.
    constexpr int MaxLinks = 40;
    QByteArray path;
    if (!nativeName(name, path)) return name;
    bool followed = false;
    for (int hop = 0; hop < MaxLinks; ++hop) {
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink(path.constData(), buffer, sizeof buffer);
        // readlink fails on a name that is not a link, which ends the walk; a result that fills
        // the buffer may be cut short and is not followed.
        if (n <= 0 || size_t(n) >= sizeof buffer) break;
        QByteArray link(buffer, n);
        if (!link.startsWith('/')) {
            const QByteArray folder = parentFolder(path);
            // Example: /a/b linking to c gives /a/c; a link in / to c gives /c.
            link = (folder == "/" ? folder : folder + '/') + link;
        }
        path = link;
        followed = true;
    }
    return followed ? platform::codec::decodeText(path) : name;
}

bool exists(const QByteArray &path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0;
}

QByteArray parentFolder(QByteArray path)
{
    while (path.size() > 1 && path.endsWith('/')) path.chop(1);
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) return ".";
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

bool isHiddenName(QByteArray path)
{
    while (path.size() > 1 && path.endsWith('/')) path.chop(1);
    QByteArray base = path.mid(path.lastIndexOf('/') + 1);
    if (base == "." || base == "..") {
        // "." and ".." name no entry of their own, so the real path decides; a failing realpath
        // counts as not hidden, and / resolves to an empty last part, also not hidden.
        char *real = ::realpath(path.constData(), nullptr);
        if (!real) return false;
        const QByteArray resolved(real);
        std::free(real);
        base = resolved.mid(resolved.lastIndexOf('/') + 1);
    }
    return base.startsWith('.');
}

bool wildcardMatch(QStringView pattern, QStringView name)
{
    qsizetype p = 0, n = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == u'?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == u'*') {
            starP = p++;
            starN = n;
        } else if (starP >= 0) {
            // On a mismatch the last star takes one more character and matching resumes just after
            // it.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*') ++p;
    if (p == pattern.size()) return true;
    // Example: *.* against README fails at the dot, so the pattern is retried as *, which matches.
    return pattern.endsWith(u".*") && wildcardMatch(pattern.chopped(2), name);
}

}  // namespace posixfiles
