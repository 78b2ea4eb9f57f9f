/*
 * Splits a window's text into lines by narrowing a view over the rest of the text, without copying
 * any characters.
 */
#include "printing/core/textlines.h"

bool TextLines::next(QStringView &line)
{
    if (m_done) return false;
    qsizetype end = m_rest.indexOf(u'\r');
    qsizetype skip = 1;
    if (end >= 0) {
        if (end + 1 < m_rest.size() && m_rest[end + 1] == u'\n') skip = 2;
    } else {
        end = m_rest.indexOf(u'\n');
    }
    // With no line end left, the rest is the last line even when empty, so a text ending in a line
    // end yields one more, empty, line.
    if (end < 0) {
        line = m_rest;
        m_rest = {};
        m_done = true;
        return true;
    }
    line = m_rest.left(end);
    m_rest = m_rest.mid(end + skip);
    return true;
}
