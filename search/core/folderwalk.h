#pragma once

#include "search/core/namepattern.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <functional>
#include <sys/types.h>
#include <utility>
#include <vector>

class FoundList;

// The walk of find files: a folder and every folder below it, each folder's subfolders searched
// (from the last listed to the first) before the folder's own files. Every file whose name matches
// the pattern goes to the list as it is found.
//
// The walk stays on the file system of its start folder (mount points below it are not entered),
// never follows a symbolic link to a folder (so links cannot make it loop) and reads each folder
// once. A folder that cannot be opened or read is skipped and counted. Files are every entry that
// is not a folder: plain files, links to anything but a folder, FIFOs, sockets and devices, which
// are only listed, never opened. Memory grows with the depth of the tree and the size of the
// folders on the current path, not with the number of files found.
class FolderWalk {
public:
    // Called between steps (once per subfolder, once per file found and every few hundred entries
    // read) with the full path of the file found last ("" before the first); returns false to
    // stop the walk.
    using Yield = std::function<bool(QByteArrayView lastFound)>;

    FolderWalk(NamePattern pattern, FoundList &list, Yield yield);

    // Walks `folder` (an absolute path, with or without a trailing "/"). True when the walk was
    // stopped by the yield. Raises platform::RuntimeError when the start folder itself cannot be
    // opened (76 path not found, 70 permission denied) or the list cannot be written.
    bool run(QByteArrayView folder);

    // Folders below the start that could not be opened or read.
    int32_t skippedFolders() const { return m_skipped; }

private:
    struct Identity {
        dev_t dev;
        ino_t ino;
    };
    // Walks the open folder `fd` (taken over) whose path ends in "/"; true when stopped.
    bool WalkFolder(int fd, const QByteArray &path);
    bool step();

    NamePattern m_pattern;
    FoundList &m_list;
    Yield m_yield;
    dev_t m_device = 0;
    std::vector<Identity> m_ancestors;
    QByteArray m_lastFound;
    int32_t m_skipped = 0;
};
