/*
 * Walks a folder tree depth first using descriptors. Each folder is read whole into two packed
 * name lists before any child is entered: one for subfolders, entered from the last listed to the
 * first, and one for matching non-folder entries, which go to the FoundList only after every
 * subfolder is done. step() polls the yield at every subfolder, before every file added and at
 * every 256th entry read. A false answer makes each level return true, which unwinds the whole
 * walk. m_ancestors holds the device and inode of each folder on the current path, and m_device
 * holds the start folder's device; run() resets both, the skip count and the last path before each
 * walk.
 */
#include "search/core/folderwalk.h"

#include "platform/core/runtimeerror.h"
#include "search/core/foundlist.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The loop counter also counts the final null read. For a folder of 10,000 entries the yield is
// polled at reads 256, 512 and so on up to 9,984, which is 39 times, before its subfolders are
// reached.
constexpr unsigned kStepEvery = 256;
// O_NOFOLLOW makes opening a subfolder fail if its name has become a symbolic link since it was
// read, so a link is never entered; that failure counts as skipped.
constexpr int kOpenFolder = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;

bool isDotName(const char *n)
{
    // True only for "." and ".."; names such as ".x" or "..." are kept.
    return n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0'));
}

// Names packed one after the other, each ended by a NUL (which no name can hold).
void pushName(QByteArray &packed, const char *name, size_t length)
{
    packed.append(name, static_cast<qsizetype>(length));
    packed.append('\0');
}

template <typename F>
void forEachName(const QByteArray &packed, F &&f)
{
    const char *p = packed.constData();
    const char *end = p + packed.size();
    while (p < end) {
        // Relies on no name holding a NUL: strlen stops at the terminator pushName wrote, and p
        // then steps past it. An empty list never calls f.
        const size_t n = std::strlen(p);
        f(QByteArrayView(p, static_cast<qsizetype>(n)));
        p += n + 1;
    }
}

// Starts of the names of a packed list, so it can be walked from the last to the first.
std::vector<qsizetype> nameStarts(const QByteArray &packed)
{
    std::vector<qsizetype> starts;
    // For "ab\0c\0" the starts are 0 and 3; the loop lands exactly on size() because every name
    // ends with a NUL.
    for (qsizetype i = 0; i < packed.size(); i += static_cast<qsizetype>(std::strlen(packed.constData() + i)) + 1)
        starts.push_back(i);
    return starts;
}

}  // namespace

FolderWalk::FolderWalk(NamePattern pattern, FoundList &list, Yield yield)
    : m_pattern(std::move(pattern)), m_list(list), m_yield(std::move(yield))
{
}

bool FolderWalk::step()
{
    // Without a yield the walk never stops early. The yield sees the path of the file added last,
    // which is empty until the first file is added.
    return m_yield ? m_yield(m_lastFound) : true;
}

bool FolderWalk::run(QByteArrayView folder)
{
    QByteArray path(folder.data(), folder.size());
    // The trailing '/' is added only when missing, so "/a" and "/a/" both give "/a/", and every
    // child path is path + name + '/'.
    if (!path.endsWith('/')) path += '/';
    // The start path is opened without O_NOFOLLOW, so a start given as a link to a folder is
    // followed; only the folders below it use kOpenFolder.
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int e = errno;
        // EACCES and EPERM map to permission denied. Every other failure, including a start that
        // is not a folder, maps to path not found.
        throw platform::RuntimeError(e == EACCES || e == EPERM ? platform::err::PermissionDenied
                                                               : platform::err::PathNotFound);
    }
    struct stat st{};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        throw platform::RuntimeError(platform::err::PathNotFound);
    }
    m_device = st.st_dev;
    m_ancestors.clear();
    // The start folder is the first ancestor, so a bind mount of it met lower down is recognised
    // and not entered.
    m_ancestors.push_back({st.st_dev, st.st_ino});
    m_skipped = 0;
    m_lastFound.clear();
    // WalkFolder takes over fd; the caller must not close it.
    return WalkFolder(fd, path);
}

