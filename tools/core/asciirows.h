#pragma once

#include <QChar>
#include <QString>

#include <functional>

// The rows of the ASCII table: one per character code 0 to 255, so a row's index is its code.
namespace tools {

inline constexpr int AsciiCodeCount = 256;

// The character of a code: Windows-1252 made one-to-one, as BINARY mode shows bytes.
QChar AsciiCharacter(int code);

// Row text for `code`: a blank, the code in three decimal digits, three blanks, the character,
// three blanks, the code in two hexadecimal capitals (" 065   A   41"). The character column is
// a blank for codes 1, 9, 10 and 13, and for any character `hasWidth` says has no width in the
// window's font (at least 15 twips counts as a width).
QString AsciiRow(int code, bool hasWidth);

// All 256 rows; `hasWidth` is asked for each character.
QStringList AsciiRows(const std::function<bool(QChar)> &hasWidth);

// The text the information message gives when Enter finds no row chosen.
QString AsciiNoSelectionMessage();

}  // namespace tools
