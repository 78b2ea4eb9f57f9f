/*
 * Turns names a user typed into stat() calls and folder listings. Names are trimmed and unquoted,
 * encoded through posixfiles::nativeName, and checked with stat, so every test follows symbolic
 * links. ListFolder reads a folder with readdir, filters the names through case-folded patterns
 * and a stat of each entry, then sorts them. DriveRoots parses a mounts table line by line,
 * decoding each mount point and dropping pseudo and system mounts. DriveOf then picks among those
 * roots by the longest prefix.
 */
#include "fileengine/core/filenames.h"

#include "fileengine/core/posixfiles.h"
#include "platform/core/codec.h"
#include "platform/core/oserror.h"
#include "platform/core/runtimeerror.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::RuntimeError;
namespace err = platform::err;

namespace {

// VB's Trim: blanks only.
QString trimBlanks(const QString &name)
{
    // Only U+0020 is cut; tabs and other white space stay part of the name, so "  a.txt\t" keeps
    // its tab.
    qsizetype first = 0, last = name.size();
    while (first < last && name[first] == u' ') ++first;
    while (last > first && name[last - 1] == u' ') --last;
    return name.mid(first, last - first);
}

QString unquote(QString name)
{
    // The end quote is checked first, so a lone "\"" loses its one character and gives "", which
    // the callers then treat as no name.
    if (name.endsWith(u'"')) name.chop(1);
    if (name.startsWith(u'"')) name.remove(0, 1);
    return name;
}

bool statName(const QString &name, struct stat &st)
{
    QByteArray path;
    // A name that cannot be encoded counts as not found, the same as a failed stat.
    return posixfiles::nativeName(name, path) && ::stat(path.constData(), &st) == 0;
}

QString absoluteClean(const QString &name)
{
    // Relative names are joined to the current folder before cleaning; when CurrentFolder() is "",
    // "a/../b" becomes "/a/../b" and cleans to "/b".
    if (name.startsWith(u'/')) return QDir::cleanPath(name);
    return QDir::cleanPath(CurrentFolder() + u'/' + name);
}

QStringList splitPatterns(const QString &patterns)
{
    QStringList list;
    // Empty pieces from ";;" or a trailing ";" are dropped, and with none left "*" accepts every
    // visible name; folding here and in patternsAccept lets "*.TXT" match "a.txt".
    for (const QString &p : patterns.split(u';')) {
        const QString t = p.trimmed();
        if (!t.isEmpty()) list << t.toCaseFolded();
    }
    if (list.isEmpty()) list << QStringLiteral("*");
    return list;
}

// The pattern that lets the name in: the first one that matches it, with hidden names only
// for patterns that ask for them.
bool patternsAccept(const QStringList &patterns, const QString &name)
{
    const QString folded = name.toCaseFolded();
    const bool hidden = name.startsWith(u'.');
    for (const QString &p : patterns) {
        // A hidden name such as ".bashrc" is tried only against patterns that start with ".", so
        // "*" skips it while ".*" lets it in.
        if (hidden && !p.startsWith(u'.')) continue;
        if (posixfiles::wildcardMatch(p, folded)) return true;
    }
    return false;
}

[[noreturn]] void raiseListing(int errnoValue)
{
    if (errnoValue == ENOENT || errnoValue == ENOTDIR) throw RuntimeError(err::PathNotFound);
    if (errnoValue == EACCES || errnoValue == EPERM) throw RuntimeError(err::PermissionDenied);
    throw RuntimeError(err::SystemMessage, platform::systemMessage(errnoValue));
}

// "\040" and the other octal escapes of the mounts table.
QByteArray unescapeMount(const QByteArray &field)
{
    const auto octal = [&](qsizetype i) { return field[i] >= '0' && field[i] <= '7'; };
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // An escape needs exactly three octal digits after the backslash, and i + 3 < size keeps
        // the reads in range; "a\\040b" gives (0 << 6) | (4 << 3) | 0 = 32, a blank. Any other
        // backslash is kept as it is.
        if (field[i] == '\\' && i + 3 < field.size() && octal(i + 1) && octal(i + 2)
            && octal(i + 3)) {
            out += char(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3)
                        | (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

bool pseudoFileSystem(const QByteArray &type)
{
    static const char *const kPseudo[] = {
        "proc",       "sysfs",     "devtmpfs",  "devpts",      "tmpfs",       "cgroup",
        "cgroup2",    "securityfs", "pstore",   "debugfs",     "tracefs",     "configfs",
        "fusectl",    "mqueue",    "hugetlbfs", "bpf",         "autofs",      "binfmt_misc",
        "efivarfs",   "squashfs",  "nsfs",      "rpc_pipefs",  "ramfs",       "selinuxfs",
        "overlay",    "nfsd",      "fuse.gvfsd-fuse", "fuse.portal", "fuse.snapfuse",
    };
    // The type must equal an entry in full, so a type absent from the list, such as "fuse.sshfs",
    // counts as a real file system.
    return std::any_of(std::begin(kPseudo), std::end(kPseudo),
                       [&](const char *p) { return type == p; });
}

bool underFolder(const QString &path, const QString &folder)
{
    // The "/" suffix keeps "/runner" from counting as under "/run".
    return path == folder || path.startsWith(folder + u'/');
}

bool systemMountPoint(const QString &point)
{
    // Removable media under /run/media stay offered even though /run is excluded below.
    if (underFolder(point, QStringLiteral("/run/media"))) return false;
    static const QString kSystem[] = {
        QStringLiteral("/proc"), QStringLiteral("/sys"), QStringLiteral("/dev"),
        QStringLiteral("/run"),  QStringLiteral("/snap"), QStringLiteral("/boot"),
        QStringLiteral("/var/lib"),
    };
    return std::any_of(std::begin(kSystem), std::end(kSystem),
                       [&](const QString &s) { return underFolder(point, s); });
}

}  // namespace

bool FileExists(const QString &name)
{
    QString n = trimBlanks(name);
    // Drops the text from the last "/" on, so "dir/" is stat-ed as "dir" and then fails the
    // not-a-folder test.
    if (n.endsWith(u'/')) n = n.left(n.lastIndexOf(u'/'));
    n = unquote(n);
    struct stat st;
    return !n.isEmpty() && statName(n, st) && !S_ISDIR(st.st_mode);
}

bool IsFolder(const QString &name)
{
    const QString n = unquote(trimBlanks(name));
    struct stat st;
    return !n.isEmpty() && statName(n, st) && S_ISDIR(st.st_mode);
}

QString CurrentFolder()
{
    // With a null buffer and size 0, getcwd allocates the buffer itself, hence the free below.
    char *cwd = ::getcwd(nullptr, 0);
    if (!cwd) return {};
    const QString folder = platform::codec::decodeText(QByteArray(cwd));
    std::free(cwd);
    return folder;
}

QString FolderOf(const QString &name)
{
    // "a.txt" lies in the current folder; "docs/a.txt" gives "docs/" with its slash; an existing
    // folder "docs/sub" gives itself without one.
    if (!name.contains(u'/')) return CurrentFolder();
    if (IsFolder(name)) return name;
    return name.left(name.lastIndexOf(u'/') + 1);
}

bool SameFile(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty()) return false;
    struct stat sa, sb;
    // Both names must exist for the device and inode test; otherwise "x/../a" and "a" match as
    // text even when neither exists.
    if (statName(a, sa) && statName(b, sb)) return posixfiles::sameFile(sa, sb);
    return absoluteClean(a) == absoluteClean(b);
}

QDateTime FileDateTime(const QString &name)
{
    struct stat st;
    if (!statName(name, st)) return {};
    // A modification time 1.5 s past a second has tv_nsec 500000000, which adds 500 ms; anything
    // under a millisecond is dropped.
    return QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000
                                          + st.st_mtim.tv_nsec / 1000000);
}

QStringList ListFolder(const QString &folder, EntryKind kind, const QString &patterns)
{
    QByteArray path;
    // An unencodable folder name is reported like a missing folder.
    if (!posixfiles::nativeName(folder, path)) raiseListing(ENOENT);
    DIR *dir = ::opendir(path.constData());
    if (!dir) raiseListing(errno);
    const QStringList wanted = splitPatterns(patterns);
    QStringList names;
    int readError = 0;
    for (;;) {
        // readdir returns null both at the end and on an error; clearing errno first tells the two
        // apart.
        errno = 0;
        const dirent *entry = ::readdir(dir);
        if (!entry) {
            readError = errno;
            break;
        }
        const QByteArray raw(entry->d_name);
        if (raw == "." || raw == "..") continue;
        const QString name = platform::codec::decodeText(raw);
        if (!patternsAccept(wanted, name)) continue;
        struct stat st;
        // Adds "/" only when the folder lacks one, so listing "/" stats "/etc" rather than
        // "//etc".
        const QByteArray full = path + (path.endsWith('/') ? "" : "/") + raw;
        // stat follows links, so a link to a folder is listed as a folder, while a broken link
        // counts as a file.
        const bool isFolder = ::stat(full.constData(), &st) == 0 && S_ISDIR(st.st_mode);
        if (isFolder == (kind == EntryKind::Folders)) names << name;
    }
    ::closedir(dir);
    if (readError != 0) raiseListing(readError);
    // Names equal without regard to case fall back to exact order: "A.txt" (0x41) sorts before
    // "a.txt" (0x61).
    std::sort(names.begin(), names.end(), [](const QString &x, const QString &y) {
        const int c = x.compare(y, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : x < y;
    });
    return names;
}

QStringList DriveRoots(const QByteArray &mounts, const QString &home)
{
    QStringList roots{QStringLiteral("/")};
    const QString cleanHome = home.isEmpty() ? QString() : QDir::cleanPath(home);
    // A home that is "/" itself or is not an existing folder is not added a second time or at all.
    if (!cleanHome.isEmpty() && !roots.contains(cleanHome) && IsFolder(cleanHome))
        roots << cleanHome;
    QStringList points;
    for (const QByteArray &line : mounts.split('\n')) {
        // simplified() collapses runs of blanks, so the fields are device, mount point, type and
        // so on.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 3) continue;
        if (pseudoFileSystem(fields[2])) continue;
        const QString point =
            QDir::cleanPath(platform::codec::decodeText(unescapeMount(fields[1])));
        if (!point.startsWith(u'/') || systemMountPoint(point)) continue;
        // Each point is kept once, and one equal to "/" or the home folder is left out because
        // those are already roots.
        if (roots.contains(point) || points.contains(point) || !IsFolder(point)) continue;
        points << point;
    }
    // Only the mount points are sorted, so "/" and the home folder stay first.
    std::sort(points.begin(), points.end());
    return roots + points;
}

QByteArray ReadMounts()
{
    QFile file(QStringLiteral("/proc/self/mounts"));
    // A table that cannot be read gives "", so DriveRoots then offers only "/" and the home
    // folder.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString DriveOf(const QString &folder, const QStringList &roots)
{
    QString best;
    for (const QString &root : roots) {
        // underFolder would want "//" as a prefix for "/", so any absolute folder counts as under
        // "/" instead.
        const bool holds = root == QStringLiteral("/") ? folder.startsWith(u'/')
                                                       : underFolder(folder, root);
        // The longest root wins: with "/", "/home/u" and "/home/u/disk", the folder
        // "/home/u/disk/x" gives "/home/u/disk".
        if (holds && root.size() > best.size()) best = root;
    }
    return best;
}
