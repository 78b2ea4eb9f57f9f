/*
 * Reports the look of a selection in a QTextDocument as one SelectionFont and one paragraph
 * alignment, with each value left empty where the selection mixes values. selectionFont feeds the
 * char format of every fragment overlapping the range to a Collector. The Collector keeps the
 * first character's values and flags any property that later differs. alignmentValue and
 * alignmentFlag convert between Qt alignment flags and the numbers 0 left, 1 right, 2 centre.
 */
#include "platform/widgets/richtextformat.h"

#include <QTextBlock>
#include <QTextDocument>

namespace platform::richtextformat {

namespace {

// Keeps a value while every character agrees.
template <typename T> void agree(std::optional<T> &value, bool &first, bool &mixed, const T &v)
{
    // The first character sets the value. Later characters only set the mixed flag, and once it is
    // set nothing more is compared.
    if (first)
        value = v;
    else if (!mixed && value != v)
        mixed = true;
}

struct Collector {
    Collector(const QTextDocument *d, const QColor &color) : doc(d), textColor(color) {}

    const QTextDocument *doc;
    QColor textColor;
    bool first = true;
    // One flag per SelectionFont member, in declaration order: name, size, bold, italic,
    // underline, strikeThru, color.
    bool mixed[7] = {};
    SelectionFont font;

    void add(const QTextCharFormat &f)
    {
        // Properties the fragment does not set come from the document's default font.
        const QFont q = f.font().resolve(doc->defaultFont());
        // A font given in pixels is converted at 0.75 points per pixel, so 16 px counts as 12
        // points.
        const double size = q.pointSizeF() > 0 ? q.pointSizeF() : q.pixelSize() * 0.75;
        const bool underline = f.hasProperty(QTextFormat::TextUnderlineStyle)
            ? f.underlineStyle() != QTextCharFormat::NoUnderline
            : doc->defaultFont().underline();
        const QColor color =
            f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color() : textColor;
        agree(font.name, first, mixed[0], q.family());
        agree(font.size, first, mixed[1], size);
        agree(font.bold, first, mixed[2], q.bold());
        agree(font.italic, first, mixed[3], q.italic());
        agree(font.underline, first, mixed[4], underline);
        agree(font.strikeThru, first, mixed[5], q.strikeOut());
        agree(font.color, first, mixed[6], color);
        // first is cleared only after all seven agree calls, so each property takes its value from
        // the same first character.
        first = false;
    }

    SelectionFont result()
    {
        SelectionFont r = font;
        if (mixed[0]) r.name.reset();
        if (mixed[1]) r.size.reset();
        if (mixed[2]) r.bold.reset();
        if (mixed[3]) r.italic.reset();
        if (mixed[4]) r.underline.reset();
        if (mixed[5]) r.strikeThru.reset();
        if (mixed[6]) r.color.reset();
        return r;
    }
};

int alignmentValue(Qt::Alignment a)
{
    // AlignHCenter is tested first, so a centred alignment reads 2 whatever else is set.
    // Justified, or any alignment without centre or right, reads 0.
    if (a & Qt::AlignHCenter)
        return 2;
    if (a & Qt::AlignRight)
        return 1;
    return 0;
}

}  // namespace

SelectionFont selectionFont(const QTextDocument *doc, int start, int end,
                            const QTextCharFormat &insertion, const QColor &textColor)
{
    Collector c(doc, textColor);
    // The start < end test skips the loop for an empty range. A fragment counts if it overlaps
    // [start, end). For example, a fragment at 8 of length 4 counts for start 10, end 15.
    for (QTextBlock b = doc->findBlock(start); start < end && b.isValid() && b.position() < end;
         b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.position() + f.length() > start && f.position() < end)
                c.add(f.charFormat());
        }
    }
    // No character was collected, for an empty range or one holding only paragraph breaks, so the
    // typing format decides.
    if (c.first)
        c.add(insertion);
    return c.result();
}

std::optional<int> selectionAlignment(const QTextDocument *doc, int start, int end)
{
    const QTextBlock first = doc->findBlock(start);
    // A selection that ends at the start of a paragraph does not take that paragraph in.
    const int lastNumber = doc->findBlock(end > start ? end - 1 : end).blockNumber();
    const int value = alignmentValue(first.blockFormat().alignment());
    // Stops at the first paragraph that differs from the first one.
    for (QTextBlock b = first; b.isValid() && b.blockNumber() <= lastNumber; b = b.next()) {
        if (alignmentValue(b.blockFormat().alignment()) != value)
            return std::nullopt;
    }
    return value;
}

Qt::Alignment alignmentFlag(int alignment)
{
    switch (alignment) {
    case 1: return Qt::AlignRight;
    case 2: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
    }
}

}  // namespace platform::richtextformat
