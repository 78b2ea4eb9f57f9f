/*
 * Checks how errno values map to the Win32-style codes callers compare against, the text an OS
 * error carries, and the numbers and descriptions of the application's runtime errors.
 */
#include "platform/core/oserror.h"
#include "platform/core/runtimeerror.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace platform;

TEST(OsError, ErrnoMapsToTheWin32CodesCallersTest)
{
    // Several errno values may share one code, as EACCES and EPERM do, and 0 maps to 0.
    struct Case { int e; int32_t code; } cases[] = {
        {ENOENT, 2}, {ENOTDIR, 3}, {EACCES, 5}, {EPERM, 5}, {EBADF, 6}, {ENOSPC, 112},
        {EEXIST, 183}, {ENOTEMPTY, 145}, {EBUSY, 16}, {EXDEV, 17}, {EWOULDBLOCK, 32}, {0, 0},
    };
    for (const auto &c : cases) EXPECT_EQ(win32FromErrno(c.e), c.code) << c.e;
}

TEST(OsError, SystemMessageIsStrerrorWithLineEnd)
{
    const OsError e = osErrorFromErrno(ENOENT);
    // Only the CR LF ending and a fragment are checked, because the wording comes from the C
    // library's strerror.
    EXPECT_TRUE(e.message.endsWith(QStringLiteral("\r\n")));
    EXPECT_TRUE(e.message.contains(QStringLiteral("No such file")));
}

TEST(RuntimeError, ApplicationErrorsSitOnTheObjectBase)
{
    // The same numbering is checked both as a signed value and as an unsigned 32-bit value.
    EXPECT_EQ(err::SystemMessage, -2147220504);
    EXPECT_EQ(uint32_t(err::SeekOnDevice), 0x800403ECu);
    const RuntimeError e(err::NegativeSeek);
    EXPECT_EQ(e.description(), QStringLiteral(
        "An attempt was made to move the file pointer before the beginning of the file."));
    EXPECT_EQ(RuntimeError(err::DirNotEmpty).description(), QStringLiteral("The directory is not empty."));
    EXPECT_FALSE(RuntimeError(err::PathFileAccess).description().isEmpty());
}
