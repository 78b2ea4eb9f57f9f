/*
 * Keeps the undo records in a vector indexed by the shared UndoIndex and decides what a key
 * records before it acts. The caller passes the index into every call, so the vector and the index
 * have to move together.
 */
#include "textops/core/undostore.h"

namespace textops {

UndoRecord &UndoStore::open(int16_t &index)
{
    // From -1 or at 50 the store restarts at record 0. From 3 the index becomes 4 and the vector
    // is set to 5 records, dropping anything kept beyond.
    if (index < 0 || index >= MaxIndex) {
        m_records.clear();
        index = 0;
    } else {
        ++index;
    }
    m_records.resize(size_t(index) + 1);
    m_records[size_t(index)] = UndoRecord{};
    return m_records[size_t(index)];
}

const UndoRecord *UndoStore::newest(int16_t index) const
{
    if (index < 0 || size_t(index) >= m_records.size()) return nullptr;
    return &m_records[size_t(index)];
}

const UndoRecord *UndoStore::first(int16_t index) const
{
    // The index only signals an empty store; the first record is returned whatever its value.
    if (index < 0 || m_records.empty()) return nullptr;
    return &m_records.front();
}

void UndoStore::clear(int16_t &index)
{
    m_records.clear();
    index = Empty;
}

KeyRecord RecordForKey(const QString &text, qsizetype selStart, qsizetype selLength, int keyCode, int shift)
{
    KeyRecord r;
    if (selLength > 0) {
        if (shift != 0 || (keyCode >= kFirstMoveKey && keyCode <= kLastMoveKey)) return r;
        r.kind = RecordKind::Whole;
        r.text = text;
        r.selStart = selStart;
        r.selLength = selLength;
        return r;
    }
    if (text.isEmpty() || shift != 0) return r;
    if (keyCode == kKeyBack) {
        if (selStart <= 0 || selStart > text.size()) return r;
        r.kind = RecordKind::Fragment;
        // In "ab\r\ncd" with the caret at 4, Backspace records "\r\n" and puts the caret back at
        // 2.
        const qsizetype n = text[selStart - 1] == u'\n' && selStart >= 2 && text[selStart - 2] == u'\r' ? 2 : 1;
        r.text = text.mid(selStart - n, n);
        r.selStart = selStart - n;
    } else if (keyCode == kKeyDelete) {
        if (selStart < 0 || selStart >= text.size()) return r;
        r.kind = RecordKind::Fragment;
        const qsizetype n = text[selStart] == u'\r' && selStart + 1 < text.size() && text[selStart + 1] == u'\n' ? 2 : 1;
        r.text = text.mid(selStart, n);
        r.selStart = selStart;
    }
    return r;
}

}  // namespace textops
