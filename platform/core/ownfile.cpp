#include "platform/core/ownfile.h"

#include "platform/core/oserror.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

QString OwnFile::reason(const QString &path) const
{
    if (notRegular) return path + QStringLiteral(": not a regular file, left alone");
    return path + QStringLiteral(": ") + systemMessage(error).trimmed();
}

OwnFile openOwnFile(const QString &path, int flags, mode_t mode)
{
    OwnFile result;
    const QByteArray name = QFile::encodeName(path);
    // Refused before it is opened: opening some devices already acts on them.
    struct stat st;
    if (::stat(name.constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
        result.notRegular = true;
        result.error = EINVAL;
        return result;
    }
    // Non-blocking, so that a FIFO slipped in after the check cannot hold the open.
    const int fd = ::open(name.constData(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode);
    if (fd < 0) {
        result.error = errno;
        result.notRegular = result.error == ENXIO;  // a FIFO without reader, a socket
        return result;
    }
    const bool known = ::fstat(fd, &st) == 0;
    if (!known || !S_ISREG(st.st_mode)) {
        result.error = known ? EINVAL : errno;
        result.notRegular = known;
        ::close(fd);
        return result;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    result.fd = fd;
    return result;
}

}  // namespace platform
