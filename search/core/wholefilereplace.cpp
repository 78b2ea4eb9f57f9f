#include "search/core/wholefilereplace.h"

#include "fileengine/core/kernelhandles.h"
#include "fileengine/core/kernelio.h"
#include "fileengine/core/posixfiles.h"
#include "fileengine/core/workfile.h"
#include "platform/core/runtimeerror.h"
#include "search/core/findpattern.h"


#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::RuntimeError;
namespace err = platform::err;

namespace {

constexpr int64_t WritebackStep = int64_t(8) << 20;

std::function<int(int64_t)> &writeFault()
{
    static std::function<int(int64_t)> fault;
    return fault;
}

// True when two occurrences of `bytes` can overlap: some proper prefix is also a suffix.
bool overlapsItself(const QByteArray &bytes)
{
    const qsizetype n = bytes.size();
    std::vector<qsizetype> border(size_t(n), 0);
    for (qsizetype i = 1, k = 0; i < n; ++i) {
        while (k > 0 && bytes[i] != bytes[k]) k = border[size_t(k - 1)];
        if (bytes[i] == bytes[k]) ++k;
        border[size_t(i)] = k;
    }
    return n > 0 && border[size_t(n - 1)] > 0;
}

// The occurrences that begin in [begin, end) and end by `limit`, read from `fd` in pieces of
// `readSize`; each piece read is added to `reached`. nullopt once `stop` is set.
std::optional<int64_t> countRange(int fd, const FindPattern &pattern, int64_t begin, int64_t end, int64_t limit,
                                  int64_t readSize, const std::atomic<bool> &stop, std::atomic<int64_t> &reached)
{
    const int64_t n = pattern.length();
    const int64_t readEnd = std::min(limit, end + n - 1);
    QByteArray raw(readSize + n, Qt::Uninitialized);
    int64_t count = 0;
    int64_t carry = 0;
    int64_t position = begin;
    while (position < readEnd) {
        if (stop.load(std::memory_order_relaxed)) return std::nullopt;
        const int64_t size = std::min(readSize, readEnd - position);
        if (!posixfiles::readAt(fd, raw.data() + carry, size, position)) {
            if (errno == ENODATA) throw RuntimeError(err::PathFileAccess);
            throw RuntimeError::fromErrno(errno);
        }
        position += size;
        reached.fetch_add(size, std::memory_order_relaxed);
        const int64_t held = carry + size;
        const int64_t heldStart = position - held;
        int64_t from = 0;
        for (;;) {
            const int64_t found = pattern.indexIn(raw.constData() + from, held - from);
            if (found < 0 || heldStart + from + found >= end) break;
            ++count;
            from += found + n;
        }
        const int64_t keep = std::max(from, held - std::max<int64_t>(n - 1, 0));
        carry = held - keep;
        std::memmove(raw.data(), raw.constData() + keep, size_t(carry));
    }
    return count;
}

}  // namespace

// The work file, written through one buffer.
class WholeFileReplace::Output {
public:
    Output(WorkFile &work, int64_t bufferSize) : m_fd(work.fd())
    {
        m_buffer.resize(bufferSize);
    }

    void put(const char *data, int64_t size)
    {
        if (m_used + size > m_buffer.size()) flush();
        if (size >= m_buffer.size()) {
            writeOut(data, size);
            return;
        }
        std::memcpy(m_buffer.data() + m_used, data, size_t(size));
        m_used += size;
    }

    // Everything on the disk.
    void finish()
    {
        flush();
        if (!posixfiles::syncData(m_fd)) throw RuntimeError::fromErrno(errno);
    }

private:
    void flush()
    {
        writeOut(m_buffer.constData(), m_used);
        m_used = 0;
    }

    void writeOut(const char *data, int64_t size)
    {
        if (size == 0) return;
        if (writeFault())
            if (const int e = writeFault()(m_written)) throw RuntimeError::fromErrno(e);
        int64_t count = 0;
        if (!posixfiles::writeFully(m_fd, data, size, count)) throw RuntimeError::fromErrno(errno);
        m_written += size;
        // The disk writes while the next pieces are made, instead of all at the end; in large
        // steps, since each start of writing costs more than a small write.
        if (m_written - m_started >= WritebackStep) {
            ::sync_file_range(m_fd, m_started, m_written - m_started, SYNC_FILE_RANGE_WRITE);
            m_started = m_written;
        }
    }

