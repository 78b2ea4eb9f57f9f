#include "search/core/casefold.h"

#include "platform/core/codec.h"

#include <array>
#include <cstring>

namespace {

constexpr uint64_t HighBits = 0x8080808080808080ull;

// Characters below U+0800 and their folding (themselves where the rule does not fold them).
const std::array<char16_t, 0x800> &twoByteFolds()
{
    static const std::array<char16_t, 0x800> table = [] {
        std::array<char16_t, 0x800> t{};
        for (char16_t c = 0; c < 0x800; ++c) {
            char16_t folded = c;
            if (c >= 'A' && c <= 'Z') {
                folded = char16_t(c + 32);
            } else if (c >= 0x80) {
                const char16_t f = QChar(c).toCaseFolded().unicode();
                if (f >= 0x80 && f < 0x800) folded = f;
            }
            t[c] = folded;
        }
        return t;
    }();
    return table;
}

const std::array<uint8_t, 256> &binaryFolds()
{
    static const std::array<uint8_t, 256> table = [] {
        std::array<uint8_t, 256> t{};
        for (int b = 0; b < 256; ++b) {
            const int folded = platform::codec::binaryByte(
                CaseFold::foldChar(platform::codec::binaryChar(uint8_t(b))));
            t[b] = uint8_t(folded >= 0 ? folded : b);
        }
        return t;
    }();
    return table;
}

// Eight ASCII bytes (no high bit set) with their capitals made small: a byte gets 0x20 when it
// lies in 'A'..'Z'. No byte can carry into the next one, since every byte is below 0x80.
inline uint64_t lowerAsciiWord(uint64_t w)
{
    const uint64_t atLeastA = w + 0x3F3F3F3F3F3F3F3Full;    // high bit: byte >= 'A'
    const uint64_t aboveZ = w + 0x2525252525252525ull;      // high bit: byte > 'Z'
    return w | (((atLeastA ^ aboveZ) & HighBits) >> 2);
}

inline bool asciiWord(const char *p, uint64_t &w)
{
    std::memcpy(&w, p, 8);
    return (w & HighBits) == 0;
}

}  // namespace

QChar CaseFold::foldChar(QChar ch)
{
    const char16_t c = ch.unicode();
    return c < 0x800 ? QChar(twoByteFolds()[c]) : ch;
}

QString CaseFold::foldText(QStringView text)
{
    const auto &table = twoByteFolds();
    QString folded(text.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(folded.data());
    const QChar *in = text.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = in[i].unicode();
        out[i] = c < 0x800 ? table[c] : c;
    }
    return folded;
}

void CaseFold::foldBinary(char *data, int64_t length)
{
    const auto &table = binaryFolds();
    int64_t i = 0;
    while (i + 8 <= length) {
        uint64_t w;
        if (asciiWord(data + i, w)) {
            w = lowerAsciiWord(w);
            std::memcpy(data + i, &w, 8);
        } else {
            for (int k = 0; k < 8; ++k) data[i + k] = char(table[uint8_t(data[i + k])]);
        }
        i += 8;
    }
    for (; i < length; ++i) data[i] = char(table[uint8_t(data[i])]);
}

void CaseFold::foldUtf8(char *data, int64_t length)
{
    const auto &table = twoByteFolds();
    int64_t i = 0;
    // Bytes from i on, one character at a time, up to `stop` (a pair may end one byte later).
    auto slow = [&](int64_t stop) {
        while (i < stop) {
            const uint8_t b = uint8_t(data[i]);
            if (b < 0x80) {
                if (b >= 'A' && b <= 'Z') data[i] = char(b + 32);
                ++i;
            } else if (isTwoByteLead(b) && i + 1 < length && isContinuation(uint8_t(data[i + 1]))) {
                const char16_t c = char16_t(((b & 0x1F) << 6) | (uint8_t(data[i + 1]) & 0x3F));
                const char16_t f = table[c];
                data[i] = char(0xC0 | (f >> 6));
                data[i + 1] = char(0x80 | (f & 0x3F));
                i += 2;
            } else {
                ++i;
            }
        }
    };
    while (i + 8 <= length) {
        uint64_t w;
        if (asciiWord(data + i, w)) {
            w = lowerAsciiWord(w);
            std::memcpy(data + i, &w, 8);
            i += 8;
        } else {
            slow(i + 8);
        }
    }
    slow(length);
}
