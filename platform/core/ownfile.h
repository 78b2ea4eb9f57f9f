#pragma once

#include <QString>

#include <sys/types.h>

namespace platform {

// Opening a file the program keeps for itself (settings, error log, registry stores, preview
// and help files) by its name. Whatever else may stand under such a name (a FIFO, a socket, a
// device, put there by mistake or on purpose) is refused without blocking and without reading
// from it or writing to it, so that the caller can go on with its defaults.
struct OwnFile {
    int fd = -1;           // open, in blocking mode; -1 on failure
    int error = 0;         // errno of the failure
    bool notRegular = false;  // the name is something other than a regular file

    bool isOpen() const { return fd >= 0; }
    // The failure in words, naming the file, for the error log.
    QString reason(const QString &path) const;
};

// Opens `path` with the open(2) `flags`; O_CLOEXEC and O_NOCTTY are added, and O_CREAT makes a
// regular file with `mode`. The caller closes the descriptor.
OwnFile openOwnFile(const QString &path, int flags, mode_t mode = 0666);

}  // namespace platform
