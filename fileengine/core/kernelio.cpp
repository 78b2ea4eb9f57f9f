/*
 * Carries out file and folder calls with Windows-style arguments and result codes on POSIX
 * descriptors, which it reaches through numbers from KernelHandles. Each call stores a Win32-style
 * code in m_lastResult. A failure, unless quiet, is also raised as a RuntimeError whose number
 * comes from the call's CodeMap, or is SystemMessage with the system's own text. The object keeps
 * one file of its own: OPEN_ records its handle and name, and CLOSE_(-1) and the destructor
 * release them. Reads and writes encode and decode text as text, as binary or not at all,
 * according to the mode source set through setFileModeSource.
 */
#include "fileengine/core/kernelio.h"

#include "fileengine/core/kernelhandles.h"
#include "fileengine/core/posixfiles.h"
#include "platform/core/codec.h"
#include "platform/core/oserror.h"
#include "platform/core/runtimeerror.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::OsError;
using namespace posixfiles;
using platform::RuntimeError;
namespace err = platform::err;
namespace win32 = platform::win32;

namespace {

std::function<int()> &fileModeSource()
{
    // One callback for the whole process, empty until setFileModeSource fills it; every read and
    // write asks it afresh for the current mode.
    static std::function<int()> source;
    return source;
}

int currentFileMode()
{
    const auto &source = fileModeSource();
    const int mode = source ? source() : cKernelIO::ModeText;
    // No source, or any answer other than binary or RTF, counts as text: a source returning 7
    // gives ModeText.
    return mode == cKernelIO::ModeBinary || mode == cKernelIO::ModeRtf ? mode : cKernelIO::ModeText;
}

// True for an empty name or one of spaces only; callers then return at once without touching
// m_lastResult. Tabs and other blanks do not count.
bool isBlank(const QString &name)
{
    for (const QChar c : name)
        if (c != u' ') return false;
    return true;
}

using CodeMap = std::initializer_list<std::pair<int32_t, int32_t>>;

int fdOf(int32_t handle)
{
    // Handle 0 is never looked up; an unknown handle gives -1, which callers report as EBADF.
    return handle == 0 ? -1 : KernelHandles::instance().fd(handle);
}

// Reads from a handle until `size` bytes or the end of the data.
bool readHandle(int32_t handle, char *data, int64_t size, int64_t &count, OsError &error)
{
    count = 0;
    const int fd = fdOf(handle);
    if (fd >= 0 && readFully(fd, data, size, count)) return true;
    // With no descriptor, errno is not from this call, so EBADF is reported instead.
    error = osError(fd < 0 ? EBADF : errno);
    return false;
}

// The first pair whose OsError code matches gives the runtime error number; an unlisted code, or
// an empty map, gives SystemMessage, which makes failOs use the system's message.
int32_t numberFor(int32_t code, CodeMap map)
{
    for (const auto &[from, to] : map)
        if (from == code) return to;
    return err::SystemMessage;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Failures

void cKernelIO::setFileModeSource(std::function<int()> source)
{
    fileModeSource() = std::move(source);
}

bool cKernelIO::fail(int32_t code, int32_t number, const QString &message, bool quiet)
{
    // Set before the throw, so a caller that catches the error can still read the raw code; quiet
    // turns the throw into a false return.
    m_lastResult = code;
    if (!quiet) throw RuntimeError(number, message);
    return false;
}

bool cKernelIO::failOs(const OsError &error, CodeMap map, bool quiet)
{
    const int32_t number = numberFor(error.code, map);
    // Mapped numbers carry their standard description; SystemMessage carries the system's own text
    // for the error.
    return fail(error.code, number,
                number == err::SystemMessage ? error.message
                                             : RuntimeError::standardDescription(number),
                quiet);
}

bool cKernelIO::failSeek(int32_t code, bool quiet)
{
    // Only these two codes have their own numbers; any other, such as InvalidHandle from SEEK_, is
    // raised as SystemMessage with the SeekOnDevice description, while m_lastResult keeps the raw
    // code.
    if (code == win32::NegativeSeek || code == win32::SeekOnDevice) {
        const int32_t number = code == win32::NegativeSeek ? err::NegativeSeek : err::SeekOnDevice;
        return fail(code, number, RuntimeError::standardDescription(number), quiet);
    }
    return fail(code, err::SystemMessage,
                RuntimeError::standardDescription(err::SeekOnDevice), quiet);
}

void cKernelIO::requireHandle(int32_t handle)
{
    // Only handle 0 is caught here, and it throws even when quiet; other unknown handles fail
    // later through fdOf.
    if (handle != 0) return;
    m_lastResult = win32::InvalidHandle;
    throw RuntimeError(err::BadFileHandle);
}

bool cKernelIO::succeed()
{
    m_lastResult = win32::Success;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Lengths and positions

cKernelIO::~cKernelIO()
{
    // Closes the object's own file, if any; does nothing when m_hFile is 0.
    CLOSE_(-1);
}

int64_t cKernelIO::FileLen_(const QString &fileName, bool quiet)
{
    QByteArray path;
    // A blank or unconvertible name gives 0 with m_lastResult left as it was.
    if (isBlank(fileName) || !nativeName(fileName, path)) return 0;
    struct stat st;
    const int own = fdOf(m_hFile);
    // When this object already holds the file, named as at OPEN_ or found to be the same file by
    // stat, its size comes from the open descriptor instead of opening the file again under a
    // shared lock.
    if (own >= 0 && ::fstat(own, &st) == 0) {
        struct stat named;
        if (fileName == m_fileName || (::stat(path.constData(), &named) == 0 && sameFile(st, named))) {
            succeed();
            return st.st_size;
        }
    }
    OsError error;
    const int fd = openLocked(path, O_RDONLY, LOCK_SH, error);
    if (fd < 0) {
        // An open failure is only recorded, never raised, whatever quiet says; the 0 returned then
        // matches an empty file, so m_lastResult tells them apart.
        m_lastResult = error.code;
        return 0;
    }
    const bool ok = ::fstat(fd, &st) == 0;
    // Taken before close, which may change errno.
    const OsError statError = ok ? OsError{} : platform::lastOsError();
    ::close(fd);
    if (!ok) {
        failOs(statError, {}, quiet);
        return 0;
    }
    succeed();
    return st.st_size;
}

int64_t cKernelIO::LOC_(int32_t handle, bool quiet)
{
    const int fd = fdOf(handle);
    // The position comes from lseek by 0 from the current one, so nothing moves; an unknown handle
    // is reported as EBADF.
    const off_t position = fd < 0 ? off_t(-1) : ::lseek(fd, 0, SEEK_CUR);
    if (position < 0) {
        failSeek(platform::win32FromErrno(fd < 0 ? EBADF : errno), quiet);
        return 0;
    }
    succeed();
    return position;
}

int64_t cKernelIO::LOF_(int32_t handle, bool quiet)
{
    const int fd = fdOf(handle);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        failOs(osError(fd < 0 ? EBADF : errno), {}, quiet);
        return 0;
    }
    succeed();
    return st.st_size;
}

int64_t cKernelIO::SEEK_(int32_t handle, int64_t position, int32_t moveMethod, bool quiet)
{
    const int fd = fdOf(handle);
    if (fd < 0) {
        failSeek(win32::InvalidHandle, quiet);
        return 0;
    }
    int64_t base = 0;
    struct stat st;
    // moveMethod 1 counts from the start, 2 from the end of the file and 3 from the current
    // position; any other value is InvalidParameter. With a 100-byte file, method 2 and position
    // -30 seek to 70, while -130 gives -30 and NegativeSeek.
    switch (moveMethod) {
    case 1: break;
    case 2:
        if (::fstat(fd, &st) != 0) {
            failSeek(platform::win32FromErrno(errno), quiet);
            return 0;
        }
        base = st.st_size;
        break;
    case 3:
        base = ::lseek(fd, 0, SEEK_CUR);
        if (base < 0) {
            failSeek(platform::win32FromErrno(errno), quiet);
            return 0;
        }
        break;
    default:
        failSeek(win32::InvalidParameter, quiet);
        return 0;
    }
    int64_t target = 0;
    // An overflow with a negative position lies below zero anyway, so it is NegativeSeek; one
    // going upward is InvalidParameter.
    if (__builtin_add_overflow(base, position, &target)) {
        failSeek(position < 0 ? win32::NegativeSeek : win32::InvalidParameter, quiet);
        return 0;
    }
    if (target < 0) {
        failSeek(win32::NegativeSeek, quiet);
        return 0;
    }
    const off_t moved = ::lseek(fd, target, SEEK_SET);
    if (moved < 0) {
        failSeek(platform::win32FromErrno(errno), quiet);
        return 0;
    }
    succeed();
    return moved;
}

bool cKernelIO::EOF_(int32_t handle)
{
    // Both calls are quiet, so a bad handle yields 0 from each, and 0 >= 0 reports the end of the
    // file.
    const int64_t position = SEEK_(handle, 0, 3, true);
    return position >= LOF_(handle, true);
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

int32_t cKernelIO::OPEN_(const QString &fileName, OpenAccess desiredAccess, OpenShare shareMode,
                         OpenDisposition disposition)
{
    // A blank name returns 0 with nothing raised or recorded.
    if (isBlank(fileName)) return 0;
    QByteArray path;
    if (!nativeName(fileName, path)) {
        failOs(osError(EINVAL), {}, false);
        return 0;
    }
    if (disposition == OpenDisposition::Existing) {
        // Not quiet, so a missing file throws here. A read-only file (attribute bit 1) asked for
        // writing is refused before any open.
        const int32_t attributes = GetAttr_(fileName, false);
        if ((attributes & 1) && desiredAccess == OpenAccess::Write) {
            fail(win32::AccessDenied, err::PermissionDenied,
                 RuntimeError::standardDescription(err::PermissionDenied), false);
            return 0;
        }
    }
    const bool knownAccess = desiredAccess == OpenAccess::Read || desiredAccess == OpenAccess::Write;
    const bool knownDisposition =
        disposition == OpenDisposition::Create || disposition == OpenDisposition::Existing;
    if (!knownAccess || !knownDisposition) {
        failOs(osError(EINVAL), {}, false);
        return 0;
    }
    const bool create = disposition == OpenDisposition::Create;
    // Write with Create opens write-only and Write on an existing file opens read-write; Read is
    // read-only either way, even when Create makes the file.
    int flags = desiredAccess == OpenAccess::Read ? O_RDONLY : (create ? O_WRONLY : O_RDWR);
    if (create) flags |= O_CREAT; // emptied only once the lock is held
    // Share mode None takes an exclusive lock, any other a shared one.
    const int lockOp = shareMode == OpenShare::None ? LOCK_EX : LOCK_SH;
    OsError error;
    const int fd = openLocked(path, flags, lockOp, error);
    if (fd < 0) {
        failOs(error, {}, false);
        return 0;
    }
    if (create) {
        struct stat st;
        // Devices, pipes and other non-regular files, and files already empty, are left as they
        // are; otherwise a writable descriptor is cut by ftruncate and a read-only one through
        // truncate on the path.
        const bool emptied = ::fstat(fd, &st) == 0
                             && (!S_ISREG(st.st_mode) || st.st_size == 0
                                 || (desiredAccess == OpenAccess::Write ? ::ftruncate(fd, 0)
                                                        : ::truncate(path.constData(), 0)) == 0);
        if (!emptied) {
            // Taken before close can change errno.
            const OsError truncateError = platform::lastOsError();
            ::close(fd);
            failOs(truncateError, {}, false);
            return 0;
        }
    }
    // The handle is registered and the fields filled only after every check has passed, so a
    // failed open leaves the own file's fields as they were.
    m_hFile = KernelHandles::instance().add(fd);
    m_fileName = fileName;
    m_desiredAccess = static_cast<int32_t>(desiredAccess);
    m_shareMode = static_cast<int32_t>(shareMode);
    m_disposition = static_cast<int32_t>(disposition);
    succeed();
    return m_hFile;
}

void cKernelIO::CLOSE_(int32_t handle)
{
    // 0 does nothing; -1 means the object's own file, and only that form clears the own-file
    // fields, even when another call passes m_hFile itself.
    if (handle == 0) return;
    const bool own = handle == -1;
    if (own) {
        if (m_hFile == 0) return;
        handle = m_hFile;
    }
    // Removed from the table before close, so the number is gone even when close then fails.
    const int fd = KernelHandles::instance().take(handle);
    if (fd < 0) {
        m_lastResult = win32::InvalidHandle;
        return;
    }
    // EINTR is counted as success, since on Linux the descriptor is released before close returns.
    if (::close(fd) != 0 && errno != EINTR) {
        m_lastResult = platform::win32FromErrno(errno);
        return; // the descriptor is gone all the same; keep what the caller stored
    }
    succeed();
    if (!own) return;
    m_hFile = 0;
    m_fileName.clear();
    m_desiredAccess = 0;
    m_shareMode = 0;
    m_disposition = 0;
}

// ---------------------------------------------------------------------------------------------
// Reading and writing

void cKernelIO::GET_(int32_t handle, QString &buffer, int32_t &bytesRead, bool quiet)
{
    // Handle 0 empties the outputs and then throws in requireHandle.
    if (handle == 0) {
        buffer.clear();
        bytesRead = 0;
    }
    requireHandle(handle);
    // The buffer's size is the request: an empty buffer reads nothing and leaves m_lastResult as
    // it was.
    if (buffer.isEmpty() && handle > 0) return;
    bytesRead = 0;
    const int mode = currentFileMode();
    // RTF mode reads nothing: bytesRead stays 0 and the buffer is unchanged.
    if (mode == ModeRtf) return;
    // One byte per character of the buffer, capped at INT32_MAX so the count fits bytesRead.
    QByteArray bytes(std::min<qsizetype>(buffer.size(), INT32_MAX), '\0');
    int64_t count = 0;
    OsError error;
    if (!readHandle(handle, bytes.data(), bytes.size(), count, error)) {
        buffer.clear();
        failOs(error, {}, quiet);
        return;
    }
    succeed();
    bytesRead = int32_t(count);
    // Binary decodes the whole array, zeros included, and text only what was read: with a
    // 10-character buffer and 4 bytes read, binary yields 10 characters (4 from the file, 6 zeros)
    // and text decodes 4 bytes.
    buffer = mode == ModeBinary ? platform::codec::decodeBinary(bytes)
                                : platform::codec::decodeText(QByteArrayView(bytes).first(count));
}

void cKernelIO::GET_(int32_t handle, QByteArray &buffer, int32_t &bytesRead, bool quiet)
{
    if (handle == 0) {
        buffer.clear();
        bytesRead = 0;
    }
    requireHandle(handle);
    if (buffer.isEmpty() && handle > 0) return;
    bytesRead = 0;
    // Read straight into the caller's array, capped so the count fits bytesRead.
    if (buffer.size() > INT32_MAX) buffer.truncate(INT32_MAX);
    int64_t count = 0;
    OsError error;
    if (!readHandle(handle, buffer.data(), buffer.size(), count, error)) {
        buffer.clear();
        failOs(error, {}, quiet);
        return;
    }
    // Only the tail the file did not fill: the walks read hundreds of KB at a time, and
    // clearing all of it first cost as much as a tenth of a Find.
    std::fill(buffer.begin() + count, buffer.end(), '\0');
    succeed();
    bytesRead = int32_t(count);
}

void cKernelIO::writeHandle(int32_t handle, const QByteArray &bytes, int32_t &bytesWritten,
                            bool quiet)
{
    const int fd = fdOf(handle);
    int64_t count = 0;
    const bool ok = fd >= 0 && writeFully(fd, bytes.constData(), bytes.size(), count);
    // The error is taken right after writeFully, before later calls can change errno; bytesWritten
    // reports what was written even on failure, capped at INT32_MAX.
    const OsError error = ok ? OsError{} : osError(fd < 0 ? EBADF : errno);
    bytesWritten = int32_t(std::min<int64_t>(count, INT32_MAX));
    if (ok)
        succeed();
    else
        failOs(error, {}, quiet);
}

void cKernelIO::PUT_(int32_t handle, const QString &text, int32_t &bytesWritten, bool quiet)
{
    bytesWritten = 0;
    requireHandle(handle);
    if (currentFileMode() == ModeBinary) {
        const QByteArray bytes = platform::codec::encodeBinary(text);
        // Text that encodes to nothing in binary writes nothing and leaves m_lastResult as it was;
        // empty text in text mode still goes through writeHandle.
        if (!bytes.isEmpty()) writeHandle(handle, bytes, bytesWritten, quiet);
        return;
    }
    writeHandle(handle, platform::codec::encodeText(text), bytesWritten, quiet);
}

void cKernelIO::PUT_(int32_t handle, const QByteArray &bytes, int32_t &bytesWritten, bool quiet)
{
    bytesWritten = 0;
    requireHandle(handle);
    writeHandle(handle, bytes, bytesWritten, quiet);
}

bool cKernelIO::Flush_(int32_t handle, bool quiet)
{
    // Throws on handle 0 even when quiet; an unknown handle is EBADF.
    requireHandle(handle);
    const int fd = fdOf(handle);
    if (fd < 0) return failOs(osError(EBADF), {}, quiet);
    if (!syncData(fd)) return failOs(platform::lastOsError(), {}, quiet);
    return succeed();
}

// Copies up to length bytes from sourcePosition of the source to the destination's current
// position, which advances, and returns the count copied; the source's own file position never
// moves, since the copy goes by explicit offsets.
int64_t cKernelIO::CopyRange_(int32_t sourceHandle, int64_t sourcePosition,
                              int32_t destinationHandle, int64_t length, bool quiet)
{
    requireHandle(sourceHandle);
    requireHandle(destinationHandle);
    const int in = fdOf(sourceHandle);
    const int out = fdOf(destinationHandle);
    if (in < 0 || out < 0) {
        failOs(osError(EBADF), {}, quiet);
        return 0;
    }
    if (sourcePosition < 0) {
        failSeek(win32::NegativeSeek, quiet);
        return 0;
    }
    loff_t offset = sourcePosition;
    int64_t copied = 0;
    bool inKernel = true;
    QByteArray buffer;
    while (copied < length) {
        // At most 1 GiB per call.
        const int64_t want = std::min<int64_t>(length - copied, int64_t(1) << 30);
        if (inKernel) {
            const ssize_t n = ::copy_file_range(in, &offset, out, nullptr, size_t(want), 0);
            if (n > 0) {
                copied += n;
                continue;
            }
            // No more source data: the copy ends short of length and still succeeds.
            if (n == 0) break;
            if (errno == EINTR) continue;
            // These errors mean the kernel will not copy between these two files, so the rest goes
            // through a buffer; any other error stops with the partial count.
            if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
                failOs(platform::lastOsError(), {}, quiet);
                return copied;
            }
            inKernel = false; // not offered between these files: copy by hand
            // The 1 MiB buffer is made only when the kernel copy is refused.
            buffer.resize(1 << 20);
        }
        const ssize_t got = ::pread(in, buffer.data(), size_t(std::min<int64_t>(want, buffer.size())),
                                    offset);
        if (got < 0 && errno == EINTR) continue;
        if (got == 0) break;
        int64_t put = 0;
        if (got < 0 || !writeFully(out, buffer.constData(), got, put)) {
            failOs(platform::lastOsError(), {}, quiet);
            // Includes the bytes of this chunk that were written before the failure.
            return copied + put;
        }
        offset += got;
        copied += got;
    }
    succeed();
    return copied;
}

// Reads one byte at a time: a carriage return ends the line and is dropped, a line feed is
// skipped, byte 26 ends the line without being kept, and reaching the end of the file ends it too.
// On ab\r\ncd the calls return ab, then cd, then $EOF, since the third finds nothing left.
void cKernelIO::Line_Input(int32_t handle, QString &line, int32_t &bytesRead, bool quiet)
{
    if (handle == 0) {
        line.clear();
        bytesRead = 0;
    }
    requireHandle(handle);
    QByteArray bytes;
    bool gotLine = false; // something to return: a character or a carriage return
    bool atEnd = false;
    const int fd = fdOf(handle);
    for (;;) {
        char byte = 0;
        ssize_t r = -1;
        if (fd < 0) {
            errno = EBADF;
        } else {
            do {
                r = ::read(fd, &byte, 1);
            } while (r < 0 && errno == EINTR);
        }
        if (r < 0) {
            line.clear();
            failOs(platform::lastOsError(), {}, quiet);
            // Even after a read error, a handle at its end reports $EOF in place of an empty line.
            if (EOF_(handle)) line = QStringLiteral("$EOF");
            return;
        }
        // Holds the latest one-byte read, so it ends as 0 or 1, not the length of the line.
        bytesRead = int32_t(r);
        // Checked after every byte, so a line ends at the end of the file without another read.
        atEnd = EOF_(handle);
        if (r == 1) {
            if (byte == '\r') {
                gotLine = true;
                break;
            }
            if (byte == 26) break;
            if (byte != '\n') {
                bytes.append(byte);
                gotLine = true;
            }
        }
        if (r == 0 || atEnd) break;
    }
    succeed();
    if (!gotLine && atEnd)
        line = QStringLiteral("$EOF");
    else
        line = currentFileMode() == ModeBinary ? platform::codec::decodeBinary(bytes)
                                               : platform::codec::decodeText(bytes);
}

// ---------------------------------------------------------------------------------------------
// Attributes

int32_t cKernelIO::GetAttr_(const QString &fileName, bool quiet)
{
    if (isBlank(fileName)) return 0;
    QByteArray path;
    struct stat st;
    if (!nativeName(fileName, path)) {
        failOs(osError(EINVAL), {}, quiet);
        return 0;
    }
    if (::stat(path.constData(), &st) != 0) {
        failOs(platform::lastOsError(), {}, quiet);
        return 0;
    }
    // The bits: 16 for a folder, 1 when the owner cannot write, 2 when isHiddenName says so, 32
    // for a regular file; a writable regular file gives 32.
    int32_t attributes = 0;
    if (S_ISDIR(st.st_mode)) attributes |= 16;
    if (!(st.st_mode & S_IWUSR)) attributes |= 1;
    if (isHiddenName(path)) attributes |= 2;
    if (S_ISREG(st.st_mode)) attributes |= 32;
    succeed();
    return attributes;
}

bool cKernelIO::SetAttr_(const QString &fileName, int32_t attributes, bool quiet)
{
    if (isBlank(fileName)) return false;
    QByteArray path;
    struct stat st;
    if (!nativeName(fileName, path)) return failOs(osError(EINVAL), {}, quiet);
    if (::stat(path.constData(), &st) != 0) return failOs(platform::lastOsError(), {}, quiet);
    const mode_t mode = st.st_mode & 07777;
    // Only bit 1 is honoured: setting it clears the write bits of owner, group and others, and
    // clearing it adds the owner's alone. 0644 with bit 1 becomes 0444, and 0444 without it
    // becomes 0644; chmod is skipped when nothing changes.
    const mode_t wanted = (attributes & 1) ? mode_t(mode & ~0222) : mode_t(mode | S_IWUSR);
    if (wanted != mode && ::chmod(path.constData(), wanted) != 0)
        return failOs(platform::lastOsError(), {}, quiet);
    return succeed();
}

// ---------------------------------------------------------------------------------------------
// Files and folders

void cKernelIO::Kill_(const QString &fileName, bool quiet)
{
    if (isBlank(fileName)) return;
    // Keys are OsError codes, values the runtime error numbers raised for them; unlisted codes
    // give SystemMessage.
    const CodeMap kMap = {{2, err::FileNotFound}, {5, err::PermissionDenied},
                          {12, err::PathFileAccess}, {3, err::PathNotFound},
                          {0, err::PermissionDenied}};
    const int32_t attributes = GetAttr_(fileName, quiet);
    // GetAttr_ failed, for instance on a missing file; when not quiet it has already thrown.
    if (m_lastResult != win32::Success) return;
    // A read-only file is refused before any unlink is tried; a folder is refused as EISDIR below.
    if (attributes & 1) {
        fail(win32::AccessDenied, err::PathFileAccess,
             RuntimeError::standardDescription(err::PathFileAccess), quiet);
        return;
    }
    QByteArray path;
    // Its result goes unchecked, as GetAttr_ has just converted the same name.
    nativeName(fileName, path);
    if (attributes & 16) {
        failOs(osError(EISDIR), kMap, quiet);
        return;
    }
    if (::unlink(path.constData()) != 0) {
        failOs(platform::lastOsError(), kMap, quiet);
        return;
    }
    succeed();
}

void cKernelIO::NAME_(const QString &oldName, const QString &newName, bool quiet)
{
    if (isBlank(oldName) || isBlank(newName)) return;
    const int32_t attributes = GetAttr_(oldName, quiet);
    if (m_lastResult != win32::Success) return;
    // Folders and files take different paths, chosen by the folder bit of the old name's
    // attributes.
    if (attributes & 16)
        moveFolder(oldName, newName, quiet);
    else
        moveFile(oldName, newName, quiet);
}

void cKernelIO::moveFile(const QString &oldName, const QString &newName, bool quiet)
{
    const CodeMap kMap = {{2, err::FileNotFound}, {3, err::PathNotFound},
                          {183, err::FileAlreadyExists}, {0, err::PermissionDenied}};
    QString target = newName;
    // A new name without a leading slash lies in the old name's folder: old /a/b.txt with new
    // c.txt gives /a/c.txt.
    if (!newName.startsWith(u'/')) target = oldName.left(oldName.lastIndexOf(u'/') + 1) + newName;
    QByteArray from, to;
    nativeName(oldName, from);
    if (!nativeName(target, to)) {
        failOs(osError(EINVAL), kMap, quiet);
        return;
    }
    if (renameNoReplace(from, to) == 0) {
        succeed();
        return;
    }
    const int e = errno;
    // Across file systems the rename cannot work, so the file is copied, refusing to overwrite,
    // and the original is unlinked; if the original cannot be removed, the copy is removed again
    // so the file exists once.
    if (e == EXDEV) {
        // Another file system: moved as MoveFile moves across drives, by copy and delete.
        OsError error;
        if (!copyFile(from, to, true, error)) {
            failOs(error, kMap, quiet);
        } else if (::unlink(from.constData()) != 0) {
            error = platform::lastOsError();
            ::unlink(to.constData());
            failOs(error, kMap, quiet);
        } else {
            succeed();
        }
        return;
    }
    // ENOENT while the source exists means the target's folder is missing, reported as path not
    // found.
    failOs(e == ENOENT && exists(from) ? pathNotFound() : osError(e), kMap, quiet);
}

void cKernelIO::moveFolder(const QString &oldName, const QString &newName, bool quiet)
{
    const CodeMap kMap = {{3, err::PathNotFound}, {183, err::FileAlreadyExists},
                          {17, err::RenameAcrossDrives}, {0, err::PermissionDenied}};
    QByteArray from, to;
    nativeName(oldName, from);
    if (!nativeName(newName, to)) {
        failOs(osError(EINVAL), kMap, quiet);
        return;
    }
    struct stat source, targetFolder;
    // The target's parent folder must exist, and source and target folder must be on one device; a
    // failed stat of the source is also reported as EXDEV, since a folder is never copied across.
    if (::stat(parentFolder(to).constData(), &targetFolder) != 0) {
        failOs(pathNotFound(), kMap, quiet);
        return;
    }
    if (::stat(from.constData(), &source) != 0 || source.st_dev != targetFolder.st_dev) {
        failOs(osError(EXDEV), kMap, quiet);
        return;
    }
    if (renameNoReplace(from, to) != 0) {
        failOs(errno == ENOENT ? pathNotFound() : platform::lastOsError(), kMap, quiet);
        return;
    }
    succeed();
}

QString cKernelIO::CurDir_()
{
    // getcwd with a null buffer allocates the name, freed below; a failure is only recorded, never
    // raised, and gives an empty string.
    char *cwd = ::getcwd(nullptr, 0);
    if (!cwd) {
        m_lastResult = platform::win32FromErrno(errno);
        return {};
    }
    const QString folder = platform::codec::decodeText(cwd);
    std::free(cwd);
    succeed();
    return folder;
}

void cKernelIO::folderCall(const QString &folder, int (*call)(const char *), CodeMap map, bool quiet)
{
    QByteArray path;
    if (!nativeName(folder, path)) {
        failOs(osError(EINVAL), map, quiet);
        return;
    }
    if (call(path.constData()) != 0) {
        // ENOENT is reported as path not found, other errors as they are.
        failOs(errno == ENOENT ? pathNotFound() : platform::lastOsError(), map, quiet);
        return;
    }
    succeed();
}

void cKernelIO::ChDir_(const QString &folder, bool quiet)
{
    if (isBlank(folder)) return;
    folderCall(folder.endsWith(u'/') ? folder : folder + u'/', [](const char *path) { return ::chdir(path); },
               {{3, err::PathNotFound}, {5, err::PathFileAccess}}, quiet);
}

void cKernelIO::MkDir_(const QString &folder, bool quiet)
{
    if (isBlank(folder)) return;
    // Made with 0777, which the process umask narrows.
    folderCall(folder, [](const char *path) { return ::mkdir(path, 0777); },
               {{3, err::PathNotFound}, {183, err::FileAlreadyExists}, {5, err::PathFileAccess}}, quiet);
}

void cKernelIO::RmDir_(const QString &folder, bool quiet)
{
    if (isBlank(folder)) return;
    const CodeMap kMap = {{3, err::PathNotFound}, {5, err::PathFileAccess},
                          {145, err::DirNotEmpty}, {16, err::DirStillCurrent}};
    QByteArray path;
    if (!nativeName(folder, path)) {
        failOs(osError(EINVAL), kMap, quiet);
        return;
    }
    // Linux would remove the current folder and leave the process in a deleted one.
    struct stat target, current;
    if (::stat(path.constData(), &target) == 0 && ::stat(".", &current) == 0
        && sameFile(target, current)) {
        failOs(osError(EBUSY), kMap, quiet);
        return;
    }
    if (::rmdir(path.constData()) != 0) {
        const int e = errno;
        // rmdir may report a non-empty folder as EEXIST or ENOTEMPTY; both become ENOTEMPTY so
        // they map alike.
        failOs(e == ENOENT ? pathNotFound() : osError(e == EEXIST ? ENOTEMPTY : e), kMap, quiet);
        return;
    }
    succeed();
}

bool cKernelIO::FileCopy_(const QString &source, const QString &destination, bool failIfExists,
                          bool quiet)
{
    if (isBlank(source) || isBlank(destination)) return false;
    const CodeMap kMap = {{2, err::FileNotFound}, {3, err::PathNotFound},
                          {183, err::FileAlreadyExists}};
    QByteArray from, to;
    if (!nativeName(source, from) || !nativeName(destination, to))
        return failOs(osError(EINVAL), kMap, quiet);
    OsError error;
    if (!copyFile(from, to, failIfExists, error)) return failOs(error, kMap, quiet);
    return succeed();
}

bool cKernelIO::ExistFile_(const QString &fileName)
{
    if (isBlank(fileName)) return false;
    QString name = fileName;
    while (name.size() > 1 && name.endsWith(u'/')) name.chop(1);
    const qsizetype slash = name.lastIndexOf(u'/');
    const QString folder = name.left(slash + 1);
    const QString pattern = name.mid(slash + 1);
    QByteArray path;
    struct stat st;
    if (!pattern.contains(u'*') && !pattern.contains(u'?'))
        return nativeName(name, path) && ::stat(path.constData(), &st) == 0 && !S_ISDIR(st.st_mode);
    QByteArray folderPath;
    // A pattern with no folder searches the current one.
    if (!nativeName(folder.isEmpty() ? QStringLiteral(".") : folder, folderPath)) return false;
    DIR *dir = ::opendir(folderPath.constData());
    if (!dir) return false;
    bool found = false;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray entryName(entry->d_name);
        if (!wildcardMatch(pattern, platform::codec::decodeText(entryName))) continue;
        const QByteArray entryPath = folderPath + '/' + entryName;
        // The first matching entry that stat shows is not a folder answers true; matching folders
        // are passed over.
        if (::stat(entryPath.constData(), &st) == 0 && !S_ISDIR(st.st_mode)) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

bool cKernelIO::ExistPath_(const QString &folder)
{
    QByteArray path;
    struct stat st;
    // True only for an existing folder; neither this nor ExistFile_ touches m_lastResult or
    // raises.
    return !isBlank(folder) && nativeName(folder, path) && ::stat(path.constData(), &st) == 0
           && S_ISDIR(st.st_mode);
}
