#pragma once

#include "tests/crashsim/crashstates.h"

#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>

// A crash state made real: a scratch folder holding exactly the state's folders, names and
// bytes, so that a program can be started on it as after the power came back.
//
// Every name of one file is a hard link of one real file, a symbolic link is a symbolic link,
// permission bits are set (the owner only when the run changed it and the process may).
// Files that have no name in the state are not there.
//
// A real file gets a new inode each time, unless a "carrier" is given for its identity: an
// existing file on the same file system, outside the folder, whose inode then takes the state's
// bytes and is linked under the state's names. A program that recognises a file by its inode
// (a journal naming the file it belongs to) needs the inode of the recorded run; the caller keeps
// that file as the carrier. The carrier's own name adds one to the link count.
namespace crashsim {

class StateFolder {
public:
    // A real file's identity: device and inode.
    using Inode = QPair<quint64, quint64>;

    // The starting state of `record` read from a real folder: its folders, files (bytes and
    // permission bits), second names of one file and symbolic links, hidden ones included.
    // `inodes`, when given, receives the identity in the record of each real file, for a seam
    // that sees the calls by handle. False with `error` set when something cannot be read
    // (or is neither a folder, a file nor a symbolic link).
    static bool read(const QString &folder, FsRecord &record, QHash<Inode, FileId> *inodes = nullptr,
                     QString *error = nullptr);
    // Empties `folder` (made if missing) and writes `state` into it; false with `error` set when
    // that fails.
    static bool write(const CrashState &state, const QString &folder, QString *error = nullptr,
                      const QHash<FileId, QString> &carriers = {});
    // Every entry below `folder` that is not a folder (files, symbolic links, others), by its
    // name relative to `folder`, sorted; hidden names included.
    static QStringList visibleNames(const QString &folder);
    // Where scratch folders for states go: a folder in memory (/dev/shm) when there is one,
    // else the temporary folder. A state is a model of a disk, not the disk itself, and on a
    // busy disk writing thousands of them costs twenty times the time the rest of the check takes.
    static QString scratchRoot();
};

}  // namespace crashsim
