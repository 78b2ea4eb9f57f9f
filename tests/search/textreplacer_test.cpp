// The Replace loop on the window's text.

#include "search/core/textreplacer.h"

#include "dialogs/core/patterncodes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One case of replaceAll without a confirm callback: start is the offset where replacing begins
// (text before it stays, as "a-a-a" from 2 giving "a-b-b" shows), and replaced is the expected
// count.
struct ReplaceRow {
    const char *name;
    QString text;
    qsizetype start;
    QString searchText;
    QString newText;
    bool matchCase;
    QString expected;
    int64_t replaced;
};

TEST(TextReplacer, WithoutConfirmation)
{
    // The search resumes after each inserted text: "aaaa" with "aa" to "b" gives "bb", two
    // replacements, and "a-a" with "a" to "aa" gives "aa-aa", because the inserted "aa" is never
    // searched again.
    const std::vector<ReplaceRow> rows = {
        {"continues after each replacement", "aaaa", 0, "aa", "b", true, "bb", 2},
        {"new text holding the old doubles once", "a-a", 0, "a", "aa", true, "aa-aa", 2},
        {"empty new text deletes", "xAyAz", 0, "A", "", true, "xyz", 2},
        {"no occurrence", "abc", 0, "x", "y", true, "abc", 0},
        {"before the start stays", "a-a-a", 2, "a", "b", true, "a-b-b", 2},
        {"case ignored", "abc ABC aBc", 0, "ABC", "x", false, "x x x", 3},
        {"case exact", "abc ABC aBc", 0, "ABC", "x", true, "abc x aBc", 1},
        {"Latin-1 letters ignoring case", QString::fromUtf8("\xC3\xA9t\xC3\xA9 \xC3\x89T\xC3\x89"), 0,
         QString::fromUtf8("\xC3\x89t\xC3\xA9"), "summer", false, "summer summer", 2},
        {"coded line ends", "a\r\nb\r\nc", 0, patterncodes::decodify("$13$10"), "\n", true,
         "a\nb\nc", 2},
        {"coded new text", "x-x", 0, "-", patterncodes::decodify("$65"), true, "xAx", 1},
        {"empty search text", "abc", 0, "", "x", true, "abc", 0},
    };
    for (const ReplaceRow &row : rows) {
        SCOPED_TRACE(row.name);
        QString text = row.text;
        // With no confirm callback every occurrence is replaced, so nothing can be skipped or
        // cancelled.
        const ReplaceResult r = TextReplacer::replaceAll(text, row.start, row.searchText,
                                                         row.newText, row.matchCase);
        EXPECT_EQ(text, row.expected);
        EXPECT_EQ(r.replaced, row.replaced);
        // found() must be true exactly when something was replaced, since here nothing can be
        // skipped.
        EXPECT_EQ(r.found(), row.replaced > 0);
        EXPECT_FALSE(r.cancelled);
    }
}

TEST(TextReplacer, CaretStandsAfterTheLastInsertedText)
{
    QString text = "a-a-c";
    // The caret follows the last insertion: "a-a-c" becomes "bb-bb-c", the second "bb" starts at 3
    // and has length 2, so the caret is at 5.
    const ReplaceResult r = TextReplacer::replaceAll(text, 0, "a", "bb", true);
    EXPECT_EQ(text, "bb-bb-c");
    EXPECT_EQ(r.caret, 5);
}

// Confirmation answers in order; "Y", "N", "C".
struct ConfirmRow {
    const char *name;
    // One character per question, consumed in order; the row must hold exactly as many as there
    // are questions.
    QString answers;
    QString expected;
    int64_t replaced;
    int64_t skipped;
    bool cancelled;
};

TEST(TextReplacer, WithConfirmation)
{
    const std::vector<ConfirmRow> rows = {
        {"yes to all", "YYY", "b-b-b", 3, 0, false},
        {"no to all leaves the text but counts as found", "NNN", "a-a-a", 0, 3, false},
        {"mixed", "YNY", "b-a-b", 2, 1, false},
        {"cancel at once finds nothing", "C", "a-a-a", 0, 0, true},
        {"cancel keeps earlier replacements", "YC", "b-a-a", 1, 0, true},
    };
    for (const ConfirmRow &row : rows) {
        SCOPED_TRACE(row.name);
        // Every row starts from the same three one-letter occurrences at 0, 2 and 4.
        QString text = "a-a-a";
        std::vector<qsizetype> asked;
        qsizetype next = 0;
        const ReplaceResult r = TextReplacer::replaceAll(
            text, 0, "a", "b", true, [&](QString &, qsizetype position, qsizetype length) {
                EXPECT_EQ(length, 1);
                asked.push_back(position);
                // at() on the answers means one question more than answered would fail here; the
                // size check below also catches one fewer.
                const QChar a = row.answers.at(next++);
                return a == 'Y' ? ReplaceAnswer::Yes
                                : a == 'N' ? ReplaceAnswer::No : ReplaceAnswer::Cancel;
            });
        EXPECT_EQ(text, row.expected);
        EXPECT_EQ(r.replaced, row.replaced);
        EXPECT_EQ(r.skipped, row.skipped);
        EXPECT_EQ(r.cancelled, row.cancelled);
        // An occurrence answered No still counts as found, but Cancel at the first question leaves
        // nothing found.
        EXPECT_EQ(r.found(), row.replaced + row.skipped > 0);
        EXPECT_EQ(asked.size(), size_t(row.answers.size()));
        if (!asked.empty()) {
            EXPECT_EQ(asked.front(), 0);
        }
    }
}

TEST(TextReplacer, OccurrenceIsLookedUpAgainAfterAnEditDuringTheQuestion)
{
    QString text = "xa-a";
    // The callback gets the text by reference and may change it: at the question for position 1,
    // "xa" is removed, leaving "-a", so the engine must look the occurrence up again instead of
    // replacing at the stale position, which yields "-b" with one replacement.
    const ReplaceResult r = TextReplacer::replaceAll(
        text, 0, "a", "b", true, [](QString &edited, qsizetype position, qsizetype) {
            if (position == 1) edited.remove(0, 2); // the user deletes "xa" meanwhile
            return ReplaceAnswer::Yes;
        });
    EXPECT_EQ(text, "-b");
    EXPECT_EQ(r.replaced, 1);
}

TEST(TextReplacer, StopEndsAfterTheCurrentOccurrence)
{
    // The stop check must behave the same with and without questions.
    for (const bool confirm : {false, true}) {
        QString text = "a-a-a";
        int checks = 0;
        // An empty Confirm means no questions are asked.
        TextReplacer::Confirm yes;
        if (confirm) yes = [](QString &, qsizetype, qsizetype) { return ReplaceAnswer::Yes; };
        // The stop callback returns true on its second call, yet two replacements are expected, so
        // the occurrence being handled when stop is seen is still finished before the loop ends.
        const ReplaceResult r = TextReplacer::replaceAll(text, 0, "a", "b", true, yes,
                                                         [&] { return ++checks == 2; });
        EXPECT_EQ(text, "b-b-a");
        EXPECT_TRUE(r.stopped);
        EXPECT_EQ(r.replaced, 2);
    }
}

}  // namespace
