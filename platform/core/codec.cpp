#include "platform/core/codec.h"

#include <array>

namespace platform::codec {

namespace {

// Windows-1252 0x80..0x9F; the unassigned bytes keep their C1 code point.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Length of the UTF-8 sequence starting with lead byte b, 0 when b cannot start one.
int sequenceLength(uint8_t b)
{
    if (b < 0x80) return 1;
    if (b >= 0xC2 && b <= 0xDF) return 2;
    if (b >= 0xE0 && b <= 0xEF) return 3;
    if (b >= 0xF0 && b <= 0xF4) return 4;
    return 0;
}

// Allowed range of the second byte for a lead byte (excludes overlongs, surrogates, > U+10FFFF).
bool secondByteOk(uint8_t lead, uint8_t b)
{
    switch (lead) {
    case 0xE0: return b >= 0xA0 && b <= 0xBF;
    case 0xED: return b >= 0x80 && b <= 0x9F;
    case 0xF0: return b >= 0x90 && b <= 0xBF;
    case 0xF4: return b >= 0x80 && b <= 0x8F;
    default: return b >= 0x80 && b <= 0xBF;
    }
}

// Number of bytes of a valid sequence at p (0 when invalid); `complete` false when the bytes
// so far are a valid start but the input ends before the sequence does.
int validSequence(const uint8_t *p, int64_t avail, bool *incomplete = nullptr)
{
    const int len = sequenceLength(p[0]);
    if (incomplete) *incomplete = false;
    if (len <= 1) return len;
    for (int i = 1; i < len; ++i) {
        if (i >= avail) {
            if (incomplete) *incomplete = true;
            return 0;
        }
        const bool ok = i == 1 ? secondByteOk(p[0], p[1]) : (p[i] >= 0x80 && p[i] <= 0xBF);
        if (!ok) return 0;
    }
    return len;
}

}  // namespace

QChar binaryChar(uint8_t byte)
{
    if (byte >= 0x80 && byte <= 0x9F) return QChar(kHigh[byte - 0x80]);
    return QChar(char16_t(byte));
}

int binaryByte(QChar ch)
{
    const char16_t u = ch.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return u;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == u) return 0x80 + i;
    return -1;
}

QString decodeBinary(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t *d = reinterpret_cast<char16_t *>(out.data());
    const auto *s = reinterpret_cast<const uint8_t *>(bytes.data());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        d[i] = (s[i] >= 0x80 && s[i] <= 0x9F) ? kHigh[s[i] - 0x80] : char16_t(s[i]);
    return out;
}

QByteArray encodeBinary(QStringView text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    char *d = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            d[i] = char(u);
        } else {
            const int b = binaryByte(QChar(u));
            d[i] = b < 0 ? '?' : char(b);
        }
    }
    return out;
}

QString decodeText(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const uint8_t *>(bytes.data());
    const int64_t n = bytes.size();
    QString out;
    out.reserve(n);
    int64_t i = 0;
    while (i < n) {
        // Copy runs of ASCII directly: the common case for text files.
        int64_t j = i;
        while (j < n && p[j] < 0x80) ++j;
        if (j > i) {
            out.append(QLatin1StringView(reinterpret_cast<const char *>(p + i), j - i));
            i = j;
            if (i >= n) break;
        }
        const int len = validSequence(p + i, n - i);
        if (len == 0) {
            out.append(QChar(char16_t(EscapeFirst + (p[i] - 0x80))));
            ++i;
            continue;
        }
        char32_t cp;
        switch (len) {
        case 2: cp = ((p[i] & 0x1F) << 6) | (p[i + 1] & 0x3F); break;
        case 3: cp = ((p[i] & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F); break;
        default:
            cp = ((p[i] & 0x07) << 18) | ((p[i + 1] & 0x3F) << 12) | ((p[i + 2] & 0x3F) << 6)
                 | (p[i + 3] & 0x3F);
            break;
        }
        if (cp >= 0x10000) {
            out.append(QChar(QChar::highSurrogate(cp)));
            out.append(QChar(QChar::lowSurrogate(cp)));
        } else {
            out.append(QChar(char16_t(cp)));
        }
        i += len;
    }
    return out;
}

QByteArray encodeText(QStringView text)
{
    QByteArray out;
    out.reserve(text.size() + text.size() / 8);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        char32_t cp = u;
        if (u < 0x80) {
            out.append(char(u));
            continue;
        }
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
            cp = QChar::surrogateToUcs4(u, text[i + 1].unicode());
            ++i;
        } else if (isEscape(u)) {
            out.append(char(0x80 + (u - EscapeFirst)));
            continue;
        } else if (QChar::isSurrogate(u)) {
            cp = 0xFFFD; // a stray half of a pair has no bytes of its own
        }
        if (cp < 0x800) {
            out.append(char(0xC0 | (cp >> 6)));
            out.append(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.append(char(0xE0 | (cp >> 12)));
            out.append(char(0x80 | ((cp >> 6) & 0x3F)));
            out.append(char(0x80 | (cp & 0x3F)));
        } else {
            out.append(char(0xF0 | (cp >> 18)));
            out.append(char(0x80 | ((cp >> 12) & 0x3F)));
            out.append(char(0x80 | ((cp >> 6) & 0x3F)));
            out.append(char(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

int64_t completeUtf8Prefix(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const uint8_t *>(bytes.data());
    const int64_t n = bytes.size();
    // Only the last three bytes can begin a sequence that runs past the end.
    for (int64_t back = 1; back <= 3 && back <= n; ++back) {
        const int64_t i = n - back;
        if (p[i] < 0x80) break;
        if (sequenceLength(p[i]) == 0) continue; // continuation byte: look further back
        bool incomplete = false;
        validSequence(p + i, n - i, &incomplete);
        return incomplete ? i : n;
    }
    return n;
}

}  // namespace platform::codec
