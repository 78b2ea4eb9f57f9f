#pragma once

#include <QString>

#include <cstdint>

// The account check that guards registration. Linux has user accounts (family 7), so the check
// is always made: an administrator is a user who may write the machine store (effective uid 0,
// or write access to its folder).

// System families of GetWindowsVersion.
namespace sysfamily {
inline constexpr int32_t Win32s = 2;
inline constexpr int32_t Win9x = 3;
inline constexpr int32_t NtBefore5 = 4;  // the first family with privilege levels
inline constexpr int32_t Nt5 = 5;
inline constexpr int32_t Nt6 = 6;
inline constexpr int32_t Later = 7;      // every other system, Linux too
}  // namespace sysfamily

// True when the user may register; otherwise the critical message "Cannot register server
// component '<name>'" CR CR "You need 'Administrator' privileges to do it." and false.
bool CheckAdmin(const QString &name);

// True on a system without accounts, else when the user may write the machine store; false on
// any error.
bool IsAdministrator();

// The system's version (uname): major and minor of the kernel release, `unused` not written,
// family 7 and version code 17. Unless quiet, the text "Linux <release>" is shown in an
// information box titled "Windows Version". False when the system does not say.
bool GetWindowsVersion(int32_t &major, int32_t &minor, int32_t &unused, int32_t &family,
                       int32_t &versionCode, bool quiet);
