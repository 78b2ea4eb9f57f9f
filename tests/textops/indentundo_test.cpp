/*
 * Tests line indenting, the undo store and the key recorder. IndentLines and UnindentLines work in
 * steps of the given width and return the new text with a selection length. UndoStore holds
 * records reached through an index that the caller owns and may reset. RecordForKey maps a key on
 * a text and selection to what should be stored, or to nothing.
 */
#include "textops/core/indentlines.h"
#include "textops/core/undostore.h"

#include <gtest/gtest.h>

using namespace textops;

TEST(IndentLines, IndentAndUnindentTable)
{
    // selLength is the result's length minus any line break the call added. For example, "a\r\nb"
    // indents to 14 characters but selects 12, and "a\nb" selects the 7 characters before the
    // appended CR LF. Unindenting removes up to four blanks or one tab, so three blanks all go.
    struct Case {
        bool indent;
        const char *in;
        const char *out;
        qsizetype selLength;
    } cases[] = {
        {true, "a\r\nb\r\n", "    a\r\n    b\r\n", 14},
        {true, "\ta\r\n", "        a\r\n", 11},
        {true, "a\r\nb", "    a\r\n    b\r\n", 12},  // the added line break stays out of the selection
        {true, "a\nb", "    a\nb\r\n", 7},           // a lone LF does not end a line
        {false, "      x\r\n", "  x\r\n", 5},
        {false, "   x\r\n", "x\r\n", 3},
        {false, "\tx\r\n", "x\r\n", 3},
        {false, "x", "x\r\n", 1},
    };
    for (const Case &c : cases) {
        const QString in = QString::fromLatin1(c.in);
        const IndentResult r = c.indent ? IndentLines(in, 4) : UnindentLines(in, 4);
        EXPECT_EQ(r.text, QString::fromLatin1(c.out)) << c.in;
        EXPECT_EQ(r.selLength, c.selLength) << c.in;
    }
}

// Each open advances the caller's index, from Empty to 0 on the first record and to 50 after 51.
// Stepping the index down reads the records newest first, and one step past the oldest gives null.
// A 52nd open starts again at index 0, holding only the new record.
TEST(UndoStore, HoldsFiftyOneRecordsAndTheFiftySecondEmptiesIt)
{
    UndoStore store;
    int16_t index = UndoStore::Empty;
    for (int i = 0; i < 51; ++i) store.open(index).text = QString::number(i);
    EXPECT_EQ(index, 50);
    for (int i = 50; i >= 0; --i) {
        const UndoRecord *r = store.newest(index);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->text, QString::number(i));
        --index;
    }
    EXPECT_EQ(store.newest(index), nullptr);

    index = UndoStore::Empty;
    for (int i = 0; i < 52; ++i) store.open(index).text = QString::number(i);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(store.newest(index)->text, QStringLiteral("51"));
}

TEST(UndoStore, ResetFromOutsideStartsAgain)
{
    UndoStore store;
    int16_t index = UndoStore::Empty;
    store.open(index).text = QStringLiteral("a");
    store.open(index).text = QStringLiteral("b");
    index = UndoStore::Empty;  // a save or a reload empties it through the shared index
    EXPECT_EQ(store.newest(index), nullptr);
    store.open(index).text = QStringLiteral("c");
    EXPECT_EQ(index, 0);
    EXPECT_EQ(store.newest(index)->text, QStringLiteral("c"));
}

// A back key just after CR LF, or a delete key just before it, records the whole pair from offset
// 2. Nothing is recorded at the text's edges, with a shift value, for a plain key without a
// selection, or for key 37. A plain key over a selection records the whole text and the selection
// start.
TEST(UndoStore, KeyRecorderTable)
{
    struct Case {
        const char *text;
        qsizetype start;
        qsizetype length;
        int key;
        int shift;
        RecordKind kind;
        const char *recorded;
        qsizetype recStart;
    } cases[] = {
        {"ab\r\ncd", 4, 0, kKeyBack, 0, RecordKind::Fragment, "\r\n", 2},
        {"ab\r\ncd", 2, 0, kKeyDelete, 0, RecordKind::Fragment, "\r\n", 2},
        {"abc", 2, 0, kKeyBack, 0, RecordKind::Fragment, "b", 1},
        {"abc", 1, 0, kKeyDelete, 0, RecordKind::Fragment, "b", 1},
        {"abc", 0, 0, kKeyBack, 0, RecordKind::None, "", 0},
        {"abc", 3, 0, kKeyDelete, 0, RecordKind::None, "", 0},
        {"abc", 1, 0, kKeyBack, 1, RecordKind::None, "", 0},
        {"", 0, 0, kKeyBack, 0, RecordKind::None, "", 0},
        {"abc", 1, 0, 'X', 0, RecordKind::None, "", 0},
        {"abc", 1, 2, 'X', 0, RecordKind::Whole, "abc", 1},
        {"abc", 1, 2, 37, 0, RecordKind::None, "", 0},
        {"abc", 1, 2, 'X', 2, RecordKind::None, "", 0},
    };
    for (const Case &c : cases) {
        const KeyRecord r = RecordForKey(QString::fromLatin1(c.text), c.start, c.length, c.key, c.shift);
        EXPECT_EQ(r.kind, c.kind) << c.text << " key " << c.key;
        if (r.kind == RecordKind::None) continue;
        EXPECT_EQ(r.text, QString::fromLatin1(c.recorded)) << c.text << " key " << c.key;
        EXPECT_EQ(r.selStart, c.recStart) << c.text << " key " << c.key;
    }
}
