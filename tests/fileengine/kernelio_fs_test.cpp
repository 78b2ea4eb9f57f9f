// Attributes, deleting, renaming, copying and folders through cKernelIO on real files.

#include "kernelio_fixture.h"

#include "platform/core/oserror.h"

#include <QFileInfo>

#include <cerrno>

#include <sys/stat.h>

namespace err = platform::err;

namespace {

// Masking with 07777 drops the file-type bits and keeps permissions plus setuid, setgid and
// sticky; a failed stat yields 0, so a missing file compares as mode 0.
mode_t modeOf(const QString &name)
{
    struct stat st;
    return ::stat(QFile::encodeName(name).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

void chmodTo(const QString &name, mode_t mode)
{
    // An ASSERT inside a void helper only returns from the helper; the calling test continues
    // after a failed chmod.
    ASSERT_EQ(::chmod(QFile::encodeName(name).constData(), mode), 0);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Blank names

TEST_F(KernelIOTest, BlankNamesGiveTheEmptyResultWithoutAnyCall)
{
    cKernelIO io;
    // Saved to prove that a blank ChDir_ leaves the current folder alone.
    const QString cwd = io.CurDir_();
    // The whitespace-only name shows that names blank after trimming count as blank too.
    for (const QString &blank : {QString(), QStringLiteral(""), QStringLiteral("   ")}) {
        io.LOF_(777777, true); // leaves code 6 behind: a call would replace it
        ASSERT_EQ(io.lastResult(), 6);
        EXPECT_RAISES_NOTHING({
            EXPECT_EQ(io.FileLen_(blank), 0);
            EXPECT_EQ(io.OPEN_(blank, OpenAccess::Write, OpenShare::None, OpenDisposition::Create), 0);
            EXPECT_EQ(io.GetAttr_(blank), 0);
            EXPECT_FALSE(io.SetAttr_(blank, 1));
            io.Kill_(blank);
            io.NAME_(blank, path("x"));
            io.NAME_(path("x"), blank);
            io.ChDir_(blank);
            io.MkDir_(blank);
            io.RmDir_(blank);
            EXPECT_FALSE(io.FileCopy_(blank, path("x"), false));
            EXPECT_FALSE(io.FileCopy_(path("x"), blank, false));
            EXPECT_FALSE(io.ExistFile_(blank));
            EXPECT_FALSE(io.ExistPath_(blank));
        });
        // The code left by LOF_ surviving every call shows that each blank call returned before
        // any system call that would set a new result.
        EXPECT_EQ(io.lastResult(), 6);
        EXPECT_EQ(io.hFile(), 0);
    }
    EXPECT_EQ(io.CurDir_(), cwd);
    // An empty folder proves that neither OPEN_ with Create nor MkDir_ made anything from a blank
    // name.
    EXPECT_TRUE(QDir(m_dir.path()).isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Attributes

TEST_F(KernelIOTest, AttributesFollowPermissionsNamesAndKinds)
{
    QDir d(m_dir.path());
    d.mkdir(QStringLiteral("folder"));
    d.mkdir(QStringLiteral(".hiddenfolder"));
    write("plain.txt", "x");
    write(".hidden", "x");
    chmodTo(write("ro.txt", "x"), 0444);
    // The table shows how the values combine: plain file 32, plus 1 when read-only (33), plus 2
    // for a leading dot (34); folders are 16, or 18 with a dot.
    const struct { QString name; int32_t attributes; } cases[] = {
        {path("plain.txt"), 32},
        {path("ro.txt"), 33},
        {path(".hidden"), 34},
        {path("folder"), 16},
        {path("folder/"), 16},
        {path(".hiddenfolder"), 18},
        {path("folder/.."), QFileInfo(m_dir.path()).fileName().startsWith(u'.') ? 18 : 16},
    };
    cKernelIO io;
    for (const auto &c : cases) EXPECT_EQ(io.GetAttr_(c.name), c.attributes) << c.name.toStdString();

    const auto e = raised([&] { io.GetAttr_(path("missing")); });
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->number(), err::SystemMessage);
    EXPECT_EQ(e->description(), platform::systemMessage(ENOENT));
    // With the trailing true argument the failure is not raised; the call returns 0 and leaves its
    // code in lastResult.
    EXPECT_EQ(io.GetAttr_(path("missing"), true), 0);
    EXPECT_EQ(io.lastResult(), 2);
}

TEST_F(KernelIOTest, SetAttrChangesOnlyTheReadOnlyPermission)
{
    const QString name = write("a.txt", "x");
    chmodTo(name, 0664);
    cKernelIO io;
    // The steps run in order on one file, so each starts from the previous mode: from 0664, code 1
    // gives 0444, and code 32 then gives 0644, not 0664, because only the owner's write bit
    // returns.
    const struct { int32_t code; mode_t mode; int32_t attributes; } steps[] = {
        {1, 0444, 33},  // read-only: every write permission goes
        {33, 0444, 33},
        {32, 0644, 32}, // archive only: the owner's write permission comes back
        {1 + 2 + 4, 0444, 33},
        {0, 0644, 32},  // normal
        {2, 0644, 32},  // hidden and system change nothing
        {4, 0644, 32},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.code);
        EXPECT_TRUE(io.SetAttr_(name, s.code));
        EXPECT_EQ(modeOf(name), s.mode);
        EXPECT_EQ(io.GetAttr_(name), s.attributes);
    }
    EXPECT_TRUE(QFile::exists(name)); // "hidden" renamed nothing
    EXPECT_RAISES(io.SetAttr_(path("missing"), 1), err::SystemMessage);
    // The non-raising form reports the failure as false.
    EXPECT_FALSE(io.SetAttr_(path("missing"), 1, true));
}

// ---------------------------------------------------------------------------------------------
// Kill_

TEST_F(KernelIOTest, KillDeletesFilesButNotReadOnlyOnesNorFolders)
{
    const QString plain = write("plain.txt", "x");
    const QString readOnly = write("ro.txt", "keep");
    chmodTo(readOnly, 0444);
    QDir(m_dir.path()).mkdir(QStringLiteral("folder"));
    cKernelIO io;

    io.Kill_(plain);
    EXPECT_FALSE(QFile::exists(plain));

    // Refused even though POSIX unlink needs only write permission on the folder, so Kill_ itself
    // honours the read-only permission.
    EXPECT_RAISES(io.Kill_(readOnly), err::PathFileAccess);
    EXPECT_RAISES_NOTHING(io.Kill_(readOnly, true));
    EXPECT_EQ(io.lastResult(), 5);
    EXPECT_EQ(contents(readOnly), QByteArray("keep"));

    // Folders are refused with their own error and left in place.
    EXPECT_RAISES(io.Kill_(path("folder")), err::PermissionDenied);
    EXPECT_TRUE(QFileInfo(path("folder")).isDir());

    EXPECT_RAISES(io.Kill_(path("missing")), err::SystemMessage); // the attribute read fails
    EXPECT_RAISES_NOTHING(io.Kill_(path("missing"), true));
    EXPECT_EQ(io.lastResult(), 2);

    // A NUL in the name must not reach the file the name's first part names.
    const QString victim = write("victim", "x");
    EXPECT_RAISES(io.Kill_(victim + QChar(0) + QStringLiteral("tail")), err::SystemMessage);
    EXPECT_TRUE(QFile::exists(victim));
}

// ---------------------------------------------------------------------------------------------
// NAME_

TEST_F(KernelIOTest, NameCompletesAFilesNewNameInItsOldFolder)
{
    QDir d(m_dir.path());
    d.mkpath(QStringLiteral("a/sub"));
    d.mkdir(QStringLiteral("elsewhere"));
    QDir::setCurrent(path("elsewhere")); // a plain new name must not land in the current folder
    write("a/old.txt", "1");
    cKernelIO io;

    // A bare new name is completed with the old file's folder "a", not the current folder
    // "elsewhere".
    io.NAME_(path("a/old.txt"), QStringLiteral("new.txt"));
    EXPECT_EQ(contents(path("a/new.txt")), QByteArray("1"));
    EXPECT_FALSE(QFile::exists(path("a/old.txt")));

    // A relative new name with a subfolder is also taken from the old file's folder, giving
    // a/sub/moved.txt.
    io.NAME_(path("a/new.txt"), QStringLiteral("sub/moved.txt"));
    EXPECT_EQ(contents(path("a/sub/moved.txt")), QByteArray("1"));

    io.NAME_(path("a/sub/moved.txt"), path("top.txt")); // absolute
    EXPECT_EQ(contents(path("top.txt")), QByteArray("1"));

    write("elsewhere/rel.txt", "2"); // a relative old name is in the current folder
    io.NAME_(QStringLiteral("rel.txt"), QStringLiteral("rel2.txt"));
    EXPECT_EQ(contents(path("elsewhere/rel2.txt")), QByteArray("2"));
}

TEST_F(KernelIOTest, NameNeverReplacesAndReportsMissingParts)
{
    const QString a = write("a.txt", "A");
    const QString b = write("b.txt", "B");
    QDir(m_dir.path()).mkdir(QStringLiteral("dir"));
    QDir(m_dir.path()).mkdir(QStringLiteral("dir2"));
    cKernelIO io;
    // POSIX rename would silently replace an existing file, so NAME_ checks the target first and
    // raises instead; the contents checks confirm neither file changed.
    EXPECT_RAISES(io.NAME_(a, QStringLiteral("b.txt")), err::FileAlreadyExists);
    EXPECT_RAISES(io.NAME_(a, QStringLiteral("dir")), err::FileAlreadyExists);
    EXPECT_EQ(contents(a), QByteArray("A"));
    EXPECT_EQ(contents(b), QByteArray("B"));
    EXPECT_RAISES(io.NAME_(a, QStringLiteral("nofolder/x.txt")), err::PathNotFound);
    EXPECT_RAISES(io.NAME_(path("missing"), QStringLiteral("x")), err::SystemMessage);
    EXPECT_RAISES_NOTHING(io.NAME_(path("missing"), QStringLiteral("x"), true));
    EXPECT_RAISES_NOTHING(io.NAME_(a, QStringLiteral("b.txt"), true));
    // Only the last non-raising failure is kept: the existing target, not the missing source
    // before it.
    EXPECT_EQ(io.lastResult(), 183);

    // Folders: renamed as given, never onto an existing name.
    EXPECT_RAISES(io.NAME_(path("dir"), path("dir2")), err::FileAlreadyExists);
    io.NAME_(path("dir"), path("dir3"));
    EXPECT_TRUE(QFileInfo(path("dir3")).isDir());
    EXPECT_RAISES(io.NAME_(path("dir3"), path("nofolder/dir")), err::PathNotFound);
}

TEST_F(KernelIOTest, NameAcrossFileSystems)
{
    // /dev/shm serves as the second file system; the test runs only when it is on a different
    // device (st_dev) and writable.
    const QString other = QStringLiteral("/dev/shm");
    struct stat here, there;
    if (::stat(QFile::encodeName(m_dir.path()).constData(), &here) != 0
        || ::stat(QFile::encodeName(other).constData(), &there) != 0 || here.st_dev == there.st_dev
        || ::access("/dev/shm", W_OK) != 0)
        GTEST_SKIP() << "no second writable file system";
    cKernelIO io;
    QDir(m_dir.path()).mkdir(QStringLiteral("folder"));
    // The process id keeps names from colliding with other runs in the shared folder.
    const QString folderTarget = other + QStringLiteral("/kernelio-test-folder-%1").arg(::getpid());
    // Folders are refused across file systems and nothing is created at the target.
    EXPECT_RAISES(io.NAME_(path("folder"), folderTarget), err::RenameAcrossDrives);
    EXPECT_FALSE(QFileInfo::exists(folderTarget));
    EXPECT_TRUE(QFileInfo(path("folder")).isDir());

    // A file moves by copy and delete, as the system moves files across drives.
    const QString source = write("moving.txt", "contents");
    const QString fileTarget = other + QStringLiteral("/kernelio-test-file-%1").arg(::getpid());
    io.NAME_(source, fileTarget);
    EXPECT_FALSE(QFile::exists(source));
    EXPECT_EQ(contents(fileTarget), QByteArray("contents"));
    // Removed by hand because it lies outside the temporary folder, which cleans only itself.
    QFile::remove(fileTarget);
}

// ---------------------------------------------------------------------------------------------
// Folders

TEST_F(KernelIOTest, FolderOperationsAndTheirErrors)
{
    cKernelIO io;
    const QString folder = path("made");
    io.MkDir_(folder);
    EXPECT_TRUE(io.ExistPath_(folder));
    EXPECT_RAISES(io.MkDir_(folder), err::FileAlreadyExists);
    // MkDir_ creates one level only: a missing parent gives PathNotFound.
    EXPECT_RAISES(io.MkDir_(path("no/such")), err::PathNotFound);

    io.ChDir_(folder);
    // Canonical paths are compared so a symbolic link in the temporary folder's path cannot make
    // the same folder look different.
    EXPECT_EQ(QFileInfo(io.CurDir_()).canonicalFilePath(), QFileInfo(folder).canonicalFilePath());
    EXPECT_RAISES(io.RmDir_(folder), err::DirStillCurrent);
    // Naming the current folder as "." is refused as well; the check shows that DirStillCurrent is
    // appError(1002) with this text.
    const auto e = raised([&] { io.RmDir_(QStringLiteral(".")); });
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->number(), platform::appError(1002));
    EXPECT_EQ(e->description(), QStringLiteral("The directory cannot be removed (still current)."));
    io.ChDir_(QStringLiteral(".."));
    EXPECT_EQ(QFileInfo(io.CurDir_()).canonicalFilePath(), QFileInfo(m_dir.path()).canonicalFilePath());

    write("made/inside.txt", "x");
    // A non-empty folder is refused with appError(1001); after its file is removed the same RmDir_
    // succeeds.
    const auto notEmpty = raised([&] { io.RmDir_(folder); });
    ASSERT_TRUE(notEmpty.has_value());
    EXPECT_EQ(notEmpty->number(), platform::appError(1001));
    EXPECT_EQ(notEmpty->description(), QStringLiteral("The directory is not empty."));
    QFile::remove(path("made/inside.txt"));
    io.RmDir_(folder);
    EXPECT_FALSE(io.ExistPath_(folder));

    EXPECT_RAISES(io.ChDir_(path("missing")), err::PathNotFound);
    // A file given to ChDir_ is reported as a missing path, not as a distinct error.
    EXPECT_RAISES(io.ChDir_(write("file.txt", "x")), err::PathNotFound);
    EXPECT_RAISES(io.RmDir_(path("missing")), err::PathNotFound);
    EXPECT_RAISES_NOTHING(io.ChDir_(path("missing"), true));
    EXPECT_EQ(io.lastResult(), 3);
    // The failed quiet ChDir_ left the current folder unchanged.
    EXPECT_EQ(QFileInfo(io.CurDir_()).canonicalFilePath(), QFileInfo(m_dir.path()).canonicalFilePath());
}

// ---------------------------------------------------------------------------------------------
// FileCopy_

TEST_F(KernelIOTest, FileCopyCopiesByteForByteAndHonoursFailIfExists)
{
    QByteArray bytes;
    // char(i * 7) wraps modulo 256, so the 300000 bytes cover every byte value in a shifting order
    // and any truncation or reordering shows in the comparison.
    for (int i = 0; i < 300000; ++i) bytes.append(char(i * 7));
    const QString source = write("src.bin", bytes);
    const QString existing = write("dst.bin", "old");
    cKernelIO io;

    EXPECT_TRUE(io.FileCopy_(source, path("new.bin"), true));
    EXPECT_EQ(contents(path("new.bin")), bytes);

    EXPECT_RAISES(io.FileCopy_(source, existing, true), err::FileAlreadyExists);
    EXPECT_EQ(contents(existing), QByteArray("old"));
    // Fail-if-exists with the non-raising flag returns false and leaves the target's old bytes.
    EXPECT_FALSE(io.FileCopy_(source, existing, true, true));
    EXPECT_EQ(io.lastResult(), 183);

    EXPECT_TRUE(io.FileCopy_(source, existing, false));
    EXPECT_EQ(contents(existing), bytes);

    // A missing source gives FileNotFound here, unlike Kill_ and NAME_, which raise SystemMessage;
    // the last check shows no partial target was created.
    EXPECT_RAISES(io.FileCopy_(path("missing"), path("x"), false), err::FileNotFound);
    EXPECT_RAISES(io.FileCopy_(source, path("nofolder/x"), false), err::PathNotFound);
    EXPECT_FALSE(QFile::exists(path("x")));
}

TEST_F(KernelIOTest, FileCopyKeepsPermissionsAndNeverDestroysItsSource)
{
    const QString source = write("src.txt", "source");
    chmodTo(source, 0444);
    cKernelIO io;
    EXPECT_TRUE(io.FileCopy_(source, path("copy.txt"), false));
    EXPECT_EQ(io.GetAttr_(path("copy.txt")), 33); // the read-only attribute travels along
    // Copying over the read-only copy raises instead of replacing it.
    EXPECT_RAISES(io.FileCopy_(source, path("copy.txt"), false), err::SystemMessage);
    chmodTo(source, 0644);
    // Copying a file onto itself, under the same or another spelling, is refused; truncating the
    // target before reading would have emptied the source.
    EXPECT_RAISES(io.FileCopy_(source, source, false), err::SystemMessage);
    EXPECT_RAISES(io.FileCopy_(source, path("./src.txt"), false), err::SystemMessage);
    EXPECT_EQ(contents(source), QByteArray("source"));
}

// ---------------------------------------------------------------------------------------------
// ExistFile_ and ExistPath_

TEST_F(KernelIOTest, ExistFileMatchesFilesAndPatternsButNotFolders)
{
    QDir d(m_dir.path());
    write("notes.txt", "x");
    write("a.txt", "x");
    write("README", "x");
    d.mkdir(QStringLiteral("docs.md"));
    d.mkdir(QStringLiteral("sub"));
    // Patterns use * and ?; folders never match, and a trailing slash after a file's name still
    // matches, though POSIX stat rejects "file/".
    const struct { QString name; bool exists; } cases[] = {
        {path("notes.txt"), true},
        {path("notes.txt/"), true},
        {path("Notes.txt"), false}, // names are case sensitive
        {path("missing.txt"), false},
        {path("sub"), false},
        {path("*.txt"), true},
        {path("?.txt"), true},
        {path("??.txt"), false},
        {path("n*s.t?t"), true},
        {path("*.md"), false}, // only a folder matches
        {path("*.*"), true},
        {path("READ*.*"), true}, // "*.*" also names without a dot
        {path("*.doc"), false},
        {path("nofolder/*.txt"), false},
        {path("sub/*"), false},
    };
    cKernelIO io;
    for (const auto &c : cases) EXPECT_EQ(io.ExistFile_(c.name), c.exists) << c.name.toStdString();

    // Relative names and patterns are resolved against the current folder.
    QDir::setCurrent(m_dir.path());
    EXPECT_TRUE(io.ExistFile_(QStringLiteral("*.txt")));
    EXPECT_TRUE(io.ExistPath_(QStringLiteral("sub")));
    EXPECT_TRUE(io.ExistPath_(path("sub/")));
    // ExistPath_ is true only for folders, the reverse of ExistFile_.
    EXPECT_FALSE(io.ExistPath_(path("notes.txt")));
    EXPECT_FALSE(io.ExistPath_(path("missing")));
}

// ---------------------------------------------------------------------------------------------
// Names the system's encoding cannot show, and inputs no caller should send

TEST_F(KernelIOTest, NamesThatAreNotUtf8RoundTrip)
{
    // A Latin-1 name on disk: byte E9 travels as the TEXT codec's escape character.
    const QString latin1 = QStringLiteral("caf") + QChar(char16_t(0xDC80 + (0xE9 - 0x80)));
    // 0xE9 - 0x80 = 0x69, so the character is 0xDC80 + 0x69 = 0xDCE9, a lone surrogate that stands
    // for the raw byte.
    cKernelIO io;
    io.MkDir_(path(latin1));
    struct stat st;
    // The on-disk name must be the single byte E9, not a UTF-8 sequence.
    EXPECT_EQ(::stat((QFile::encodeName(m_dir.path()) + "/caf\xE9").constData(), &st), 0);
    io.ChDir_(path(latin1));
    EXPECT_TRUE(io.CurDir_().endsWith(QStringLiteral("/") + latin1));
    // The relative name opens inside the new current folder; a nonzero handle means it was
    // created.
    const int32_t h = io.OPEN_(latin1 + QStringLiteral("-file"), OpenAccess::Write, OpenShare::None, OpenDisposition::Create);
    EXPECT_NE(h, 0);
    io.CLOSE_(-1);
    io.ChDir_(m_dir.path());
    // Pattern matching works on the escaped names as well.
    EXPECT_TRUE(io.ExistFile_(path(latin1 + QStringLiteral("/caf*"))));
    // Qt's own removal cannot name these; remove them here.
    io.Kill_(path(latin1 + QStringLiteral("/") + latin1 + QStringLiteral("-file")));
    io.RmDir_(path(latin1));
    EXPECT_TRUE(QDir(m_dir.path()).isEmpty());
}

TEST_F(KernelIOTest, StrangeInputsNeverCrash)
{
    // Relative names in the list then resolve inside the temporary folder.
    QDir::setCurrent(m_dir.path());
    write("file.txt", "data");
    // The names include the root, a 5000-character name, an embedded NUL, an unpaired surrogate,
    // pattern characters and a file used as a folder.
    const QString names[] = {
        QStringLiteral("/"), QStringLiteral("//"), QStringLiteral("."), QStringLiteral("./"),
        QString(5000, u'a'), QStringLiteral("a") + QChar(0) + QStringLiteral("b"),
        QStringLiteral("*"), QStringLiteral("?"), QStringLiteral("["), QStringLiteral("\\"),
        QStringLiteral("file.txt/"), QStringLiteral("file.txt/x"), QString(QChar(0xD800)),
        QStringLiteral(" file.txt"), QStringLiteral("\t"),
    };
    cKernelIO io;
    for (const QString &name : names) {
        SCOPED_TRACE(name.left(20).toStdString());
        // Whatever the name, what may change stays inside the temporary folder.
        const QString inside = m_dir.path() + u'/' + name;
        const auto e = raised([&] {
            io.FileLen_(name, true);
            io.GetAttr_(name, true);
            io.ExistFile_(name);
            io.ExistPath_(name);
            io.ChDir_(name, true);
            // ChDir_ may have succeeded, for "/" for instance, so the current folder is reset
            // before anything relative is created.
            QDir::setCurrent(m_dir.path());
            io.MkDir_(inside + QStringLiteral("-new"), true);
            io.RmDir_(inside + QStringLiteral("-new"), true);
            io.FileCopy_(name, QStringLiteral("copy"), false, true);
            io.FileCopy_(QStringLiteral("file.txt"), inside + QStringLiteral("-copy"), true, true);
            // The rename and the rename back restore file.txt, which the contents check below
            // confirms for every name.
            io.NAME_(path("file.txt"), inside + QStringLiteral("-renamed"), true);
            io.NAME_(inside + QStringLiteral("-renamed"), path("file.txt"), true);
            io.Kill_(inside + QStringLiteral("-copy"), true);
            io.Kill_(QStringLiteral("copy"), true);
        });
        // gtest streams the message only when the check fails, that is when e holds an error.
        EXPECT_FALSE(e.has_value()) << e->what();
        EXPECT_EQ(contents(path("file.txt")), QByteArray("data"));
        const auto open = raised([&] { io.OPEN_(name, OpenAccess::Read, OpenShare::Read, OpenDisposition::Existing); });
        if (!open) io.CLOSE_(-1);
    }
    // None of these handles was opened; EOF_ and CLOSE_ take no non-raising flag, so they must
    // stay silent on their own.
    for (const int32_t handle : {-1, -2, INT32_MIN, INT32_MAX, 123456}) {
        QString text(3, u'x');
        QByteArray bytes(3, 'x');
        int32_t n = 0;
        EXPECT_FALSE(raised([&] {
            io.LOC_(handle, true);
            io.LOF_(handle, true);
            io.SEEK_(handle, INT64_MAX, 1, true);
            io.EOF_(handle);
            io.GET_(handle, text, n, true);
            io.GET_(handle, bytes, n, true);
            io.PUT_(handle, text, n, true);
            io.PUT_(handle, bytes, n, true);
            io.Line_Input(handle, text, n, true);
            io.Flush_(handle, true);
            io.CLOSE_(handle);
        }).has_value());
    }
    const int32_t h = io.OPEN_(QStringLiteral("file.txt"), OpenAccess::Read, OpenShare::Read, OpenDisposition::Existing);
    EXPECT_EQ(io.SEEK_(h, INT64_MAX, 3, true), 0); // overflow, refused
    EXPECT_EQ(io.SEEK_(h, INT64_MAX, 1, true), 0); // past what the file system allows
    // Position 0 shows that both refused seeks left the file where it was opened.
    EXPECT_EQ(io.LOC_(h), 0);
}
