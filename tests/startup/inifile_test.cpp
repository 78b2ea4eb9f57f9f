/*
 * Checks reading and writing INI files through ReadIniString and WriteIniString and the
 * lower-level readProfileString, writeProfileString and IniFile. PreviewIni is a hand-written file
 * with blanks around "=", empty and blank values, quoted values, a line with no "=", a commented
 * key, and a second section whose name differs only in case. Tests work in the fresh program
 * folder from FreshFolders and compare the bytes read back, so layout, line ends and order are
 * checked exactly.
 */
#include "platform/core/inifile.h"
#include "startup/core/inistrings.h"

#include "testfolders.h"

#include <QFileInfo>

using platform::readProfileString;
using platform::writeProfileString;

namespace {

const QByteArray PreviewIni =
    "; written by hand\n"
    "[Window]\n"
    "Left = 345\n"
    "Top=360\n"
    "Empty=\n"
    "Blank=   \n"
    "Quoted=\"  spaced  \"\n"
    "Single='x'\n"
    "Half=\"open\n"
    "no equals sign here\n"
    ";Hidden=1\n"
    "\n"
    "[Font]\n"
    "Name=Courier New\n"
    "Left=7\n"
    "[window]\n"
    "Left=999\n";

class IniFiles : public FreshFolders {
protected:
    // The path the tests use, under the fresh program folder.
    QString file() const { return programDir() + QStringLiteral("Preview.ini"); }
};

}  // namespace

TEST_F(IniFiles, ReadIniStringTable)
{
    writeAll(file(), PreviewIni);
    // Unlike readProfileString below, ReadIniString gives the default for an empty or blank value
    // too.
    const struct {
        const char *section;
        const char *key;
        const char *expected;
    } cases[] = {
        {"Window", "Left", "345"},          // blanks around "=" dropped; the first section wins
        {"WINDOW", "left", "345"},          // names without regard to case
        {"Window", "Top", "360"},
        {"Window", "Empty", "dflt"},        // present but empty: the default
        {"Window", "Blank", "dflt"},
        {"Window", "Quoted", "  spaced  "}, // one pair of quotes removed
        {"Window", "Single", "x"},
        {"Window", "Half", "\"open"},
        {"Window", "Hidden", "dflt"},       // a comment holds no key
        {"Window", "Missing", "dflt"},
        {"Font", "name", "Courier New"},
        {"Font", "Left", "7"},              // keys belong to their own section
        {"Nowhere", "Left", "dflt"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ReadIniString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), file(), QStringLiteral("dflt")),
                  QString::fromUtf8(c.expected))
            << c.section << "/" << c.key;
    }
}

TEST_F(IniFiles, EmptyValueIsReportedEmptyBelowReadIniString)
{
    writeAll(file(), PreviewIni);
    // readProfileString returns an empty value as empty; for a missing key it returns the default
    // with trailing blanks cut, so "d  " gives "d".
    EXPECT_EQ(readProfileString(QStringLiteral("Window"), QStringLiteral("Empty"), QStringLiteral("d"), file()), QString());
    EXPECT_EQ(readProfileString(QStringLiteral("Window"), QStringLiteral("Nope"), QStringLiteral("d  "), file()),
              QStringLiteral("d"));
}

TEST_F(IniFiles, ReadsAreCutToTheBuffer)
{
    // A 300-character value reads back as 249 characters, and a default longer than that is cut
    // the same way.
    const QString longValue = QString(300, u'v');
    writeAll(file(), "[S]\nK=" + longValue.toUtf8() + "\n");
    EXPECT_EQ(ReadIniString(QStringLiteral("S"), QStringLiteral("K"), file(), {}), QString(249, u'v'));
    EXPECT_EQ(ReadIniString(QStringLiteral("S"), QStringLiteral("Other"), file(), longValue), QString(249, u'v'));
}

TEST_F(IniFiles, MissingFileGivesDefaultAndStaysMissing)
{
    // Reading a missing file gives the default and must not create the file.
    EXPECT_EQ(ReadIniString(QStringLiteral("Setup"), QStringLiteral("Zoom"), file(), QStringLiteral("40")),
              QStringLiteral("40"));
    EXPECT_FALSE(QFileInfo::exists(file()));
}

