#pragma once

#include <QString>
#include <QStringView>

// Finds a search text in the text of an edit window, exactly or by the CaseFold rule, so that
// the window and the block scan of a file agree on what matches.
class TextFinder {
public:
    TextFinder(const QString &pattern, bool matchCase);

    bool isEmpty() const { return m_pattern.isEmpty(); }
    qsizetype length() const { return m_pattern.size(); }
    bool matchCase() const { return m_matchCase; }

    // The first occurrence at or after `from` (0-based); -1 when none or the pattern is empty.
    qsizetype indexIn(QStringView text, qsizetype from = 0) const;

    // For many searches in one text: prepare it once, then search the prepared text. Offsets in
    // the prepared text are offsets in the text.
    QString prepare(QStringView text) const;
    qsizetype indexInPrepared(QStringView prepared, qsizetype from = 0) const;

private:
    QString m_pattern; // folded when the case is ignored
    bool m_matchCase;
};
