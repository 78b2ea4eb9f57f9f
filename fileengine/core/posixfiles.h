#pragma once

#include "platform/core/oserror.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cstdint>

#include <sys/stat.h>

// The POSIX steps under cKernelIO, each returning the system's failure the way cKernelIO
// reports it.
namespace posixfiles {

// The bytes of a name for the system, lossless for names that are not valid UTF-8 (the TEXT
// codec's escapes). A name holding NUL would silently name another file, so it is refused.
bool nativeName(const QString &name, QByteArray &path);

platform::OsError osError(int errnoValue);
// A missing folder on the way to a name: Win32 says "path not found" where POSIX says ENOENT.
platform::OsError pathNotFound();

bool sameFile(const struct stat &a, const struct stat &b);
bool exists(const QByteArray &path);
QByteArray parentFolder(QByteArray path);
// The name's last part begins with a dot ("." and ".." stand for the folders they name).
bool isHiddenName(QByteArray path);
// "*" any run of characters, "?" one character; a trailing ".*" also matches no extension.
bool wildcardMatch(QStringView pattern, QStringView name);

// Opens without ever waiting on a pipe or device, refuses folders and takes the share lock
// (LOCK_SH, LOCK_EX or 0) without waiting; a lock held elsewhere is a sharing violation.
// -1 with `error` set on failure.
int openLocked(const QByteArray &path, int flags, int lockOp, platform::OsError &error);
// Reads until `size` bytes or the end of the data; false with errno on failure.
bool readFully(int fd, char *data, int64_t size, int64_t &count);
bool writeFully(int fd, const char *data, int64_t size, int64_t &count);
// Exactly `size` bytes at `offset`, the file pointer untouched; false with errno on failure
// (ENODATA for a read that meets the end of the file).
bool readAt(int fd, char *data, int64_t size, int64_t offset);
bool writeAt(int fd, const char *data, int64_t size, int64_t offset);
// Data on the disk; special files that cannot be synchronised have nothing to put there.
bool syncData(int fd);
// A file's data, or a folder's entries (`folder`), on the disk by its name; false with errno.
// File systems that cannot synchronise (EINVAL, EROFS) have nothing to put there.
bool syncPath(const QByteArray &path, bool folder);

// Copies a file with its permissions and modification time and puts the copy on the disk.
// The source is opened shared for reading, the destination not shared; a destination that is
// the source or read-only is refused, one that cannot be finished is removed.
bool copyFile(const QByteArray &source, const QByteArray &destination, bool failIfExists,
              platform::OsError &error);

// The file a name stands for when its last part is a symbolic link (followed link by link,
// each relative one taken from its link's folder); the name itself otherwise. Saves write the
// file this names, so that the link stays a link.
QString linkTarget(const QString &name);

// rename() that never replaces an existing name (EEXIST).
int renameNoReplace(const QByteArray &from, const QByteArray &to);

}  // namespace posixfiles
