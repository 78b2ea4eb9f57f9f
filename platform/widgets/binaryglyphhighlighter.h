#pragma once

#include <QPointF>
#include <QSyntaxHighlighter>
#include <QTextBlock>

class QPainter;
class QPalette;
class QTextDocument;

namespace platform {

// The look of binary content in the rich text box. The highlighter hides the font's own drawing
// of the stand-ins (most fonts have no glyph for them and would draw empty boxes; only the display
// changes, the document's formats stay as they are); drawMarks draws the box's own marks instead.
class BinaryGlyphHighlighter : public QSyntaxHighlighter {
    Q_OBJECT

public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

    // Draws the marks of the blocks from `first` down to `bottom` (viewport coordinates; offset
    // is the document's scroll offset): control characters as boxed letters in their own cells,
    // CR as a left arrow and LF as a down arrow after the line's end.
    static void drawMarks(QPainter &painter, const QTextDocument *doc, QTextBlock first,
                          QPointF offset, qreal bottom, const QPalette &palette);

protected:
    void highlightBlock(const QString &text) override;
};

}  // namespace platform
