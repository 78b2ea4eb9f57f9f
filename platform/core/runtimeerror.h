#pragma once

#include <QString>

#include <cstdint>
#include <exception>

namespace platform {

// Application errors are numbered from the object error base, as the classic runtime does.
inline constexpr int32_t vbObjectError = static_cast<int32_t>(0x80040000u);
constexpr int32_t appError(int32_t n) { return vbObjectError + n; }

// The classic file error numbers callers show with their own texts.
namespace err {
inline constexpr int32_t BadFileHandle = 52;
inline constexpr int32_t FileNotFound = 53;
inline constexpr int32_t FileAlreadyExists = 58;
inline constexpr int32_t DiskFull = 61;
inline constexpr int32_t BadFileName = 64;
inline constexpr int32_t DeviceUnavailable = 68;
inline constexpr int32_t PermissionDenied = 70;
inline constexpr int32_t RenameAcrossDrives = 74;
inline constexpr int32_t PathFileAccess = 75;
inline constexpr int32_t PathNotFound = 76;
inline constexpr int32_t InvalidPropertyValue = 380;
inline constexpr int32_t CannotCreateObject = 429;
inline const int32_t SystemMessage = appError(1000);
inline const int32_t DirNotEmpty = appError(1001);
inline const int32_t DirStillCurrent = appError(1002);
inline const int32_t NegativeSeek = appError(1003);
inline const int32_t SeekOnDevice = appError(1004);
}  // namespace err

// A run-time error: a number and a description, caught by the command that started the work.
class RuntimeError : public std::exception {
public:
    RuntimeError(int32_t number, QString description);
    // The conventional short text for a classic or application error number.
    explicit RuntimeError(int32_t number);

    int32_t number() const noexcept { return m_number; }
    const QString &description() const noexcept { return m_description; }
    // How a command shows the error: the description without trailing line ends or blanks,
    // then " (number)".
    QString text() const;
    const char *what() const noexcept override { return m_what.constData(); }

    // The short description of an error number ("File not found", ...); empty when unknown.
    static QString standardDescription(int32_t number);
    // The classic error for a failed system call's errno (ENOENT 53, EACCES 70, ENOSPC 61, ...);
    // one without a classic number is 1000 with the system's message.
    static RuntimeError fromErrno(int errnoValue);

private:
    int32_t m_number;
    QString m_description;
    QByteArray m_what;
};

}  // namespace platform
