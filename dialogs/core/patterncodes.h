#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

// The building blocks of the search pattern forms: the "$" code notation and the 16-bit form.
// A code names a Windows-1252 character (233 is "é", 13 is CR), whatever the file mode.
namespace patterncodes {

// The number at the start of text, read the way the classic Val reader does: leading blanks
// skipped, an optional sign, digits, a decimal part and an exponent; reading stops at the first
// character that cannot continue the number. 0 when there is none.
double Val(QStringView text);

// The code a number stands for (rounded half to even, as the classic conversion does), or -1
// when it lies outside 0..255.
int codeOf(double value);
// The Windows-1252 character of a code 0..255.
QChar codeChar(int code);
// The code of a character: its Windows-1252 byte; a TEXT-mode escape gives the byte it stands
// for; a character outside the code page gives 63 ("?"), as the code page conversion does.
int charCode(QChar ch);

// Plain text to its 16-bit form: written ("$65$0" per character, code 0 skipped) when encode is
// true, raw (each character followed by a code-0 character) otherwise.
QString toSixteenBit(QStringView text, bool encode);

// A 16-bit form back to plain text. Without decoding, the code-0 characters are removed. With
// decoding, the text before the first "$" is kept and each "$" field adds the character of its
// number when the number is above 0 and names a character of the code page; when nothing results
// the text comes back unchanged.
QString fromSixteenBit(const QString &text, bool decode);
// Throws platform::RuntimeError (5) when a "$" field of text holds a number above 0 that names
// no character of the code page: the code fromSixteenBit would drop without a word.
void checkCodes(const QString &text);

// The typed form with the "$" notation to the text it stands for. Throws platform::RuntimeError
// (5) for a code outside 0..255 and for a long field made only of digits.
QString decodify(const QString &text);

// Code-0 characters made visible: "." inside the text, dropped at its end.
QString readable(const QString &text);

}  // namespace patterncodes
