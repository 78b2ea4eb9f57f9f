/*
 * Tests the file-name helpers against a fixture folder that is built fresh in a temporary
 * directory for each test. Most tests are tables of input names and expected results, checked in a
 * loop that streams the input into any failure message. Tests that change the current folder
 * depend on TearDown to set it back, so every test starts from the folder that was current before
 * it. Mount tables are passed to DriveRoots as bytes, so it is checked without the machine's real
 * mounts, except in one test that reads them.
 */
#include "fileengine/core/filenames.h"

#include "platform/core/runtimeerror.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Readable names in failure messages.
void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

// A private folder with a few files and folders; the current folder is restored afterwards.
class FileNamesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without the temporary directory every path below would be wrong, so the test stops
        // before writing anything.
        ASSERT_TRUE(m_dir.isValid());
        m_savedCwd = QDir::currentPath();
        // cleanPath drops trailing or doubled separators, so path() joins with exactly one "/" and
        // results of FolderOf and CurrentFolder can be compared as text.
        m_root = QDir::cleanPath(m_dir.path());
        write(QStringLiteral("a.txt"));
        // Both spellings exist, so case-sensitive lookups can be told apart from case-insensitive
        // pattern matching.
        write(QStringLiteral("A.TXT"));
        write(QStringLiteral("notes"));
        write(QStringLiteral(".hidden.txt"));
        write(QStringLiteral("b.ini"));
        ASSERT_TRUE(QDir(m_root).mkpath(QStringLiteral("sub/deeper")));
        // A folder with a file-like extension, so the tests show that the entry's kind, not its
        // name, decides file or folder.
        ASSERT_TRUE(QDir(m_root).mkpath(QStringLiteral("Zeta.txt")));
        ASSERT_TRUE(QDir(m_root).mkpath(QStringLiteral(".config")));
    }
    // TearDown also runs after a failed assertion, so the current folder is restored even when a
    // test stops midway.
    void TearDown() override { QDir::setCurrent(m_savedCwd); }

    QString path(const QString &name) const { return m_root + u'/' + name; }
    void write(const QString &name) const
    {
        QFile f(path(name));
        // ASSERT in a void helper returns from the helper only, not from SetUp.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }

    QTemporaryDir m_dir;
    QString m_root;
    QString m_savedCwd;
};

TEST_F(FileNamesTest, FileExistsTable)
{
    const struct {
        QString name;
        bool expected;
    } cases[] = {
        {path("a.txt"), true},
        {path("A.TXT"), true},
        {path("a.TXT"), false},                    // names are case sensitive
        {QStringLiteral("  ") + path("a.txt") + QStringLiteral("  "), true},  // blanks trimmed
        {QStringLiteral("\"") + path("a.txt") + QStringLiteral("\""), true},  // one quote at each end
        {path("a.txt") + QStringLiteral("/"), true},           // a trailing "/" is cut
        {path("sub"), false},                      // a folder is no file
        {path("sub/"), false},
        {path("missing.txt"), false},
        {path("*.txt"), false},                    // no patterns: "*" is a name character
        {QString(), false},
        {QStringLiteral("   "), false},
    };
    // The streamed name shows which row failed.
    for (const auto &c : cases) EXPECT_EQ(FileExists(c.name), c.expected) << c.name.toStdString();
}

TEST_F(FileNamesTest, FileExistsRelativeToCurrentFolder)
{
    // Relative names are resolved against the current folder, so "notes" is found and "sub" is
    // refused because it is a folder.
    ASSERT_TRUE(QDir::setCurrent(m_root));
    EXPECT_TRUE(FileExists(QStringLiteral("notes")));
    EXPECT_FALSE(FileExists(QStringLiteral("sub")));
}

TEST_F(FileNamesTest, IsFolderTable)
{
    const struct {
        QString name;
        bool expected;
    } cases[] = {
        {path("sub"), true},
        {path("sub/"), true},
        {QStringLiteral(" \"") + path("sub/deeper") + QStringLiteral("\" "), true},
        {path("Zeta.txt"), true},
        {path("a.txt"), false},
        {path("nothing"), false},
        {QStringLiteral("/"), true},
        {QString(), false},
        {QStringLiteral("  "), false},
    };
    for (const auto &c : cases) EXPECT_EQ(IsFolder(c.name), c.expected) << c.name.toStdString();
}

TEST_F(FileNamesTest, CurrentFolderFollowsChdirAndIsEmptyWhenRemoved)
{
    ASSERT_TRUE(QDir::setCurrent(path("sub")));
    EXPECT_EQ(CurrentFolder(), path("sub"));
    ASSERT_TRUE(QDir::setCurrent(path("sub/deeper")));
    // rmdir succeeds because "deeper" is empty, and the process stays inside a folder that no
    // longer has a name, so CurrentFolder gives an empty string.
    ASSERT_EQ(::rmdir(path("sub/deeper").toLocal8Bit().constData()), 0);
    EXPECT_EQ(CurrentFolder(), QString());
}

