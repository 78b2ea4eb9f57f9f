/*
 * Turns a range's text into its new text for the Edit menu's line operations. LineSeparator picks
 * one separator for the whole range and SplitLines cuts at it. SplitLongLines and DecorateLines
 * rebuild line by line, while ConvertLineEnds runs search-and-replace passes. Each loop asks the
 * optional StopCheck after every step; a stop keeps the work done in ConvertLineEnds and gives an
 * empty result in the others.
 */
#include "textops/core/lineops.h"

#include <cmath>
#include <vector>

namespace textops {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kLf = QStringLiteral("\n");
const QString kCr = QStringLiteral("\r");
constexpr QChar kBlank = u' ';
const QString kBlankText = QStringLiteral(" ");

// Only blanks count here: tabs are expanded before and other controls stay in the text.
QString trimBlanks(const QString &s)
{
    qsizetype from = 0;
    qsizetype to = s.size();
    while (from < to && s[from] == kBlank) ++from;
    while (to > from && s[to - 1] == kBlank) --to;
    return s.mid(from, to - from);
}

// Breaks one expanded line longer than `width` into pieces, each ending in CR LF.
void breakLine(const QString &line, int width, QString &out)
{
    // For width 10 and "hello world again", the first break is the blank at 5, giving "hello"; the
    // loop below then gives "world" and "again".
    const qsizetype blank = line.left(width).lastIndexOf(kBlank);
    if (blank < 0) {
        // No place to break: pieces of the width, each but the last marked as going on.
        for (qsizetype at = 0; at < line.size(); at += width) {
            QString piece = line.mid(at, width);
            // Pieces after the first lose their blanks, so one can come out shorter than the
            // width; with width 4, "abcdefghij" gives "abcd-", "efgh-" and "ij".
            if (at > 0) piece = trimBlanks(piece);
            out += piece;
            if (at + width < line.size()) out += u'-';
            out += kCrLf;
        }
        return;
    }
    out += trimBlanks(line.left(blank)) + kCrLf;
    QString rest = trimBlanks(line.mid(blank + 1));
    // rest is trimmed, so a blank found in it is never at 0, and either branch shortens rest,
    // which ends the loop.
    while (rest.size() > width) {
        const qsizetype b = rest.left(width).lastIndexOf(kBlank);
        if (b >= 0) {
            out += trimBlanks(rest.left(b)) + kCrLf;
            rest = trimBlanks(rest.mid(b + 1));
        } else {
            out += rest.left(width) + u'-' + kCrLf;
            rest = rest.mid(width);
        }
    }
    if (!rest.isEmpty()) out += rest + kCrLf;
}

}  // namespace

QString LineSeparator(const QString &range)
{
    // CR LF is tested first, so in a range with mixed ends any lone LF or CR stays inside the
    // lines SplitLines gives.
    if (range.contains(kCrLf)) return kCrLf;
    if (range.contains(kLf)) return kLf;
    if (range.contains(kCr)) return kCr;
    return {};
}

QStringList SplitLines(const QString &range, const QString &separator)
{
    if (separator.isEmpty()) return {range};
    return range.split(separator);
}

LineEndResult ConvertLineEnds(const QString &range, LineEndConversion conversion, const StopCheck &stop)
{
    struct Pass {
        QString pattern;
        QString replacement;
    };
    std::vector<Pass> passes;
    switch (conversion) {
    case LineEndConversion::UnixLike: passes = {{kCrLf, kLf}}; break;
    case LineEndConversion::DosLike: passes = {{kLf, kCrLf}}; break;
    case LineEndConversion::DeleteLineFeeds: passes = {{kCrLf, kBlankText}, {kLf, kBlankText}}; break;
    }
    LineEndResult result{range};
    for (const Pass &pass : passes) {
        const QString &text = result.text;
        QString out;
        out.reserve(text.size() + text.size() / 8);
        qsizetype from = 0;
        for (qsizetype at; (at = text.indexOf(pass.pattern, from)) >= 0;) {
            out += QStringView(text).mid(from, at - from);
            out += pass.replacement;
            from = at + pass.pattern.size();
            // An offset in this pass's output, set after each replacement; a later pass that
            // replaces anything overwrites it.
            result.caret = out.size();
            if (stop && stop()) {
                result.stopped = true;
                break;
            }
        }
        // On a stop the rest of the text is copied unchanged and the remaining passes are skipped.
        out += QStringView(text).mid(from);
        result.text = out;
        if (result.stopped) break;
    }
    return result;
}

QString SplitLongLines(const QString &range, int width, int tabSpaces, const StopCheck &stop, bool &stopped)
{
    stopped = false;
    if (width < 1) width = 1;
    const QString tab(qMax(tabSpaces, 0), kBlank);
    QString out;
    for (QString line : SplitLines(range, LineSeparator(range))) {
        line.replace(u'\t', tab);
        if (line.size() <= width) {
            // This also drops the empty piece after a final separator.
            if (!line.isEmpty()) out += line + kCrLf;
        } else {
            breakLine(line, width, out);
        }
        if (stop && stop()) {
            stopped = true;
            return {};
        }
    }
    return out;
}

QString DecorateLines(const QString &range, LineDecoration kind, const QString &text, int64_t firstNumber,
                      const StopCheck &stop, bool &stopped)
{
    stopped = false;
    const QString separator = LineSeparator(range);
    const QStringList lines = SplitLines(range, separator);
    QString out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        // With CR LF as separator, "a\r\n\n\r\nb" gives the line "\n", which is cleared before
        // decorating.
        if (line == kCr || line == kLf) line.clear();  // a stray end of mixed line ends
        // A range ending in its separator gives a final empty line, which is decorated too: Prefix
        // "X" on "a\r\nb\r\n" gives "Xa\r\nXb\r\nX".
        const QString sep = i + 1 < lines.size() ? separator : QString();
        switch (kind) {
        case LineDecoration::Prefix:
            out += text + line + sep;
            break;
        case LineDecoration::Postfix:
            out += line + text + sep;
            break;
        case LineDecoration::Number:
            // From 5 the lines read "5> a", "6> b". The command takes its start from
            // ParseStartNumber, which keeps it within half the int64 range so adding the index
            // stays in range.
            out += QString::number(firstNumber + i) + QStringLiteral("> ") + line + sep;
            break;
        }
        if (stop && stop()) {
            stopped = true;
            return {};
        }
    }
    return out;
}

int64_t ParseStartNumber(const QString &typed)
{
    bool ok = false;
    const double value = typed.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) return 0;
    // Past about ±9.2e18 the value no longer fits int64, so it is clamped to half the range,
    // leaving room for the line index.
    if (value >= 9.2e18) return INT64_MAX / 2;
    if (value <= -9.2e18) return INT64_MIN / 2;
    // llround rounds halves away from zero: "2.5" gives 3, "-2.5" gives -3.
    return static_cast<int64_t>(std::llround(value));
}

}  // namespace textops
