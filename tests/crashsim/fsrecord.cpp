/*
 * Records a write path's file-system calls against a model of one folder, checking each call
 * against the names and files the record holds at that moment. Files get dense identities from
 * newFile, so known() is a range check. m_names tracks which identity each name holds after every
 * call, and m_content holds each file's current bytes. A call that passes its checks is appended
 * to m_ops through put(); one that fails a name or identity check adds a line to m_problems and is
 * not recorded. Starting-state files must be added before the first call, because addInitialFile
 * and newFile both depend on m_ops being empty.
 */
#include "tests/crashsim/fsrecord.h"

#include <algorithm>

namespace crashsim {

QString folderOf(const QString &name)
{
    // No slash means the name lies in the top folder: "x" gives an empty string, "a/b/x" gives
    // "a/b".
    const qsizetype slash = name.lastIndexOf(u'/');
    return slash < 0 ? QString() : name.left(slash);
}

bool FsOp::isMetadata() const
{
    // Create, the link calls, unlink, symlink, mkdir, chmod and chown count as metadata.
    // CreateUnnamed, Open, Close, the syncs and the data calls fall to the default and return
    // false.
    switch (kind) {
    case Kind::Create:
    case Kind::Rename:
    case Kind::Link:
    case Kind::LinkUnnamed:
    case Kind::Unlink:
    case Kind::Symlink:
    case Kind::MakeFolder:
    case Kind::Chmod:
    case Kind::Chown:
        return true;
    default:
        return false;
    }
}

QStringList FsOp::foldersTouched() const
{
    switch (kind) {
    case Kind::Create:
    case Kind::Unlink:
    case Kind::MakeFolder:
        return {folderOf(name)};
    case Kind::Rename:
    case Kind::Link:
        // A rename or link changes the entries of both folders, listed once when they agree: "a/x"
        // to "b/y" gives {"a", "b"}, and "a/x" to "a/y" gives {"a"}.
        return folderOf(name) == folderOf(target) ? QStringList{folderOf(name)}
                                                  : QStringList{folderOf(name), folderOf(target)};
    case Kind::LinkUnnamed:
    case Kind::Symlink:
        // These calls only add an entry under target; name plays no part for them.
        return {folderOf(target)};
    default:
        // CreateUnnamed, chmod, chown and the non-metadata calls change no folder's entries.
        return {};
    }
}

FileId FsRecord::newFile(const QByteArray &content, uint32_t mode)
{
    // Identities are positions in m_initialContent, so they run 0, 1, 2, ... with no gaps, which
    // lets known() check one by its range alone.
    const auto id = FileId(m_initialContent.size());
    // A file made by the run starts empty on the disk; its bytes come from the calls.
    m_initialContent << (m_ops.isEmpty() ? content : QByteArray());
    // Each file starts with owner 0:0 and ownerSet false; only the mode comes from the caller.
    m_initialAttributes << Attributes{mode, 0, 0, false};
    // m_content holds the bytes the program sees now, which write, truncate and copyRange change
    // later; m_initialContent keeps only the starting bytes.
    m_content.insert(id, content);
    return id;
}

bool FsRecord::known(FileId file, const char *call)
{
    // Both bounds matter. NoFile (-1), which a failed create or open returns, is rejected here, as
    // is any identity past the last file made.
    if (file >= 0 && file < fileCount()) return true;
    m_problems << QStringLiteral("%1 of an unknown file %2").arg(QLatin1String(call)).arg(file);
    return false;
}

bool FsRecord::named(const QString &name, const char *call)
{
    if (m_names.contains(name)) return true;
    m_problems << QStringLiteral("%1 of \"%2\", which is not there").arg(QLatin1String(call), name);
    return false;
}

void FsRecord::put(FsOp op)
{
    m_ops << std::move(op);
}

FileId FsRecord::addInitialFile(const QString &name, const QByteArray &content, uint32_t mode)
{
    // Once a call is recorded, the starting state is fixed; from then on newFile would also store
    // empty starting content for the file.
    if (!m_ops.isEmpty()) {
        m_problems << QStringLiteral("\"%1\" added to the starting state after the first call").arg(name);
        return NoFile;
    }
    const FileId id = newFile(content, mode);
    // The name goes into both maps: later calls resolve against m_names, while m_initialNames
    // stays as the starting state.
    m_names.insert(name, id);
    m_initialNames.insert(name, id);
    return id;
}

void FsRecord::addInitialLink(const QString &existing, const QString &name)
{
    if (!named(existing, "initial link")) return;
    // The new name holds the same identity as existing, so both names share one content and one
    // set of attributes.
    m_names.insert(name, m_names.value(existing));
    m_initialNames.insert(name, m_names.value(existing));
}

void FsRecord::addInitialSymlink(const QString &name, const QByteArray &linkText)
{
    // A symbolic link is a file whose content is its text, marked in m_symlinks and recorded with
    // mode 0777.
    m_symlinks << addInitialFile(name, linkText, 0777);
}

void FsRecord::addInitialFolder(const QString &name)
{
    // Folders are only listed; no name check is made.
    m_initialFolders << name;
}

FileId FsRecord::create(const QString &name, uint32_t mode)
{
    // Create needs a missing name; the header maps an O_CREAT open of an existing name to open.
    if (m_names.contains(name)) {
        m_problems << QStringLiteral("create of \"%1\", which is already there").arg(name);
        return NoFile;
    }
    // The new file starts empty in both its starting and its current content.
    const FileId id = newFile({}, mode);
    m_names.insert(name, id);
    put({.kind = FsOp::Kind::Create, .file = id, .name = name, .mode = mode});
    return id;
}

FileId FsRecord::createUnnamed(const QString &folder, uint32_t mode)
{
    const FileId id = newFile({}, mode);
    // The folder goes in name, which foldersTouched ignores for this kind; the file has no entry
    // until linkUnnamed gives it one.
    put({.kind = FsOp::Kind::CreateUnnamed, .file = id, .name = folder, .mode = mode});
    return id;
}

FileId FsRecord::open(const QString &name)
{
    // The name resolves to the identity it holds at this point in the run, after every earlier
    // rename and unlink.
    if (!named(name, "open")) return NoFile;
    const FileId file = m_names.value(name);
    put({.kind = FsOp::Kind::Open, .file = file, .name = name});
    return file;
}

void FsRecord::write(FileId file, int64_t offset, const QByteArray &bytes)
{
    // A negative offset is dropped without a problem line.
    if (!known(file, "write") || offset < 0) return;
    QByteArray &content = m_content[file];
    const int64_t end = offset + bytes.size();
    // Writing past the end fills the gap with zero bytes. For example, "ab" with "xy" written at
    // offset 4 gives "ab\0\0xy".
    if (end > content.size()) content.resize(qsizetype(end), '\0');
    std::copy(bytes.cbegin(), bytes.cend(), content.begin() + offset);
    put({.kind = FsOp::Kind::Write, .file = file, .offset = offset, .bytes = bytes});
}

void FsRecord::truncate(FileId file, int64_t size)
{
    if (!known(file, "truncate") || size < 0) return;
    m_content[file].resize(qsizetype(size), '\0');
    // The new size is stored in offset, where describe reads it.
    put({.kind = FsOp::Kind::Truncate, .file = file, .offset = size});
}

void FsRecord::copyRange(FileId from, int64_t fromOffset, FileId to, int64_t toOffset, int64_t length)
{
    if (!known(from, "copy") || !known(to, "copy")) return;
    // mid() clips to the source's current bytes, so a range past its end is copied short and the
    // op records what was actually copied. For example, source "hello" with fromOffset 3 and
    // length 10 gives "lo".
    const QByteArray bytes = m_content.value(from).mid(qsizetype(fromOffset), qsizetype(length));
    QByteArray &content = m_content[to];
    const int64_t end = toOffset + bytes.size();
    if (end > content.size()) content.resize(qsizetype(end), '\0');
    std::copy(bytes.cbegin(), bytes.cend(), content.begin() + toOffset);
    // The op keeps the copied bytes themselves, so later changes to the source do not alter what
    // this call wrote.
    put({.kind = FsOp::Kind::CopyRange, .file = to, .source = from, .offset = toOffset,
         .sourceOffset = fromOffset, .bytes = bytes});
}

void FsRecord::fsync(FileId file)
{
    if (!known(file, "fsync")) return;
    put({.kind = FsOp::Kind::Fsync, .file = file});
}

void FsRecord::fdatasync(FileId file)
{
    if (!known(file, "fdatasync")) return;
    put({.kind = FsOp::Kind::Fdatasync, .file = file});
}

void FsRecord::syncFolder(const QString &folder)
{
    // The folder is not checked against any list of folders.
    put({.kind = FsOp::Kind::FolderSync, .name = folder});
}

void FsRecord::rename(const QString &from, const QString &to)
{
    if (!named(from, "rename")) return;
    // The op is put before the names change, so it carries the file that from held at the time of
    // the call.
    put({.kind = FsOp::Kind::Rename, .file = m_names.value(from), .name = from, .target = to});
    // Two names of one file: rename() leaves both as they are.
    if (m_names.value(to, NoFile) != m_names.value(from)) m_names.insert(to, m_names.take(from));
}

void FsRecord::link(const QString &existing, const QString &name)
{
    if (!named(existing, "link")) return;
    // Unlike rename, link never replaces an existing name.
    if (m_names.contains(name)) {
        m_problems << QStringLiteral("link to \"%1\", which is already there").arg(name);
        return;
    }
    const FileId file = m_names.value(existing);
    put({.kind = FsOp::Kind::Link, .file = file, .name = existing, .target = name});
    m_names.insert(name, file);
}

void FsRecord::linkUnnamed(FileId file, const QString &name)
{
    if (!known(file, "linkat")) return;
    if (m_names.contains(name)) {
        m_problems << QStringLiteral("linkat to \"%1\", which is already there").arg(name);
        return;
    }
    m_names.insert(name, file);
    put({.kind = FsOp::Kind::LinkUnnamed, .file = file, .target = name});
}

void FsRecord::unlink(const QString &name)
{
    if (!named(name, "unlink")) return;
    // take() removes the name and yields its file in one step; the file keeps its bytes and any
    // other names.
    put({.kind = FsOp::Kind::Unlink, .file = m_names.take(name), .name = name});
}

void FsRecord::symlink(const QByteArray &linkText, const QString &name)
{
    if (m_names.contains(name)) {
        m_problems << QStringLiteral("symlink to \"%1\", which is already there").arg(name);
        return;
    }
    const FileId id = newFile(linkText, 0777);
    m_symlinks << id;
    // A link's text is written with its entry, in one step.
    m_initialContent[id] = linkText;
    m_names.insert(name, id);
    put({.kind = FsOp::Kind::Symlink, .file = id, .target = name, .bytes = linkText});
}

void FsRecord::makeFolder(const QString &name)
{
    put({.kind = FsOp::Kind::MakeFolder, .name = name});
}

void FsRecord::chmod(FileId file, uint32_t mode)
{
    if (!known(file, "chmod")) return;
    put({.kind = FsOp::Kind::Chmod, .file = file, .mode = mode});
}

void FsRecord::chown(FileId file, uint32_t uid, uint32_t gid)
{
    if (!known(file, "chown")) return;
    put({.kind = FsOp::Kind::Chown, .file = file, .uid = uid, .gid = gid});
}

void FsRecord::close(FileId file)
{
    if (!known(file, "close")) return;
    put({.kind = FsOp::Kind::Close, .file = file});
}

QString FsRecord::describe(int index) const
{
    // An index out of range gives an empty string.
    if (index < 0 || index >= m_ops.size()) return QString();
    const FsOp &op = m_ops[index];
    // Files are shown by identity, as in "#3".
    const QString f = QStringLiteral("#%1").arg(op.file);
    switch (op.kind) {
    case FsOp::Kind::Create: return QStringLiteral("create \"%1\" (%2)").arg(op.name, f);
    case FsOp::Kind::CreateUnnamed: return QStringLiteral("create unnamed %1 in \"%2\"").arg(f, op.name);
    case FsOp::Kind::Open: return QStringLiteral("open \"%1\" (%2)").arg(op.name, f);
    case FsOp::Kind::Write:
        return QStringLiteral("write %1 bytes at %2 of %3").arg(op.bytes.size()).arg(op.offset).arg(f);
    case FsOp::Kind::Truncate: return QStringLiteral("truncate %1 to %2").arg(f).arg(op.offset);
    case FsOp::Kind::CopyRange:
        return QStringLiteral("copy %1 bytes from %2 of #%3 to %4 of %5")
            .arg(op.bytes.size()).arg(op.sourceOffset).arg(op.source).arg(op.offset).arg(f);
    case FsOp::Kind::Fsync: return QStringLiteral("fsync %1").arg(f);
    case FsOp::Kind::Fdatasync: return QStringLiteral("fdatasync %1").arg(f);
    case FsOp::Kind::FolderSync: return QStringLiteral("fsync folder \"%1\"").arg(op.name);
    case FsOp::Kind::Rename: return QStringLiteral("rename \"%1\" to \"%2\"").arg(op.name, op.target);
    case FsOp::Kind::Link: return QStringLiteral("link \"%1\" as \"%2\"").arg(op.name, op.target);
    case FsOp::Kind::LinkUnnamed: return QStringLiteral("linkat %1 as \"%2\"").arg(f, op.target);
    case FsOp::Kind::Unlink: return QStringLiteral("unlink \"%1\"").arg(op.name);
    case FsOp::Kind::Symlink: return QStringLiteral("symlink \"%1\"").arg(op.target);
    case FsOp::Kind::MakeFolder: return QStringLiteral("mkdir \"%1\"").arg(op.name);
    // The mode is printed in octal: 0644 becomes "644".
    case FsOp::Kind::Chmod: return QStringLiteral("chmod %1 %2").arg(f).arg(op.mode, 0, 8);
    case FsOp::Kind::Chown: return QStringLiteral("chown %1 %2:%3").arg(f).arg(op.uid).arg(op.gid);
    case FsOp::Kind::Close: return QStringLiteral("close %1").arg(f);
    }
    // Reached only for a kind value outside the enum.
    return QString();
}

}  // namespace crashsim
