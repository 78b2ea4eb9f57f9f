/*
 * Tests the line operations in textops: picking the line separator, converting line ends with an
 * optional stop callback, splitting long lines at a width, adding a prefix, a postfix or a number
 * to each line, and reading a start number. The two helpers pass an empty stop callback and drop
 * the stopped flag, so those tests see only the returned text.
 */
#include "textops/core/lineops.h"

#include <gtest/gtest.h>

using namespace textops;

namespace {

QString splitLong(const QString &range, int width, int tabs = 4)
{
    bool stopped = false;
    return SplitLongLines(range, width, tabs, {}, stopped);
}

QString decorate(const QString &range, LineDecoration kind, const QString &text, int64_t first = 1)
{
    bool stopped = false;
    return DecorateLines(range, kind, text, first, {}, stopped);
}

}  // namespace

// CR LF wins over a lone LF, and a lone LF wins over a lone CR. Text with no line end gives an
// empty string.
TEST(LineOps, SeparatorFollowsTheStrongestLineEnd)
{
    EXPECT_EQ(LineSeparator(QStringLiteral("a\nb\r\nc")), QStringLiteral("\r\n"));
    EXPECT_EQ(LineSeparator(QStringLiteral("a\nb\rc")), QStringLiteral("\n"));
    EXPECT_EQ(LineSeparator(QStringLiteral("a\rb")), QStringLiteral("\r"));
    EXPECT_EQ(LineSeparator(QStringLiteral("ab")), QString());
}

