/*
 * Unit tests for the helpers behind the tool windows that need no widgets: the ASCII table rows,
 * the colour element lists and colour arithmetic, tab-width parsing, the Quick Help, About and
 * shell-result texts, and where a tool window goes beside the main window. Each test calls a
 * helper with fixed inputs and compares the result with literal values, so the tests pin the exact
 * strings and numbers the windows show. No state is shared between tests. The only local helper,
 * everyGlyph, accepts every character.
 */
#include "tools/core/asciirows.h"
#include "tools/core/colourrules.h"
#include "tools/core/helptexts.h"
#include "tools/core/toolplacement.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Reports every character as drawable, so AsciiRows puts a glyph in each row wherever the row
// format allows one.
bool everyGlyph(QChar) { return true; }

TEST(AsciiRows, RowFormat)
{
    // Each row is 13 characters: a space, the three-digit decimal code, three spaces, the glyph or
    // a blank, three spaces and the two-digit hex code. Codes 1, 9, 10 and 13 show a blank even
    // with glyphs allowed. The rows for 128 and 255 are written as UTF-8 byte escapes.
    const std::pair<int, const char *> rows[] = {
        {0, " 000   \0   00"}, {9, " 009       09"}, {10, " 010       0A"}, {13, " 013       0D"},
        {65, " 065   A   41"},  {1, " 001       01"}, {255, " 255   \xc3\xbf   FF"}, {128, " 128   \xe2\x82\xac   80"}};
    for (const auto &[code, text] : rows) {
        // The row for code 0 holds a NUL as its glyph, so the length 13 is passed explicitly; a
        // length of -1 would stop reading at that NUL.
        QString expected = QString::fromUtf8(text, code == 0 ? 13 : -1);
        EXPECT_EQ(tools::AsciiRow(code, true), expected) << code;
    }
}

TEST(AsciiRows, AGlyphWithoutWidthShowsABlank)
{
    // With the glyph flag false, the glyph column is a blank even for a printable code such as 65.
    EXPECT_EQ(tools::AsciiRow(0, false), QStringLiteral(" 000       00"));
    EXPECT_EQ(tools::AsciiRow(65, false), QStringLiteral(" 065       41"));
}

TEST(AsciiRows, OneRowPerCodeInCodeOrder)
{
    const QStringList rows = tools::AsciiRows(everyGlyph);
    ASSERT_EQ(rows.size(), 256);
    for (int code = 0; code < 256; ++code) {
        // mid(1, 3) is the decimal field and right(2) the hex field, so every row must carry its
        // own index in both bases and keep the 13-character width; row 255, for example, starts "
        // 255" and ends "FF".
        EXPECT_EQ(rows[code].mid(1, 3).toInt(), code);
        EXPECT_EQ(rows[code].right(2).toInt(nullptr, 16), code);
        EXPECT_EQ(rows[code].size(), 13);
    }
    // 233 maps to U+00E9, while 0x81 comes back as the same code point.
    EXPECT_EQ(tools::AsciiCharacter(233), QChar(0xE9));
    EXPECT_EQ(tools::AsciiCharacter(0x81), QChar(0x81));
}

TEST(ColourRules, ListHoldsEightOrTwelveElements)
{
    // false gives 8 elements ending with "Other Text Window"; true gives 12, from "Main Window
    // Background" to "Menu Selection".
    EXPECT_EQ(tools::ColourElementList(false).size(), 8);
    EXPECT_EQ(tools::ColourElementList(false).last(), QStringLiteral("Other Text Window"));
    const QStringList all = tools::ColourElementList(true);
    ASSERT_EQ(all.size(), 12);
    EXPECT_EQ(all.first(), QStringLiteral("Main Window Background"));
    EXPECT_EQ(all.last(), QStringLiteral("Menu Selection"));
}

