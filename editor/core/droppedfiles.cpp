/*
 * Filters a drop's URLs down to local file names and finds the first regular file among them. The
 * kind test and the stop check come from the caller, so this code never touches the disk itself.
 */
#include "editor/core/droppedfiles.h"

QStringList LocalDroppedNames(const QList<QUrl> &urls)
{
    QStringList names;
    for (const QUrl &url : urls) {
        if (!url.isLocalFile()) continue;
        const QString name = url.toLocalFile();
        // A local URL whose path comes out empty is left out.
        if (!name.isEmpty()) names << name;
    }
    return names;
}

bool OnlyRemoteUrls(const QList<QUrl> &urls)
{
    // An empty list gives false.
    return !urls.isEmpty() && LocalDroppedNames(urls).isEmpty();
}

qsizetype FirstDroppedFile(const QStringList &names,
                           const std::function<DroppedKind(const QString &)> &kindOf,
                           const std::function<bool()> &stop)
{
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (stop && stop()) return -1;
        if (kindOf(names[i]) == DroppedKind::File) return i;
    }
    return -1;
}
