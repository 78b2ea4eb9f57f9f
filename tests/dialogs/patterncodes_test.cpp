/*
 * Checks the $-code helpers in patterncodes and the two conversions on IoboxProps that are built
 * on them. Val reads a leading number. codeChar, charCode and codeOf map between integer codes 0
 * to 255 and the characters of a single-byte code page. decodify turns "$n" fields into
 * characters. AnsiToUnicode and UnicodeToAnsi convert between plain text and a form where each
 * character is written as its code followed by "$0", and they also keep their result on the
 * IoboxProps object. checkCodes and decodify throw platform::RuntimeError for codes they cannot
 * hold.
 */
#include "dialogs/core/ioboxprops.h"
#include "dialogs/core/patterncodes.h"
#include "platform/core/runtimeerror.h"

#include <gtest/gtest.h>

namespace {

// The zero character, kept apart because an embedded zero would end a C string literal; it builds
// the raw form that AnsiToUnicode gives with flag false.
const QChar Nul(0);

// Builds a QString from raw UTF-16 codes, so control characters such as 13 and 10 can be written
// as numbers in the expected values.
QString chars(std::initializer_list<char16_t> codes)
{
    QString s;
    for (char16_t c : codes) s += QChar(c);
    return s;
}

struct ValCase {
    const char *text;
    double value;
};

// Leading blanks and tabs are skipped, and reading stops at the first character that cannot
// continue the number. "2D1" reads D as an exponent (2 x 10^1 = 20), "1e" stops before the
// unfinished exponent and gives 1, "6 5" stops at the blank, and text with no number, or a lone
// sign, gives 0.
TEST(PatternCodes, ValReadsTheLeadingNumber)
{
    const ValCase cases[] = {
        {"65", 65},     {"  65abc", 65}, {"\t13", 13},  {"abc", 0},   {"", 0},
        {"-5", -5},     {"+7x", 7},      {"1.5", 1.5},  {".5", 0.5},  {"1e2", 100},
        {"1e", 1},      {"2D1", 20},     {"9a", 9},     {"6 5", 6},   {"-", 0},
    };
    for (const ValCase &c : cases)
        EXPECT_DOUBLE_EQ(patterncodes::Val(QString::fromUtf8(c.text)), c.value) << c.text;
}

TEST(PatternCodes, CodesAreWindows1252Characters)
{
    EXPECT_EQ(patterncodes::codeChar(233), QChar(0x00E9));
    // Code 128 gives U+20AC rather than U+0080, so the table is a code page, not a plain Latin-1
    // cast; control codes such as 13 map to themselves.
    EXPECT_EQ(patterncodes::codeChar(128), QChar(0x20AC));
    EXPECT_EQ(patterncodes::codeChar(13), QChar(13));
    EXPECT_EQ(patterncodes::charCode(QChar(0x20AC)), 128);
    EXPECT_EQ(patterncodes::charCode(QChar(0xDC80 + 0x7F)), 0xFF);  // TEXT-mode escape of FF
    // A character the code page cannot hold gives 63, the code of "?".
    EXPECT_EQ(patterncodes::charCode(QChar(0x4E2D)), 63);
    EXPECT_EQ(patterncodes::codeOf(255.4), 255);
    // codeOf rounds half to even, so 2.5 gives 2 and 255.4 gives 255; any value that rounds
    // outside 0..255 gives -1.
    EXPECT_EQ(patterncodes::codeOf(2.5), 2);  // half to even
    EXPECT_EQ(patterncodes::codeOf(256), -1);
    EXPECT_EQ(patterncodes::codeOf(-1), -1);
}

struct ConvCase {
    QString text;
    bool flag;
    QString expected;
};

// With flag true, each character becomes its code followed by "$0". Text already in that form
// comes back as it is, while "$65$66" is first decoded to "AB" and then written out again. A
// character with code 0 is dropped. With flag false, a real zero character follows each character
// instead.
TEST(PatternCodes, AnsiToUnicode)
{
    const ConvCase cases[] = {
        {QStringLiteral("AB"), true, QStringLiteral("$65$0$66$0")},
        {QStringLiteral("$65$0$66$0"), true, QStringLiteral("$65$0$66$0")},
        {QStringLiteral("AB"), false, QStringLiteral("A") + Nul + QStringLiteral("B") + Nul},
        {QStringLiteral("$65$66"), true, QStringLiteral("$65$0$66$0")},  // notation decoded first
        {QStringLiteral("$65$0"), true, QStringLiteral("$65$0")},
        {QString::fromUtf8("é"), true, QStringLiteral("$233$0")},
        {QStringLiteral("A") + Nul, true, QStringLiteral("$65$0")},  // code 0 skipped
        {QString(), true, QString()},
    };
    for (const ConvCase &c : cases) {
        IoboxProps p;
        EXPECT_EQ(p.AnsiToUnicode(c.text, c.flag), c.expected) << c.text.toStdString();
    }
}

// The result is also stored in Unicode, and the decoded plain form goes to Ansicode, so callers
// can read both after one call.
TEST(PatternCodes, AnsiToUnicodeKeepsItsResult)
{
    IoboxProps p;
    p.AnsiToUnicode(QStringLiteral("AB"), true);
    EXPECT_EQ(p.Unicode, QStringLiteral("$65$0$66$0"));
    // A written form given back is returned as it is, Unicode untouched.
    p.Unicode = QStringLiteral("old");
    EXPECT_EQ(p.AnsiToUnicode(QStringLiteral("$67$0$68$0"), true), QStringLiteral("$67$0$68$0"));
    EXPECT_EQ(p.Unicode, QStringLiteral("old"));
    // Decoding the notation first leaves the plain form in Ansicode.
    p.AnsiToUnicode(QStringLiteral("$70$71"), true);
    EXPECT_EQ(p.Ansicode, QStringLiteral("FG"));
    EXPECT_EQ(p.Unicode, QStringLiteral("$70$0$71$0"));
}

// "$0" fields are dropped ("$65$0$66$0" gives "AB"), and text after a code is dropped as well
// ("$65abc$66" gives "AB"). With flag false, only text that starts with "$" is decoded. Codes
// above 255 add nothing, and when nothing at all decodes, the input is returned unchanged.
TEST(PatternCodes, UnicodeToAnsi)
{
    const ConvCase cases[] = {
        {QStringLiteral("$65$0$66$0"), false, QStringLiteral("AB")},  // leading "$" forces decoding
        {QStringLiteral("$65$0$66$0"), true, QStringLiteral("AB")},
        {QStringLiteral("x$65"), true, QStringLiteral("xA")},
        {QStringLiteral("$65abc$66"), true, QStringLiteral("AB")},
        {QStringLiteral("x$65"), false, QStringLiteral("x$65")},
        {QStringLiteral("$0"), true, QStringLiteral("$0")},  // nothing decodes
        {QStringLiteral("A") + Nul + QStringLiteral("B") + Nul, false, QStringLiteral("AB")},
        {QStringLiteral("plain"), true, QStringLiteral("plain")},
        {QStringLiteral("$ 65$0"), true, QStringLiteral("A")},
        {QStringLiteral("$233$0"), true, QString::fromUtf8("é")},
        {QStringLiteral("$300$0$66$0"), true, QStringLiteral("B")},  // beyond the code page: nothing
        {QStringLiteral("$300$0"), true, QStringLiteral("$300$0")},
    };
    for (const ConvCase &c : cases) {
        IoboxProps p;
        EXPECT_EQ(p.UnicodeToAnsi(c.text, c.flag), c.expected) << c.text.toStdString();
        // Every result, decoded or returned as given, is also left in Ansicode.
        EXPECT_EQ(p.Ansicode, c.expected);
    }
}

// Codes up to 255 pass, and so do a blank after "$" and a negative code. A code from 256 up
// throws, even when other valid codes follow it.
TEST(PatternCodes, CheckCodesRefusesWhatTheDecodingWouldDrop)
{
    for (const char *ok : {"$65$66", "x$65", "$0", "$65abc$66", "plain", "$255", "cost $ 5", "$-300"})
        EXPECT_NO_THROW(patterncodes::checkCodes(QString::fromUtf8(ok))) << ok;
    for (const char *bad : {"$256", "x$300$0$66$0", "$65$1000abc"})
        EXPECT_THROW(patterncodes::checkCodes(QString::fromUtf8(bad)), platform::RuntimeError) << bad;
}

struct DecodifyCase {
    QString text;
    QString expected;
};

// Each "$" opens a field whose leading number becomes one character: "$65xyz" gives "Axyz",
// "$13$10" gives CR LF, "$$65" gives "A", and a final "$" adds nothing. Text with no "$" passes
// through unchanged.
TEST(PatternCodes, Decodify)
{
    const DecodifyCase cases[] = {
        {QStringLiteral("$13$10"), chars({13, 10})},
        {QStringLiteral("no codes"), QStringLiteral("no codes")},
        {QStringLiteral("$65xyz"), QStringLiteral("Axyz")},
        {QStringLiteral("$0$"), QStringLiteral("0")},
        {QStringLiteral("ab$65$66cd"), QStringLiteral("abABcd")},
        {QStringLiteral("$9a"), QStringLiteral("\ta")},
        {QStringLiteral("$abc"), QStringLiteral("abc")},
        {QStringLiteral("$$65"), QStringLiteral("A")},
        {QStringLiteral("A$"), QStringLiteral("A")},
        {QStringLiteral("$9ab"), QString()},  // short field, no code at its end: adds nothing
        {QStringLiteral("$233"), QString::fromUtf8("é")},
        {QStringLiteral("$0065x"), QStringLiteral("Ax")},
        {QStringLiteral("$abcd"), QStringLiteral("abcd")},
        {QStringLiteral("$0abc"), Nul + QStringLiteral("abc")},
        {QStringLiteral("$255"), QString(QChar(0x00FF))},
    };
    for (const DecodifyCase &c : cases)
        EXPECT_EQ(patterncodes::decodify(c.text), c.expected) << c.text.toStdString();
}

// Codes above 255, a four-digit code, a negative code and a number too large for any code all
// throw error 5 with the fixed description; ADD_FAILURE marks any text that converts instead.
TEST(PatternCodes, DecodifyRefusesWhatItCannotConvert)
{
    for (const char *text : {"$256", "$1234", "$-5", "x$300abc", "$99999999999999999999z"}) {
        try {
            patterncodes::decodify(QString::fromUtf8(text));
            ADD_FAILURE() << text << " converted";
        } catch (const platform::RuntimeError &e) {
            EXPECT_EQ(e.number(), 5) << text;
            EXPECT_EQ(e.description(), QStringLiteral("Invalid procedure call or argument"));
        }
    }
}

// Each zero character shows as "." except a final one, which is dropped: "A\0B\0" gives "A.B", and
// a lone zero gives an empty string.
TEST(PatternCodes, Readable)
{
    const DecodifyCase cases[] = {
        {QStringLiteral("A") + Nul + QStringLiteral("B") + Nul, QStringLiteral("A.B")},
        {QStringLiteral("plain"), QStringLiteral("plain")},
        {Nul + QStringLiteral("A"), QStringLiteral(".A")},
        {Nul, QString()},
        {QStringLiteral("A") + Nul + Nul + QStringLiteral("B"), QStringLiteral("A..B")},
    };
    for (const DecodifyCase &c : cases) EXPECT_EQ(patterncodes::readable(c.text), c.expected);
}

}  // namespace
