#pragma once

#include "search/core/pairscanner.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

// The search text of Find as the bytes a file holds, and the search for it in a buffer of such
// bytes.
//
// TEXT files: FindText (after the Find dialog's conversion of the "$" notation) encoded like the
// file, lossless UTF-8. BINARY files: one byte per character (Windows-1252); the dialog's
// "&Unicode" form, each character followed by a code-0 character, thus gives the UTF-16LE bytes
// of characters below 256 ("AB" -> 41 00 42 00).
//
// Case: exact when `Casesv` is 1, otherwise by the CaseFold rule. In TEXT mode a pattern that
// begins inside a character or ends with the first byte of a two-byte character (possible only
// through undecodable bytes) is always compared exactly: folding it would depend on the bytes
// around a match.
class FindPattern {
public:
    FindPattern() = default;
    FindPattern(const QString &findText, int fileMode, int casesv);

    bool isEmpty() const { return m_bytes.isEmpty(); }
    int64_t length() const { return m_bytes.size(); }
    int fileMode() const { return m_fileMode; }
    bool matchCase() const { return m_matchCase; }
    // The bytes searched for (folded when the case is ignored).
    const QByteArray &bytes() const { return m_bytes; }

    // Brings file bytes into the form indexIn() takes: folds them in place when the case is
    // ignored and the pattern holds no ASCII byte, leaves them alone otherwise (the search then
    // folds only the places it compares; see PairScanner).
    void prepare(char *data, int64_t length) const;
    // Folds the two bytes around a join of two buffers, data[0] and data[1], which prepare()
    // could not see together. Nothing happens when prepare() does nothing or in BINARY mode.
    void prepareJoin(char *data) const;
    // The first occurrence wholly inside data[0, length) of prepared bytes; -1 when none.
    int64_t indexIn(const char *data, int64_t length) const;
    // Whether prepare() changes buffers.
    bool foldsBuffers() const { return !m_matchCase && !m_scanner.usable(); }

private:
    void fold(char *data, int64_t length) const;

    QByteArray m_bytes;
    int m_fileMode = 0;
    bool m_matchCase = true;
    PairScanner m_scanner;
};