TEST_F(FileNamesTest, FolderOfTable)
{
    ASSERT_TRUE(QDir::setCurrent(path("sub")));
    const struct {
        QString name;
        QString expected;
    } cases[] = {
        {QStringLiteral("plain.txt"), path("sub")},  // no "/": the current folder
        {QStringLiteral("deeper"), path("sub")},     // even when it is a folder there
        {path("a.txt"), m_root + u'/'},
        {path("sub/deeper"), path("sub/deeper")},
        {path("missing/x.txt"), path("missing/")},
        {QStringLiteral("/"), QStringLiteral("/")},
    };
    for (const auto &c : cases) EXPECT_EQ(FolderOf(c.name), c.expected) << c.name.toStdString();
}

TEST_F(FileNamesTest, SameFileByIdentity)
{
    // A hard link gives a second name to the same file, which SameFile must recognise even though
    // the two paths differ as text.
    ASSERT_EQ(::link(path("a.txt").toLocal8Bit().constData(),
                     path("link.txt").toLocal8Bit().constData()),
              0);
    ASSERT_TRUE(QDir::setCurrent(m_root));
    EXPECT_TRUE(SameFile(path("a.txt"), path("a.txt")));
    // The relative "./a.txt" resolves against m_root, which the line above made current.
    EXPECT_TRUE(SameFile(path("a.txt"), QStringLiteral("./a.txt")));
    EXPECT_TRUE(SameFile(path("a.txt"), path("sub/../a.txt")));
    EXPECT_TRUE(SameFile(path("a.txt"), path("link.txt")));  // a second name of the same file
    EXPECT_FALSE(SameFile(path("a.txt"), path("A.TXT")));
    EXPECT_FALSE(SameFile(path("a.txt"), QString()));
    // Missing names compare as cleaned absolute paths.
    EXPECT_TRUE(SameFile(path("gone.txt"), QStringLiteral("sub/../gone.txt")));
    EXPECT_FALSE(SameFile(path("gone.txt"), path("Gone.txt")));
}

