/*
 * Checks how error-log lines are formatted and appended, where the log and the settings go, and
 * two path helpers. The ErrorLog fixture builds on FreshFolders, which supplies programDir(),
 * configDir() and the file helpers; it fixes the log clock to Stamp and the default locale to C,
 * and TearDown hands the clock back and resets the locale. The installed-layout test moves the
 * program folder through the KORVAN_PROGRAM_DIR environment variable and puts the old value back.
 */
#include "platform/core/programfolder.h"
#include "startup/core/errorlog.h"
#include "startup/core/paths.h"

#include "testfolders.h"

#include <QFileInfo>
#include <QLocale>

namespace {

// A fixed time so expected log lines can be written out in full; the tests in this file log with
// it.
const QDateTime Stamp(QDate(2026, 3, 4), QTime(5, 6, 7));

class ErrorLog : public FreshFolders {
protected:
    void SetUp() override
    {
        FreshFolders::SetUp();
        QLocale::setDefault(QLocale::c());
        // Replaces the clock the logger reads, so LogError stamps lines with Stamp rather than the
        // current time.
        setErrorLogClock([] { return Stamp; });
    }
    void TearDown() override
    {
        // An empty function hands the clock back; the locale is reset because LineFormats changes
        // the default.
        setErrorLogClock({});
        QLocale::setDefault(QLocale::c());
    }
};

}  // namespace

TEST_F(ErrorLog, LineFormats)
{
    // Line layout: program, tab, date and time in the default locale, tab, the detail after "; "
    // when given, the call in parentheses, tab, and the message in brackets. "; Err=" and the code
    // follow only for a non-zero code, printed signed. The C locale writes day/month/year with
    // slashes, de_DE with dots.
    const struct {
        const char *locale;
        const char *detail;
        int32_t code;
        const char *expected;
    } cases[] = {
        {"C", "", 5, "Korvan6\t04/03/2026 05:06:07\t(Call SaveRegValue)\t[ Something failed.; Err=5 ]"},
        {"C", "", 0, "Korvan6\t04/03/2026 05:06:07\t(Call SaveRegValue)\t[ Something failed. ]"},
        {"C", "more", -2147221504,
         "Korvan6\t04/03/2026 05:06:07\t; more(Call SaveRegValue)\t[ Something failed.; Err=-2147221504 ]"},
        {"de_DE", "", 2, "Korvan6\t04.03.2026 05:06:07\t(Call SaveRegValue)\t[ Something failed.; Err=2 ]"},
    };
    for (const auto &c : cases) {
        QLocale::setDefault(QLocale(QString::fromUtf8(c.locale)));
        EXPECT_EQ(ErrorLogLine(QStringLiteral("Korvan6"), Stamp, QStringLiteral("Call SaveRegValue"),
                               QStringLiteral("Something failed."), c.code, QString::fromUtf8(c.detail)),
                  QString::fromUtf8(c.expected));
    }
}

TEST_F(ErrorLog, LinesAreAppendedWithCrLf)
{
    // Each LogError call appends one line ending in CR LF to this file, and an empty detail leaves
    // out its "; " part.
    const QString log = programDir() + ErrorLogFileName();
    LogError(QStringLiteral("P"), QStringLiteral("first"), 5);
    LogError(QStringLiteral("Q"), QStringLiteral("second"), 0, QStringLiteral("d"));
    EXPECT_EQ(readAll(log), QByteArray("Korvan6\t04/03/2026 05:06:07\t(P)\t[ first; Err=5 ]\r\n"
                                       "Korvan6\t04/03/2026 05:06:07\t; d(Q)\t[ second ]\r\n"));
}

TEST_F(ErrorLog, NamedAfterTheProgramInCapitals)
{
    // No application object here, so the program is taken to be korvan6.
    EXPECT_EQ(ErrorLogFileName(), QStringLiteral("KORVAN6.log"));
}

TEST_F(ErrorLog, MissingProgramFolderSendsTheLogToTheUserFolder)
{
    // With the program folder gone, the log goes to the user's folder and the program folder is
    // not made again.
    QDir(programDir()).removeRecursively();
    LogError(QStringLiteral("P"), QStringLiteral("m"), 1);
    EXPECT_TRUE(QFileInfo::exists(configDir() + ErrorLogFileName()));
    EXPECT_FALSE(QFileInfo::exists(programDir()));
}

TEST_F(ErrorLog, ProgramFilesFolderRule)
{
    // programFilesFolder is the program folder while that folder exists; once it is removed, or a
    // plain file stands under its name, it falls back to configDir().
    EXPECT_EQ(platform::programFolder(), programDir());
    EXPECT_EQ(platform::programFilesFolder(), programDir());
    QDir(programDir()).removeRecursively();
    EXPECT_EQ(platform::programFilesFolder(), configDir());
    // A program folder that is a plain file cannot hold the files either.
    QDir().mkpath(QFileInfo(programDir().chopped(1)).path());
    // chopped(1) drops the trailing slash programDir() carries, so the plain file takes the
    // folder's own name.
    writeAll(programDir().chopped(1), "not a folder");
    EXPECT_EQ(platform::programFilesFolder(), configDir());
}

