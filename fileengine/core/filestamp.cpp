/*
 * Builds FileStamps from fstat of a handle's descriptor, stat of a name, or a given stat result;
 * any failure gives the empty stamp.
 */
#include "fileengine/core/filestamp.h"

#include "fileengine/core/kernelhandles.h"
#include "platform/core/codec.h"

#include <sys/stat.h>

FileStamp FileStamp::ofHandle(int32_t handle)
{
    // Handle 0 never reaches KernelHandles.
    const int fd = handle == 0 ? -1 : KernelHandles::instance().fd(handle);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) return {};
    return ofStat(st);
}

FileStamp FileStamp::ofName(const QString &name)
{
    const QByteArray path = platform::codec::encodeText(name);
    struct stat st;
    if (path.isEmpty() || ::stat(path.constData(), &st) != 0) return {};
    return ofStat(st);
}

FileStamp FileStamp::ofStat(const struct ::stat &st)
{
    // tv_sec 2 with tv_nsec 5 gives 2000000005 ns.
    return {uint64_t(st.st_dev), uint64_t(st.st_ino), int64_t(st.st_size),
            int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}