    int m_fd = -1;
    QByteArray m_buffer;
    int64_t m_used = 0;
    int64_t m_written = 0;
    int64_t m_started = 0;  // written before this offset, the disk has been told to write
};

WholeFileReplace::WholeFileReplace(cKernelIO &io, int32_t handle, const QString &fileName,
                                   int fileMode)
    : m_io(io), m_handle(handle), m_fileName(fileName),
      m_fileMode(fileMode == cKernelIO::ModeBinary ? cKernelIO::ModeBinary : cKernelIO::ModeText)
{
}

std::optional<int64_t> WholeFileReplace::count(const FindPattern &pattern,
                                               const ProgressCallback &progress)
{
    m_stamp = FileStamp::ofHandle(m_handle);
    if (m_stamp.isEmpty()) throw RuntimeError(err::BadFileHandle);
    // A count walks the file once more before anything is written: on two cores the halves
    // take half the time.
    if (m_stamp.size >= m_countSplitFrom && m_stamp.size >= 2 && pattern.matchCase() && !pattern.foldsBuffers()
        && !pattern.isEmpty() && !overlapsItself(pattern.bytes()) && std::thread::hardware_concurrency() > 1)
        return countInHalves(pattern, progress);
    const std::optional<Written> counted = pass(pattern, QByteArray(), nullptr, -1, progress);
    if (!counted) return std::nullopt;
    return counted->replaced;
}

std::optional<WholeFileReplace::Written>
WholeFileReplace::write(const FindPattern &pattern, const QByteArray &newBytes,
                        WorkFile &work, int64_t track, const ProgressCallback &progress)
{
    const FileStamp now = FileStamp::ofHandle(m_handle);
    if (now.isEmpty()) throw RuntimeError(err::BadFileHandle);
    if (m_stamp.isEmpty()) m_stamp = now;
    if (now != m_stamp) throw RuntimeError(err::PathFileAccess);
    checkFile(true);
    Output out(work, std::max<int64_t>(m_readSize, 4096));
    const std::optional<Written> written = pass(pattern, newBytes, &out, track, progress);
    if (!written) return std::nullopt;
    out.finish();
    return written;
}

std::optional<WholeFileReplace::Written>
WholeFileReplace::pass(const FindPattern &pattern, const QByteArray &newBytes, Output *out,
                       int64_t track, const ProgressCallback &progress)
{
    const int fd = KernelHandles::instance().fd(m_handle);
    if (fd < 0) throw RuntimeError(err::BadFileHandle);
    checkFile(true);
    const int64_t length = m_stamp.size;
    const int64_t n = pattern.length();
    const int64_t growth = newBytes.size() - n;
    const bool text = m_fileMode == cKernelIO::ModeText;
    const bool folds = pattern.foldsBuffers();
    const int64_t readSize = std::max<int64_t>(m_readSize, 1);
    // A read and what is kept of the one before: at most a pattern less one byte.
    QByteArray raw(readSize + n, Qt::Uninitialized);
    QByteArray folded(folds ? readSize + n : 0, Qt::Uninitialized);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);

    Written result;
    int64_t growthSoFar = 0;
    int64_t carry = 0;
    int64_t position = 0;
    int64_t namedAt = 0;
    while (position < length) {
        const int64_t size = std::min(readSize, length - position);
        if (!posixfiles::readAt(fd, raw.data() + carry, size, position)) {
            // The file ended early: another program shortened it.
            if (errno == ENODATA) throw RuntimeError(err::PathFileAccess);
            throw RuntimeError::fromErrno(errno);
        }
        position += size;
        const bool byName = position - namedAt >= NameCheckInterval;
        if (byName) namedAt = position;
        checkFile(byName);

        const int64_t held = carry + size;
        const int64_t heldStart = position - held;
        const bool last = position >= length;
        int64_t usable = held;
        if (text && last && raw.at(held - 1) == SubChar) --usable;
        const char *bytes = raw.constData();
        if (folds) {
            // Folded afresh with the bytes kept: a character split by the read is whole here.
            std::memcpy(folded.data(), bytes, size_t(held));
            pattern.prepare(folded.data(), held);
            bytes = folded.constData();
        }

        int64_t from = 0;  // bytes before it are written (or counted) already
        for (;;) {
            const int64_t found = pattern.indexIn(bytes + from, usable - from);
            if (found < 0) break;
            const int64_t match = from + found;
            const int64_t offset = heldStart + match;
            if (result.firstMatch < 0) result.firstMatch = offset;
            if (result.tracked < 0 && track >= 0 && track < offset + n)
                result.tracked = track < offset ? track + growthSoFar : offset + growthSoFar;
            if (out) {
                out->put(raw.constData() + from, match - from);
                out->put(newBytes.constData(), newBytes.size());
            }
            growthSoFar += growth;
            ++result.replaced;
            from = match + n;
        }
        // An occurrence may still begin in the last pattern length less one byte.
        const int64_t keep = last ? held : std::max(from, held - std::max<int64_t>(n - 1, 0));
        if (out && keep > from) out->put(raw.constData() + from, keep - from);
        carry = held - keep;
        std::memmove(raw.data(), raw.constData() + keep, size_t(carry));
        if (progress && progress(position, length)) return std::nullopt;
    }
    checkFile(true);
    if (result.tracked < 0 && track >= 0) result.tracked = std::min(track, length) + growthSoFar;
    result.length = length + growthSoFar;
    return result;
}

