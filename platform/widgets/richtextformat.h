#pragma once

#include <QColor>
#include <QString>
#include <QTextCharFormat>

#include <optional>

class QTextDocument;

// What the selection of a rich text box looks like: each value is empty when the selection mixes
// values. Characters without a property of their own have the document's default font and the
// given text colour.
namespace platform::richtextformat {

struct SelectionFont {
    std::optional<QString> name;
    std::optional<double> size;  // points
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<bool> underline;
    std::optional<bool> strikeThru;
    std::optional<QColor> color;
};

// The font of the characters in [start, end); an empty range (or one holding only paragraph
// breaks) has the font of `insertion`, the format typing would use.
SelectionFont selectionFont(const QTextDocument *doc, int start, int end,
                            const QTextCharFormat &insertion, const QColor &textColor);

// Paragraph alignment of the paragraphs touched by [start, end): 0 left, 1 right, 2 centre.
std::optional<int> selectionAlignment(const QTextDocument *doc, int start, int end);
Qt::Alignment alignmentFlag(int alignment);

}  // namespace platform::richtextformat
