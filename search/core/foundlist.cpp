#include "search/core/foundlist.h"

#include "platform/core/codec.h"
#include "platform/core/oserror.h"
#include "platform/core/runtimeerror.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qsizetype kFlushAt = 64 * 1024;

[[noreturn]] void raise(int errnoValue)
{
    throw platform::RuntimeError(platform::err::SystemMessage, platform::systemMessage(errnoValue));
}

}  // namespace

FoundList::FoundList(const QString &fileName)
{
    const QByteArray path = platform::codec::encodeText(fileName);
    struct stat st{};
    // Only a plain file may be overwritten: a FIFO would block and a device would be written to.
    if (::lstat(path.constData(), &st) == 0 && !S_ISREG(st.st_mode)) raise(EINVAL);
    m_fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                  0600);
    if (m_fd < 0) raise(errno);
    if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int e = errno ? errno : EINVAL;
        ::close(m_fd);
        m_fd = -1;
        raise(S_ISREG(st.st_mode) ? e : EINVAL);
    }
    m_buffer.reserve(kFlushAt + 4096);
}

FoundList::~FoundList()
{
    try {
        close();
    } catch (const platform::RuntimeError &) {
    }
}

QByteArray FoundList::line(int32_t number, QByteArrayView folderWithSlash, QByteArrayView name)
{
    QByteArray s = QByteArray::number(number);
    s += "> ";
    s += folderWithSlash;
    s += name;
    return s;
}

int32_t FoundList::add(QByteArrayView folderWithSlash, QByteArrayView name)
{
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
    while (left > 0 && m_fd >= 0) {
        const ssize_t n = ::write(m_fd, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            const int e = errno;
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
    if (rc != 0 && errno != EINTR) raise(errno);
}
