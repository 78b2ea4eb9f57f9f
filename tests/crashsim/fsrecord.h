#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace crashsim {

// A file's identity in a record: one inode, whatever names it has or loses.
using FileId = int;
constexpr FileId NoFile = -1;

// One file-system call of a write path, as it reached the kernel and succeeded.
struct FsOp {
    enum class Kind {
        Create,       // O_CREAT of a name that did not exist (with or without O_EXCL): `file` is new
        CreateUnnamed,// O_TMPFILE in the folder `name`: `file` is new and has no name
        Open,         // an existing file opened: no change on the disk, `file` is what `name` held
        Write,        // `bytes` at `offset` of `file` (pwrite, write)
        Truncate,     // `file` given the size `offset` (truncate, ftruncate, O_TRUNC)
        CopyRange,    // `bytes`, as `source` held them at `sourceOffset`, put at `offset` of `file`
        Fsync,        // `file`'s data, size and attributes on the disk
        Fdatasync,    // `file`'s data and size on the disk
        FolderSync,   // the folder `name`'s entries on the disk
        Rename,       // `name` renamed to `target`, replacing what `target` held
        Link,         // `target` made a second name of the file at `name`
        LinkUnnamed,  // the unnamed `file` given the name `target` (linkat of /proc/self/fd/N)
        Unlink,       // the name `name` removed
        Symlink,      // a symbolic link `target` holding the text `bytes`
        MakeFolder,   // the folder `name` made
        Chmod,        // `file`'s permission bits set to `mode`
        Chown,        // `file`'s owner set to `uid`, `gid`
        Close,        // a handle of `file` closed: no change on the disk
    };
    Kind kind = Kind::Close;
    FileId file = NoFile;
    FileId source = NoFile;
    QString name = {};  // relative to the record's folder, "/" between parts ("" is that folder)
    QString target = {};
    int64_t offset = 0;
    int64_t sourceOffset = 0;
    QByteArray bytes = {};
    uint32_t mode = 0;
    uint32_t uid = 0;
    uint32_t gid = 0;

    // Whether the call changes a folder's entries or a file's attributes: those go through the
    // file system's journal, one ordered sequence.
    bool isMetadata() const;
    // Whether it changes a file's data or size.
    bool isData() const { return kind == Kind::Write || kind == Kind::Truncate || kind == Kind::CopyRange; }
    // The folders whose entries it changes ("" for the top folder).
    QStringList foldersTouched() const;
};

// What a write path did to the files of one folder (and the folders below it), in order, and
// the state the folder started from: names relative to that folder, files by their identity.
//
// The record keeps the names as the program sees them after each call, so that a call by name
// (open, rename, link, unlink) resolves to the file that name held at that moment. A call the
// record cannot make sense of (a rename of a name that is not there, a write to a file never
// created) is not recorded but listed in problems(): the seam that feeds it records only calls
// that succeeded, so any problem is a fault of the seam.
//
// The calls as the seam gives them: open with O_CREAT of a missing name (O_EXCL or not) is
// create, of an existing one open (and truncate to 0 with O_TRUNC); O_TMPFILE is createUnnamed;
// pwrite and write are write; ftruncate is truncate; copy_file_range is copyRange (the bytes are
// taken from what the record holds); fsync of a folder's handle, or syncPath of a folder, is
// syncFolder; rename and renameat2(RENAME_NOREPLACE) are rename; linkat of /proc/self/fd/N is
// linkUnnamed. Time stamps (futimens) and locks are not recorded: a power cut keeps neither
// the question of a lock nor, in this model, a time.
class FsRecord {
public:
    struct Attributes {
        uint32_t mode = 0644;
        uint32_t uid = 0;
        uint32_t gid = 0;
        bool ownerSet = false;  // uid/gid only when the run changed them
    };

    // The starting state, all of it on the disk. Call these before any operation.
    FileId addInitialFile(const QString &name, const QByteArray &content, uint32_t mode = 0644);
    void addInitialLink(const QString &existing, const QString &name);
    void addInitialSymlink(const QString &name, const QByteArray &linkText);
    void addInitialFolder(const QString &name);

    // The calls, as the write path makes them. Those that make a file give its identity.
    FileId create(const QString &name, uint32_t mode = 0644);
    FileId createUnnamed(const QString &folder, uint32_t mode = 0600);
    FileId open(const QString &name);
    void write(FileId file, int64_t offset, const QByteArray &bytes);
    void truncate(FileId file, int64_t size);
    void copyRange(FileId from, int64_t fromOffset, FileId to, int64_t toOffset, int64_t length);
    void fsync(FileId file);
    void fdatasync(FileId file);
    void syncFolder(const QString &folder);
    void rename(const QString &from, const QString &to);
    void link(const QString &existing, const QString &name);
    void linkUnnamed(FileId file, const QString &name);
    void unlink(const QString &name);
    void symlink(const QByteArray &linkText, const QString &name);
    void makeFolder(const QString &name);
    void chmod(FileId file, uint32_t mode);
    void chown(FileId file, uint32_t uid, uint32_t gid);
    void close(FileId file);

    const QList<FsOp> &ops() const { return m_ops; }
    int fileCount() const { return int(m_initialContent.size()); }
    // The starting state: each file's content and attributes, the names, the folders.
    const QList<QByteArray> &initialContent() const { return m_initialContent; }
    const QList<Attributes> &initialAttributes() const { return m_initialAttributes; }
    const QMap<QString, FileId> &initialNames() const { return m_initialNames; }
    const QStringList &initialFolders() const { return m_initialFolders; }
    // Symbolic links are files whose content is the link's text.
    bool isSymlink(FileId file) const { return m_symlinks.contains(file); }

    // What the program sees now: the file a name holds (NoFile), and a file's bytes.
    FileId fileAt(const QString &name) const { return m_names.value(name, NoFile); }
    QByteArray contentNow(FileId file) const { return m_content.value(file); }
    const QMap<QString, FileId> &namesNow() const { return m_names; }

    QStringList problems() const { return m_problems; }
    // One line for the call `index`, for the reports of a check.
    QString describe(int index) const;

private:
    FileId newFile(const QByteArray &content, uint32_t mode);
    bool known(FileId file, const char *call);
    bool named(const QString &name, const char *call);
    void put(FsOp op);

    QList<FsOp> m_ops;
    QList<QByteArray> m_initialContent;
    QList<Attributes> m_initialAttributes;
    QMap<QString, FileId> m_initialNames;
    QStringList m_initialFolders;
    QList<FileId> m_symlinks;
    QMap<QString, FileId> m_names;
    QHash<FileId, QByteArray> m_content;
    QStringList m_problems;
};

// The folder a relative name lies in ("" for the top folder).
QString folderOf(const QString &name);

}  // namespace crashsim
