#pragma once

#include <QString>

#include <cstdint>

namespace platform {

// The Win32 error codes the editor's callers test for, produced from errno.
namespace win32 {
inline constexpr int32_t Success = 0;
inline constexpr int32_t FileNotFound = 2;
inline constexpr int32_t PathNotFound = 3;
inline constexpr int32_t AccessDenied = 5;
inline constexpr int32_t InvalidHandle = 6;
inline constexpr int32_t NotEnoughMemory = 8;
inline constexpr int32_t InvalidAccess = 12;
inline constexpr int32_t CurrentDirectory = 16;
inline constexpr int32_t NotSameDevice = 17;
inline constexpr int32_t WriteProtect = 19;
inline constexpr int32_t NotReady = 21;
inline constexpr int32_t SharingViolation = 32;
inline constexpr int32_t LockViolation = 33;
inline constexpr int32_t HandleEof = 38;
inline constexpr int32_t FileExists = 80;
inline constexpr int32_t InvalidParameter = 87;
inline constexpr int32_t DiskFull = 112;
inline constexpr int32_t InvalidName = 123;
inline constexpr int32_t NegativeSeek = 131;
inline constexpr int32_t SeekOnDevice = 132;
inline constexpr int32_t DirNotEmpty = 145;
inline constexpr int32_t AlreadyExists = 183;
inline constexpr int32_t FilenameTooLong = 206;
}  // namespace win32

// A failed system call: the Win32 code the callers test and the system's own text for it.
struct OsError {
    int32_t code = 0;   // Win32 code
    int errnoValue = 0; // the errno it came from, 0 when made up
    QString message;    // the system's message, ending in the system's line end
};

// The Win32 code that stands for an errno value (ENOENT -> 2, EACCES -> 5, ...).
int32_t win32FromErrno(int errnoValue);

// The system's message for an errno value: strerror's text followed by CR LF.
QString systemMessage(int errnoValue);

// Captures errno right after a failed call.
OsError lastOsError();
OsError osErrorFromErrno(int errnoValue);

}  // namespace platform

namespace platform {
// A lock held by another process (our stand-in for a sharing violation, Win32 code 32).
OsError sharingViolation();
}  // namespace platform
