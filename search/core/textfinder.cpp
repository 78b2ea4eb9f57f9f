/*
 * Folds the pattern once when case is ignored and folds each searched text the same way, so that a
 * plain case-sensitive search decides the match in both modes.
 */
#include "search/core/textfinder.h"

#include "search/core/casefold.h"

TextFinder::TextFinder(const QString &pattern, bool matchCase)
    : m_pattern(matchCase ? pattern : CaseFold::foldText(pattern)), m_matchCase(matchCase)
{
}

qsizetype TextFinder::indexIn(QStringView text, qsizetype from) const
{
    if (from < 0) from = 0;
    // A negative from counts as 0. A from past the text's end, or an empty pattern, gives -1.
    if (m_pattern.isEmpty() || from > text.size()) return -1;
    if (m_matchCase) return text.indexOf(m_pattern, from, Qt::CaseSensitive);
    // Only the text from `from` on is folded, and from is added back to the offset found, since
    // offsets in the folded text count as offsets in the text.
    const qsizetype at = indexInPrepared(prepare(text.mid(from)));
    return at < 0 ? -1 : from + at;
}

QString TextFinder::prepare(QStringView text) const
{
    return m_matchCase ? text.toString() : CaseFold::foldText(text);
}

qsizetype TextFinder::indexInPrepared(QStringView prepared, qsizetype from) const
{
    if (from < 0) from = 0;
    if (m_pattern.isEmpty() || from > prepared.size()) return -1;
    return prepared.indexOf(m_pattern, from, Qt::CaseSensitive);
}
