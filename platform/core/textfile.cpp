#include "platform/core/textfile.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QMimeType>

namespace platform {

namespace {

bool isText(const QString &path, QMimeDatabase::MatchMode mode)
{
    const QFileInfo info(path);
    // Content sniffing would block on a FIFO and has nothing to read in a folder.
    if (!info.isFile()) return false;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info, mode);
    return type.isValid() && type.inherits(QStringLiteral("text/plain"));
}

}  // namespace

bool isTextFile(const QString &path) { return isText(path, QMimeDatabase::MatchDefault); }

bool hasTextContent(const QString &path) { return isText(path, QMimeDatabase::MatchContent); }

}  // namespace platform
