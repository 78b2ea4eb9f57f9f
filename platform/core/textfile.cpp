#include "platform/core/textfile.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QMimeType>

namespace platform {

bool isTextFile(const QString &path)
{
    const QFileInfo info(path);
    // Content sniffing would block on a FIFO and has nothing to read in a folder.
    if (!info.isFile()) return false;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchDefault);
    return type.isValid() && type.inherits(QStringLiteral("text/plain"));
}

}  // namespace platform
