#include "fileengine/core/savejournal.h"

#include "fileengine/core/blockindex.h"
#include "fileengine/core/posixfiles.h"
#include "fileengine/core/savenames.h"
#include "platform/core/codec.h"
#include "platform/core/oserror.h"
#include "platform/core/programfolder.h"
#include "platform/core/runtimeerror.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::RuntimeError;
using posixfiles::readAt;
using posixfiles::writeAt;
namespace err = platform::err;

namespace {

// "KRV6JRN" and the layout's version: 1 for a range that keeps its length, 2 for the end of a
// file that changes its length (a field more). An edit of the same length is still written as 1,
// so journals of both kinds are read by every version that can make them.
constexpr char Magic[8] = {'K', 'R', 'V', '6', 'J', 'R', 'N', '1'};
constexpr char MagicResized[8] = {'K', 'R', 'V', '6', 'J', 'R', 'N', '2'};
constexpr int HeaderFields = 6;  // device, inode, size, modified (ns), offset, length
constexpr qsizetype HeaderSize = sizeof(Magic) + HeaderFields * 8;
constexpr qsizetype HeaderSizeResized = HeaderSize + 8;  // ..., old length, new length
constexpr qsizetype ChecksumSize = 8;
// A journal holds one block twice; anything far larger is not one of ours.
constexpr int64_t MaxRange = int64_t(16) << 20;
const QString JournalEnding = QStringLiteral(".korvan6-journal");
// How long after its journal is begun a save may still write the file: the journal's time.
// A file changed later than that is another program's change, wherever it is.
constexpr int64_t WritingTimeNs = int64_t(2) * 1000000000;

struct Journal {
    FileStamp file;  // before the save
    int64_t offset = 0;
    QByteArray oldBytes;
    QByteArray newBytes;  // of another length only when both run to the end of the file

