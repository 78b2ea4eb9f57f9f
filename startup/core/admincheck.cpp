/*
 * Decides whether the user may register server components. CheckAdmin asks IsAdministrator and
 * shows a stop box when the answer is no. IsAdministrator first reads the system family from
 * GetWindowsVersion, which reads the kernel release through uname, and otherwise defers to the
 * platform's account test.
 */
#include "startup/core/admincheck.h"

#include "platform/core/asker.h"
#include "platform/core/msgbox.h"
#include "platform/core/registry.h"
#include "startup/core/apptitle.h"

#include <QRegularExpression>

#include <sys/utsname.h>

namespace {

// GetWindowsVersion's version code for every later system.
constexpr int32_t kLaterVersionCode = 17;

}  // namespace

bool CheckAdmin(const QString &name)
{
    const bool admin = IsAdministrator();
    if (!admin)
        platform::systemMessageBox(QStringLiteral("Cannot register server component '") + name +
                                       QStringLiteral("'\r\rYou need 'Administrator' privileges to do it."),
                                   applicationTitle(), platform::sysmsg::IconStop);
    return admin;
}

bool IsAdministrator()
{
    try {
        // With quiet set to true no box is shown; only family decides here, the other outputs are
        // not used.
        int32_t major = 0, minor = 0, unused = 0, family = 0, code = 0;
        // A system that does not say its version is taken as the account-based one it is.
        if (GetWindowsVersion(major, minor, unused, family, code, true) && family < sysfamily::NtBefore5)
            return true;
        return platform::isAdministrator();
    } catch (...) {
        return false;
    }
}

bool GetWindowsVersion(int32_t &major, int32_t &minor, int32_t &unused, int32_t &family,
                       int32_t &versionCode, bool quiet)
{
    (void)unused;
    struct utsname names{};
    if (::uname(&names) != 0) return false;
    const QString release = QString::fromLocal8Bit(names.release);
    // Takes the leading "major.minor" digits: release "6.8.0-45-generic" gives 6 and 8, and a
    // release of another shape gives 0 and 0 but still returns true.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^(\\d+)\\.(\\d+)")).match(release);
    major = m.hasMatch() ? m.captured(1).toInt() : 0;
    minor = m.hasMatch() ? m.captured(2).toInt() : 0;
    family = sysfamily::Later;
    versionCode = kLaterVersionCode;
    if (!quiet)
        platform::systemMessageBox(QString::fromLocal8Bit(names.sysname) + u' ' + release,
                                   QStringLiteral("Windows Version"), platform::sysmsg::IconInformation);
    return true;
}
