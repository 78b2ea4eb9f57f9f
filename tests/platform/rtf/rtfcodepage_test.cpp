// Code pages of East Asian and Mac documents: \fcharset, \ansicpg, \mac, \pc, \pca and the
// associated fonts of \loch, \hich and \dbch text.

#include "platform/rtf/rtfcodepage.h"
#include "platform/rtf/rtfreader.h"
#include "rtftesthelpers.h"

#include <QTextDocument>

#include <gtest/gtest.h>

using namespace rtftest;

namespace {

// Reads the RTF into a fresh QTextDocument and keeps only its plain text, so each case checks
// which characters were decoded and not their formats.
QString textOf(const QByteArray &rtf)
{
    QTextDocument doc;
    platform::rtf::read(rtf, &doc);
    return plainText(doc);
}

}  // namespace

TEST(RtfCodepage, EveryCharsetHasItsCodepage)
{
    using namespace platform::rtf;
    const struct {
        int charset;
        // Each case gives an \fcharset number and the code page charsetCodepage must return for
        // it. Charsets 0 to 2 and an unlisted one such as 999 fall back to CpDocument, and some
        // pages are shared by several charsets: 82 and 130 both give CpJohab, 178 to 180 all give
        // CpArabic.
        int codepage;
    } cases[] = {
        {0, CpDocument}, {1, CpDocument}, {2, CpDocument}, {77, CpMacRoman}, {78, CpMacJapanese},
        {79, CpMacKorean}, {80, CpMacChineseSimplified}, {81, CpMacChineseTraditional}, {82, CpJohab},
        {83, CpMacHebrew}, {84, CpMacArabic}, {85, CpMacGreek}, {86, CpMacTurkish}, {87, CpMacThai},
        {88, CpMacCentralEurope}, {89, CpMacCyrillic}, {128, CpJapanese}, {129, CpKorean}, {130, CpJohab},
        {134, CpChineseSimplified}, {136, CpChineseTraditional}, {161, CpGreek}, {162, CpTurkish},
        {163, CpVietnamese}, {177, CpHebrew}, {178, CpArabic}, {179, CpArabic}, {180, CpArabic},
        {181, CpHebrew}, {186, CpBaltic}, {204, CpCyrillic}, {222, CpThai}, {238, CpCentralEurope},
        {254, CpOemUs}, {255, CpOemLatin1}, {999, CpDocument},
    };
    for (const auto &c : cases)
        EXPECT_EQ(charsetCodepage(c.charset), c.codepage) << c.charset;
    // isDoubleByte marks the pages where a lead byte begins a two-byte character.
    EXPECT_TRUE(isDoubleByte(CpMacJapanese));
    EXPECT_FALSE(isDoubleByte(CpMacRoman));
}

TEST(RtfCodepage, MacAndDocumentCodepages)
{
    const struct {
        const char *name;
        QByteArray rtf;
        // The cases cover the document-wide keywords \mac, \pc, \pca and \ansicpg as well as a
        // font's \fcharset and \cpg.
        QString text;
    } cases[] = {
        {"Mac Japanese font (78) is Shift-JIS",
         R"({\rtf1\mac{\fonttbl{\f0\fcharset77 Times;}{\f1\fnil\fcharset78 Osaka;}}\f1 \'83\'56\'83\'93\'83\'5a\'83\'54\f0  \'a5})",
         u"\u30B7\u30F3\u30BB\u30B5 \u2022"_qs},
        {"Mac Roman document", R"({\rtf1\mac \'8e\'a5})", u"\u00E9\u2022"_qs},
        {"Mac Cyrillic font (89)", R"({\rtf1\mac{\fonttbl{\f0\fcharset89 X;}}\f0\'80})", u"\u0410"_qs},
        {"Mac Central European font (88)", R"({\rtf1\mac{\fonttbl{\f0\fcharset88 X;}}\f0\'81})", u"\u0100"_qs},
        {"Mac Greek font (85)", R"({\rtf1\mac{\fonttbl{\f0\fcharset85 X;}}\f0\'a1})", u"\u0393"_qs},
        {"pc is code page 437", R"({\rtf1\pc \'82\'b0})", u"\u00E9\u2591"_qs},
        {"pca is code page 850", R"({\rtf1\pca \'82\'d5})", u"\u00E9\u0131"_qs},
        {"Vietnamese font (163)", R"({\rtf1{\fonttbl{\f0\fcharset163 X;}}\f0\'d0})", u"\u0110"_qs},
        {"OEM font (255)", R"({\rtf1{\fonttbl{\f0\fcharset255 X;}}\f0\'b0})", u"\u2591"_qs},
        {"code page without a converter reads as 1252", R"({\rtf1\ansicpg99999 \'e9})", u"\u00E9"_qs},
        {"font cpg", R"({\rtf1{\fonttbl{\f0\cpg1251 X;}}\f0\'e0})", u"\u0430"_qs},
    };
    // Texts are compared as std::string so that a failure prints both texts.
    for (const auto &c : cases)
        EXPECT_EQ(textOf(c.rtf).toStdString(), c.text.toStdString()) << c.name;
}

TEST(RtfCodepage, AssociatedFontsDecideTheCodepageOfAByte)
{
    // A Word document of a Japanese system: the main font is Japanese, the quotes and the Latin
    // text are in the associated Western font.
    const QByteArray header = R"({\rtf1\ansi\ansicpg932\deff0{\fonttbl{\f0\froman\fcharset0 Times New Roman;})"
                              R"({\f1\fnil\fcharset128 MS Mincho;}})";
    // The header sets document code page 932 and makes font 0 Western and font 1 Japanese. A byte
    // is read with the font of the slot it falls in, set by \loch, \hich or \dbch with \af, or
    // with \f alone, so the same byte becomes a quote under f0 and the start of a two-byte
    // character under f1. A lead byte cut off by a font change becomes U+FFFD, and \plain drops
    // the slot fonts so that \f1 decides the bytes again.
    const struct {
        const char *name;
        QByteArray body;
        QString text;
    } cases[] = {
        {"loch font for the quotes", R"(\f1\hich\af0\dbch\af1\loch\f0 \'93This\'94})", u"\u201CThis\u201D"_qs},
        {"hich slot with its own font", R"(\f1{\hich\af0 \'93}{\loch\af0 This}{\hich\af0 \'94}})",
         u"\u201CThis\u201D"_qs},
        {"dbch slot reads two bytes", R"({\loch\af0\hich\af0\dbch\f1 \'82\'a0}{\hich\af0\dbch\af1\loch\f0 A}})",
         u"\u3042A"_qs},
        {"an ANSI font never starts a two-byte character", R"(\f0 \'93T})", u"\u201CT"_qs},
        {"a Japanese font does", R"(\f1 \'93T})", u"\u5178"_qs},
        {"a lead byte cut by a font change", R"(\f1 \'82\f0 A})", u"\uFFFDA"_qs},
        {"plain forgets the slot fonts", R"(\f1\hich\af0 {\plain\f1\hich \'82\'a0}})", u"\u3042"_qs},
    };
    // Each body leaves the header's outer group open and closes it with its final brace.
    for (const auto &c : cases)
        EXPECT_EQ(textOf(header + c.body).toStdString(), c.text.toStdString()) << c.name;
}
