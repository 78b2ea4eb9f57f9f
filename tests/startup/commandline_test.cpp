/*
 * Checks the start-up helpers that turn a command line and file names into a switch, a name, a
 * folder, an extension, a file mode and typed values. Tests that touch the file system use
 * InTempFolder, which makes a fresh temporary folder current for each test and restores the
 * previous current folder afterwards, so relative names resolve under root. Table-driven tests
 * loop over local case arrays and stream the input into every expectation, so a failure names its
 * row. Output parameters are preset to junk values so a test can see that the helper overwrote
 * them.
 */
#include "startup/core/commandline.h"

#include "platform/core/asker.h"
#include "platform/core/runtimeerror.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// A temporary folder that is the current folder while the test runs.
class InTempFolder : public ::testing::Test {
protected:
    // Stops the test at once if the temporary folder could not be made, and records the current
    // folder before changing it so TearDown can go back.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        saved = QDir::currentPath();
        // Expected paths are built from root, so it is taken in canonical form to match the
        // resolved paths the helpers return.
        root = QDir(dir.path()).canonicalPath();
        ASSERT_TRUE(QDir::setCurrent(root));
    }
    // Returns to the folder SetUp recorded; the QTemporaryDir member then removes the temporary
    // folder when the fixture is destroyed.
    void TearDown() override { QDir::setCurrent(saved); }

    // Creates any missing parent folders under root and writes one byte, returning the full path;
    // a failed open is reported but does not stop the test.
    QString makeFile(const QString &relative)
    {
        const QString path = root + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        return path;
    }

    QTemporaryDir dir;
    QString saved;
    QString root;
};

// One row of the SplitCommandLine table: the input, the expected return value, and the switch and
// name the call should leave in its two output parameters.
struct SplitCase {
    const char *command;
    bool found;
    const char *switchText;
    const char *name;
};

TEST(SplitCommandLine, NameAndSwitchInEitherOrderAndQuotes)
{
    // Rows show that an unquoted name before a trailing switch keeps only its first word, while
    // after a leading switch it keeps the rest of the line; quotes group blanks into one name; a
    // switch keeps its case; and /tmp and /srv/data/notes.txt are names, not switches. The return
    // value tells whether a switch was found, and an absent switch or name comes back empty.
    const SplitCase cases[] = {
        {"", false, "", ""},
        {"report.txt", false, "", "report.txt"},
        {"report.txt /B", true, "/B", "report.txt"},
        {"/B report.txt", true, "/B", "report.txt"},
        {"my report.txt /B", true, "/B", "my"},
        {"/B my report.txt", true, "/B", "my report.txt"},
        {"\"my report.txt\"", false, "", "my report.txt"},
        {"\"my report.txt\" /B", true, "/B", "my report.txt"},
        {"/T \"my report.txt\"", true, "/T", "my report.txt"},
        {"/B", true, "/B", ""},
        {"/T notes.markdown", true, "/T", "notes.markdown"},
        {"/T /srv/x.y/z", true, "/T", "/srv/x.y/z"},
        {"notes.txt /X", true, "/X", "notes.txt"},
        {"/sysCOLOR", true, "/sysCOLOR", ""},
        // Absolute paths are names, not switches.
        {"/srv/data/notes.txt", false, "", "/srv/data/notes.txt"},
        {"/srv/data/notes.txt /RTF", true, "/RTF", "/srv/data/notes.txt"},
        {"/tmp", false, "", "/tmp"},
    };
    for (const SplitCase &c : cases) {
        // Preset to junk so a row expecting an empty result proves the helper clears the output
        // instead of leaving it as it was.
        QString sw = QStringLiteral("junk");
        QString name = QStringLiteral("junk");
        EXPECT_EQ(SplitCommandLine(QString::fromUtf8(c.command), sw, name), c.found) << c.command;
        EXPECT_EQ(sw, QString::fromUtf8(c.switchText)) << c.command;
        EXPECT_EQ(name, QString::fromUtf8(c.name)) << c.command;
    }
}