TEST(ColourRules, ColourValuesAndRange)
{
    // Red goes into the low byte, then green, then blue, and each part is clamped to 0..255: (-5,
    // 300, 128) becomes 0, 255 and 128, packed as 0x80FF00.
    EXPECT_EQ(tools::ColourValue(255, 0, 0), 0x0000FFu);
    EXPECT_EQ(tools::ColourValue(1, 2, 3), 0x030201u);
    EXPECT_EQ(tools::ColourValue(-5, 300, 128), 0x80FF00u);
    EXPECT_EQ(tools::SplitColour(0x030201u), (ColourEntry{1, 2, 3}));
    EXPECT_EQ(tools::ClampedEntry(ColourEntry{-1, 256, 32767}), (ColourEntry{0, 255, 255}));
    // -1 has every bit set, so all three bytes come out as 255.
    EXPECT_EQ(tools::ColourBytes(-1), (std::array<uint8_t, 3>{255, 255, 255}));
    EXPECT_EQ(tools::ColourBytes(0x030201), (std::array<uint8_t, 3>{1, 2, 3}));
}

TEST(ColourRules, TabWidth)
{
    // Widths from 0 to 76 are accepted. Above 76, negative or overflowing input gives -1. Text
    // without a leading number gives 0. Trailing text after the digits is ignored ("12x" is 12),
    // and fractions round ("7.5" is 8, while "76.6" rounds to 77 and so gives -1).
    const std::pair<const char *, int> cases[] = {{"76", 76}, {"77", -1},  {"-1", -1}, {"abc", 0}, {"0", 0},
                                                  {"8", 8},   {"12x", 12}, {"7.5", 8}, {"76.6", -1}, {"1E+400", -1}};
    for (const auto &[text, width] : cases) EXPECT_EQ(tools::ParseTabWidth(QString::fromLatin1(text)), width) << text;
}

TEST(ColourRules, SystemColoursInTheirOrder)
{
    ColourTables t;
    for (int k = 0; k < ColourElementCount; ++k) {
        // Each red value encodes where the entry came from: the element index for the background,
        // 100 plus the index for the foreground.
        t.back[k] = ColourEntry{int16_t(k), 0, 0};
        t.fore[k] = ColourEntry{int16_t(100 + k), 0, 0};
    }
    // An out-of-range foreground for MenuSelection; the last system entry must come out clamped to
    // red 255 and green 0.
    t.fore[MenuSelection] = ColourEntry{400, -3, 0};
    const auto e = tools::SystemColourEntries(t);
    // The system entries alternate the background and foreground of elements 8, 9, 10 and 11.
    const int reds[8] = {8, 108, 9, 109, 10, 110, 11, 255};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(e[i].red, reds[i]) << i;
    EXPECT_EQ(e[7].green, 0);
    const int numbers[8] = {4, 7, 2, 9, 3, 19, 13, 14};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(tools::SystemColourSlots()[i].systemColour, numbers[i]);
}

TEST(HelpTexts, QuickHelpGroupsAndBlankLines)
{
    const QStringList lines = tools::QuickHelpText().split(QStringLiteral("\r\n"));
    // The text ends with CR LF, so splitting leaves an empty final piece. Blank lines at 4, 11, 14
    // and 17 separate the groups.
    ASSERT_EQ(lines.size(), 24);  // 23 lines, each ended by CR LF
    EXPECT_TRUE(lines.last().isEmpty());
    EXPECT_EQ(lines[0], QStringLiteral("- DirListbox"));
    EXPECT_EQ(lines[1], QStringLiteral("     ALT+D= Remove Directory"));
    const int blanks[] = {4, 11, 14, 17};
    for (int b : blanks) EXPECT_TRUE(lines[b].isEmpty()) << b;
    EXPECT_EQ(lines[5], QStringLiteral("- FileListbox"));
    EXPECT_EQ(lines[12], QStringLiteral("- Text Window"));
    EXPECT_EQ(lines[15], QStringLiteral("- Search Window"));
    EXPECT_EQ(lines[16], QStringLiteral("     $x$y$z...= Binary Search per ASCII code"));
    EXPECT_EQ(lines[18], QStringLiteral("- Command Line"));
    EXPECT_EQ(lines[22], QStringLiteral("     /SYSCOLOR  to change the System Windows Colors"));
    EXPECT_FALSE(lines[21].isEmpty());
}

