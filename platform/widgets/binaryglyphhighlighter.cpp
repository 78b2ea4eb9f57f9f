#include "platform/widgets/binaryglyphhighlighter.h"

#include "platform/widgets/richtextchars.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPalette>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace platform {

void BinaryGlyphHighlighter::highlightBlock(const QString &text)
{
    QTextCharFormat hidden;
    hidden.setForeground(Qt::transparent);
    for (int i = 0; i < text.size(); ++i) {
        if (!richtextchars::isStandIn(text[i]))
            continue;
        int end = i + 1;
        while (end < text.size() && richtextchars::isStandIn(text[end]))
            ++end;
        setFormat(i, end - i, hidden);
        i = end;
    }
}

namespace {

// The mark drawn in a stand-in's cell: the controls their caret-notation letter (^@ for NUL,
// ^[ for ESC, ^? for DEL), the soft hyphen a hyphen, C1 controls their hexadecimal code.
QString standInLabel(QChar doc)
{
    const char16_t d = doc.unicode();
    if (d == 0x2421)
        return QStringLiteral("?");
    if (d == 0x2010)
        return QStringLiteral("-");
    // Below 0xA0 the character is itself a control and is labelled by its code, e.g. 0x85 gives
    // "85".
    if (d < 0xA0)
        return QString::number(d, 16).toUpper();
    return QString(QChar(char16_t(u'@' + (d - 0x2400))));
}

}  // namespace

// Binary content shows every byte: control characters as boxed letters in their own cells, CR as a
// left arrow and LF as a down arrow after the line's end.
void BinaryGlyphHighlighter::drawMarks(QPainter &painter, const QTextDocument *doc,
                                       QTextBlock first, QPointF offset, qreal bottom,
                                       const QPalette &palette)
{
    static const QString CrMark(QChar(0x2190));
    static const QString LfMark(QChar(0x2193));
    const QColor text = palette.color(QPalette::Text);
    QColor faint = text;
    faint.setAlphaF(0.45f);
    QColor box = text;
    box.setAlphaF(0.6f);
    const QFont base = doc->defaultFont();
    QFont small = base;
    small.setBold(true);
    QFont tiny = small;
    // A font sized in pixels reports no point size, so the labels then keep the base size and are
    // only bold.
    if (base.pointSizeF() > 0) {
        small.setPointSizeF(base.pointSizeF() * 0.85);
        tiny.setPointSizeF(base.pointSizeF() * 0.55);
    }
    const QFontMetricsF metrics(base);
    // The width of '0' is the unit for marks that have no glyph cell of their own.
    const qreal cell = metrics.horizontalAdvance(QLatin1Char('0'));

    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    const auto mark = [&](const QRectF &r, const QString &glyph) {
        painter.setFont(base);
        painter.setPen(faint);
        painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, glyph);
    };
    for (QTextBlock b = first; b.isValid(); b = b.next()) {
        const QRectF area = layout->blockBoundingRect(b).translated(offset);
        // Blocks come in document order, so the first one starting below the visible bottom ends
        // the painting.
        if (area.top() > bottom)
            break;
        const QTextLayout *tl = b.layout();
        // A block not yet laid out has no lines to place marks on.
        if (tl->lineCount() == 0)
            continue;
        const QString s = b.text();
        for (int i = 0; i < s.size(); ++i) {
            const QChar ch = s[i];
            const bool lineBreak = ch.unicode() == richtextchars::LineBreak;
            if (!lineBreak && !richtextchars::isStandIn(ch))
                continue;
            const QTextLine line = tl->lineForTextPosition(i);
            const qreal x = line.cursorToX(i);
            const qreal width = lineBreak ? cell * 2 : line.cursorToX(i + 1) - x;
            const QRectF r(area.left() + x, area.top() + line.y(), width, line.height());
            if (lineBreak || ch.unicode() == richtextchars::CrGlyph) {
                mark(r, CrMark);
                continue;
            }
            const QString label = standInLabel(ch);
            // The inset keeps neighbouring boxes apart; the label is drawn in the Base colour to
            // stand out on the Text-coloured box.
            painter.fillRect(r.adjusted(0.5, 1.5, -0.5, -1.5), box);
            // Hexadecimal labels have two characters and need the tiny font to fit the cell.
            painter.setFont(label.size() > 1 ? tiny : small);
            painter.setPen(palette.color(QPalette::Base));
            painter.drawText(r, Qt::AlignCenter, label);
        }
        // The break between blocks is the LF, so each block followed by another gets a down arrow
        // just past its text.
        if (b.next().isValid()) {
            const QTextLine last = tl->lineAt(tl->lineCount() - 1);
            const qreal x = last.cursorToX(s.size());
            mark(QRectF(area.left() + x, area.top() + last.y(), cell * 2, last.height()), LfMark);
        }
    }
}

}  // namespace platform
