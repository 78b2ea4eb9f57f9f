#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// Names on the disk as the open command, find-files and the file manager see them. Folders use
// "/"; there are no drives. Names go to the system byte for byte (undecodable bytes survive as
// the TEXT codec's escapes), so every listed name can be opened again.

// True when a file (not a folder) of that name exists. The name is trimmed of blanks, a trailing
// "/" is cut, and one double quote at its end and one at its start are removed. "*" and "?" are
// ordinary characters of a Linux name, never patterns.
bool FileExists(const QString &name);

// True when the name (trimmed, one double quote at each end removed) is an existing folder.
bool IsFolder(const QString &name);

// The process's current folder; "" when it cannot be read (it was removed, for instance).
QString CurrentFolder();

// The folder a name stands for: a name without "/" gives CurrentFolder(); a folder gives
// itself; any other name its text up to and including its last "/".
QString FolderOf(const QString &name);

// True when both names are one file on the disk (same device and inode), so "a.txt" and
// "A.txt" are two files while a second link or "./a.txt" is the same one. When either name
// does not exist, the names are compared as cleaned absolute paths.
bool SameFile(const QString &a, const QString &b);

// The time of the file's last change (local time); invalid when the name cannot be read.
QDateTime FileDateTime(const QString &name);

// What a folder listing returns: subfolders or files (everything that is not a folder).
enum class EntryKind { Files, Folders };

// The names in a folder that match one of the patterns ("*.txt;*.ini": "*" any run, "?" one
// character, "*.*" also names without a dot, compared without regard to case), sorted without
// regard to case. "." and ".." are never listed; other names beginning with "." (hidden) only
// when a pattern that matches them begins with "." as well.
// Raises platform::RuntimeError 76 for a missing folder, 70 for one that cannot be read, 1000
// with the system's message otherwise.
QStringList ListFolder(const QString &folder, EntryKind kind, const QString &patterns);

// The folders the drive list offers: "/", the home folder, then the mount points a user would
// choose among the lines of a mounts table (/proc/self/mounts format, "\040" escapes decoded):
// real and network file systems, without pseudo and system file systems, without the mounts
// under /proc, /sys, /dev, /run (but /run/media), /snap, /boot and /var/lib, and only those that
// are folders. No name twice; mount points sorted.
QStringList DriveRoots(const QByteArray &mounts, const QString &home);
// The mounts table of this process ("" when it cannot be read).
QByteArray ReadMounts();

// The root among `roots` that holds the folder: the longest one that is the folder or one of its
// parents. "" when none does.
QString DriveOf(const QString &folder, const QStringList &roots);
