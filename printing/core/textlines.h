#pragma once

#include <QString>
#include <QStringView>

// The lines of a text in a window, as the engine prints the current block or the selection:
// while the rest holds a CR the line runs to its first CR (a LF right after it belongs to that
// line end); otherwise, while it holds a LF, to its first LF; otherwise the rest is the last
// line. So "a" CR "b" CR LF "c" gives "a", "b", "c", and "a" LF "b" CR LF "c" gives "a" LF "b"
// and "c"; a text ending in a line end gives one more, empty, line; an empty text one empty line.
class TextLines {
public:
    explicit TextLines(QStringView text) : m_rest(text) {}

    // The next line; false once the last line has been given.
    bool next(QStringView &line);
    // True after the last line was given.
    bool done() const { return m_done; }

private:
    QStringView m_rest;
    bool m_done = false;
};
