/*
 * Two path helpers on '/'-separated strings: one tests whether a folder exists, the other splits a
 * path into its folder and file name.
 */
#include "startup/core/paths.h"

#include <QFileInfo>

bool FolderExists(const QString &folder)
{
    QString name = folder;
    if (!name.endsWith(u'/')) name += u'/';
    return QFileInfo(name).isDir();
}

QString SplitPath(const QString &fullPath, QString &folder)
{
    const qsizetype slash = fullPath.lastIndexOf(u'/');
    if (slash < 0) {
        folder.clear();
        return fullPath;
    }
    // "a/b/c.txt" gives folder "a/b/" and returns "c.txt".
    folder = fullPath.left(slash + 1);
    return fullPath.mid(slash + 1);
}