// DosLike puts a CR before every LF, so an existing CR LF becomes CR CR LF. DeleteLineFeeds turns
// each CR LF and each lone LF into one blank, while a lone CR stays.
TEST(LineOps, LineEndConversionsAreLiteral)
{
    struct Case {
        const char *in;
        LineEndConversion conversion;
        const char *out;
    } cases[] = {
        {"a\r\nb\nc", LineEndConversion::UnixLike, "a\nb\nc"},
        {"a\r\nb\nc", LineEndConversion::DosLike, "a\r\r\nb\r\nc"},
        {"a\r\nb", LineEndConversion::DeleteLineFeeds, "a b"},
        {"a\nb\r\nc\r", LineEndConversion::DeleteLineFeeds, "a b c\r"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ConvertLineEnds(QString::fromLatin1(c.in), c.conversion).text, QString::fromLatin1(c.out)) << c.in;
}

TEST(LineOps, LineEndConversionStopsAndTellsWhereItEnded)
{
    // The cases fit CR LF pairs being handled before lone LFs, with the caret left just after the
    // last replacement. In "a\r\nb\nc\r\nd" the pairs give "a b\nc d", and the lone LF at 3 then
    // leaves the caret at 4.
    struct Case {
        const char *in;
        LineEndConversion conversion;
        int stopAfter;  // replacements before the stop; -1 never
        const char *out;
        qsizetype caret;
        bool stopped;
    } cases[] = {
        {"a\r\nb\r\nc", LineEndConversion::UnixLike, -1, "a\nb\nc", 4, false},
        {"a\r\nb\r\nc", LineEndConversion::UnixLike, 1, "a\nb\r\nc", 2, true},
        {"abc", LineEndConversion::DosLike, -1, "abc", 0, false},
        {"a\nb", LineEndConversion::DosLike, -1, "a\r\nb", 3, false},
        {"a\r\nb\nc\r\nd", LineEndConversion::DeleteLineFeeds, -1, "a b c d", 4, false},
        {"a\nb\r\nc", LineEndConversion::DeleteLineFeeds, -1, "a b c", 2, false},
        {"a\r\nb\nc", LineEndConversion::DeleteLineFeeds, 1, "a b\nc", 2, true},
    };
    for (const Case &c : cases) {
        int steps = 0;
        const LineEndResult r = ConvertLineEnds(QString::fromLatin1(c.in), c.conversion,
                                                [&] { return ++steps == c.stopAfter; });
        EXPECT_EQ(r.text, QString::fromLatin1(c.out)) << c.in;
        EXPECT_EQ(r.caret, c.caret) << c.in;
        EXPECT_EQ(r.stopped, c.stopped) << c.in;
    }
}

TEST(LineOps, SplitBreaksWordsAtBlanksWithinTheWidth)
{
    // Pieces such as "word0 " and "word6 ", cut to 100 characters, give the split blanks to break
    // at.
    QString line;
    while (line.size() < 100) line += QStringLiteral("word%1 ").arg(line.size() % 10);
    line = line.left(100);
    const QStringList pieces = splitLong(line, 40).split(QStringLiteral("\r\n"));
    ASSERT_GE(pieces.size(), 4);
    EXPECT_TRUE(pieces.back().isEmpty());  // ends with CR LF
    QString joined;
    for (const QString &p : pieces.mid(0, pieces.size() - 1)) {
        EXPECT_LE(p.size(), 40) << p.toStdString();
        EXPECT_FALSE(p.startsWith(u' ') || p.endsWith(u' ')) << p.toStdString();
        joined += p + u' ';
    }
    // simplified collapses runs of blanks, so only the words and their order have to survive the
    // split.
    EXPECT_EQ(joined.simplified(), line.simplified());
}

// Each cut piece is 40 characters plus a hyphen, 41 in all, and the last 20 end with CR LF alone.
TEST(LineOps, SplitCutsALongWordWithHyphens)
{
    const QString word(100, u'x');
    const QString expected = QString(40, u'x') + QStringLiteral("-\r\n") + QString(40, u'x')
        + QStringLiteral("-\r\n") + QString(20, u'x') + QStringLiteral("\r\n");
    EXPECT_EQ(splitLong(word, 40), expected);
}

TEST(LineOps, SplitDropsEmptyLinesAndEndsEveryLineWithCrLf)
{
    EXPECT_EQ(splitLong(QStringLiteral("a\n\nb\n"), 40), QStringLiteral("a\r\nb\r\n"));
    EXPECT_EQ(splitLong(QStringLiteral("short"), 40), QStringLiteral("short\r\n"));
}

TEST(LineOps, SplitExpandsTabsBeforeMeasuring)
{
    // Three tabs of four blanks are 12 columns: too wide for 10.
    EXPECT_EQ(splitLong(QStringLiteral("\t\t\tx"), 10), QStringLiteral("\r\nx\r\n"));
    // One tab is four blanks, 5 columns in all, so the line fits and comes back with blanks where
    // the tab was.
    EXPECT_EQ(splitLong(QStringLiteral("\tx"), 10), QStringLiteral("    x\r\n"));
}

// A callback that stops at once gives an empty result and sets stopped.
TEST(LineOps, StoppedLoopChangesNothing)
{
    bool stopped = false;
    EXPECT_TRUE(SplitLongLines(QStringLiteral("a\r\nb"), 40, 4, [] { return true; }, stopped).isEmpty());
    EXPECT_TRUE(stopped);
    EXPECT_TRUE(DecorateLines(QStringLiteral("a\r\nb"), LineDecoration::Prefix, QStringLiteral(">"), 1,
                              [] { return true; }, stopped).isEmpty());
    EXPECT_TRUE(stopped);
}

TEST(LineOps, DecorationsKeepTheLineEnds)
{
    // A trailing CR LF leaves an empty last line that still gets the postfix. Numbering counts up
    // from first, so 9 gives 9, 10, 11, and 0 is accepted.
    struct Case {
        const char *in;
        LineDecoration kind;
        const char *text;
        int64_t first;
        const char *out;
    } cases[] = {
        {"a\r\nbb\r\nccc", LineDecoration::Prefix, ">> ", 1, ">> a\r\n>> bb\r\n>> ccc"},
        {"a\r\nbb\r\n", LineDecoration::Postfix, ";", 1, "a;\r\nbb;\r\n;"},
        {"x\ny\nz", LineDecoration::Number, "", 9, "9> x\n10> y\n11> z"},
        {"x", LineDecoration::Number, "", 0, "0> x"},
        {"a\r\n\n\r\nb", LineDecoration::Prefix, "-", 1, "-a\r\n-\r\n-b"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(decorate(QString::fromLatin1(c.in), c.kind, QString::fromLatin1(c.text), c.first),
                  QString::fromLatin1(c.out)) << c.in;
}

// A fractional entry is rounded, 2.6 to 3, and leading zeros are ignored.
TEST(LineOps, StartNumberIsRounded)
{
    EXPECT_EQ(ParseStartNumber(QStringLiteral("9")), 9);
    EXPECT_EQ(ParseStartNumber(QStringLiteral("0")), 0);
    EXPECT_EQ(ParseStartNumber(QStringLiteral("007")), 7);
    EXPECT_EQ(ParseStartNumber(QStringLiteral("2.6")), 3);
}