TEST(JoinCommandLine, QuotesArgumentsWithBlanks)
{
    // An empty list joins to an empty string; words are separated by one space, and only a word
    // holding a blank is wrapped in double quotes.
    EXPECT_EQ(JoinCommandLine({}), QString());
    EXPECT_EQ(JoinCommandLine({QStringLiteral("/B"), QStringLiteral("a.txt")}),
              QStringLiteral("/B a.txt"));
    EXPECT_EQ(JoinCommandLine({QStringLiteral("my report.txt"), QStringLiteral("/B")}),
              QStringLiteral("\"my report.txt\" /B"));
    QString sw, name;
    // Round trip: a joined path with blanks splits back into the same single name.
    SplitCommandLine(JoinCommandLine({QStringLiteral("/srv/My Docs/a b.txt")}), sw, name);
    EXPECT_EQ(name, QStringLiteral("/srv/My Docs/a b.txt"));
}

using SplitFileSpecTest = InTempFolder;

TEST_F(SplitFileSpecTest, FolderAndFilePart)
{
    makeFile(QStringLiteral("sub/a.txt"));
    // drive starts as junk and must come back empty; the calls below reuse drive and folder.
    QString drive = QStringLiteral("junk"), folder;
    // An empty spec gives an empty file part and the current folder, which is root.
    EXPECT_EQ(SplitFileSpec(QString(), drive, folder), QString());
    EXPECT_EQ(drive, QString());
    EXPECT_EQ(folder, root);

    EXPECT_EQ(SplitFileSpec(QStringLiteral("a.txt"), drive, folder), QStringLiteral("a.txt"));
    EXPECT_EQ(folder, root);
    // A relative spec resolves its folder part against the current folder, and a wildcard file
    // part is returned as written.
    EXPECT_EQ(SplitFileSpec(QStringLiteral("sub/a.txt"), drive, folder), QStringLiteral("a.txt"));
    EXPECT_EQ(folder, root + QStringLiteral("/sub"));
    EXPECT_EQ(SplitFileSpec(root + QStringLiteral("/sub/*.txt"), drive, folder),
              QStringLiteral("*.txt"));
    EXPECT_EQ(folder, root + QStringLiteral("/sub"));
    // An existing folder has an empty file part.
    EXPECT_EQ(SplitFileSpec(QStringLiteral("sub"), drive, folder), QString());
    EXPECT_EQ(folder, root + QStringLiteral("/sub"));
    // A name just under the file-system root gives the folder "/" alone, and drive stays empty.
    EXPECT_EQ(SplitFileSpec(QStringLiteral("/x.txt"), drive, folder), QStringLiteral("x.txt"));
    EXPECT_EQ(folder, QStringLiteral("/"));
    EXPECT_EQ(drive, QString());
}

using LongFileNameTest = InTempFolder;

TEST_F(LongFileNameTest, ExistingNamesBecomeAbsoluteMissingOnesAreReported)
{
    makeFile(QStringLiteral("a.txt"));
    QString name = QStringLiteral("a.txt");
    // With the second argument true, an existing relative name is rewritten in place to its
    // absolute path and the call returns true.
    EXPECT_TRUE(LongFileName(name, true));
    EXPECT_EQ(name, root + QStringLiteral("/a.txt"));

    QString folder = QStringLiteral(".");
    EXPECT_TRUE(LongFileName(folder, true));
    EXPECT_EQ(folder, root);

    // The scripted asker records questions instead of showing them, so the test can check that
    // only the call with false asks one.
    platform::ScopedScriptedAsker asker;
    QString missing = QStringLiteral("nothing.txt");
    EXPECT_FALSE(LongFileName(missing, true));
    EXPECT_TRUE(asker.questions().empty());
    EXPECT_FALSE(LongFileName(missing, false));
    ASSERT_EQ(asker.questions().size(), 1u);
    EXPECT_EQ(asker.questions()[0].type, platform::Question::Type::SystemMessageBox);
    // The message is the name, two carriage returns and the text, shown with the stop icon; the
    // name is left as given.
    EXPECT_EQ(asker.questions()[0].text, QStringLiteral("nothing.txt\r\rFile not found."));
    EXPECT_EQ(asker.questions()[0].kind, platform::sysmsg::IconStop);
    EXPECT_EQ(missing, QStringLiteral("nothing.txt"));
}

using GetExtensionTest = InTempFolder;

