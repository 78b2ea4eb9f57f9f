#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace textops {

// The line operations of the Edit menu on a range of text (the selection, or the window's whole
// text when nothing is selected). Each gives the range's new text; the caller puts it back.

// The range's line separator: CR LF when it holds one anywhere, else LF, else CR, else "" (a
// single line).
QString LineSeparator(const QString &range);
// The range cut at every occurrence of `separator` (the whole range when it is "").
QStringList SplitLines(const QString &range, const QString &separator);

// Asked after each step of a long loop: true stops it (Esc).
using StopCheck = std::function<bool()>;

// "CR+LF -> LF", "LF -> CR+LF" (literal: a CR LF becomes CR CR LF) and "Delete all Line Feed"
// (CR LF, then a lone LF, become a blank), one line end at a time from the start of the range.
// `stop` is asked after each replacement; stopping keeps the replacements made so far.
enum class LineEndConversion { UnixLike, DosLike, DeleteLineFeeds };
struct LineEndResult {
    QString text;
    qsizetype caret = 0;  // just after the last replacement, 0 when there was none
    bool stopped = false;
};
LineEndResult ConvertLineEnds(const QString &range, LineEndConversion conversion, const StopCheck &stop = {});

// "Split long Lines": tabs become `tabSpaces` blanks, lines longer than `width` characters are
// broken at their last blank within the width (both pieces trimmed of blanks) or cut at the width
// with "-" appended; empty lines are dropped and every line ends in CR LF. When `stop` stops the
// loop, `stopped` is set and the result is empty (the caller leaves the range as it was).
QString SplitLongLines(const QString &range, int width, int tabSpaces, const StopCheck &stop, bool &stopped);

// "Prefix all Lines...", "Postfix all Lines..." and "Prefix Line Number": each line decorated,
// the range's own separator kept between the lines (the last line gets none). A line that is only
// a stray CR or LF of mixed line ends becomes the decoration alone.
enum class LineDecoration { Prefix, Postfix, Number };
QString DecorateLines(const QString &range, LineDecoration kind, const QString &text, int64_t firstNumber,
                      const StopCheck &stop, bool &stopped);

// The typed start of the numbers: a decimal number rounded to a whole one.
int64_t ParseStartNumber(const QString &typed);

}  // namespace textops
