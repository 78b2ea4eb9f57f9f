// The search text as the bytes of the file.

#include "search/core/findpattern.h"

#include "dialogs/core/patterncodes.h"
#include "fileengine/core/kernelio.h"

#include <gtest/gtest.h>

namespace {

constexpr int Text = cKernelIO::ModeText;
constexpr int Binary = cKernelIO::ModeBinary;

struct PatternRow {
    QString findText;
    int mode;
    int casesv;
    QByteArray bytes;
    bool matchCase;
};

TEST(FindPattern, Bytes)
{
    const std::vector<PatternRow> rows = {
        // TEXT files are UTF-8; a code names a Windows-1252 character.
        {patterncodes::fromSixteenBit("$233$13$10", true), Text, 1, "\xC3\xA9\r\n", true},
        {QString::fromUtf8("\xE2\x82\xAC"), Text, 1, "\xE2\x82\xAC", true},
        // BINARY files: one byte per character.
        {QString::fromUtf8("\xE2\x82\xAC\xC3\xA9"), Binary, 1, "\x80\xE9", true},
        {patterncodes::toSixteenBit(u"AB", false), Binary, 1, QByteArray("A\0B\0", 4), true},
        // Ignoring case, the pattern is kept folded; only Casesv 1 is exact.
        {"AbC", Text, 0, "abc", false},
        {"AbC", Text, 2, "abc", false},
        {QString::fromUtf8("\xC3\x89"), Binary, 0, "\xE9", false},
        // Undecodable bytes at the ends of a TEXT pattern keep it exact.
        {QString(QChar(0xDC89)) + "A", Text, 0, "\x89" "A", true},
        {"A" + QString(QChar(0xDCC3)), Text, 0, "A\xC3", true},
    };
    for (const PatternRow &row : rows) {
        SCOPED_TRACE(row.bytes.toHex().toStdString());
        const FindPattern pattern(row.findText, row.mode, row.casesv);
        EXPECT_EQ(pattern.bytes(), row.bytes);
        EXPECT_EQ(pattern.matchCase(), row.matchCase);
    }
    EXPECT_TRUE(FindPattern(QString(), Text, 1).isEmpty());
}

TEST(FindPattern, IndexIn)
{
    const QByteArray hay("xxabcxxABCxx");
    EXPECT_EQ(FindPattern("ABC", Binary, 1).indexIn(hay.constData(), hay.size()), 7);
    EXPECT_EQ(FindPattern("c", Binary, 1).indexIn(hay.constData(), hay.size()), 4);
    EXPECT_EQ(FindPattern("ABCxxx", Binary, 1).indexIn(hay.constData(), hay.size()), -1);
    EXPECT_EQ(FindPattern("ABC", Binary, 1).indexIn(hay.constData(), 9), -1);
}

}  // namespace