    bool resized() const { return oldBytes.size() != newBytes.size(); }
};

uint64_t checksum(const char *data, qsizetype length)
{
    uint64_t hash = 14695981039346656037ULL;  // FNV-1a
    for (qsizetype i = 0; i < length; ++i) {
        hash ^= uint8_t(data[i]);
        hash *= 1099511628211ULL;
    }
    return hash;
}

void appendNumber(QByteArray &out, uint64_t value)
{
    char bytes[8];
    qToLittleEndian(value, bytes);
    out.append(bytes, 8);
}

uint64_t numberAt(const QByteArray &in, qsizetype at)
{
    return qFromLittleEndian<uint64_t>(in.constData() + at);
}

QByteArray serialize(const Journal &j)
{
    QByteArray out(j.resized() ? MagicResized : Magic, sizeof(Magic));
    for (uint64_t field : {j.file.device, j.file.inode, uint64_t(j.file.size), uint64_t(j.file.modifiedNs),
                           uint64_t(j.offset), uint64_t(j.oldBytes.size())})
        appendNumber(out, field);
    if (j.resized()) appendNumber(out, uint64_t(j.newBytes.size()));
    out += j.oldBytes;
    out += j.newBytes;
    appendNumber(out, checksum(out.constData(), out.size()));
    return out;
}

enum class Parsed { Ours, Torn, NotOurs };

Parsed parse(const QByteArray &in, Journal &j)
{
    const bool resized = in.startsWith(QByteArray(MagicResized, sizeof(MagicResized)));
    if (in.size() < qsizetype(sizeof(Magic)) || (!resized && !in.startsWith(QByteArray(Magic, sizeof(Magic)))))
        return Parsed::NotOurs;
    const qsizetype header = resized ? HeaderSizeResized : HeaderSize;
    if (in.size() < header + ChecksumSize) return Parsed::Torn;
    const auto oldLength = int64_t(numberAt(in, sizeof(Magic) + 5 * 8));
    const auto newLength = resized ? int64_t(numberAt(in, sizeof(Magic) + 6 * 8)) : oldLength;
    if (oldLength < 0 || oldLength > MaxRange || newLength < 0 || newLength > MaxRange
        || in.size() != header + oldLength + newLength + ChecksumSize)
        return Parsed::Torn;
    const qsizetype body = in.size() - ChecksumSize;
    if (numberAt(in, body) != checksum(in.constData(), body)) return Parsed::Torn;
    j.file.device = numberAt(in, 8);
    j.file.inode = numberAt(in, 16);
    j.file.size = int64_t(numberAt(in, 24));
    j.file.modifiedNs = int64_t(numberAt(in, 32));
    j.offset = int64_t(numberAt(in, 40));
    j.oldBytes = in.mid(header, oldLength);
    j.newBytes = in.mid(header + oldLength, newLength);
    // A range that changes its length is the end of the file in both versions.
    if (j.offset < 0 || (resized && j.offset + oldLength != j.file.size)) return Parsed::Torn;
    return Parsed::Ours;
}

// Whether the bytes from the journal's offset to the end of the file now are what a save killed
// while writing leaves: each byte old or new, the length anywhere between the two (a crash may
// also leave zeros where the file grew). Anything else was written by someone else.
bool leftByTheSave(const Journal &j, const QByteArray &now)
{
    const qsizetype oldLength = j.oldBytes.size();
    const qsizetype newLength = j.newBytes.size();
    if (now.size() < std::min(oldLength, newLength) || now.size() > std::max(oldLength, newLength))
        return false;
    for (qsizetype i = 0; i < now.size(); ++i) {
        const bool inOld = i < oldLength;
        const bool inNew = i < newLength;
        const char c = now[i];
        if (inOld && inNew ? c != j.oldBytes[i] && c != j.newBytes[i]
                           : inNew ? c != j.newBytes[i] && c != 0 : c != j.oldBytes[i])
            return false;
    }
    return true;
}

QByteArray native(const QString &name)
{
    return platform::codec::encodeText(name);
}

QString absolute(const QString &name)
{
    return QFileInfo(name).absoluteFilePath();
}

// Puts the entries of a name's folder on the disk; false when that failed.
bool syncFolderOf(const QString &name)
{
    return posixfiles::syncPath(posixfiles::parentFolder(native(name)), true);
}

QString listingOf(const QString &journal)
{
    return SaveJournal::listFolder()
           + QString::fromLatin1(QCryptographicHash::hash(native(journal), QCryptographicHash::Sha1).toHex());
}

// The listing is a help for start-up only: the next open of the file finds the journal
// without it, so its failures are not raised.
void list(const QString &journal)
{
    const QString folder = SaveJournal::listFolder();
    if (!QDir().mkpath(folder)) return;
    ::chmod(native(folder).constData(), 0700);
    (void)::symlink(native(journal).constData(), native(listingOf(journal)).constData());
}

void unlist(const QString &journal)
{
    ::unlink(native(listingOf(journal)).constData());
}

// The journal's name for the file `target` ("/a/.b.korvan6-journal" -> "/a/b"); "" when the
// name is not of that form.
QString targetOf(const QString &journal)
{
    const qsizetype base = journal.lastIndexOf(u'/') + 1;
    const QString name = journal.mid(base);
    if (base == 0 || !name.startsWith(u'.') || !name.endsWith(JournalEnding)
        || name.size() <= 1 + JournalEnding.size())
        return {};
    return journal.left(base) + name.mid(1, name.size() - 1 - JournalEnding.size());
}

// The journal is of no more use: gone from the disk and from the listing.
void remove(const QString &journal)
{
    ::unlink(native(journal).constData());
    syncFolderOf(journal);
    unlist(journal);
}

// A visible name beside the file for a journal that could not be applied.
QString keep(const QString &journal, const QString &target)
{
    for (int n = 0; n < 100; ++n) {
        const QString kept = target + JournalEnding + (n == 0 ? QString() : u'.' + QString::number(n));
        if (::link(native(journal).constData(), native(kept).constData()) == 0) {
            remove(journal);
            return kept;
        }
        if (errno != EEXIST) break;
    }
    unlist(journal);
    return journal;
}

std::function<void()> &openedHook()
{
    static std::function<void()> hook;
    return hook;
}

int64_t nanoseconds(const struct timespec &t)
{
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Sets a file's modification time, its access time kept.
bool setModified(int fd, int64_t ns)
{
    const struct timespec times[2] = {{0, UTIME_OMIT}, {time_t(ns / 1000000000), long(ns % 1000000000)}};
    return ::futimens(fd, times) == 0;
}

// Data and times on the disk.
bool syncAll(int fd)
{
    return ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
}

struct Fd {
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

SaveJournal::SaveJournal(QString journal, int fd, int64_t offset, QByteArray oldBytes, int64_t oldSize,
                         int64_t writesBy)
    : m_journal(std::move(journal)), m_fd(fd), m_offset(offset), m_old(std::move(oldBytes)), m_oldSize(oldSize),
      m_writesBy(writesBy)
{
}

SaveJournal::~SaveJournal()
{
    if (m_fd >= 0) ::close(m_fd);
}

QString SaveJournal::listFolder()
{
    return platform::userConfigFolder() + QStringLiteral("journals/");
}

std::unique_ptr<SaveJournal> SaveJournal::begin(const QString &targetName, int targetFd, int64_t offset,
                                                const QByteArray &oldBytes, const QByteArray &newBytes)
{
    struct stat st;
    if (::fstat(targetFd, &st) != 0) throw RuntimeError::fromErrno(errno);
    if (oldBytes.size() > MaxRange || newBytes.size() > MaxRange
        || (oldBytes.size() != newBytes.size() && offset + oldBytes.size() != int64_t(st.st_size)))
        throw RuntimeError(err::PathFileAccess);
    const QString target = absolute(targetName);
    const QString journal = savenames::journalName(target);
    Journal j;
    j.file = FileStamp::ofStat(st);
    j.offset = offset;
    j.oldBytes = oldBytes;
    j.newBytes = newBytes;
    const QByteArray data = serialize(j);

    // Written unnamed and given its name only when complete and on the disk: a journal under
    // its name is never half written, and nobody's recovery can take it for a dead one
    // before its lock is held.
    Fd file{::open(native(QFileInfo(target).absolutePath()).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600)};
    if (file.fd < 0) {
        if (unnamedUnsupported(errno)) return nullptr;
        throw RuntimeError::fromErrno(errno);
    }
    // Its time, the latest the save may write the file, is kept outside its bytes, which every
    // earlier version reads; the clock the file system stamps files with.
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    const int64_t writesBy = nanoseconds(now) + WritingTimeNs;
    if (::flock(file.fd, LOCK_EX) != 0 || !writeAt(file.fd, data.constData(), data.size(), 0)
        || !setModified(file.fd, writesBy) || !syncAll(file.fd))
        throw RuntimeError::fromErrno(errno);
    list(journal);
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(file.fd);
    if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, native(journal).constData(), AT_SYMLINK_FOLLOW) != 0) {
        const int e = errno;
        if (e == EEXIST) throw RuntimeError(err::FileAlreadyExists);
        unlist(journal);
        throw RuntimeError::fromErrno(e);
    }
    if (!syncFolderOf(journal)) {
        const int e = errno;
        remove(journal);
        throw RuntimeError::fromErrno(e);
    }
    auto result = std::unique_ptr<SaveJournal>(new SaveJournal(journal, file.fd, offset, oldBytes, j.file.size, writesBy));
    file.fd = -1;
    return result;
}

bool SaveJournal::unnamedUnsupported(int errnoValue)
{
    return errnoValue == EOPNOTSUPP || errnoValue == EISDIR || errnoValue == EINVAL;
}

bool SaveJournal::putBack(int targetFd) const
{
    struct stat st;
    return writeAt(targetFd, m_old.constData(), m_old.size(), m_offset) && ::fstat(targetFd, &st) == 0
           && (int64_t(st.st_size) == m_oldSize || ::ftruncate(targetFd, m_oldSize) == 0)
           && posixfiles::syncData(targetFd);
}

void SaveJournal::keepTimeWithin(int targetFd) const
{
    struct stat st;
    if (::fstat(targetFd, &st) == 0 && nanoseconds(st.st_mtim) > m_writesBy && setModified(targetFd, m_writesBy))
        syncAll(targetFd);
}

void SaveJournal::finish()
{
    remove(m_journal);
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

SaveJournal::Recovery SaveJournal::recover(const QString &targetName)
{
    Recovery r;
    r.target = absolute(targetName);
    const QString journal = savenames::journalName(r.target);
    Fd file{::open(native(journal).constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC)};
    if (file.fd < 0) {
        if (errno == ENOENT) unlist(journal);
        return r;
    }
    struct stat st;
    if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)
        || st.st_size > HeaderSize + 2 * MaxRange + ChecksumSize)
        return r;
    // Only a journal its own saver could have written is applied: ours, or one of the file's
    // owner. Another user who may write in the folder cannot make us write bytes of theirs.
    struct stat targetSt;
    if (st.st_uid != ::geteuid()
        && (::lstat(native(r.target).constData(), &targetSt) != 0 || targetSt.st_uid != st.st_uid))
        return r;
    if (openedHook()) openedHook()();
    if (::flock(file.fd, LOCK_EX | LOCK_NB) != 0) {
        r.outcome = Outcome::InUse;
        return r;
    }
    // A save that completed between the open and the lock removed its journal: the file is
    // saved, and the journal's bytes would undo it.
    if (::fstat(file.fd, &st) != 0 || st.st_nlink == 0) return r;
    // Made later than its change, the journal's time is the latest its save wrote the file;
    // a journal of an earlier version has none.
    const int64_t writesBy = nanoseconds(st.st_mtim);
    const bool timed = writesBy > nanoseconds(st.st_ctim);
    QByteArray data(qsizetype(st.st_size), Qt::Uninitialized);
    if (!readAt(file.fd, data.data(), data.size(), 0)) return r;
    Journal j;
    switch (parse(data, j)) {
    case Parsed::NotOurs: return r;
    case Parsed::Torn:
        // Only a complete journal ever gets its name: the file was not written after it.
        remove(journal);
        r.outcome = Outcome::Discarded;
        return r;
    case Parsed::Ours: break;
    }