TEST(HelpTexts, AboutText)
{
    const QStringList contact{QStringLiteral("a"), QStringLiteral("b")};
    // With an empty first part, the text starts with a CR and each contact line follows a CR.
    // Version 6, 0, 0 shows as "6.0" and 1, 0, 0 as "1.0", but 1, 2, 3 shows all three parts.
    EXPECT_EQ(tools::BuildAboutText(QString(), QStringLiteral("Korvan6"), 6, 0, 0, contact),
              QStringLiteral("\rKorvan6  -  version 6.0\ra\rb"));
    // A plain first part is followed by two CRs before the title, while a first part that already
    // starts with a CR is followed by one.
    EXPECT_EQ(tools::BuildAboutText(QStringLiteral("Brinkey"), QStringLiteral("T"), 1, 2, 3, {}),
              QStringLiteral("Brinkey\r\rT  -  version 1.2.3"));
    EXPECT_EQ(tools::BuildAboutText(QStringLiteral("\rX"), QStringLiteral("T"), 1, 0, 0, {}),
              QStringLiteral("\rX\rT  -  version 1.0"));
    EXPECT_TRUE(tools::ContactLines(QStringLiteral("2001-2026")).first().contains(QStringLiteral("2001-2026")));
    EXPECT_TRUE(tools::MakerMailAddress().contains(u'@'));
    EXPECT_TRUE(tools::MakerWebAddress().startsWith(QStringLiteral("https://")));
}

TEST(HelpTexts, ShellResults)
{
    EXPECT_EQ(tools::ShellResultText(2), QStringLiteral("File not found."));
    EXPECT_EQ(tools::ShellResultText(3), QStringLiteral("Path not found."));
    EXPECT_EQ(tools::ShellResultText(5), QStringLiteral("Access denied."));
    EXPECT_EQ(tools::ShellResultText(27), QStringLiteral("Incomplete association type of file."));
    EXPECT_EQ(tools::ShellResultText(31), QStringLiteral("Missing association type of file."));
    // 0 and 32 share the generic text, and 33 gives an empty string.
    EXPECT_EQ(tools::ShellResultText(0), QStringLiteral("Generic access file error."));
    EXPECT_EQ(tools::ShellResultText(32), QStringLiteral("Generic access file error."));
    EXPECT_TRUE(tools::ShellResultText(33).isEmpty());
}

TEST(ToolPlacement, TopOfTheWorkAreaRightEdgesAligned)
{
    // The work area starts at y 30 and the main window's right edge is at 900, so a 200-wide tool
    // window goes at x 700. The stretch flag makes its height the work area's 1000. When maximized
    // it aligns with the work area's right edge (1920 - 200 = 1720), and when minimized there is
    // no place.
    const QRect work(0, 30, 1920, 1000);
    const QRect main(100, 200, 800, 600);
    const QSize own(200, 300);
    using S = tools::MainWindowShape;
    EXPECT_EQ(tools::ToolWindowPlace(work, main, S::Normal, own, false), QRect(700, 30, 200, 300));
    EXPECT_EQ(tools::ToolWindowPlace(work, main, S::Normal, own, true), QRect(700, 30, 200, 1000));
    EXPECT_EQ(tools::ToolWindowPlace(work, main, S::Maximized, own, true), QRect(1720, 30, 200, 1000));
    EXPECT_EQ(tools::ToolWindowPlace(work, main, S::Minimized, own, true), std::nullopt);
}

}  // namespace
