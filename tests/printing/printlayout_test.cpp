/*
 * Pins the print page arithmetic and the splitting of a window's text into print lines.
 * RawLinesPerPage rounds the room between the margins divided by the line height.
 * ComputePageLayout turns centimetre margins into twips and clamps layouts that leave no room, and
 * textLinesOf lists what TextLines yields.
 */
#include "printing/core/printlayout.h"
#include "tests/printing/textlines_of.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

struct LinesCase {
    double pageHeight;
    double marginCm;
    double lineHeight;
    int expected;
};

TEST(LinesPerPage, RoundsTheQuotientHalfToEven)
{
    // Heights are in twips and the margin is in centimetres, counted twice for top and bottom, so
    // 1 cm takes 1134 twips. The second row then leaves exactly 62.5 lines, rounded to the even
    // 62, and the third leaves 63.5, rounded to 64.
    const LinesCase cases[] = {
        {16838, 1.0, 250, 63},         // 62.816
        {1134 + 62.5 * 100, 1.0, 100, 62},  // exactly 62.5
        {1134 + 63.5 * 100, 1.0, 100, 64},  // exactly 63.5
        {16838, 0.0, 16838, 1},
        {16838, 2.5, 226, 62},         // (16838 - 2835) / 226 = 61.96
    };
    for (const LinesCase &c : cases)
        EXPECT_EQ(RawLinesPerPage(c.pageHeight, c.marginCm, c.lineHeight), c.expected)
            << c.pageHeight << " " << c.marginCm << " " << c.lineHeight;
}

TEST(LinesPerPage, NoRoomGivesZeroOrLessAndNoLineHeightGivesZero)
{
    // Twenty centimetres top and bottom take 22680 twips, more than the whole page, so the
    // quotient is zero or negative.
    EXPECT_LE(RawLinesPerPage(16838, 20.0, 250), 0);
    EXPECT_EQ(RawLinesPerPage(16838, 1.0, 0), 0);
    EXPECT_EQ(RawLinesPerPage(16838, 1.0, -5), 0);
}

TEST(PageLayout, FitsTheFormulaWhenThereIsRoom)
{
    // A 2 cm side margin becomes 1134 twips and 1 cm becomes 567; the 63 lines match the first row
    // of the rounding test.
    const PageLayout l = ComputePageLayout(11906, 16838, 2.0, 1.0, 250);
    EXPECT_EQ(l.linesPerPage, 63);
    EXPECT_DOUBLE_EQ(l.xMargin, 2 * 567);
    EXPECT_DOUBLE_EQ(l.yMargin, 567);
    EXPECT_FALSE(l.clamped);
}

// Margins or a font that leave no room never give zero lines per page: the engine would never
// end a page.
TEST(PageLayout, ClampsMarginsAndFontsThatDoNotFit)
{
    struct Case {
        double marginX, marginY, lineHeight;
    };
    const Case cases[] = {{2, 15, 250}, {2, 100, 250}, {30, 1, 250}, {2, 1, 40000}, {-3, -3, 250}};
    for (const Case &c : cases) {
        const PageLayout l = ComputePageLayout(11906, 16838, c.marginX, c.marginY, c.lineHeight);
        EXPECT_GE(l.linesPerPage, 1);
        EXPECT_GE(l.yMargin, 0);
        EXPECT_GE(l.xMargin, 0);
        EXPECT_LT(2 * l.xMargin, 11906);
        EXPECT_TRUE(l.clamped) << c.marginX << " " << c.marginY << " " << c.lineHeight;
    }
}

TEST(TextLines, FollowTheCarriageReturnFirstRule)
{
    const struct {
        QString text;
        QStringList lines;
    } cases[] = {
        {QStringLiteral("a\rb\r\nc"), {"a", "b", "c"}},
        {QStringLiteral("a\nb\r\nc"), {"a\nb", "c"}},
        {QStringLiteral("a\nb\nc"), {"a", "b", "c"}},
        {QString(), {""}},
        {QStringLiteral("abc\r\n"), {"abc", ""}},
        {QStringLiteral("x\r\n\r\ny"), {"x", "", "y"}},
    };
    // A carriage return ends a line and takes a following line feed with it. A lone line feed
    // splits only text that holds no carriage return, and a trailing break leaves an empty last
    // line.
    for (const auto &c : cases) EXPECT_EQ(textLinesOf(c.text), c.lines) << c.text.toStdString();
}

}  // namespace
