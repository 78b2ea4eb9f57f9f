#pragma once

#include <QObject>
#include <QString>
#include <QTextFormat>

#include "platform/widgets/textboxhistory.h"

#include <optional>
#include <vector>

class QTextBlock;
class QTextCharFormat;
class QTextCursor;
class QTextDocument;

namespace platform {

// The text of a TextBox, kept character for character over the QTextDocument that shows it.
//
// Positions ("real" positions) count the text exactly as it was given: CR LF is two characters.
// Each line of the text is one block of the document; the line end that follows a line (CR LF, LF
// or a lone CR) is kept in that block's user state, because QTextDocument has only one kind of
// paragraph break. Qt keeps the state of the later block when two blocks merge, which is exactly
// the line end the merged line keeps, so deletions made by the document itself stay right.
//
// Characters the document would turn into breaks (U+2028, U+2029, U+FDD0, U+FDD1) and those that
// would draw as nothing (controls, C1 controls, U+FFFC, the TEXT codec's byte escapes) are stored
// as a stand-in character whose char format carries the original; the TextBox paints them as hex
// boxes. Every stand-in is one document character, so a line's characters map one to one.
//
// Real and document positions differ by the number of CR LF line ends before the position's
// line. That count is cached per block, valid up to a watermark: typing inside a line leaves it
// untouched, and a change of the line structure lowers the watermark to the changed block, so
// a query near the caret costs O(log n) for the block lookup plus the few blocks since the edit.
// The text itself is also kept as a plain copy that each edit updates in place, so Text,
// SelText and charAt read it without walking the document.
class TextBoxContent : public QObject {
    Q_OBJECT

public:
    // The line end after a line (the block's user state; Qt gives new blocks -1, read as LF).
    enum LineEnd : int { NoLineEnd = 0, CrLf = 1, Lf = 2, Cr = 3 };

    // The char format property of a stand-in: the character it stands for.
    static constexpr int OriginalProperty = QTextFormat::UserProperty + 0x4b6f;
    // The character stored in place of a special one: a digit, as wide as two small hex digits
    // and present in every font.
    static constexpr char16_t StandIn = u'0';

    explicit TextBoxContent(QTextDocument *document, QObject *parent = nullptr);

    QTextDocument *document() const { return m_document; }
    // True while this object changes the document (its own contentsChange signals).
    bool isEditing() const { return m_editing; }

    void setText(const QString &text);
    // The text, kept as a copy that every edit updates in place (the editor reads it per key).
    QString text() const;
    // The text read back from the document itself (what text() is kept equal to; for checks).
    QString documentText() const;
    int length() const;
    // The text from start to end (clamped).
    QString textRange(int start, int end) const;
    // The character at a position; a null character past the end.
    QChar charAt(int pos) const;

    // Replaces the text from start to end (clamped) and returns the position just after the
    // inserted text. A CR and a LF that come to stand side by side become one CR LF line end.
    int replace(int start, int end, const QString &with);

    // The classic control's own undo: takes back the last step of edits made through replace
    // (redo puts it back) and returns the position after the text it brought; nothing when there
    // is no step. setText and changes made by the document itself end the history.
    std::optional<int> undo();
    std::optional<int> redo();

    // Position conversions. A real position between the CR and the LF of a CR LF maps to the
    // document position before the line end.
    int toReal(int docPos) const;
    int toDoc(int realPos) const;
    bool isInsideLineEnd(int realPos) const;

    // The position one character before / after pos, taking a line end or a surrogate pair as
    // one step (Backspace and Delete).
    int previousPosition(int pos) const;
    int nextPosition(int pos) const;

    // The text's first line end, or CR LF when it has none: what Enter inserts.
    QString lineEnd() const;
    int lineCount() const;
    int lineFromChar(int pos) const;
    // Position of the first character of a line (clamped to the lines there are).
    int lineIndex(int line) const;

    // Whether a character is stored as a stand-in, and the character a format stands for (-1 none).
    static bool needsStandIn(QChar c);
    static int originalOf(const QTextCharFormat &format);

private:
    struct Location {
        int block = 0;   // block number
        int start = 0;   // real position of the line's first character
        int offset = 0;  // real offset within the line (text length + 1 between CR and LF)
    };

    static LineEnd lineEndOf(const QTextBlock &block);
    static int lineEndLength(LineEnd end);
    static QString lineEndText(LineEnd end);
    static QString lineText(const QTextBlock &block);

    Location locate(int realPos) const;
    int realStart(int blockNumber) const;
    void ensureCounted(int blockNumber) const;
    void invalidateFrom(int blockNumber) const;
    int crlfTotal() const;
    void insertLine(QTextCursor &cursor, QStringView line) const;
    void onContentsChange(int position, int removed, int added);

    QTextDocument *m_document;
    bool m_editing = false;
    // m_crlfBefore[b]: CR LF line ends in blocks 0 .. b-1; entries below m_counted are valid.
    mutable std::vector<int> m_crlfBefore;
    mutable int m_counted = 0;
    mutable int m_crlfTotal = 0;
    mutable bool m_totalValid = false;
    mutable QString m_text;
    mutable bool m_textValid = true;
    TextBoxHistory m_history;
    bool m_replaying = false;
};

}  // namespace platform