TEST_F(GetExtensionTest, ExistingMissingAndDotlessNames)
{
    makeFile(QStringLiteral("readme.log"));
    makeFile(QStringLiteral("letter.RTF"));
    makeFile(QStringLiteral("data"));
    // x.y/plain has a dot only in its folder part, which must not be read as an extension.
    makeFile(QStringLiteral("x.y/plain"));
    const struct {
        const char *name;
        const char *ext;
    } cases[] = {
        {"readme.log", "log"},
        {"letter.RTF", "rtf"},
        {"data", ""},
        {"missing.log", "txt"},  // a name that does not exist counts as "txt"
        {"missing", "txt"},
        {"x.y/plain", ""},       // the "." of a folder is no extension
    };
    // txt is what a name that does not exist yields; existing names give their extension in lower
    // case, or an empty string when they have none.
    for (const auto &c : cases)
        EXPECT_EQ(GetExtension(QString::fromUtf8(c.name), QStringLiteral("txt")),
                  QString::fromUtf8(c.ext))
            << c.name;
}

TEST(ModeForExtension, Table)
{
    // Rows show RTF matching the rtf row with a lower-case filter, while TXT falls to mode 1 with
    // its filter kept as written; an empty extension gives the catch-all filter.
    const struct {
        const char *ext;
        int mode;
        const char *filter;
    } cases[] = {
        {"txt", 0, "*.txt"}, {"log", 0, "*.log"},  {"cpp", 0, "*.cpp"},  {"sql", 0, "*.sql"},
        {"exe", 1, "*.exe"}, {"docx", 1, "*.docx"}, {"rtf", 2, "*.rtf"}, {"RTF", 2, "*.rtf"},
        {"", 1, "*.*"},      {"markdown", 1, "*.markdown"}, {"TXT", 1, "*.TXT"},
    };
    for (const auto &c : cases) {
        const ModeFromExtension m = ModeForExtension(QString::fromUtf8(c.ext));
        EXPECT_EQ(m.mode, c.mode) << c.ext;
        EXPECT_EQ(m.fileFilter, QString::fromUtf8(c.filter)) << c.ext;
    }
}

using ModeForFileNameTest = InTempFolder;

