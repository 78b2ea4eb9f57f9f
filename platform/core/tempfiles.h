#pragma once

#include <QString>

namespace platform {

// The run's private temporary folder, ending in "/": $TMPDIR/korvan6-<uid>/<pid>/ ($TMPDIR
// defaults to /tmp). Made on first use (0700, checked to be ours and not a symlink) and locked
// for as long as the run lives, so other programs' files and other running editors' files are
// never in the way of our names or our cleanup. "" when it cannot be made; a caller's open of
// a name in it then fails and reports as usual.
QString tempFolder();

// The private folder of process `pid` under `base` (the folder that holds "korvan6-<uid>"),
// made and checked as above, with its lock taken by this process. "" on failure. tempFolder()
// is privateTempFolder($TMPDIR, getpid()); tests use their own base.
QString privateTempFolder(const QString &base, qint64 pid);

// Removes the private folders under `base` left by runs that ended without their exit (their
// lock is free and their process is gone). A running editor's folder is never touched.
void removeStaleTempFolders(const QString &base);

// At exit: deletes the run's own private folder with everything in it and drops its lock.
// Later calls of tempFolder() make a fresh one.
void removeOwnTempFolder();

// Creates a new empty file in `folder` named by the first three characters of `prefix`, a hex
// number and ".tmp" (opened with O_EXCL, so two callers never share a name) and returns its
// full path; "" when no file could be created (also for an empty folder).
QString uniqueTempName(const QString &folder, const QString &prefix);

// Deletes every file of `folder` whose name is `prefix` followed by anything and ".tmp";
// failures are ignored.
void deleteTempFiles(const QString &folder, const QString &prefix);

}  // namespace platform
