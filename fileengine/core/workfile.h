#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

struct stat;

// The file a new version of a file is written into before it takes the file's place
// (FileReplace). It has no name while it is written, so that a killed run leaves nothing behind
// and no file of the user's is ever in its way; where the file system cannot make unnamed files
// it has a hidden name of our own (".korvan6-work-" and 16 hex digits), made anew, held locked
// while it lives and removed when it is not finished. Either way it is made in the file's own
// folder, with the file's permission bits from the first byte, and given the file's owner and
// group where the system allows it.
class WorkFile {
public:
    // The work file of `target` (the file itself, links already followed), modelled on it when
    // it exists. Leftovers of killed runs in that folder are removed first. Failures raise
    // platform::RuntimeError (70, 76, 61 ...).
    explicit WorkFile(const QString &target);
    ~WorkFile();  // unless renamed into place, nothing of it stays
    WorkFile(const WorkFile &) = delete;
    WorkFile &operator=(const WorkFile &) = delete;

    int fd() const { return m_fd; }
    // A process-wide cKernelIO handle of the work file (PUT_, CopyRange_), open while it lives.
    int32_t handle() const { return m_handle; }
    const QString &target() const { return m_target; }
    // False when the target belongs to a user or group the new file cannot be given: once in
    // place, the file would change hands.
    bool ownerKept() const { return m_ownerKept; }
    uint32_t targetOwner() const { return m_uid; }
    uint32_t targetGroup() const { return m_gid; }

    // Writes `bytes` at the work file's current end; a full disk raises 61.
    void append(const QByteArray &bytes);
    // Its data on the disk.
    void sync();

    // For FileReplace: a name in the target's folder for the complete work file (given now
    // when it has none), which the rename then takes away; once renamed, the work file is
    // closed (and its lock let go).
    QByteArray nameForRename();
    void renamed();

    // Removes, in `folder`, the work files of our own pattern that no living run holds (left by
    // a run that was killed between naming its work file and the rename, or by one on a file
    // system without unnamed files). Files of other names, and other users' files, are left.
    static void removeLeftovers(const QString &folder);
    // Whether `name` (the last part alone) is a work file's name.
    static bool isWorkName(const QByteArray &name);

    // For tests: work as on a file system without unnamed files.
    static void setUnnamedUnsupported(bool on);

private:
    void makeNamed(const QByteArray &folder, int mode);
    void takeOwner(const struct ::stat &model);

    QString m_target;
    QByteArray m_folder;
    QByteArray m_name;  // empty while unnamed
    int m_fd = -1;
    int32_t m_handle = 0;
    bool m_ownerKept = true;
    uint32_t m_uid = 0;
    uint32_t m_gid = 0;
};
