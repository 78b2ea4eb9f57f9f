/*
 * Finds the first occurrence of a byte pattern. The constructor picks two probe bytes of low
 * commonness; the scan looks for starts where both sit at their pattern offsets and confirms each
 * candidate with matches(). indexIn() chooses the scan: AVX2 tests 64 and then 32 starts a step
 * and SSE2 tests 16, each handing the rest to scanPortable(), and every scan returns the lowest
 * matching start. When folding, a letter probe is stored in lower case with mask 0x20 so that
 * either case passes, and the candidate window is folded before it is compared.
 */
#include "search/core/pairscanner.h"

#include "search/core/casefold.h"

#include <array>
#include <cstring>
#include <string>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// OR-ing 0x20 turns an ASCII capital into its lower-case letter and leaves a lower-case letter
// unchanged.
constexpr uint8_t CaseBit = 0x20;

bool isAsciiLetter(uint8_t byte)
{
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
}

const std::array<uint8_t, 256> &commonnessTable()
{
    // Built once, on first use, by a static local initialiser.
    static const std::array<uint8_t, 256> table = [] {
        std::array<uint8_t, 256> t{};
        for (int b = 0; b < 256; ++b) {
            uint8_t c = 40;                          // other punctuation
            if (b < 0x20) c = 8;                     // control codes
            else if (b >= 0xC0) c = 45;              // UTF-8 lead bytes
            else if (b >= 0x80) c = 55;              // UTF-8 continuation bytes
            else if (b >= '0' && b <= '9') c = 110;
            t[size_t(b)] = c;
        }
        // Letters in the order of their frequency in English text; capitals far rarer.
        const char order[] = "etaoinshrdlcumwfgypbvkjxqz";
        for (int i = 0; i < 26; ++i) {
            const auto lower = uint8_t(order[i]);
            // 'e' gets 250 and 'E' gets 150; 'z', the 26th letter in the list, gets 100 and 'Z'
            // gets 50.
            t[lower] = uint8_t(250 - 6 * i);
            t[uint8_t(lower - 32)] = uint8_t(150 - 4 * i);
        }
        t[' '] = 255;
        t['\n'] = t['\r'] = 170;
        t['\t'] = 120;
        t['.'] = t[','] = 150;
        t['('] = t[')'] = t[';'] = t['='] = t['"'] = t['-'] = t['_'] = 100;
        t[0] = 90; // padding in binary files
        return t;
    }();
    return table;
}

#if defined(__x86_64__)
bool hasAvx2()
{
    // Queried once and cached for every later scan.
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

}  // namespace

uint8_t PairScanner::commonness(uint8_t byte)
{
    return commonnessTable()[byte];
}

PairScanner::PairScanner(const QByteArray &pattern, Compare compare)
    : m_pattern(pattern), m_compare(compare)
{
    const bool folds = compare != Compare::Exact;
    // The two rarest usable bytes, at different offsets when the pattern has two.
    int64_t best[2] = {-1, -1};
    int rank[2] = {1 << 20, 1 << 20};
    for (int64_t i = 0; i < m_pattern.size(); ++i) {
        const auto byte = uint8_t(m_pattern.at(qsizetype(i)));
        // When folding, bytes from 0x80 upward are never probes, because the buffer's unfolded
        // bytes are compared to the probe directly.
        if (folds && byte >= 0x80) continue;
        int r = commonness(byte);
        // A letter probe also hits its other case, so a quarter of that case's commonness is
        // added. For folded "zoe" the ranks are z 112, o 266 and e 287, so z and o become the
        // probes.
        if (folds && isAsciiLetter(byte)) r += commonness(uint8_t(byte ^ CaseBit)) / 4;
        // Strict comparisons keep the earlier offset on ties. best[1] only ever receives an offset
        // other than best[0]'s, so the two probes differ whenever two usable bytes exist.
        if (r < rank[0]) {
            best[1] = best[0];
            rank[1] = rank[0];
            best[0] = i;
            rank[0] = r;
        } else if (r < rank[1]) {
            best[1] = i;
            rank[1] = r;
        }
    }
    // An empty pattern, or a folded one with no ASCII byte, leaves m_usable false, and indexIn()
    // then returns -1.
    if (m_pattern.isEmpty() || best[0] < 0) return;
    // A single usable byte serves as both probes.
    if (best[1] < 0) best[1] = best[0];
    for (int k = 0; k < 2; ++k) {
        Probe &probe = m_probe[k];
        probe.offset = best[k];
        probe.byte = uint8_t(m_pattern.at(qsizetype(best[k])));
        // Only letters get the mask, because OR-ing 0x20 into other bytes could make two different
        // bytes compare equal.
        if (folds && isAsciiLetter(probe.byte)) {
            probe.byte |= CaseBit;
            probe.mask = CaseBit;
        }
    }
    m_usable = true;
}

bool PairScanner::matches(const char *at) const
{
    const auto n = size_t(m_pattern.size());
    if (m_compare == Compare::Exact) return std::memcmp(at, m_pattern.constData(), n) == 0;
    // Folding needs a writable copy of the window: on the stack up to 256 bytes, otherwise in a
    // std::string.
    char small[256];
    std::string large;
    char *window = small;
    if (n > sizeof small) {
        large.assign(at, n);
        window = large.data();
    } else {
        std::memcpy(window, at, n);
    }
    if (m_compare == Compare::FoldText)
        CaseFold::foldUtf8(window, int64_t(n));
    else
        CaseFold::foldBinary(window, int64_t(n));
    return std::memcmp(window, m_pattern.constData(), n) == 0;
}

