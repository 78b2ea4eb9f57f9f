/*
 * Compares a shown block, or a path, with the file as it is now. A block counts as changed when
 * the handle's stamp differs from the one it was read with, or when its bytes no longer stand at
 * its start. A path counts as replaced when it names a different file than the one open.
 */
#include "fileengine/core/externalchange.h"

#include "fileengine/core/kernelhandles.h"
#include "fileengine/core/posixfiles.h"

namespace {

int fdOf(int32_t handle)
{
    return handle == 0 ? -1 : KernelHandles::instance().fd(handle);
}

// The file behind `fd` holds `expected` at `start`.
bool holdsAt(int fd, int64_t start, const QByteArray &expected)
{
    if (expected.isEmpty()) return true;
    QByteArray now(expected.size(), Qt::Uninitialized);
    return posixfiles::readAt(fd, now.data(), now.size(), start) && now == expected;
}

}  // namespace

ExternalChange ExternalChange::of(int32_t handle, const QString &name, const BlockRead &shown)
{
    ExternalChange result;
    const int fd = fdOf(handle);
    if (fd < 0 || shown.stamp.isEmpty()) return result;
    const FileStamp open = FileStamp::ofHandle(handle);
    const FileStamp named = FileStamp::ofName(name);
    result.replaced = !named.isEmpty() && !named.sameFile(open);
    result.changed = open != shown.stamp || !holdsAt(fd, shown.start, shown.bytes);
    return result;
}

ExternalChange ExternalChange::ofName(const QString &name, const FileStamp &read)
{
    ExternalChange result;
    const FileStamp now = FileStamp::ofName(name);
    if (read.isEmpty() || now.isEmpty() || now == read) return result;
    result.replaced = !now.sameFile(read);
    // When the stamps differ, the result is either replaced or changed, never both.
    result.changed = !result.replaced;
    return result;
}

bool ExternalChange::rangeFits(int32_t handle, const BlockRead &shown)
{
    const int fd = fdOf(handle);
    const FileStamp now = FileStamp::ofHandle(handle);
    if (fd < 0 || now.isEmpty() || shown.end - shown.trailer > now.size) return false;
    // A size equal to the one read is taken to fit without a read; otherwise the shown bytes must
    // still match at their start.
    return now.size == shown.stamp.size || holdsAt(fd, shown.start, shown.bytes);
}
