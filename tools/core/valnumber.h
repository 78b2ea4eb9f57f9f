#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>

// Numbers as the tools read and write them in text.
namespace tools {

// The classic overflow error of the arithmetic.
inline constexpr int32_t OverflowError = 6;

// The value of the leading number of `text`: blanks skipped, an optional sign, digits with one
// optional ".", an optional exponent ("E" or "D", signed); anything after it is ignored, and a
// text with no leading number reads as 0 ("abc" is 0, "12abc" 12). A value beyond the range of
// a double raises OverflowError.
double LeadingNumber(QStringView text);

// The general text of a number: at most 15 significant digits, the exponent form beyond them
// ("1E+20", "1E-05"), no "0" before the point between -1 and 1 (".75", "-.5"), no leading blank.
// An infinite or undefined value raises OverflowError.
QString GeneralNumberText(double value);

}  // namespace tools