std::optional<int64_t> WholeFileReplace::countInHalves(const FindPattern &pattern, const ProgressCallback &progress)
{
    const int fd = KernelHandles::instance().fd(m_handle);
    if (fd < 0) throw RuntimeError(err::BadFileHandle);
    checkFile(true);
    const int64_t length = m_stamp.size;
    int64_t limit = length;
    if (m_fileMode == cKernelIO::ModeText) {
        // A SUB ending a TEXT file is never part of an occurrence.
        char lastByte = 0;
        if (!posixfiles::readAt(fd, &lastByte, 1, length - 1)) throw RuntimeError(err::PathFileAccess);
        if (lastByte == SubChar) --limit;
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    const int64_t middle = length / 2;
    const int64_t readSize = std::max<int64_t>(m_readSize, 1);
    std::atomic<bool> stop{false};
    std::atomic<int64_t> reached{0};
    std::optional<int64_t> second;
    std::exception_ptr secondFailed;
    std::thread other([&] {
        try {
            second = countRange(fd, pattern, middle, length, limit, readSize, stop, reached);
        } catch (...) {
            secondFailed = std::current_exception();
        }
    });
    // The thread is joined on every way out of here.
    struct Join {
        std::thread &thread;
        std::atomic<bool> &stop;
        ~Join()
        {
            stop = true;
            if (thread.joinable()) thread.join();
        }
    } join{other, stop};

    std::optional<int64_t> first = 0;
    std::atomic<int64_t> firstReached{0};
    const std::atomic<bool> never{false};
    for (int64_t begin = 0; begin < middle && first;) {
        // In read-sized steps, so that the file is checked and the progress shown between them.
        const int64_t end = std::min(middle, begin + readSize);
        const std::optional<int64_t> part = countRange(fd, pattern, begin, end, limit, readSize, never, firstReached);
        *first += *part;
        begin = end;
        checkFile(false);
        if (progress && progress(firstReached.load() + reached.load(), length)) first.reset();
    }
    if (!first) return std::nullopt;
    other.join();
    if (secondFailed) std::rethrow_exception(secondFailed);
    checkFile(true);
    return *first + second.value_or(0);
}

void WholeFileReplace::checkFile(bool byName) const
{
    const int fd = KernelHandles::instance().fd(m_handle);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) throw RuntimeError(err::PathFileAccess);
    // A file deleted while open has no name left: seen without looking the name up.
    if (!m_fileName.isEmpty() && st.st_nlink == 0) throw RuntimeError(err::FileNotFound);
    if (FileStamp::ofStat(st) != m_stamp) throw RuntimeError(err::PathFileAccess);
    if (m_fileName.isEmpty() || !byName) return;
    // Another program may have saved under the name (the old file renamed away, a new one
    // written): what this file becomes must not go over that one.
    const FileStamp named = FileStamp::ofName(m_fileName);
    if (named.isEmpty()) throw RuntimeError(err::FileNotFound);
    if (!named.sameFile(m_stamp)) throw RuntimeError(err::PathFileAccess);
}

void WholeFileReplace::setWriteFault(std::function<int(int64_t written)> fault)
{
    writeFault() = std::move(fault);
}