TEST_F(IniFiles, WritesCreateFileSectionsAndKeys)
{
    // Sections are made in order of first use and empty values are written as "key=". A later
    // write to the same key in another case replaces the line with the new key spelling, while the
    // section keeps its first spelling. A new file uses LF line ends.
    WriteIniString(QStringLiteral("CommandLine"), QStringLiteral("File"), QString(), file());
    WriteIniString(QStringLiteral("Window"), QStringLiteral("Left"), QStringLiteral("345"), file());
    WriteIniString(QStringLiteral("CommandLine"), QStringLiteral("Path"), QString(), file());
    WriteIniString(QStringLiteral("window"), QStringLiteral("LEFT"), QStringLiteral("400"), file());
    EXPECT_EQ(readAll(file()), QByteArray("[CommandLine]\nFile=\nPath=\n[Window]\nLEFT=400\n"));
    // No temporary or backup file is left beside the INI file.
    EXPECT_EQ(entries(programDir()), QStringList{QStringLiteral("Preview.ini")});
}

TEST_F(IniFiles, WritesKeepCommentsBlankLinesAndLineEnds)
{
    writeAll(file(), "; keep me\r\n[Setup]\r\nZoom=40\r\n\r\n; about fonts\r\n[Font]\r\nName=Arial\r\n");
    // A new key goes after the section's last key and before the blank line, a new section goes at
    // the end, and every added line keeps the file's CR LF.
    WriteIniString(QStringLiteral("setup"), QStringLiteral("Orientation"), QStringLiteral("2"), file());
    WriteIniString(QStringLiteral("Setup"), QStringLiteral("zoom"), QStringLiteral("75"), file());
    WriteIniString(QStringLiteral("Margins"), QStringLiteral("LeftRight"), QStringLiteral("2.0"), file());
    EXPECT_EQ(readAll(file()),
              QByteArray("; keep me\r\n[Setup]\r\nzoom=75\r\nOrientation=2\r\n\r\n; about fonts\r\n[Font]\r\n"
                         "Name=Arial\r\n[Margins]\r\nLeftRight=2.0\r\n"));
}

TEST_F(IniFiles, TextIsUtf8AndForeignBytesSurvive)
{
    // A comment byte that is not valid UTF-8 is kept as it was, while the new value is written and
    // read back as UTF-8.
    writeAll(file(), "; caf\xe9 in Latin-1\n[Font]\nName=Courier New\n");
    WriteIniString(QStringLiteral("Font"), QStringLiteral("Name"), QStringLiteral("Zo\u00eb Sans"), file());
    EXPECT_EQ(readAll(file()), QByteArray("; caf\xe9 in Latin-1\n[Font]\nName=Zo\xc3\xab Sans\n"));
    EXPECT_EQ(ReadIniString(QStringLiteral("Font"), QStringLiteral("Name"), file(), {}), QStringLiteral("Zo\u00eb Sans"));
}

TEST_F(IniFiles, LineBreaksInAValueCannotPlantKeys)
{
    // Each CR or LF in a value is written as a blank, so the value stays on one line: LF gives one
    // blank, CR LF two.
    WriteIniString(QStringLiteral("Font"), QStringLiteral("Name"), QStringLiteral("x\n[Evil]\r\nKey=1"), file());
    EXPECT_EQ(readAll(file()), QByteArray("[Font]\nName=x [Evil]  Key=1\n"));
}

TEST_F(IniFiles, WriteIntoAMissingFolderFails)
{
    // The missing folder is not made, and the write reports false.
    EXPECT_FALSE(writeProfileString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v"),
                                    programDir() + QStringLiteral("missing/Preview.ini")));
}

TEST_F(IniFiles, UnreadableFileIsNotReplaced)
{
    // A folder under the file's name cannot be loaded, so the write fails and the folder is left
    // in place.
    ASSERT_TRUE(QDir().mkpath(file()));  // cannot be read as a file
    EXPECT_FALSE(writeProfileString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v"), file()));
    EXPECT_TRUE(QFileInfo(file()).isDir());
}

TEST_F(IniFiles, RemovingKeysAndSections)
{
    writeAll(file(), "[A]\nx=1\ny=2\n[B]\nz=3\n[C]\n");
    // The edits need a successful load first. Names match in any case, removeKey returns false
    // once the key is gone, and the emptied line set is what save must write, with code 0.
    platform::IniFile ini(file());
    ASSERT_EQ(ini.load(), platform::IniFile::LoadStatus::Loaded);
    EXPECT_TRUE(ini.removeKey(QStringLiteral("a"), QStringLiteral("X")));
    EXPECT_FALSE(ini.removeKey(QStringLiteral("a"), QStringLiteral("x")));
    EXPECT_TRUE(ini.removeSection(QStringLiteral("b")));
    EXPECT_EQ(ini.save().code, 0);
    EXPECT_EQ(readAll(file()), QByteArray("[A]\ny=2\n[C]\n"));
}
