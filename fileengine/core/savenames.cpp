/*
 * Derives the names a save writes beside a file, each from the last part of its path only.
 */
#include "fileengine/core/savenames.h"

namespace savenames {

QString withExtension(const QString &fileName, const QString &extension)
{
    const qsizetype base = fileName.lastIndexOf(u'/') + 1;
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // A dot at or before base lies in a folder name or starts a hidden name: "/a.b/c" has base 5
    // and dot 2, so it gives "/a.b/c.bak".
    if (dot > base) return fileName.left(dot + 1) + extension;
    return fileName + u'.' + extension;
}

QString backupName(const QString &fileName)
{
    return withExtension(fileName, QStringLiteral("bak"));
}

QString rtfName(const QString &fileName)
{
    return withExtension(fileName, QStringLiteral("rtf"));
}

QString journalName(const QString &fileName)
{
    const qsizetype base = fileName.lastIndexOf(u'/') + 1;
    return fileName.left(base) + u'.' + fileName.mid(base) + QStringLiteral(".korvan6-journal");
}

}  // namespace savenames
