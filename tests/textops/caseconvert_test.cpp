/*
 * Runs ChangeCase over a table of inputs, covering each mode and the blank and empty cases, and
 * compares each result with the expected text.
 */
#include "textops/core/caseconvert.h"

#include <gtest/gtest.h>

using namespace textops;

namespace {

struct CaseCase {
    const char16_t *in;
    CaseMode mode;
    const char16_t *out;
};

// Sentence mode raises only the first letter of the whole text and lowers the rest, even after a
// full stop. Capitalize starts a word only after a plain blank, so a word after a line break or a
// tab stays lower case. Inputs made only of blanks come back unchanged.
const CaseCase kCases[] = {
    {u"Hello World 123", CaseMode::Invert, u"hELLO wORLD 123"},
    {u"a_[]B!", CaseMode::Invert, u"A_[]b!"},
    {u"   ", CaseMode::Invert, u"   "},
    {u"\u00e0\u00c0", CaseMode::Invert, u"\u00c0\u00c0"},  // from 192 on only raised
    {u"abc Def", CaseMode::Upper, u"ABC DEF"},
    {u"ABC Def", CaseMode::Lower, u"abc def"},
    {u"\u00b5\u00ff", CaseMode::Upper, u"\u00b5\u0178"},  // micro has no upper case in the code page
    {u"\u0192\u0161", CaseMode::Invert, u"\u0192\u0160"},  // nor has the florin; s caron has
    {u"\u0391\u03b2", CaseMode::Lower, u"\u03b1\u03b2"},  // outside the code page: Unicode's rule
    {u"tHE cAT. a dog", CaseMode::Sentence, u"The cat. a dog"},
    {u"  hello", CaseMode::Sentence, u"  Hello"},
    {u"   ", CaseMode::Sentence, u"   "},
    {u"hello   big world", CaseMode::Capitalize, u"Hello   Big World"},
    {u"one\r\ntwo\tthree four", CaseMode::Capitalize, u"One\r\ntwo\tthree Four"},
    {u" lead", CaseMode::Capitalize, u" Lead"},
    {u"   ", CaseMode::Capitalize, u"   "},
    {u"", CaseMode::Upper, u""},
};

}  // namespace

TEST(ChangeCase, EveryModeOnTheTable)
{
    for (const CaseCase &c : kCases) {
        const QString in = QString::fromUtf16(c.in);
        EXPECT_EQ(ChangeCase(in, c.mode), QString::fromUtf16(c.out))
            << "mode " << int(c.mode) << " on " << in.toStdString();
    }
}
