/*
 * Draws one sheet at a zoom. setPage and setZoom store what to draw, then resize the widget to
 * sizeHint so the scroll area around it follows, and paintEvent draws the shadow, the sheet and
 * the lines. drawLines is static, placing lines in twips scaled by a units-per-twip factor.
 */
#include "preview/pageview.h"

#include <QFontMetricsF>
#include <cmath>
#include <QPainter>
#include <QWheelEvent>

namespace {
constexpr int Shadow = 4;
constexpr int Border = 12;
}

PageView::PageView(QWidget *parent) : QWidget(parent)
{
    setBackgroundRole(QPalette::Dark);
    setAutoFillBackground(true);
}

void PageView::setPage(double widthTwips, double heightTwips, const PageLayout &layout,
                       const QFont &font, const QStringList &lines)
{
    m_width = widthTwips;
    m_height = heightTwips;
    m_layout = layout;
    m_font = font;
    m_lines = lines;
    updateGeometry();
    resize(sizeHint());
    update();
}

void PageView::setZoom(int percent)
{
    m_zoom = percent;
    updateGeometry();
    resize(sizeHint());
    update();
}

double PageView::pixelsPerTwip() const
{
    // Example with 1440 twips to the inch: 40 % at 96 dpi gives 0.4 × 96 / 1440 ≈ 0.0267 pixels
    // per twip, so a sheet 11906 twips wide is about 318 pixels.
    return m_zoom / 100.0 * logicalDpiX() / TwipsPerInch;
}

QSize PageView::sizeHint() const
{
    const double s = pixelsPerTwip();
    return QSize(static_cast<int>(std::ceil(m_width * s)) + 2 * Border + Shadow, static_cast<int>(std::ceil(m_height * s)) + 2 * Border + Shadow);
}

void PageView::drawLines(QPainter &painter, const PageLayout &layout, const QFont &font,
                         const QStringList &lines, double unitsPerTwip)
{
    painter.save();
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The ascent puts each baseline below its line's top; y stays in twips and is scaled only when
    // drawing, so rounding does not add up down the page.
    const double ascent = QFontMetricsF(font, painter.device()).ascent();
    double y = layout.yMargin;
    for (const QString &line : lines) {
        painter.drawText(QPointF(layout.xMargin * unitsPerTwip, y * unitsPerTwip + ascent), line);
        y += layout.lineHeight;
    }
    painter.restore();
}

void PageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const double s = pixelsPerTwip();
    const QRectF sheet(Border, Border, m_width * s, m_height * s);
    painter.fillRect(sheet.translated(Shadow, Shadow), QColor(0, 0, 0, 90));
    painter.fillRect(sheet, Qt::white);
    painter.setPen(QColor(160, 160, 160));
    painter.drawRect(sheet);
    painter.setClipRect(sheet);
    painter.translate(sheet.topLeft());
    // At 100 % a point of the font is a point on the screen; the zoom scales it all.
    const double zoom = m_zoom / 100.0;
    painter.scale(zoom, zoom);
    // The painter is already scaled by the zoom, so the lines get s / zoom (pixels per twip at 100
    // %), and the font grows with the zoom too.
    drawLines(painter, m_layout, m_font, m_lines, s / zoom);
}

void PageView::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        const int delta = event->angleDelta().y();
        // Any nonzero delta, however large, is one step; accepting the event keeps the scroll area
        // from scrolling as well.
        if (delta != 0) Q_EMIT zoomStep(delta > 0 ? 1 : -1);
        event->accept();
        return;
    }
    QWidget::wheelEvent(event);
}
