#include "fileengine/core/inplacesave.h"

#include "fileengine/core/kernelhandles.h"
#include "fileengine/core/posixfiles.h"
#include "fileengine/core/savejournal.h"
#include "fileengine/core/savenames.h"
#include "platform/core/codec.h"
#include "platform/core/runtimeerror.h"

#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

using platform::RuntimeError;
namespace err = platform::err;

namespace {

std::function<int(InPlaceSave::Step)> &stepHook()
{
    static std::function<int(InPlaceSave::Step)> hook;
    return hook;
}

int hookAt(InPlaceSave::Step step)
{
    return stepHook() ? stepHook()(step) : 0;
}

}  // namespace

bool InPlaceSave::applies(int32_t handle, const QString &target, int64_t start, int64_t end,
                          const QByteArray &newBytes)
{
    if (newBytes.isEmpty() || newBytes.size() > MaxRange || start < 0 || end < start)
        return false;
    const int fd = handle == 0 ? -1 : KernelHandles::instance().fd(handle);
    struct stat open, named, journal;
    const QByteArray path = platform::codec::encodeText(target);
    if (fd < 0 || ::fstat(fd, &open) != 0 || !S_ISREG(open.st_mode) || open.st_nlink != 1
        || end > int64_t(open.st_size) || ::stat(path.constData(), &named) != 0
        || !posixfiles::sameFile(open, named))
        return false;
    const int64_t tail = int64_t(open.st_size) - end;
    if (newBytes.size() != end - start && (int64_t(open.st_size) - start > MaxRange || newBytes.size() + tail > MaxRange))
        return false;
    const QString journalName = savenames::journalName(QFileInfo(target).absoluteFilePath());
    return platform::codec::encodeText(QFileInfo(journalName).fileName()).size() <= NAME_MAX
           && ::lstat(platform::codec::encodeText(journalName).constData(), &journal) != 0
           && errno == ENOENT;
}

bool InPlaceSave::write(int32_t handle, const QString &target, int64_t start, const QByteArray &newBytes,
                        const FileStamp &expected)
{
    return write(handle, target, start, start + newBytes.size(), newBytes, expected);
}

bool InPlaceSave::write(int32_t handle, const QString &target, int64_t start, int64_t end,
                        const QByteArray &edit, const FileStamp &expected)
{
    const int fd = KernelHandles::instance().fd(handle);
    if (fd < 0) throw RuntimeError(err::BadFileHandle);
    const FileStamp before = FileStamp::ofHandle(handle);
    if (!expected.isEmpty() && before != expected) throw RuntimeError(err::PathFileAccess);
    // A length that changes moves every byte after the range: the file is rewritten from the
    // range to its end, the old end and the new one both held here.
    const bool resized = edit.size() != end - start;
    if (start < 0 || end < start || (resized && before.size - start > MaxRange))
        throw RuntimeError(err::PathFileAccess);
    QByteArray old(resized ? before.size - start : edit.size(), Qt::Uninitialized);
    if (!posixfiles::readAt(fd, old.data(), old.size(), start))
        throw errno == ENODATA ? RuntimeError(err::PathFileAccess) : RuntimeError::fromErrno(errno);
    const QByteArray newBytes = resized ? edit + old.mid(end - start) : edit;
    if (newBytes.size() > MaxRange) throw RuntimeError(err::PathFileAccess);
    if (old == newBytes) return true;

    std::unique_ptr<SaveJournal> journal;
    if (const int e = hookAt(Step::MakingJournal)) {
        if (!SaveJournal::unnamedUnsupported(e)) throw RuntimeError::fromErrno(e);
    } else {
        journal = SaveJournal::begin(target, fd, start, old, newBytes);
    }
    if (!journal) return false;
    if (const int e = hookAt(Step::JournalOnDisk)) {
        journal->finish();
        throw RuntimeError::fromErrno(e);
    }
    // Putting the journal on the disk took two syncs: a file written meanwhile (a line appended
    // to a log) would be cut or written over with what was read before it.
    if (FileStamp::ofHandle(handle) != before) {
        journal->finish();
        throw RuntimeError(err::PathFileAccess);
    }
    // From the first byte written on, a failure puts the old bytes back before it is raised.
    const auto failed = [&](int e) {
        if (journal->putBack(fd)) journal->finish();
        return RuntimeError::fromErrno(e);
    };
    // In two halves, so that a test sees the file as a write killed half-way leaves it.
    const qsizetype half = newBytes.size() / 2;
    if (!posixfiles::writeAt(fd, newBytes.constData(), half, start)) throw failed(errno);
    journal->keepTimeWithin(fd);
    if (const int e = hookAt(Step::HalfWritten)) throw failed(e);
    if (!posixfiles::writeAt(fd, newBytes.constData() + half, newBytes.size() - half, start + half)
        || (newBytes.size() < old.size() && ::ftruncate(fd, start + newBytes.size()) != 0))
        throw failed(errno);
    journal->keepTimeWithin(fd);
    if (!posixfiles::syncData(fd)) throw failed(errno);
    if (const int e = hookAt(Step::Written)) throw failed(e);
    journal->finish();
    return true;
}

void InPlaceSave::setStepHook(std::function<int(Step)> hook)
{
    stepHook() = std::move(hook);
}
