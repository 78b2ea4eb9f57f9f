#pragma once

#include <QByteArray>

#include <cstdint>

// The search of Find in a buffer: a vectorised scan for two bytes of the pattern at their
// distance (the two rarest in ordinary text), each candidate checked against the whole pattern.
//
// Three ways of comparing:
//  - Exact: bytes as they are.
//  - FoldText / FoldBinary: the buffer holds the file's bytes as they are and the pattern is
//    folded by the CaseFold rule (UTF-8 or Windows-1252). The two bytes scanned for are ASCII
//    bytes of the folded pattern; a letter among them matches either case, which is exact for
//    the rule, since folding never turns a non-ASCII byte into an ASCII one nor the reverse. A
//    candidate's window is then folded alone and compared: a folded TEXT pattern neither
//    begins with a continuation byte nor ends with a lead byte, so the fold of a window never
//    depends on the bytes around it.
// A folded pattern without an ASCII byte has nothing to scan for: usable() is false and the
// buffer must be folded before an Exact scan of it.
//
// The vector width is chosen once at run time (AVX2 where the processor has it, SSE2 on every
// x86-64, a memchr-driven loop elsewhere); the results never depend on it.
class PairScanner {
public:
    enum class Compare { Exact, FoldText, FoldBinary };
    // The vector width used; Portable only in tests, to compare the widths.
    enum class Width { Best, Portable, Sse2, Avx2 };

    PairScanner() = default;
    // `pattern`: the bytes searched for, already folded when `compare` folds.
    PairScanner(const QByteArray &pattern, Compare compare);

    bool usable() const { return m_usable; }
    // The first occurrence wholly inside data[0, length); -1 when none.
    int64_t indexIn(const char *data, int64_t length, Width width = Width::Best) const;

    // The pattern offsets of the two bytes scanned for (equal for a one-byte pattern).
    int64_t firstProbe() const { return m_probe[0].offset; }
    int64_t secondProbe() const { return m_probe[1].offset; }

    // How often a byte is met in ordinary text and code, 0 (rare) to 255 (space): an estimate.
    static uint8_t commonness(uint8_t byte);

private:
    // data[offset] | mask == byte
    struct Probe {
        int64_t offset = 0;
        uint8_t byte = 0;
        uint8_t mask = 0;
    };

    bool matches(const char *at) const;
    int64_t scanPortable(const char *data, int64_t length, int64_t from) const;
#if defined(__x86_64__)
    int64_t scanSse2(const char *data, int64_t length) const;
    int64_t scanAvx2(const char *data, int64_t length) const;
#endif

    QByteArray m_pattern;
    Compare m_compare = Compare::Exact;
    Probe m_probe[2];
    bool m_usable = false;
};