// An installed program (<prefix>/bin with its private files in <prefix>/lib/korvan6/, the editor;
// or that private folder, the preview program) finds its own files there and writes the settings
// only into the user's folder, even where it may write (a root user, a prefix of the user's).
// A build or a portable copy keeps both beside itself.
TEST_F(ErrorLog, InstalledLayoutWritesOnlyIntoTheUserFolder)
{
    const QString root = programDir();
    const QString bin = root + QStringLiteral("usr/bin/");
    // The private folder is derived from the bin folder; only its place under the same prefix is
    // checked.
    const QString privateFiles = platform::installedPrivateFolderOf(bin);
    ASSERT_TRUE(privateFiles.startsWith(root + QStringLiteral("usr/")));
    // All four program locations are made first, since the layout is judged from real folders.
    for (const QString &folder : {bin, privateFiles, root + QStringLiteral("build/"), root + QStringLiteral("opt/lib/korvan6/")})
        ASSERT_TRUE(QDir().mkpath(folder));
    // Each row: the program folder to set, the expected private folder, the expected settings
    // folder, and whether it counts as installed.
    const struct {
        QString program, privateFiles, settings;
        bool installed;
    } cases[] = {
        {bin, privateFiles, configDir(), true},
        {privateFiles, privateFiles, configDir(), true},
        {root + QStringLiteral("build/"), root + QStringLiteral("build/"), root + QStringLiteral("build/"), false},
        // A folder of that name with no programs' folder beside it is a portable copy.
        {root + QStringLiteral("opt/lib/korvan6/"), root + QStringLiteral("opt/lib/korvan6/"),
         root + QStringLiteral("opt/lib/korvan6/"), false},
    };
    // Saved before the loop and put back after the last call, so later tests see the original
    // program folder.
    const QByteArray saved = qgetenv("KORVAN_PROGRAM_DIR");
    for (const auto &c : cases) {
        qputenv("KORVAN_PROGRAM_DIR", c.program.toLocal8Bit());
        EXPECT_EQ(platform::isInstalledProgram(), c.installed) << c.program.toStdString();
        EXPECT_EQ(platform::programPrivateFolder(), c.privateFiles) << c.program.toStdString();
        EXPECT_EQ(platform::programFilesFolder(), c.settings) << c.program.toStdString();
    }
    // The user's folder is made when it is taken.
    EXPECT_TRUE(QFileInfo(configDir()).isDir());
    // The log follows the settings.
    qputenv("KORVAN_PROGRAM_DIR", bin.toLocal8Bit());
    // With the installed bin folder set, the log must land in configDir() and not beside the
    // program.
    LogError(QStringLiteral("P"), QStringLiteral("m"), 1);
    qputenv("KORVAN_PROGRAM_DIR", saved);
    EXPECT_TRUE(QFileInfo::exists(configDir() + ErrorLogFileName()));
    EXPECT_FALSE(QFileInfo::exists(bin + ErrorLogFileName()));
}

TEST_F(ErrorLog, FolderExistsTable)
{
    // A plain file inside the program folder, so the table can show that a file is not a folder.
    writeAll(programDir() + QStringLiteral("file.txt"), "x");
    const struct {
        QString folder;
        bool exists;
    } cases[] = {
        {programDir(), true},
        {programDir().chopped(1), true},
        {programDir() + QStringLiteral("file.txt"), false},
        {programDir() + QStringLiteral("missing"), false},
        {QStringLiteral("/"), true},
    };
    // FolderExists accepts a folder with or without its trailing slash and the root, and rejects
    // files and missing paths.
    for (const auto &c : cases) EXPECT_EQ(FolderExists(c.folder), c.exists) << c.folder.toStdString();
}

// SplitPath returns what follows the last slash and sets folder to everything up to and including
// it; with no slash the folder is empty. folder starts as stale to show it is overwritten.
TEST(Paths, SplitPathTable)
{
    const struct {
        const char *path;
        const char *file;
        const char *folder;
    } cases[] = {
        {"/home/u/notes.txt", "notes.txt", "/home/u/"},
        {"/home/u/", "", "/home/u/"},
        {"notes.txt", "notes.txt", ""},
        {"/notes", "notes", "/"},
        {"", "", ""},
        {"a/b/c", "c", "a/b/"},
    };
    for (const auto &c : cases) {
        QString folder = QStringLiteral("stale");
        EXPECT_EQ(SplitPath(QString::fromUtf8(c.path), folder), QString::fromUtf8(c.file)) << c.path;
        EXPECT_EQ(folder, QString::fromUtf8(c.folder)) << c.path;
    }
}