int64_t PairScanner::indexIn(const char *data, int64_t length, Width width) const
{
    // Also -1 when the buffer is shorter than the pattern, so every scan below starts with last >=
    // 0.
    if (!m_usable || length < m_pattern.size()) return -1;
#if defined(__x86_64__)
    // Width::Avx2 takes the AVX2 scan without checking the processor, while Best checks it once.
    // Any other width except Portable takes SSE2.
    if (width == Width::Avx2 || (width == Width::Best && hasAvx2()))
        return scanAvx2(data, length);
    if (width != Width::Portable) return scanSse2(data, length);
#else
    (void)width;
#endif
    return scanPortable(data, length, 0);
}

int64_t PairScanner::scanPortable(const char *data, int64_t length, int64_t from) const
{
    // last is the greatest start that keeps the whole pattern inside the buffer.
    const int64_t last = length - m_pattern.size();
    const Probe &a = m_probe[0];
    const Probe &b = m_probe[1];
    for (int64_t p = from; p <= last; ++p) {
        if (a.mask == 0) {
            // memchr covers exactly the first-probe positions of starts p to last. p then jumps to
            // the start the hit implies, and the loop's ++p continues past it on a mismatch.
            const void *hit = std::memchr(data + p + a.offset, a.byte, size_t(last - p + 1));
            if (!hit) return -1;
            p = static_cast<const char *>(hit) - data - a.offset;
        } else if ((uint8_t(data[p + a.offset]) | a.mask) != a.byte) {
            continue;
        }
        // Once the second probe passes, matches() checks the whole pattern.
        if ((uint8_t(data[p + b.offset]) | b.mask) == b.byte && matches(data + p)) return p;
    }
    return -1;
}

#if defined(__x86_64__)

int64_t PairScanner::scanSse2(const char *data, int64_t length) const
{
    const int64_t last = length - m_pattern.size();
    const __m128i byte0 = _mm_set1_epi8(char(m_probe[0].byte));
    const __m128i mask0 = _mm_set1_epi8(char(m_probe[0].mask));
    const __m128i byte1 = _mm_set1_epi8(char(m_probe[1].byte));
    const __m128i mask1 = _mm_set1_epi8(char(m_probe[1].mask));
    const char *at0 = data + m_probe[0].offset;
    const char *at1 = data + m_probe[1].offset;
    int64_t p = 0;
    // Every candidate of a step is a whole window inside the buffer.
    for (; p + 16 <= last + 1; p += 16) {
        const __m128i x = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(at0 + p)), mask0);
        const __m128i y = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(at1 + p)), mask1);
        // Bit i is set when both probes match at start p + i.
        auto bits = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(x, byte0),
                                                             _mm_cmpeq_epi8(y, byte1))));
        while (bits) {
            // Lowest bit first, so candidates are confirmed in order and the first confirmed one
            // is the earliest match.
            const int64_t candidate = p + __builtin_ctz(bits);
            if (matches(data + candidate)) return candidate;
            bits &= bits - 1;
        }
    }
    return scanPortable(data, length, p);
}

namespace {

// The candidates among 32 positions from `p` on: both probes equal.
__attribute__((target("avx2"))) inline __m256i pairHits(const char *at0, const char *at1,
                                                       int64_t p, __m256i byte0, __m256i mask0,
                                                       __m256i byte1, __m256i mask1)
{
    const __m256i x = _mm256_or_si256(
        _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at0 + p)), mask0);
    const __m256i y = _mm256_or_si256(
        _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at1 + p)), mask1);
    return _mm256_and_si256(_mm256_cmpeq_epi8(x, byte0), _mm256_cmpeq_epi8(y, byte1));
}

}  // namespace

__attribute__((target("avx2"))) int64_t PairScanner::scanAvx2(const char *data,
                                                              int64_t length) const
{
    const int64_t last = length - m_pattern.size();
    const __m256i byte0 = _mm256_set1_epi8(char(m_probe[0].byte));
    const __m256i mask0 = _mm256_set1_epi8(char(m_probe[0].mask));
    const __m256i byte1 = _mm256_set1_epi8(char(m_probe[1].byte));
    const __m256i mask1 = _mm256_set1_epi8(char(m_probe[1].mask));
    const char *at0 = data + m_probe[0].offset;
    const char *at1 = data + m_probe[1].offset;
    int64_t p = 0;
    // 64 positions a step with one test for both halves: candidates are rare.
    for (; p + 64 <= last + 1; p += 64) {
        const __m256i low = pairHits(at0, at1, p, byte0, mask0, byte1, mask1);
        const __m256i high = pairHits(at0, at1, p + 32, byte0, mask0, byte1, mask1);
        const __m256i any = _mm256_or_si256(low, high);
        // A single testz on the OR of both halves skips the step when no start has both probes.
        if (_mm256_testz_si256(any, any)) continue;
        // The 64 candidate bits: the low half for starts from p, the high half for starts from p +
        // 32.
        uint64_t bits = uint64_t(uint32_t(_mm256_movemask_epi8(low)))
                        | uint64_t(uint32_t(_mm256_movemask_epi8(high))) << 32;
        while (bits) {
            const int64_t candidate = p + __builtin_ctzll(bits);
            if (matches(data + candidate)) return candidate;
            bits &= bits - 1;
        }
    }
    for (; p + 32 <= last + 1; p += 32) {
        auto bits = uint32_t(_mm256_movemask_epi8(pairHits(at0, at1, p, byte0, mask0, byte1, mask1)));
        while (bits) {
            const int64_t candidate = p + __builtin_ctz(bits);
            if (matches(data + candidate)) return candidate;
            bits &= bits - 1;
        }
    }
    return scanPortable(data, length, p);
}

#endif
