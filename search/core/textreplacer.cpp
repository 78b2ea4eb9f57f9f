/*
 * Replaces every occurrence at or after a start position, choosing one of two ways by whether a
 * confirm callback is given. Without one, the text is rebuilt in a single pass over a prepared
 * copy. With one, each occurrence is offered, looked up again after the answer, and then replaced,
 * skipped or the run cancelled. Both ways report counts and a caret, and both ask the stop
 * callback after each occurrence handled.
 */
#include "search/core/textreplacer.h"

#include "search/core/textfinder.h"

#include <algorithm>

namespace {

// Without confirmation the text after an occurrence never changes before it is searched, so
// one pass over the original text, prepared once, gives the same result as searching the
// edited text again and again.
ReplaceResult replaceUnconfirmed(QString &text, qsizetype start, const TextFinder &finder,
                                 const QString &newText, const TextReplacer::StopCheck &stop)
{
    ReplaceResult result;
    const QString prepared = finder.prepare(text);
    QString out;
    qsizetype from = start;
    for (;;) {
        const qsizetype at = finder.indexInPrepared(prepared, from);
        if (at < 0) break;
        // out stays null until the first hit, so a text without occurrences is left untouched. At
        // the first hit the part before start is copied unchanged.
        if (out.isNull()) {
            out.reserve(text.size());
            out.append(QStringView(text).first(start));
        }
        out.append(QStringView(text).sliced(from, at - from));
        out.append(newText);
        // from moves on in the original text, so the new text is never searched: "aXbXc" with X
        // replaced by YY gives "aYYbYYc" with the caret at 6.
        from = at + finder.length();
        ++result.replaced;
        if (stop && stop()) {
            result.stopped = true;
            break;
        }
    }
    if (result.replaced == 0) {
        result.caret = start;
        return result;
    }
    result.caret = out.size();
    // After a stop, everything from the end of the last replaced occurrence is kept unchanged.
    out.append(QStringView(text).sliced(from));
    text = out;
    return result;
}

ReplaceResult replaceConfirmed(QString &text, qsizetype start, const TextFinder &finder,
                               const QString &newText, const TextReplacer::Confirm &confirm,
                               const TextReplacer::StopCheck &stop)
{
    ReplaceResult result;
    qsizetype from = start;
    for (;;) {
        qsizetype at = finder.indexIn(text, from);
        if (at < 0) break;
        const ReplaceAnswer answer = confirm(text, at, finder.length());
        // The occurrence is sought again from from, clamped to the current length, and that
        // position is the one acted on. If none remains, the loop ends with nothing changed.
        at = finder.indexIn(text, std::min(from, text.size()));
        // Cancel ends the run before this occurrence is changed.
        if (answer == ReplaceAnswer::Cancel) {
            result.cancelled = true;
            break;
        }
        if (at < 0) break;
        if (answer == ReplaceAnswer::Yes) {
            text.replace(at, finder.length(), newText);
            // Continuing after the new text keeps it out of the search, so replacing "a" with "aa"
            // still terminates.
            from = at + newText.size();
            ++result.replaced;
        } else {
            from = at + finder.length();
            ++result.skipped;
        }
        if (stop && stop()) {
            result.stopped = true;
            break;
        }
    }
    // The caret sits after the last occurrence handled, or at start when none was.
    result.caret = std::min(from, text.size());
    return result;
}

}  // namespace

ReplaceResult TextReplacer::replaceAll(QString &text, qsizetype start, const QString &searchText,
                                       const QString &newText, bool matchCase,
                                       const Confirm &confirm, const StopCheck &stop)
{
    const TextFinder finder(searchText, matchCase);
    // A negative start counts as 0 and one past the end counts as the end.
    start = std::clamp<qsizetype>(start, 0, text.size());
    // An empty search text changes nothing and leaves the caret at start.
    if (finder.isEmpty()) {
        ReplaceResult none;
        none.caret = start;
        return none;
    }
    return confirm ? replaceConfirmed(text, start, finder, newText, confirm, stop)
                   : replaceUnconfirmed(text, start, finder, newText, stop);
}
