#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace textops {

// One undo record: the whole text before a change with its selection, or (a fragment) the one
// or two characters a Backspace or Delete removed and where they go back. `file` is the RTF
// snapshot taken with the record, if any.
struct UndoRecord {
    QString text;
    qsizetype selStart = 0;
    qsizetype selLength = 0;
    bool fragment = false;
    QString file;
};

// The undo store: records 0 to the newest index (the shared UndoIndex, -1 when empty), at most
// 51 of them. The index lives in the editor's shared state, since other commands empty the
// store by setting it to -1; every call takes it.
class UndoStore {
public:
    static constexpr int16_t Empty = -1;
    static constexpr int16_t MaxIndex = 50;  // records 0 to 50

    // Opens a record and returns it, blank: after the newest one, or as the only one when the
    // store was empty or full (a full store is emptied first).
    UndoRecord &open(int16_t &index);
    // The newest record; nullptr when `index` is -1 or beyond what was recorded.
    const UndoRecord *newest(int16_t index) const;
    // The first record (the one that holds an RTF snapshot); nullptr when there is none.
    const UndoRecord *first(int16_t index) const;
    void clear(int16_t &index);

    // An RTF snapshot has been taken in this sequence; cleared by Undo only.
    bool snapshotTaken = false;

private:
    std::vector<UndoRecord> m_records;
};

// What a key about to act on an edit window records (the recorder runs before the key takes
// effect). Whole: the text and the selection; Fragment: the characters the key removes.
enum class RecordKind { None, Whole, Fragment };
struct KeyRecord {
    RecordKind kind = RecordKind::None;
    QString text;  // whole text, or the removed characters
    qsizetype selStart = 0;
    qsizetype selLength = 0;
};

// Key codes and the shift state as the key-down handlers get them.
constexpr int kKeyBack = 8;
constexpr int kKeyDelete = 46;
constexpr int kFirstMoveKey = 33;  // Page Up ...
constexpr int kLastMoveKey = 40;   // ... the arrows

// A selection with no shift: any key but the moving ones records the whole text. No selection:
// Backspace records the character before the caret (CR LF whole when it is the LF of one),
// Delete the character after it (CR LF whole when it is a CR); at the very start or end
// nothing. Everything else records nothing.
KeyRecord RecordForKey(const QString &text, qsizetype selStart, qsizetype selLength, int keyCode, int shift);

}  // namespace textops
