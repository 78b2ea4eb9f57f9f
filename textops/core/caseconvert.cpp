/*
 * Converts the case of a selection one character at a time, so the result keeps the selection's
 * length. Every raise or lowering goes through keepInRange, which keeps any character that
 * platform::codec::binaryByte can encode but whose case partner it cannot.
 */
#include "textops/core/caseconvert.h"

#include "platform/core/codec.h"

namespace textops {

namespace {

constexpr char16_t kBlank = u' ';
constexpr char16_t kInvertPivot = 91;  // '[': from here on Invert raises
constexpr char16_t kFirstPrintable = 33;

bool inCodePage(QChar c) { return platform::codec::binaryByte(c) >= 0; }

// One character's case partner, unless the character is one of the code page and its partner is
// not (the florin's capital, the micro sign's Greek capital): then the character itself.
QChar keepInRange(QChar from, QChar to)
{
    // A character that equals its partner comes back unchanged anyway, so the code page test only
    // matters when the case would change.
    if (from != to && inCodePage(from) && !inCodePage(to)) return from;
    return to;
}

QChar upper(QChar c) { return keepInRange(c, c.toUpper()); }
QChar lower(QChar c) { return keepInRange(c, c.toLower()); }

QString mapped(const QString &text, QChar (*convert)(QChar))
{
    QString out = text;
    for (QChar &c : out) c = convert(c);
    return out;
}

}  // namespace

QString ChangeCase(const QString &selection, CaseMode mode)
{
    if (selection.isEmpty()) return selection;
    switch (mode) {
    case CaseMode::Upper:
        return mapped(selection, upper);
    case CaseMode::Lower:
        return mapped(selection, lower);
    case CaseMode::Invert: {
        QString out = selection;
        for (QChar &c : out) {
            if (c.unicode() >= kInvertPivot)
                c = upper(c);
            else if (c.unicode() != kBlank)
                c = lower(c);
        }
        return out;
    }
    case CaseMode::Sentence: {
        QString out = mapped(selection, lower);
        qsizetype n = 0;
        // Only a first character below code 33 starts the skip, and the skip passes blanks only: "
        // hello" raises the h at index 2, while a leading tab stops the skip at 0 and the tab is
        // "raised", which changes nothing.
        if (out[0].unicode() < kFirstPrintable)
            while (n < out.size() && out[n].unicode() == kBlank) ++n;
        if (n < out.size()) out[n] = upper(out[n]);
        return out;
    }
    case CaseMode::Capitalize: {
        QString out = mapped(selection, lower);
        if (out[0].unicode() != kBlank) out[0] = upper(out[0]);
        for (qsizetype i = 1; i < out.size(); ++i) {
            // A tab joins words here: "a\tb" becomes "A\tb".
            if (out[i - 1].unicode() == kBlank && out[i].unicode() >= kFirstPrintable) out[i] = upper(out[i]);
        }
        return out;
    }
    }
    return selection;
}

}  // namespace textops
