// The justification arithmetic of the margin formatting: the 5/40/10 example, lines without
// spaces, trailing blanks, runs of blanks, Enter padding and the line-break bookkeeping.

#include "textops/core/justify.h"

#include <gtest/gtest.h>

namespace {

const MarginWidths k5_40_10{5, 10, 40};  // left 5, right 10, window 40: L = 30

QString indent(int n) { return QString(n, u' '); }

// Applies a plan as the text window does: rewrite, break, indentation, carried word, then the
// typed character.
QString apply(QString text, const JustifyPlan &p, const MarginWidths &m, QChar typed)
{
    if (p.rewrite) text.replace(p.replaceStart, p.replaceLength, p.line);
    qsizetype car = p.breakAt;
    const QString inserted = QStringLiteral("\r\n") + indent(m.left) + p.carried + typed;
    text.insert(car, inserted);
    return text;
}

TEST(Justify, TheFiveFortyTenExample)
{
    EXPECT_EQ(k5_40_10.endColumn(), 30);
    const QString words = QStringLiteral("The quick brown fox jumps");  // 25 characters
    ASSERT_EQ(words.size(), 25);
    // Below column 30 nothing happens.
    const QString short1 = indent(5) + words.left(24);
    EXPECT_FALSE(PlanJustify(short1, short1.size(), k5_40_10).breakLine);

    const QString text = indent(5) + words;
    const JustifyPlan p = PlanJustify(text, text.size(), k5_40_10);
    ASSERT_TRUE(p.breakLine);
    ASSERT_TRUE(p.rewrite);
    EXPECT_EQ(p.replaceStart, 5);
    EXPECT_EQ(p.replaceLength, 25);
    // Six freed characters over three gaps, round robin from the first: two each.
    EXPECT_EQ(p.line, QStringLiteral("The   quick   brown   fox"));
    EXPECT_EQ(p.line.size(), 25);
    EXPECT_EQ(p.carried, QStringLiteral("jumps"));
    EXPECT_EQ(apply(text, p, k5_40_10, u'x'),
              indent(5) + QStringLiteral("The   quick   brown   fox\r\n") + indent(5) + QStringLiteral("jumpsx"));
}

TEST(Justify, TheSecondLineBreaksAtItsOwnColumn)
{
    const QString first = indent(5) + QStringLiteral("The   quick   brown   fox\r\n");
    const QString second = indent(5) + QStringLiteral("jumps over the lazy dog a");  // 25
    const QString text = first + second;
    EXPECT_EQ(LastLineBreakOf(text), 31);
    const JustifyPlan p = PlanJustify(text, text.size(), k5_40_10);
    ASSERT_TRUE(p.rewrite);
    EXPECT_EQ(p.replaceStart, 32 + 5);
    EXPECT_EQ(p.line.size(), 25);
    EXPECT_EQ(p.carried, QStringLiteral("a"));
    EXPECT_EQ(p.line, QStringLiteral("jumps  over  the lazy dog"));
    // Typing inside the first line at its column does the same there.
    const JustifyPlan inside = PlanJustify(text, 30 - 1, k5_40_10);
    EXPECT_FALSE(inside.breakLine);
}

struct LineCase {
    const char *name;
    QString s;
    bool justified;
    QString line;
    QString carried;
};

TEST(Justify, LineCases)
{
    const LineCase cases[] = {
        {"no space: plain break", QStringLiteral("abcdefghijklmnopqrstuvwxy"), false, {}, {}},
        {"trailing blank dropped", QStringLiteral("The quick brown fox jump "), true,
         QStringLiteral("The  quick brown fox jump"), {}},
        {"one gap, trailing blank: plain break", QStringLiteral("abcdefghijklmnopqrstuvwx "), false, {}, {}},
        {"one gap carries the word and pads the end", QStringLiteral("abcdefghij klmnop"), true,
         QStringLiteral("abcdefghij       "), QStringLiteral("klmnop")},
        {"a run of blanks is one gap", QStringLiteral("ab  cd ef"), true, QStringLiteral("ab     cd"),
         QStringLiteral("ef")},
    };
    for (const LineCase &c : cases) {
        QString s = c.s;
        QString carried;
        EXPECT_EQ(JustifyLine(s, carried), c.justified) << c.name;
        if (!c.justified) continue;
        EXPECT_EQ(s, c.line) << c.name;
        EXPECT_EQ(s.size(), c.s.size()) << c.name;
        EXPECT_EQ(carried, c.carried) << c.name;
    }
}

TEST(Justify, ALineWithoutSpacesIsBrokenAtTheCaret)
{
    const QString text = indent(5) + QString(25, u'x');
    const JustifyPlan p = PlanJustify(text, text.size(), k5_40_10);
    EXPECT_TRUE(p.breakLine);
    EXPECT_FALSE(p.rewrite);
    EXPECT_EQ(p.breakAt, 30);
    EXPECT_EQ(apply(text, p, k5_40_10, u'y'), text + QStringLiteral("\r\n") + indent(5) + QStringLiteral("y"));
}

TEST(Justify, NothingWithoutBothMarginsOrAWidth)
{
    const QString text = indent(5) + QStringLiteral("The quick brown fox jumps");
    for (const MarginWidths &m : {MarginWidths{5, 0, 40}, MarginWidths{0, 10, 40}, MarginWidths{5, 10, 0}})
        EXPECT_FALSE(PlanJustify(text, text.size(), m).breakLine);
}

TEST(Justify, ALongerPastedLineIsNeverRewrittenAcrossLines)
{
    // Lines not made by the formatting: only the caret's own line is looked at.
    const QString text = QStringLiteral("short\r\n") + indent(5) + QStringLiteral("The quick brown fox jumps");
    const JustifyPlan p = PlanJustify(text, text.size(), k5_40_10);
    ASSERT_TRUE(p.rewrite);
    EXPECT_EQ(p.replaceStart, 7 + 5);
}

TEST(Justify, WordBreaksAreOneBasedWithEntryZeroAtZero)
{
    EXPECT_EQ(FindWordBreaks(u"ab cd  ef"), (std::vector<int32_t>{0, 3, 6}));
    // A line that begins with a blank keeps every blank as a gap.
    EXPECT_EQ(FindWordBreaks(u" a  b"), (std::vector<int32_t>{0, 1, 3, 4}));
    EXPECT_EQ(FindWordBreaks(u"abc"), (std::vector<int32_t>{0}));
    int yields = 0;
    FindWordBreaks(u"a b c", [&] { ++yields; });
    EXPECT_EQ(yields, 2);
}

TEST(EnterPaddingTest, PadsToTheRightMarginColumn)
{
    // Short line at the end: padded to column 30.
    EXPECT_EQ(EnterPadding(indent(5) + QStringLiteral("abc"), 8, k5_40_10), 22);
    // Second line: counted from its own start.
    const QString two = indent(5) + QString(25, u'a') + QStringLiteral("\r\n") + indent(5) + QStringLiteral("b");
    EXPECT_EQ(EnterPadding(two, two.size(), k5_40_10), 24);
    // Caret inside the text: the line up to the caret.
    EXPECT_EQ(EnterPadding(two, 10, k5_40_10), 20);
    // A full or longer line and no right margin: nothing.
    EXPECT_EQ(EnterPadding(QString(35, u'a'), 35, k5_40_10), 0);
    EXPECT_EQ(EnterPadding(QStringLiteral("abc"), 3, MarginWidths{5, 0, 40}), 0);
    // Not measured yet: no padding.
    EXPECT_EQ(EnterPadding(QStringLiteral("abc"), 3, MarginWidths{5, 10, 0}), 0);
}

TEST(LineBreaks, LastAndLineStart)
{
    EXPECT_EQ(LastLineBreakOf(u"abc"), -1);
    EXPECT_EQ(LastLineBreakOf(u"a\r\nb\r\nc"), 5);
    EXPECT_EQ(LineStartBefore(u"a\r\nbc", 5), 3);
    EXPECT_EQ(LineStartBefore(u"a\r\nbc", 1), 0);
    EXPECT_EQ(LineStartBefore(u"a\r\n", 3), 3);
}

}  // namespace