TEST_F(FileNamesTest, FileDateTimeIsTheLastChange)
{
    // A local date and time, so the check also covers conversion between the file's stored time
    // and local time.
    const QDateTime when(QDate(2021, 3, 4), QTime(5, 6, 7));
    QFile f(path("a.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // setFileTime needs an open file, so the file is opened read-write first.
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    f.close();
    EXPECT_EQ(FileDateTime(path("a.txt")), when);
    // A missing file gives an invalid QDateTime, not some default date.
    EXPECT_FALSE(FileDateTime(path("missing")).isValid());
}

TEST_F(FileNamesTest, ListFolderFilesByPattern)
{
    const struct {
        QString patterns;
        QStringList expected;
    } cases[] = {
        {QStringLiteral("*.txt"), {"A.TXT", "a.txt"}},  // without regard to case, not folders
        {QStringLiteral("*.*"), {"A.TXT", "a.txt", "b.ini", "notes"}},
        {QStringLiteral("*"), {"A.TXT", "a.txt", "b.ini", "notes"}},
        {QStringLiteral("*.ini; *.TXT"), {"A.TXT", "a.txt", "b.ini"}},
        {QStringLiteral("?.ini"), {"b.ini"}},
        {QStringLiteral(".*"), {".hidden.txt"}},  // hidden names only when asked for
        {QStringLiteral("*.rtf"), {}},
        {QString(), {"A.TXT", "a.txt", "b.ini", "notes"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ListFolder(m_root, EntryKind::Files, c.patterns), c.expected)
            << c.patterns.toStdString();
}

TEST_F(FileNamesTest, ListFolderSubfolders)
{
    // Only "sub" and "Zeta.txt" are listed: ".config" is hidden and "." and ".." never appear; a
    // trailing "/" on the folder changes nothing, and an empty folder gives an empty list.
    EXPECT_EQ(ListFolder(m_root, EntryKind::Folders, QStringLiteral("*")),
              (QStringList{"sub", "Zeta.txt"}));
    EXPECT_EQ(ListFolder(m_root + u'/', EntryKind::Folders, QStringLiteral("*")),
              (QStringList{"sub", "Zeta.txt"}));
    EXPECT_EQ(ListFolder(path("sub/deeper"), EntryKind::Folders, QStringLiteral("*")),
              QStringList{});
}

TEST_F(FileNamesTest, ListFolderKeepsUndecodableNames)
{
    // The name is built as raw bytes after the encoded folder, so it never passes through a
    // QString that might change it.
    const QByteArray raw = QFile::encodeName(m_root) + "/caf\xe9.txt";
    // close(-1) fails, so this one assertion also catches a failed creat.
    ASSERT_EQ(::close(::creat(raw.constData(), 0644)), 0);
    const QStringList names = ListFolder(m_root, EntryKind::Files, QStringLiteral("caf*"));
    ASSERT_EQ(names.size(), 1);
    // The returned name must lead back to the same file, so ListFolder must not lose bytes it
    // cannot decode.
    EXPECT_TRUE(FileExists(m_root + u'/' + names[0]));  // the name reaches the same file again
    ::unlink(raw.constData());
}

TEST_F(FileNamesTest, ListFolderFailures)
{
    // Gives the number of the RuntimeError that ListFolder throws, or 0 when nothing is thrown.
    auto numberOf = [](const QString &folder) {
        try {
            ListFolder(folder, EntryKind::Files, QStringLiteral("*"));
        } catch (const platform::RuntimeError &e) {
            return e.number();
        }
        return 0;
    };
    EXPECT_EQ(numberOf(path("missing")), platform::err::PathNotFound);
    // A file where a folder is expected gives the same error as a missing folder.
    EXPECT_EQ(numberOf(path("a.txt")), platform::err::PathNotFound);
    // Root ignores permission bits, so this check would fail when run as root and is skipped
    // there.
    if (::geteuid() != 0) {
        // Mode 0300 keeps write and search but removes read, so the folder cannot be listed; the
        // mode is set back afterwards so the temporary directory can be removed.
        ASSERT_EQ(::chmod(path("sub").toLocal8Bit().constData(), 0300), 0);
        EXPECT_EQ(numberOf(path("sub")), platform::err::PermissionDenied);
        ::chmod(path("sub").toLocal8Bit().constData(), 0755);
    }
}

// A path as the mount table writes it: blanks and tabs as octal escapes, wherever the clone lives.
static QByteArray mountField(const QString &path)
{
    // The mount table writes a blank as \040 and a tab as \011, so a fixture path with either must
    // be escaped the same way to match.
    return QFile::encodeName(path).replace(' ', "\\040").replace('\t', "\\011");
}

TEST_F(FileNamesTest, DriveRootsFromMounts)
{
    // A real folder whose name has a blank, which the mount line below writes with \040.
    ASSERT_TRUE(QDir(m_root).mkpath(QStringLiteral("usb stick")));
    const QByteArray mounts =
        "/dev/sda1 / ext4 rw 0 0\n"
        "proc /proc proc rw 0 0\n"
        "tmpfs /run tmpfs rw 0 0\n"
        "/dev/sdb1 " + mountField(m_root) + "/usb\\040stick vfat rw 0 0\n"
        "server:/export " + mountField(path("sub")) + " nfs4 rw 0 0\n"
        "tmpfs " + mountField(path("Zeta.txt")) + " tmpfs rw 0 0\n"
        "/dev/sda2 " + mountField(path("a.txt")) + " ext4 rw 0 0\n"  // a bind-mounted file
        "/dev/sdc1 /run/media/nobody-here vfat rw 0 0\n"  // not a folder on this machine
        "/dev/loop1 /snap/core/1 squashfs ro 0 0\n"
        "/dev/sda3 " + mountField(path("sub")) + " ext4 rw 0 0\n"  // no name twice
        "garbage\n";
    // The expected list has "/" first, the folder passed in even though no mount names it, "sub"
    // only once, and the folder with a blank decoded; proc, the tmpfs lines, the bind-mounted
    // file, the absent folder, the squashfs line and the garbage line add nothing.
    EXPECT_EQ(DriveRoots(mounts, path("sub/deeper")),
              (QStringList{"/", path("sub/deeper"), path("sub"), path("usb stick")}));
    // With no mount lines and "/" as the folder, "/" appears only once.
    EXPECT_EQ(DriveRoots(QByteArray(), QStringLiteral("/")), QStringList{"/"});
}

TEST_F(FileNamesTest, ReadMountsHoldsTheRoot)
{
    // The real mount table must give "/" first, and every root must be an existing folder.
    const QStringList roots = DriveRoots(ReadMounts(), QDir::homePath());
    ASSERT_FALSE(roots.isEmpty());
    EXPECT_EQ(roots.front(), QStringLiteral("/"));
    for (const QString &r : roots) EXPECT_TRUE(IsFolder(r)) << r.toStdString();
}

TEST_F(FileNamesTest, DriveOfTable)
{
    const QStringList roots{"/", "/home/u", "/media/usb", "/media/usb2"};
    const struct {
        QString folder;
        QString expected;
    } cases[] = {
        {"/", "/"},
        {"/etc", "/"},
        {"/home/u", "/home/u"},
        {"/home/u/docs", "/home/u"},
        {"/home/user", "/"},  // a prefix that is not a parent
        {"/media/usb2/x", "/media/usb2"},
        {"relative", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DriveOf(c.folder, roots), c.expected) << c.folder.toStdString();
}

}  // namespace