bool FolderWalk::WalkFolder(int fd, const QByteArray &path)
{
    DIR *dir = ::fdopendir(fd);
    // fdopendir owns fd on success. On failure fd is closed here and counted as skipped, and the
    // result is true only if the yield now asks to stop.
    if (!dir) {
        ::close(fd);
        ++m_skipped;
        return !step();
    }
    // One reading of the folder: its subfolders and its matching files.
    QByteArray subfolders;
    QByteArray files;
    bool stopped = false;
    for (unsigned read = 1;; ++read) {
        // A huge folder keeps the window answering while it is read.
        if (read % kStepEvery == 0 && !step()) {
            ::closedir(dir);
            return true;
        }
        // readdir returns null both at the end and on error; only errno tells them apart. An error
        // ends this folder's reading, counts as skipped, and the names read so far are still
        // walked.
        errno = 0;
        const dirent *e = ::readdir(dir);
        if (!e) {
            if (errno != 0) ++m_skipped;
            break;
        }
        const char *name = e->d_name;
        if (isDotName(name)) continue;
        const size_t length = std::strlen(name);
        const QByteArrayView nameView(name, static_cast<qsizetype>(length));
        unsigned char type = e->d_type;
        // When d_type is unknown, fstatat asks without following links. An entry that vanished
        // meanwhile is dropped uncounted, and anything that is neither a folder nor a link is
        // treated as a plain file.
        if (type == DT_UNKNOWN) {
            struct stat st{};
            if (::fstatat(::dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISLNK(st.st_mode) ? DT_LNK : DT_REG;
        }
        if (type == DT_DIR) {
            pushName(subfolders, name, length);
        } else if (m_pattern.matches(nameView)) {
            // A link to a folder is neither entered nor listed.
            struct stat st{};
            // The link is followed only here, for a matching name. A link whose target cannot be
            // stat'd is still listed as a file.
            if (type == DT_LNK && ::fstatat(::dirfd(dir), name, &st, 0) == 0 && S_ISDIR(st.st_mode))
                continue;
            pushName(files, name, length);
        }
    }

    // The directory stream stays open while its children are walked, so one descriptor is held per
    // level of depth.
    const std::vector<qsizetype> starts = nameStarts(subfolders);
    for (auto it = starts.rbegin(); it != starts.rend() && !stopped; ++it) {
        if (!step()) {
            stopped = true;
            break;
        }
        const char *name = subfolders.constData() + *it;
        const int child = ::openat(::dirfd(dir), name, kOpenFolder);
        if (child < 0) {
            ++m_skipped;
            continue;
        }
        struct stat st{};
        const bool readable = ::fstat(child, &st) == 0;
        const bool seen = readable
            && std::any_of(m_ancestors.begin(), m_ancestors.end(), [&](const Identity &a) {
                   return a.dev == st.st_dev && a.ino == st.st_ino;
               });
        // Another file system mounted here is not entered; a folder mounted inside itself
        // (a bind mount) is entered once.
        if (!readable || st.st_dev != m_device || seen) {
            if (!readable) ++m_skipped;
            ::close(child);
            continue;
        }
        // The identity is pushed just for the child's subtree and popped afterwards, so
        // m_ancestors always matches the current path.
        m_ancestors.push_back({st.st_dev, st.st_ino});
        // A stop from any child ends this loop and also skips this folder's own files.
        stopped = WalkFolder(child, path + name + '/');
        m_ancestors.pop_back();
    }
    ::closedir(dir);
    if (stopped) return true;

    bool stop = false;
    forEachName(files, [&](QByteArrayView name) {
        if (stop) return;
        // The yield is polled before the file is added, so it sees the previous file's path.
        if (!step()) {
            stop = true;
            return;
        }
        m_list.add(path, name);
        // m_lastFound is set only after add() returns; add() may raise.
        m_lastFound = path;
        m_lastFound += name;
    });
    // True only when the yield stopped the walk among this folder's files.
    return stop;
}
