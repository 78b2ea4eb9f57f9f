#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// A file-name pattern of find files: "*" stands for any run of characters (none included), "?"
// for exactly one character, everything else for itself; a trailing ".*" also stands for no
// extension at all, as users of such patterns expect, so "*.*" is every file and "readme.*"
// finds "readme". Names are compared as the file system keeps them, case by case, so "a.txt"
// does not match "A.TXT". A name that is not valid UTF-8 is matched byte by byte, "?" then
// standing for one byte of it.
class NamePattern {
public:
    explicit NamePattern(const QString &pattern);

    bool matches(QByteArrayView name) const;
    // The pattern as file-system bytes.
    const QByteArray &bytes() const { return m_pattern; }
    // True when the pattern is "*" (or only stars, or those and ".*"): every name matches.
    bool matchesAll() const { return m_all; }
    // True when the text holds "*" or "?".
    static bool hasWildcards(const QString &text);

private:
    QByteArray m_pattern;
    // The length of the pattern before a trailing ".*" (-1 when there is none).
    qsizetype m_stemLength = -1;
    bool m_all = false;
};