    const auto kept = [&] {
        r.outcome = Outcome::Kept;
        r.keptAs = keep(journal, r.target);
        return r;
    };
    Fd target{::open(native(r.target).constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC)};
    if (target.fd < 0 && errno != ENOENT && errno != ELOOP) {
        r.outcome = Outcome::Failed;
        r.error = RuntimeError::fromErrno(errno).text();
        return r;
    }
    struct stat opened;
    if (target.fd < 0 || ::fstat(target.fd, &opened) != 0) return kept();
    // The same file; its time changed with the write, and its size, when the save resized it,
    // is the old one, the new one or one between.
    FileStamp now = FileStamp::ofStat(opened);
    now.modifiedNs = j.file.modifiedNs;
    if (j.resized()) now.size = j.file.size;
    if (now != j.file || j.offset + j.oldBytes.size() > j.file.size) return kept();
    const int64_t size = int64_t(opened.st_size);
    const int64_t rangeLength = j.resized() ? size - j.offset : j.oldBytes.size();
    if (rangeLength < 0 || rangeLength > MaxRange) return kept();
    QByteArray range(qsizetype(rangeLength), Qt::Uninitialized);
    if (!readAt(target.fd, range.data(), range.size(), j.offset) || !leftByTheSave(j, range)) return kept();
    if (range == j.oldBytes && size == j.file.size) {
        remove(journal);
        r.outcome = Outcome::Discarded;
        return r;
    }
    // Written later than the save could have: another program's change, perhaps where the
    // range does not show it.
    const int64_t modified = nanoseconds(opened.st_mtim);
    if (timed && modified != j.file.modifiedNs && modified > writesBy) return kept();
    if (!writeAt(target.fd, j.oldBytes.constData(), j.oldBytes.size(), j.offset)
        || (size != j.file.size && ::ftruncate(target.fd, j.file.size) != 0)
        || !posixfiles::syncData(target.fd)) {
        r.outcome = Outcome::Failed;
        r.error = RuntimeError::fromErrno(errno).text();
        return r;
    }
    setModified(target.fd, j.file.modifiedNs);
    remove(journal);
    r.outcome = Outcome::RolledBack;
    return r;
}

void SaveJournal::setOpenedHook(std::function<void()> hook)
{
    openedHook() = std::move(hook);
}

QList<SaveJournal::Recovery> SaveJournal::recoverListed()
{
    QList<Recovery> found;
    const QDir folder(listFolder());
    for (const QString &entry : folder.entryList(QDir::Files | QDir::System | QDir::Hidden)) {
        const QByteArray link = native(folder.filePath(entry));
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink(link.constData(), buffer, sizeof buffer - 1);
        const QString target = n > 0 ? targetOf(platform::codec::decodeText(QByteArrayView(buffer, n))) : QString();
        if (target.isEmpty()) {
            ::unlink(link.constData());
            continue;
        }
        const Recovery r = recover(target);
        if (r.outcome != Outcome::InUse && r.outcome != Outcome::Failed) ::unlink(link.constData());
        if (r.outcome != Outcome::None) found << r;
    }
    return found;
}
