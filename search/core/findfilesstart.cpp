/*
 * Resolves where a find-files search starts. fileSystemRoot() climbs parent folders for as long as
 * they stay on the device of the given path. ResolveFindFilesName() makes the typed name absolute
 * and splits it at its last slash.
 */
#include "search/core/findfilesstart.h"

#include "platform/core/codec.h"
#include "platform/core/runtimeerror.h"
#include "search/core/namepattern.h"

#include <sys/stat.h>

namespace {

bool isFolder(const QString &path)
{
    struct stat st{};
    return ::stat(platform::codec::encodeText(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool sameDevice(const QByteArray &a, dev_t dev)
{
    struct stat st{};
    return ::stat(a.constData(), &st) == 0 && st.st_dev == dev;
}

}  // namespace

QString fileSystemRoot(const QString &path)
{
    QByteArray p = platform::codec::encodeText(path);
    while (p.size() > 1 && p.endsWith('/')) p.chop(1);
    struct stat st{};
    if (p.isEmpty() || !p.startsWith('/') || ::stat(p.constData(), &st) != 0)
        return QStringLiteral("/");
    while (p.size() > 1) {
        const qsizetype slash = p.lastIndexOf('/');
        const QByteArray parent = slash <= 0 ? QByteArray("/") : p.left(slash);
        // For example, for /mnt/usb/docs with a device mounted at /mnt/usb, /mnt is on another
        // device, so the climb stops at /mnt/usb.
        if (!sameDevice(parent, st.st_dev)) break;
        p = parent;
    }
    return platform::codec::decodeText(p);
}

FindFilesStart ResolveFindFilesName(const QString &typed, const QString &driveRoot)
{
    FindFilesStart r;
    QString root = driveRoot.isEmpty() ? QStringLiteral("/") : driveRoot;
    if (!root.endsWith(u'/')) root += u'/';
    r.name = typed.startsWith(u'/') ? typed : root + typed;

    const qsizetype p = r.name.lastIndexOf(u'/');
    // A name like "/x" has its slash at index 0, so its folder is the root.
    const QString folder = p == 0 ? QStringLiteral("/") : r.name.left(p);
    r.pattern = r.name.mid(p + 1);
    if (NamePattern::hasWildcards(r.pattern) && !isFolder(folder))
        throw platform::RuntimeError(platform::err::PathNotFound);
    r.folder = isFolder(r.name) ? r.name : folder;
    while (r.folder.size() > 1 && r.folder.endsWith(u'/')) r.folder.chop(1);
    return r;
}
