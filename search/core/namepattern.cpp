#include "search/core/namepattern.h"

#include "platform/core/codec.h"

namespace {

// Bytes of the character that starts at `at`: a whole UTF-8 sequence, or one byte of a name
// that is not valid there.
qsizetype charLength(QByteArrayView s, qsizetype at)
{
    const auto lead = static_cast<unsigned char>(s[at]);
    qsizetype n = 1;
    if (lead >= 0xF0 && lead <= 0xF4) n = 4;
    else if (lead >= 0xE0) n = 3;
    else if (lead >= 0xC2 && lead <= 0xDF) n = 2;
    if (n == 1 || at + n > s.size()) return 1;
    for (qsizetype i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(s[at + i]) & 0xC0) != 0x80) return 1;
    return n;
}

}  // namespace

NamePattern::NamePattern(const QString &pattern)
    : m_pattern(platform::codec::encodeText(pattern))
{
    m_all = !m_pattern.isEmpty();
    for (char c : m_pattern)
        if (c != '*') m_all = false;
}

bool NamePattern::hasWildcards(const QString &text)
{
    return text.contains(u'*') || text.contains(u'?');
}

bool NamePattern::matches(QByteArrayView name) const
{
    if (m_all) return true;
    const QByteArrayView p(m_pattern);
    // Greedy with one back-track point: the last star seen and where its run started in the name.
    qsizetype pi = 0, ni = 0, starP = -1, starN = 0;
    while (ni < name.size()) {
        if (pi < p.size() && p[pi] == '*') {
            starP = pi++;
            starN = ni;
        } else if (pi < p.size() && p[pi] == '?') {
            ++pi;
            ni += charLength(name, ni);
        } else if (pi < p.size() && p[pi] == name[ni]) {
            ++pi;
            ++ni;
        } else if (starP >= 0) {
            pi = starP + 1;
            starN += charLength(name, starN);
            ni = starN;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    return pi == p.size();
}
