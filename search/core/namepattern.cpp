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

// True for a non-empty run of stars.
bool onlyStars(QByteArrayView p)
{
    if (p.isEmpty()) return false;
    for (char c : p)
        if (c != '*') return false;
    return true;
}

// Greedy with one back-track point: the last star seen and where its run started in the name.
bool matchBytes(QByteArrayView p, QByteArrayView name)
{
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

}  // namespace

NamePattern::NamePattern(const QString &pattern)
    : m_pattern(platform::codec::encodeText(pattern))
{
    const QByteArrayView p(m_pattern);
    m_stemLength = p.endsWith(".*") ? p.size() - 2 : -1;
    m_all = onlyStars(p) || (m_stemLength >= 0 && onlyStars(p.first(m_stemLength)));
}

bool NamePattern::hasWildcards(const QString &text)
{
    return text.contains(u'*') || text.contains(u'?');
}

bool NamePattern::matches(QByteArrayView name) const
{
    if (m_all) return true;
    const QByteArrayView p(m_pattern);
    return matchBytes(p, name) || (m_stemLength >= 0 && matchBytes(p.first(m_stemLength), name));
}
