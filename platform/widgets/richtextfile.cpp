/*
 * Maps failed POSIX file calls to the box's RuntimeError numbers and reads or writes a whole file
 * in one call. Fd owns a descriptor and closes it on every exit, including a throw from fail.
 * writeAll closes explicitly so that a failing close is reported too.
 */
#include "platform/widgets/richtextfile.h"

#include "platform/core/runtimeerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::richtextfile {

namespace {

// Turns an errno into an error number and always throws. ENOENT is split by whether the parent
// directory exists: a missing file in an existing folder is "file not found", otherwise "path not
// found". Unlisted errno values keep PathFileAccess.
[[noreturn]] void fail(int errnoValue, const QString &path)
{
    int32_t number = err::PathFileAccess;
    switch (errnoValue) {
    case ENOENT:
        number = QFileInfo(path).absoluteDir().exists() ? err::FileNotFound : err::PathNotFound;
        break;
    case ENOTDIR: number = err::PathNotFound; break;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: number = err::PermissionDenied; break;
    case ENOSPC:
    case EDQUOT: number = err::DiskFull; break;
    case ENAMETOOLONG: number = err::BadFileName; break;
    default: break;
    }
    throw RuntimeError(number);
}

class Fd {
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return m_fd; }
    // Closes now so that a failing close (a full disk on some file systems) is seen.
    int close()
    {
        // m_fd becomes -1 even when close fails, so the destructor never closes the descriptor a
        // second time.
        const int rc = ::close(m_fd);
        m_fd = -1;
        return rc;
    }

private:
    int m_fd;
};

}  // namespace

QByteArray readAll(const QString &path)
{
    if (path.isEmpty())
        throw RuntimeError(err::BadFileName);
    const QByteArray name = QFile::encodeName(path);
    Fd fd(::open(name.constData(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        fail(errno, path);
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        // Reads 64 KiB at a time until read returns 0 at end of file. EINTR retries the same read;
        // any other error throws.
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno, path);
        }
        if (n == 0)
            break;
        bytes.append(buffer, n);
    }
    return bytes;
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    if (path.isEmpty())
        throw RuntimeError(err::BadFileName);
    const QByteArray name = QFile::encodeName(path);
    Fd fd(::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (fd.get() < 0)
        fail(errno, path);
    const char *p = bytes.constData();
    int64_t left = bytes.size();
    // write may take fewer bytes than asked for, so the loop advances p and left by what was
    // written. For example, 100000 bytes written as 65536 and then 34464 end with left at 0.
    while (left > 0) {
        const ssize_t n = ::write(fd.get(), p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(errno, path);
        }
        p += n;
        left -= n;
    }
    // Close errors are checked here instead of being lost in the destructor.
    if (fd.close() != 0)
        fail(errno, path);
}

}  // namespace platform::richtextfile