// Linux text files carry extensions the table does not list, or none: the MIME database decides
// by name and content, while listed extensions and binary files keep the table's mode.
TEST_F(ModeForFileNameTest, RealNamesAndContents)
{
    // Contents for the binary rows; the rows use sizeof minus one so each array's terminating null
    // is not written.
    static const char elf[] = "\x7f" "ELF\x02\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00"
                              "\x02\x00\x3e\x00\x01\x00\x00\x00\x00\x10\x40\x00\x00\x00\x00\x00";
    static const char png[] = "\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x00\x01\x00\x00\x00\x01"
                              "\x08\x06\x00\x00\x00\x1f\x15\xc4\x89";
    const QByteArray licence = "                    GNU GENERAL PUBLIC LICENSE\n"
                               "                       Version 3, 29 June 2007\n\n"
                               " Everyone is permitted to copy and distribute verbatim copies\n";
    // Each row writes content under name, then checks the mode and filter ModeForFileName gives
    // and whether IsUnlistedTextFile counts it as text. Unlisted names with text content become
    // Text with the catch-all or their own filter; code.c is Text by the table yet is not counted
    // as unlisted text.
    const struct {
        const char *name;
        QByteArray content;
        int mode;
        const char *filter;
        bool lineText;
    } cases[] = {
        {"README", "Caf\xc3\xa9 on the corner.\nSecond line.\n", ModeFromExtension::Text, "*.*", true},
        {"notes.md", "# Notes\n\n- first\n- second\n", ModeFromExtension::Text, "*.md", true},
        {"setup.py", "from setuptools import setup\nsetup(name='x')\n", ModeFromExtension::Text, "*.py", true},
        {"run.sh", "#!/bin/sh\necho hello\n", ModeFromExtension::Text, "*.sh", true},
        {"config.json", "{\"size\": 12, \"name\": \"x\"}\n", ModeFromExtension::Text, "*.json", true},
        {"GPL-3", licence, ModeFromExtension::Text, "*.*", true},
        {"program", QByteArray(elf, sizeof elf - 1), ModeFromExtension::Binary, "*.*", false},
        {"picture", QByteArray(png, sizeof png - 1), ModeFromExtension::Binary, "*.*", false},
        // Listed extensions keep their row whatever the content says.
        {"plain.bin", "only text here\n", ModeFromExtension::Binary, "*.bin", false},
        {"letter.rtf", "{\\rtf1 x}\n", ModeFromExtension::Rtf, "*.rtf", false},
        {"code.c", "int main(void) { return 0; }\n", ModeFromExtension::Text, "*.c", false},
        // A name that does not exist counts as "txt", as before.
        {"missing.md", QByteArray(), ModeFromExtension::Text, "*.txt", false},
    };
    for (const auto &c : cases) {
        const QString name = QString::fromUtf8(c.name);
        // A null QByteArray marks a row whose file stays missing; an empty but non-null array
        // would still create an empty file.
        if (!c.content.isNull()) {
            QFile f(root + QLatin1Char('/') + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        const ModeFromExtension m = ModeForFileName(name);
        EXPECT_EQ(m.mode, c.mode) << c.name;
        EXPECT_EQ(m.fileFilter, QString::fromUtf8(c.filter)) << c.name;
        EXPECT_EQ(IsUnlistedTextFile(name), c.lineText) << c.name;
    }
}

TEST_F(ModeForFileNameTest, FoldersAndPipesAreNotText)
{
    ASSERT_TRUE(QDir(root).mkdir(QStringLiteral("docs.md")));
    // Opening a FIFO for reading with no writer blocks, so this check must reach Binary without
    // reading the pipe's content; mkfifo itself does not open it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(root + QStringLiteral("/pipe.md")).constData(), 0600), 0);
    EXPECT_EQ(ModeForFileName(QStringLiteral("docs.md")).mode, ModeFromExtension::Binary);
    EXPECT_EQ(ModeForFileName(QStringLiteral("pipe.md")).mode, ModeFromExtension::Binary);
}

using CheckManifestTest = InTempFolder;

TEST_F(CheckManifestTest, ManifestBesideTheProgram)
{
    const QString program = makeFile(QStringLiteral("bin/korvan6"));
    // False while only the program exists; true once a file named after the program with .manifest
    // added stands beside it.
    EXPECT_FALSE(CheckManifest(program));
    makeFile(QStringLiteral("bin/korvan6.manifest"));
    EXPECT_TRUE(CheckManifest(program));
}

// CBoolean takes enabled as true while TextToBoolean does not. Both read leading numbers by value,
// so " 12abc", -3 and 0.5 are true and 0.0 is false; unknown words and the empty string are false.
TEST(BooleanWords, CBooleanAndTextToBoolean)
{
    const struct {
        const char *text;
        bool cboolean;
        bool textToBoolean;
    } cases[] = {
        {"on", true, true},          {"TRUE", true, true},       {"vero", true, true},
        {"1", true, true},           {"Sì", true, true},         {"yes", true, true},
        {"enabled", true, false},    {"disabled", false, false}, {"off", false, false},
        {"falso", false, false},     {"no", false, false},       {"0", false, false},
        {" 12abc", true, true},      {"0.0", false, false},      {"-3", true, true},
        {"abc", false, false},       {"", false, false},         {"0.5", true, true},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CBoolean(QString::fromUtf8(c.text)), c.cboolean) << c.text;
        EXPECT_EQ(TextToBoolean(QString::fromUtf8(c.text)), c.textToBoolean) << c.text;
    }
    EXPECT_EQ(BooleanToYesNo(true), QStringLiteral("yes"));
    EXPECT_EQ(BooleanToYesNo(false), QStringLiteral("no"));
}

// The first comma in the caller's string is changed to a dot before conversion, so 1,5,5 becomes
// 1.5,5 and reads as 1.5. Halves round to even: 2.5 gives 2, 3.5 gives 4, 1.5 gives 2, -2.5 gives
// -2. Text that is not a number gives 0.
TEST(TextToInteger, CommaRoundingAndOverflow)
{
    const struct {
        const char *text;
        int16_t value;
        const char *after;
    } cases[] = {
        {"2,5", 2, "2.5"}, {"3.5", 4, "3.5"},     {"-2.5", -2, "-2.5"},
        {"40", 40, "40"},  {"1,5,5", 2, "1.5,5"}, {"abc", 0, "abc"},
        {"32767", 32767, "32767"},
    };
    for (const auto &c : cases) {
        QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(TextToInteger(text), c.value) << c.text;
        EXPECT_EQ(text, QString::fromUtf8(c.after)) << c.text;
    }
    // 40000 is above the int16_t maximum of 32767, so the call must throw a RuntimeError numbered
    // 6 instead of returning.
    QString big = QStringLiteral("40000");
    try {
        TextToInteger(big);
        FAIL() << "no overflow";
    } catch (const platform::RuntimeError &e) {
        EXPECT_EQ(e.number(), 6);
    }
}

}  // namespace
