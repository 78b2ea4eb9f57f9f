/*
 * Checks the Preview.ini reader: the word parsers PreviewWholeNumber and PreviewYesNo on single
 * strings, then ReadPreviewIni on files written into a temporary folder. Each file test compares
 * against a default-constructed PreviewIniValues. Valid keys must replace the defaults, while
 * out-of-range or unreadable values must leave them as they are.
 */
#include "printing/core/previewini.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

TEST(PreviewIniWords, WholeNumbersRoundHalfToEvenWithEitherDecimalSign)
{
    // Halves round to the even neighbour (10,5 to 10, 11.5 to 12). Leading spaces and trailing
    // units are skipped, non-numbers give 0, and large values are held at 32767.
    const struct {
        const char *text;
        int value;
    } cases[] = {{"10,5", 10}, {"10.5", 10}, {"11.5", 12}, {"40", 40}, {"abc", 0}, {"", 0},
                 {" 12pt", 12}, {"-3", -3}, {"99999999", 32767}};
    for (const auto &c : cases)
        EXPECT_EQ(PreviewWholeNumber(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(PreviewIniWords, YesNoWords)
{
    // Any non-zero number, even 0,5 with a decimal comma, reads as yes; an unknown word such as
    // maybe7 reads as no.
    for (const char *yes : {"vero", "Yes", "si", "sì", "ON", "1", "true", "2", "0,5"})
        EXPECT_TRUE(PreviewYesNo(QString::fromUtf8(yes))) << yes;
    for (const char *no : {"no", "off", "0", "FALSE", "falso", "maybe7"})
        EXPECT_FALSE(PreviewYesNo(QString::fromUtf8(no))) << no;
}

QString writeIni(const QTemporaryDir &dir, const QByteArray &bytes)
{
    // Every call writes the same Preview.ini in dir and replaces its bytes, so each later read
    // sees only the latest content.
    const QString path = dir.path() + QStringLiteral("/Preview.ini");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

TEST(PreviewIniValues, ReadsTheKeysAndKeepsDefaultsForDamage)
{
    QTemporaryDir dir;
    const PreviewIniValues defaults;
    const QString good = writeIni(dir, "[Font]\nName=Liberation Mono\nSize=12,5\nBold=vero\n"
                                       "[Margins]\nLeftRight=2,5\nTopBottom=1.5\n"
                                       "[Setup]\nOrientation=2\nZoom=75\n");
    PreviewIniValues v = ReadPreviewIni(good);
    EXPECT_EQ(v.fontName, QStringLiteral("Liberation Mono"));
    EXPECT_DOUBLE_EQ(v.fontSize, 12.5);
    EXPECT_TRUE(v.fontBold);
    EXPECT_DOUBLE_EQ(v.marginLeftRight, 2.5);
    EXPECT_DOUBLE_EQ(v.marginTopBottom, 1.5);
    EXPECT_EQ(v.orientation, 2);
    EXPECT_EQ(v.zoom, 75);

    // A zero size, an oversized zoom, a negative margin and a line of non-text bytes must each
    // fall back to the default; an unreadable orientation reads as 1.
    const QString damaged = writeIni(dir, QByteArray("[Font]\nSize=0\n[Setup]\nZoom=5000\n"
                                                     "Orientation=banana\n[Margins]\nLeftRight=-4\n\x01\xff\xfe garbage ===\n"));
    v = ReadPreviewIni(damaged);
    EXPECT_DOUBLE_EQ(v.fontSize, defaults.fontSize);
    EXPECT_EQ(v.zoom, defaults.zoom);
    EXPECT_EQ(v.orientation, 1);
    EXPECT_DOUBLE_EQ(v.marginLeftRight, defaults.marginLeftRight);

    // A file that does not exist gives the defaults, with zoom 40.
    v = ReadPreviewIni(dir.path() + QStringLiteral("/missing.ini"));
    EXPECT_EQ(v.fontName, defaults.fontName);
    EXPECT_EQ(v.zoom, 40);
}

// The editor names the sheet of the print and how the text file reads; a file without those
// keys (an older editor's) reads as before: the default sheet, a UTF-8 whole file.
TEST(PreviewIniValues, ReadsTheSheetAndHowTheTextReads)
{
    QTemporaryDir dir;
    const struct {
        QByteArray ini;
        bool binary, window, added;
        int width, height;
    } cases[] = {
        {"[CommandLine]\nFile=\nEncoding=Windows-1252\nLines=Window\nLineEndAdded=yes\n"
         "[Setup]\nPaperWidth=8400\nPaperHeight=11900\n",
         true, true, true, 8400, 11900},
        {"[CommandLine]\nEncoding=UTF-8\nLines=File\n[Setup]\nPaperWidth=0\nPaperHeight=11900\n",
         false, false, false, 0, 0},
        {"", false, false, false, 0, 0},
    };
    // Each case rewrites the same file. A non-UTF-8 encoding reads as binary text, and a paper
    // width of 0 leaves both sheet sizes at 0 even though the height is set.
    for (const auto &c : cases) {
        const PreviewIniValues v = ReadPreviewIni(writeIni(dir, c.ini));
        EXPECT_EQ(v.binaryText, c.binary) << c.ini.toStdString();
        EXPECT_EQ(v.windowText, c.window) << c.ini.toStdString();
        EXPECT_EQ(v.lineEndAdded, c.added) << c.ini.toStdString();
        EXPECT_EQ(v.paperWidth, c.width) << c.ini.toStdString();
        EXPECT_EQ(v.paperHeight, c.height) << c.ini.toStdString();
    }
}

}  // namespace
