/*
 * Writes the found list through a byte buffer that goes to a single exclusively locked descriptor
 * whenever it reaches 64 KiB, and once more on close. Failures become platform::RuntimeError
 * carrying the system's message. The constructor checks the target, locks it and only then empties
 * it, and close() or the destructor must run for the last buffered lines to reach the file.
 */
#include "search/core/foundlist.h"

#include "fileengine/core/posixfiles.h"
#include "platform/core/codec.h"
#include "platform/core/oserror.h"
#include "platform/core/runtimeerror.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qsizetype kFlushAt = 64 * 1024;

[[noreturn]] void raise(int errnoValue)
{
    throw platform::RuntimeError(platform::err::SystemMessage, platform::systemMessage(errnoValue));
}

[[noreturn]] void raise(const platform::OsError &error)
{
    throw platform::RuntimeError(platform::err::SystemMessage, error.message);
}

}  // namespace

FoundList::FoundList(const QString &fileName)
{
    const QByteArray path = platform::codec::encodeText(fileName);
    struct stat st{};
    // Only a plain file may be overwritten: a FIFO would block and a device would be written to.
    if (::lstat(path.constData(), &st) == 0 && !S_ISREG(st.st_mode)) raise(EINVAL);
    // Emptied only once the lock is held: a list that a slot still shows is never cut under it.
    platform::OsError error;
    m_fd = posixfiles::openLocked(path, O_WRONLY | O_CREAT | O_NOFOLLOW, LOCK_EX, error);
    if (m_fd < 0) raise(error);
    // fstat on the descriptor checks the object actually opened, which can differ from the one
    // lstat saw. ftruncate runs only after the lock is held.
    if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode) || ::ftruncate(m_fd, 0) != 0) {
        // The error raised is the failing call's errno, or EINVAL when errno is 0 or st does not
        // describe a plain file.
        const int e = errno ? errno : EINVAL;
        ::close(m_fd);
        m_fd = -1;
        raise(S_ISREG(st.st_mode) ? e : EINVAL);
    }
    m_buffer.reserve(kFlushAt + 4096);
}

bool FoundList::isHeld(const QString &fileName)
{
    platform::OsError error;
    const int fd = posixfiles::openLocked(platform::codec::encodeText(fileName), O_RDONLY | O_NOFOLLOW,
                                          LOCK_EX, error);
    if (fd >= 0) ::close(fd);
    // The lock is taken and dropped at once. The result is true only for a SharingViolation; a
    // missing file (no O_CREAT here) or any other failure gives false.
    return fd < 0 && error.code == platform::win32::SharingViolation;
}

FoundList::~FoundList()
{
    // close() can raise on a write or close error. The destructor drops that error, so lines
    // buffered at that moment are lost without notice.
    try {
        close();
    } catch (const platform::RuntimeError &) {
    }
}

QByteArray FoundList::line(int32_t number, QByteArrayView folderWithSlash, QByteArrayView name)
{
    // Same format as add() but without CR LF: line(9, "/a/", "x") gives "9> /a/x".
    QByteArray s = QByteArray::number(number);
    s += "> ";
    s += folderWithSlash;
    s += name;
    return s;
}

int32_t FoundList::add(QByteArrayView folderWithSlash, QByteArrayView name)
{
    // The count is raised before writing, so the first line is numbered 1.
    ++m_count;
    m_buffer += QByteArray::number(m_count);
    m_buffer += "> ";
    m_buffer += folderWithSlash;
    m_buffer += name;
    m_buffer += "\r\n";
    if (m_buffer.size() >= kFlushAt) flush();
    return m_count;
}

void FoundList::flush()
{
    const char *p = m_buffer.constData();
    qsizetype left = m_buffer.size();
    // Partial writes advance p, and EINTR retries the same write. Once m_fd is -1 nothing is
    // written and the buffer is just cleared.
    while (left > 0 && m_fd >= 0) {
        const ssize_t n = ::write(m_fd, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            const int e = errno;
            // The buffer is cleared before raising so that a later close() does not write the same
            // lines again.
            m_buffer.clear();
            raise(e);
        }
        p += n;
        left -= n;
    }
    m_buffer.clear();
}

void FoundList::close()
{
    if (m_fd < 0) return;
    try {
        flush();
    } catch (...) {
        ::close(m_fd);
        m_fd = -1;
        throw;
    }
    const int rc = ::close(m_fd);
    m_fd = -1;
    // EINTR from close is not reported. m_fd is already -1, so a second close() does nothing.
    if (rc != 0 && errno != EINTR) raise(errno);
}
