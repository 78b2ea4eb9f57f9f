/*
 * Builds the run-time error that commands catch: an error number, a description, and a UTF-8
 * "description (number)" text made once for what(). The one-argument constructor takes its
 * description from standardDescription. fromErrno turns a failed system call's errno into a
 * classic file error number, and falls back to SystemMessage with the system's own text.
 */
#include "platform/core/runtimeerror.h"

#include "platform/core/oserror.h"

#include <cerrno>

namespace platform {

// m_what reads m_number and m_description, which are declared before it and so are already set.
// For example, (53, "File not found") gives "File not found (53)". what() points into this array,
// so the pointer is valid only while the error lives.
RuntimeError::RuntimeError(int32_t number, QString description)
    : m_number(number), m_description(std::move(description)),
      m_what((m_description + QStringLiteral(" (") + QString::number(m_number) + u')').toUtf8())
{
}

// A number with no standard text gets an empty description, so text() for 999 is " (999)".
RuntimeError::RuntimeError(int32_t number) : RuntimeError(number, standardDescription(number)) {}

QString RuntimeError::text() const
{
    // Trailing blanks and line ends are cut here but kept in what(). For example, "Disk full\r\n"
    // with 61 gives "Disk full (61)".
    qsizetype end = m_description.size();
    while (end > 0 && m_description[end - 1].isSpace()) --end;
    return m_description.left(end) + QStringLiteral(" (") + QString::number(m_number) + u')';
}

QString RuntimeError::standardDescription(int32_t number)
{
    switch (number) {
    case err::BadFileHandle: return QStringLiteral("Bad file name or number");
    case err::FileNotFound: return QStringLiteral("File not found");
    case err::FileAlreadyExists: return QStringLiteral("File already exists");
    case err::DiskFull: return QStringLiteral("Disk full");
    case err::BadFileName: return QStringLiteral("Bad file name");
    case err::DeviceUnavailable: return QStringLiteral("Device unavailable");
    case err::PermissionDenied: return QStringLiteral("Permission denied");
    case err::RenameAcrossDrives: return QStringLiteral("Can't rename with different drive");
    case err::PathFileAccess: return QStringLiteral("Path/File access error");
    case err::PathNotFound: return QStringLiteral("Path not found");
    case err::InvalidPropertyValue: return QStringLiteral("Invalid property value");
    case err::CannotCreateObject: return QStringLiteral("ActiveX component can't create object");
    default: break;
    }
    // Application numbers are tested one by one after the switch. SystemMessage has no text here
    // and comes back empty, so it relies on the description fromErrno passes.
    if (number == err::DirNotEmpty) return QStringLiteral("The directory is not empty.");
    if (number == err::DirStillCurrent)
        return QStringLiteral("The directory cannot be removed (still current).");
    if (number == err::NegativeSeek)
        return QStringLiteral(
            "An attempt was made to move the file pointer before the beginning of the file.");
    if (number == err::SeekOnDevice)
        return QStringLiteral("The file pointer cannot be set on the specified file.");
    return {};
}

RuntimeError RuntimeError::fromErrno(int errnoValue)
{
    // Several errno values share one classic number: EACCES, EPERM, EROFS and ETXTBSY all become
    // PermissionDenied (70).
    switch (errnoValue) {
    case ENOENT: return RuntimeError(err::FileNotFound);
    case ENOTDIR: return RuntimeError(err::PathNotFound);
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY: return RuntimeError(err::PermissionDenied);
    case ENOSPC:
    case EDQUOT: return RuntimeError(err::DiskFull);
    case EXDEV: return RuntimeError(err::RenameAcrossDrives);
    case EISDIR: return RuntimeError(err::PathFileAccess);
    case ENAMETOOLONG: return RuntimeError(err::BadFileName);
    // Any other errno keeps the system's message under the single number SystemMessage.
    default: return RuntimeError(err::SystemMessage, systemMessage(errnoValue));
    }
}

}  // namespace platform
