#pragma once

#include "fileengine/core/filestamp.h"

#include <QByteArray>
#include <QString>

#include <functional>

class WorkFile;

// Puts a finished work file in the place of the file it replaces, so that at every instant the
// file's name holds either the complete old content or the complete new one, even when the
// process or the machine stops half-way.
class FileReplace {
public:
    // With a backup name: the old backup is removed, the old file gets the backup name as a
    // second link (copied and synced where links are not possible), then the work file is
    // renamed over the target in one step. Without a backup name (empty) the work file is
    // renamed over the target directly. The work file is put on the disk first and the
    // folder afterwards. A target that does not exist yet (Save as) simply receives the work
    // file. The target is the file itself: a caller that was given a symbolic link follows it
    // first (posixfiles::linkTarget), so that the link stays a link.
    //
    // With `expected` given, the target must still be that file with that content (another
    // program may have saved under the name meanwhile, by renaming the old file away and
    // writing a new one): it is checked before anything is touched and again just before the
    // rename; a target that is no longer it raises 75 and is left as it is.
    //
    // The caller closes its own handles of the target first: the copy that stands in for a
    // link opens the target shared, which a lock held by the slot would refuse.
    //
    // Failures are raised as platform::RuntimeError with the classic numbers (70 permission
    // denied, 61 disk full, 76 path not found, ...). A backup name that is the target itself
    // raises 75 before anything is touched. Whatever fails, the work file's name goes with it.
    //
    // Once the work file has the target's name the new content is in place, whatever follows:
    // a folder that cannot be put on the disk afterwards is not raised but returned as a
    // warning naming the folder whose entry may still be lost on a crash ("" when all of it is
    // on the disk).
    static QString replaceByWork(WorkFile &work, const QString &targetName, const QString &backupName,
                                 const FileStamp &expected = {});

    // For tests: asked before each folder is put on the disk; a non-zero errno it returns
    // makes that step fail with it. An empty function removes the fault.
    static void setFolderSyncFault(std::function<int(const QByteArray &folder)> fault);
};
