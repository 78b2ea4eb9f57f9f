/*
 * Turns errno values into the OsError records the editor's callers inspect: the Win32 code they
 * test, the errno itself and strerror's text. lastOsError reads errno when it is called, so it has
 * to follow the failing call before anything else can change errno.
 */
#include "platform/core/oserror.h"

#include <cerrno>
#include <cstring>

namespace platform {

int32_t win32FromErrno(int e)
{
    // Several errno values fold into one code: EACCES, EPERM, EISDIR and EROFS all give 5
    // (AccessDenied), and ENOSPC and EDQUOT both give 112.
    switch (e) {
    case 0: return win32::Success;
    case ENOENT: return win32::FileNotFound;
    case ENOTDIR: return win32::PathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: return win32::AccessDenied;
    case EBADF: return win32::InvalidHandle;
    case ENOMEM: return win32::NotEnoughMemory;
    case EBUSY: return win32::CurrentDirectory;
    case EXDEV: return win32::NotSameDevice;
    case EWOULDBLOCK: return win32::SharingViolation;
    case ENOSPC:
    case EDQUOT: return win32::DiskFull;
    case EEXIST: return win32::AlreadyExists;
    case ENOTEMPTY: return win32::DirNotEmpty;
    case EINVAL: return win32::InvalidParameter;
    case ENAMETOOLONG: return win32::FilenameTooLong;
    case ESPIPE: return win32::SeekOnDevice;
    case ENXIO:
    case ENODEV: return win32::NotReady;
    default: return 1000 + e; // no Win32 twin: a code no caller tests, still non-zero
    }
}

QString systemMessage(int e)
{
    // strerror's text is in the locale's encoding, hence fromLocal8Bit.
    return QString::fromLocal8Bit(std::strerror(e)) + QStringLiteral("\r\n");
}

OsError osErrorFromErrno(int e)
{
    return OsError{win32FromErrno(e), e, systemMessage(e)};
}

OsError lastOsError()
{
    return osErrorFromErrno(errno);
}

}  // namespace platform

namespace platform {
OsError sharingViolation()
{
    // The message is a fixed English text rather than strerror's, ending in CR LF like
    // systemMessage's.
    return OsError{win32::SharingViolation, EWOULDBLOCK,
                   QStringLiteral("The process cannot access the file because it is being used "
                                  "by another process.\r\n")};
}
}  // namespace platform
