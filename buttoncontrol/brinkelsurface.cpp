/*
 * Draws one surface of a button and passes its input to the owning control. A paint fills the
 * background, then draws the picture on the picture surface, the caption on whichever surface the
 * control's caption look names, and the dotted focus rectangle on the face. Mouse, key and focus
 * events go to the control tagged with this surface's role, so the control knows which surface
 * they came from.
 */
#include "buttoncontrol/brinkelsurface.h"

#include "platform/widgets/keycodes.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace keys = platform::keys;

BrinkelSurface::BrinkelSurface(ucBrinkel *control, ucBrinkel::Source role, QWidget *parent)
    : QWidget(parent), m_control(control), m_role(role)
{
    // Mouse moves without a button held start the hover timer.
    setMouseTracking(true);
    // The paint fills the whole rectangle first, so Qt need not erase the background beforehand.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BrinkelSurface::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_control->backQColor());
    if (m_role == ucBrinkel::FromPicture && !m_control->shownPicture().isNull())
        p.drawPixmap(0, 0, m_control->shownPicture());
    const ucBrinkel::CaptionLook &c = m_control->captionLook();
    // Only one surface draws the caption, the one named by the caption look.
    if (c.shown && c.on == m_role) {
        QFont font = m_control->Font();
        p.setPen(m_control->foreQColor());
        const QFontMetrics plain(font);
        int x = c.at.x();
        // The caption look gives the text's top-left corner; adding the ascent turns it into the
        // baseline.
        const int baseline = c.at.y() + plain.ascent();
        p.setFont(font);
        p.drawText(x, baseline, c.before);
        // The caption is drawn as up to three runs, and each run starts where the previous one's
        // advance ends; the underlined run is measured in its own font.
        x += plain.horizontalAdvance(c.before);
        if (!c.access.isEmpty()) {
            QFont underlined = font;
            underlined.setUnderline(true);
            p.setFont(underlined);
            p.drawText(x, baseline, c.access);
            x += QFontMetrics(underlined).horizontalAdvance(c.access);
            p.setFont(font);
        }
        p.drawText(x, baseline, c.after);
    }
    // The size check keeps the rectangle from collapsing: a 5-pixel face would give a rectangle of
    // width 0.
    if (m_role == ucBrinkel::FromFace && m_control->focusRectShown() && width() > 4 && height() > 4) {
        // The classic focus rectangle: dotted, inverting what lies under it.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        QPen pen(Qt::white, 1, Qt::DotLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // The rectangle is inset 2 pixels on each side: on an 81-pixel face it spans x 2 to 78.
        p.drawRect(QRect(2, 2, width() - 5, height() - 5));
    }
}

void BrinkelSurface::mousePressEvent(QMouseEvent *event)
{
    // Buttons and modifiers are turned into the platform's codes, and the position is rounded to
    // whole pixels in surface coordinates.
    m_control->HandleMouseDown(keys::mouseButton(event->button()), keys::shiftState(event->modifiers()),
                               event->position().toPoint(), m_role);
}

void BrinkelSurface::mouseReleaseEvent(QMouseEvent *event)
{
    m_control->HandleMouseUp(keys::mouseButton(event->button()), keys::shiftState(event->modifiers()),
                             event->position().toPoint(), m_role);
}

void BrinkelSurface::mouseMoveEvent(QMouseEvent *event)
{
    m_control->surfaceMouseMove(keys::mouseButtons(event->buttons()), keys::shiftState(event->modifiers()),
                                event->position().toPoint(), m_role);
}

void BrinkelSurface::mouseDoubleClickEvent(QMouseEvent *)
{
    // Only the fact of a double click is passed on, with no position or buttons.
    m_control->surfaceDblClick();
}

void BrinkelSurface::keyPressEvent(QKeyEvent *event)
{
    m_control->surfaceKeyPress(event);
}

void BrinkelSurface::keyReleaseEvent(QKeyEvent *event)
{
    m_control->surfaceKeyRelease(event);
}

void BrinkelSurface::focusInEvent(QFocusEvent *event)
{
    // The base handler runs first, so the surface's focus state is already updated when the
    // control reacts.
    QWidget::focusInEvent(event);
    m_control->surfaceFocusIn();
}

void BrinkelSurface::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    m_control->surfaceFocusOut();
}
