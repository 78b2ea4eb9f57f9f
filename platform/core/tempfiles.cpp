#include "platform/core/tempfiles.h"

#include <QDateTime>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

QString tempFolder()
{
    QString dir = qEnvironmentVariable("TMPDIR");
    if (dir.isEmpty()) dir = QStringLiteral("/tmp");
    if (!dir.endsWith(u'/')) dir += u'/';
    return dir;
}

QString uniqueTempName(const QString &folder, const QString &prefix)
{
    QString base = folder;
    if (!base.isEmpty() && !base.endsWith(u'/')) base += u'/';
    base += prefix.left(3);
    // Start from the clock, as the classic call does, and step on collisions.
    uint32_t number = static_cast<uint32_t>(QDateTime::currentMSecsSinceEpoch()) & 0xFFFF;
    for (int tries = 0; tries < 0x10000; ++tries, number = (number + 1) & 0xFFFF) {
        if (number == 0) continue;
        const QString name = base + QString::number(number, 16).toUpper() + QStringLiteral(".tmp");
        const int fd = ::open(QFile::encodeName(name).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
        if (errno != EEXIST) return {};
    }
    return {};
}

}  // namespace platform
