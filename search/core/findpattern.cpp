/*
 * Turns Find's text into the bytes a file holds and picks how they are searched. The search is
 * either exact or folded by the CaseFold rule of the file mode, using a PairScanner when one can
 * be used and a plain byte search otherwise. The pattern is folded by the same rule that prepare()
 * applies to file buffers, so indexIn() compares like with like.
 */
#include "search/core/findpattern.h"

#include "fileengine/core/kernelio.h"
#include "platform/core/codec.h"
#include "search/core/casefold.h"

#include <cstring>
#if !defined(__GLIBC__)
#include <algorithm>
#include <functional>
#endif

FindPattern::FindPattern(const QString &findText, int fileMode, int casesv)
    : m_fileMode(fileMode == cKernelIO::ModeBinary ? cKernelIO::ModeBinary : cKernelIO::ModeText),
      m_matchCase(casesv == 1)
{
    if (m_fileMode == cKernelIO::ModeBinary) {
        m_bytes = platform::codec::encodeBinary(findText);
    } else {
        m_bytes = platform::codec::encodeText(findText);
        if (!m_bytes.isEmpty()
            && (CaseFold::isContinuation(uint8_t(m_bytes.front()))
                || CaseFold::isTwoByteLead(uint8_t(m_bytes.back()))))
            m_matchCase = true;
    }
    if (m_matchCase) {
        m_scanner = PairScanner(m_bytes, PairScanner::Compare::Exact);
        return;
    }
    // Folded before the scanner is built, so the scanner is built from the folded bytes.
    fold(m_bytes.data(), m_bytes.size());
    m_scanner = PairScanner(m_bytes, m_fileMode == cKernelIO::ModeBinary
                                         ? PairScanner::Compare::FoldBinary
                                         : PairScanner::Compare::FoldText);
}

void FindPattern::prepare(char *data, int64_t length) const
{
    if (foldsBuffers()) fold(data, length);
}

void FindPattern::fold(char *data, int64_t length) const
{
    if (m_fileMode == cKernelIO::ModeBinary)
        CaseFold::foldBinary(data, length);
    else
        CaseFold::foldUtf8(data, length);
}

void FindPattern::prepareJoin(char *data) const
{
    if (!foldsBuffers() || m_fileMode == cKernelIO::ModeBinary) return;
    // With a length of 2, foldUtf8() folds the pair only when data[0] is a two-byte lead and
    // data[1] is a continuation byte.
    CaseFold::foldUtf8(data, 2);
}

int64_t FindPattern::indexIn(const char *data, int64_t length) const
{
    const int64_t n = m_bytes.size();
    if (n == 0 || length < n) return -1;
    // A single byte compared exactly needs no scanner, since memchr finds it.
    if (n == 1 && m_matchCase) {
        const void *hit = std::memchr(data, m_bytes.front(), size_t(length));
        return hit ? static_cast<const char *>(hit) - data : -1;
    }
    if (m_scanner.usable()) return m_scanner.indexIn(data, length);
#if defined(__GLIBC__)
    // Without a usable PairScanner, the buffer has already been folded when the case is ignored,
    // so a plain search of the bytes is enough.
    const void *hit = n == 1 ? std::memchr(data, m_bytes.front(), size_t(length))
                             : ::memmem(data, size_t(length), m_bytes.constData(), size_t(n));
    return hit ? static_cast<const char *>(hit) - data : -1;
#else
    const char *end = data + length;
    const char *hit = std::search(data, end,
                                  std::boyer_moore_horspool_searcher(m_bytes.cbegin(), m_bytes.cend()));
    return hit == end ? -1 : hit - data;
#endif
}
