#pragma once

#include <QString>

namespace textops {

// The five conversions of the Change Case menu, with their classic numbers.
enum class CaseMode : int16_t {
    Invert = 0,
    Upper = 1,
    Lower = 2,
    Sentence = 3,
    Capitalize = 4,
};

// The selection converted. Invert looks at each character once: code 91 and above goes to upper
// case, a blank stays, anything below 91 goes to lower case (so letters from code 192 on are only
// ever raised). Sentence and Capitalize work on the lower-cased text: Sentence raises the first
// non-blank character only; Capitalize raises the first character (unless a blank) and every
// character of code 33 or more that follows a run of blanks; only blanks separate words.
// A character of the Windows-1252 code page whose case partner lies outside it keeps its case, as
// with the ANSI code page, so a BINARY window never gets a character it cannot save.
QString ChangeCase(const QString &selection, CaseMode mode);

}  // namespace textops
