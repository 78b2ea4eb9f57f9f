#pragma once

#include <QString>

#include <cstdint>
#include <functional>

// The answer to "Replace this occurrence?".
enum class ReplaceAnswer { Yes, No, Cancel };

struct ReplaceResult {
    int64_t replaced = 0;   // occurrences replaced
    int64_t skipped = 0;    // occurrences answered No
    bool cancelled = false; // a confirmation was cancelled: the loop ended there
    bool stopped = false;   // the stop check ended the loop after an occurrence
    qsizetype caret = 0;    // where the search would go on: after the last occurrence handled

    // At least one occurrence was found (replaced or skipped): "Replace Complete.".
    bool found() const { return replaced + skipped > 0; }
};

// The loop of Replace on the text of an edit window: from `start` to the end, every occurrence
// of searchText, left to right and without overlap, is replaced by newText. The search goes on
// after the inserted text, so a newText that contains searchText does not loop ("a" by "aa"
// doubles every "a" once), and "aa" in "aaaa" by "b" gives "bb". An empty newText deletes.
class TextReplacer {
public:
    // Asked for each occurrence (position, length) of `text` when confirmation is wanted. The
    // confirmation box does not block the window, so the callback may hand back an edited
    // text; the occurrence is then looked for again from the same start.
    using Confirm = std::function<ReplaceAnswer(QString &text, qsizetype position,
                                                qsizetype length)>;
    // Asked after every occurrence; true ends the loop (Esc).
    using StopCheck = std::function<bool()>;

    // An empty searchText finds nothing. Without `confirm` every occurrence is replaced.
    static ReplaceResult replaceAll(QString &text, qsizetype start, const QString &searchText,
                                    const QString &newText, bool matchCase,
                                    const Confirm &confirm = {}, const StopCheck &stop = {});
};
