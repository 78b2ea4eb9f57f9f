#pragma once

#include <QByteArrayView>
#include <QStringView>

#include <cstdint>

// A span of characters in an edit window.
struct WindowSpan {
    qsizetype start = 0;
    qsizetype length = 0;
};

// Between byte offsets in a block of the file and character positions in the window that
// shows it. BINARY windows hold one character per byte; TEXT windows hold the block decoded
// from UTF-8, so the two differ wherever a character takes more than one byte.
class MatchPosition {
public:
    // The selection for a match of `length` bytes beginning `offset` bytes into the block
    // (the scan's matchOffset minus the block's start); a match running past the block's end
    // is selected up to it.
    static WindowSpan inWindow(QByteArrayView block, int64_t offset, int64_t length, int fileMode);
    // The byte offset, from the block's start, of the character at `index` of the window's
    // text: what a match found in the window adds to the block's start.
    static int64_t inBlock(QStringView windowText, qsizetype index, int fileMode);
};
