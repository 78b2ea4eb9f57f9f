#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <vector>

// The arithmetic of the margin formatting while typing, on the plain text of a window with CR LF
// line ends. Lines formatted under margins are `LineWidth` - `RightMargin` characters long (the
// column L), left indentation included. Positions are 0-based character offsets of the text
// unless said otherwise.

struct MarginWidths {
    int32_t left = 0;       // LeftMargin of the slot, columns
    int32_t right = 0;      // RightMargin of the slot, columns
    int32_t lineWidth = 0;  // LineWidth: columns of the window, 0 = not measured

    // The column at which a formatted line ends.
    int32_t endColumn() const { return lineWidth - right; }
};

// Start of the line that holds `car`: just after the last CR LF that ends at or before it.
qsizetype LineStartBefore(QStringView text, qsizetype car);

// 1-based position of the last CR LF of the text, -1 when it has none (LastLineBreak).
int32_t LastLineBreakOf(QStringView text);

// Enter pressed at `car` with a right margin: the blanks that pad the line up to column L
// (0 when the line already reaches it or no right margin is set).
int32_t EnterPadding(QStringView text, qsizetype car, const MarginWidths &m);

// What the justification does for a character typed at `car`.
struct JustifyPlan {
    bool breakLine = false;  // the caret stands at column L: the line is broken
    // When `rewrite`: the characters [replaceStart, replaceStart + replaceLength) become `line`,
    // which has the same length (the line justified).
    bool rewrite = false;
    qsizetype replaceStart = 0;
    qsizetype replaceLength = 0;
    QString line;
    QString carried;        // the unfinished last word, carried to the new line
    qsizetype breakAt = 0;  // where CR LF goes, after the rewrite
};

// The word gaps of a line (WordBreaks): 1-based positions of the spaces that separate its words,
// with entry 0 kept at 0. A run of spaces counts as one gap at its first space, unless the line
// begins with a space. `yield` runs once per gap found.
std::vector<int32_t> FindWordBreaks(QStringView s, const std::function<void()> &yield = {});

// Justifies `s` (the line after its indentation, with the character about to be typed not yet
// in it): the last gap is dropped (trailing blanks) or the word after it carried, and the freed
// characters are spread one by one over the remaining gaps from the first, so the line keeps its
// length. False when there is no gap to break at.
bool JustifyLine(QString &s, QString &carried, const std::function<void()> &yield = {});

// The plan for a character typed at `car` with both margins set. Nothing happens unless the
// caret stands exactly at column L of its line.
JustifyPlan PlanJustify(QStringView text, qsizetype car, const MarginWidths &m,
                        const std::function<void()> &yield = {});
