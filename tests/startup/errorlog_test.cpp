#include "platform/core/programfolder.h"
#include "startup/core/errorlog.h"
#include "startup/core/paths.h"

#include "testfolders.h"

#include <QFileInfo>
#include <QLocale>

namespace {

const QDateTime Stamp(QDate(2026, 3, 4), QTime(5, 6, 7));

class ErrorLog : public FreshFolders {
protected:
    void SetUp() override
    {
        FreshFolders::SetUp();
        QLocale::setDefault(QLocale::c());
        setErrorLogClock([] { return Stamp; });
    }
    void TearDown() override
    {
        setErrorLogClock({});
        QLocale::setDefault(QLocale::c());
    }
};

}  // namespace

TEST_F(ErrorLog, LineFormats)
{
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
    QDir(programDir()).removeRecursively();
    LogError(QStringLiteral("P"), QStringLiteral("m"), 1);
    EXPECT_TRUE(QFileInfo::exists(configDir() + ErrorLogFileName()));
    EXPECT_FALSE(QFileInfo::exists(programDir()));
}

TEST_F(ErrorLog, ProgramFilesFolderRule)
{
    EXPECT_EQ(platform::programFolder(), programDir());
    EXPECT_EQ(platform::programFilesFolder(), programDir());
    QDir(programDir()).removeRecursively();
    EXPECT_EQ(platform::programFilesFolder(), configDir());
    // A program folder that is a plain file cannot hold the files either.
    QDir().mkpath(QFileInfo(programDir().chopped(1)).path());
    writeAll(programDir().chopped(1), "not a folder");
    EXPECT_EQ(platform::programFilesFolder(), configDir());
}

TEST_F(ErrorLog, FolderExistsTable)
{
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
    for (const auto &c : cases) EXPECT_EQ(FolderExists(c.folder), c.exists) << c.folder.toStdString();
}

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
