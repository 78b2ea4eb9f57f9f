#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

// Which of the items dropped on an editing window is opened: the first one that is a file.

// What a dropped name is on the disk.
enum class DroppedKind {
    File,     // a regular file: opened
    Folder,   // skipped
    Special,  // a pipe, socket or device: skipped, never opened (a pipe would never end)
    Missing,  // gone since the drag began: skipped
};

// The local file names of a drop's URL list, in drop order; addresses of other places (http,
// sftp, ...) are no files of this machine and are left out.
QStringList LocalDroppedNames(const QList<QUrl> &urls);

// True when the list names nothing on this machine but something elsewhere.
bool OnlyRemoteUrls(const QList<QUrl> &urls);

// The position of the first name that is a file, -1 when there is none. `stop` is asked before
// each name (pending events may have begun the exit); once it says true the search ends with -1.
qsizetype FirstDroppedFile(const QStringList &names,
                           const std::function<DroppedKind(const QString &)> &kindOf,
                           const std::function<bool()> &stop = {});
