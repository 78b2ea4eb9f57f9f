// ucBrinkel: mouse, keys, focus, the hover timer and the caption drawing.

#include "buttoncontrol/brinkelsurface.h"
#include "buttoncontrol/ucbrinkel.h"

#include "platform/widgets/keycodes.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QTimer>

namespace keys = platform::keys;

namespace {

// The classic KeyAscii of Enter, which clicks the focused button.
constexpr int kKeyAsciiEnter = 13;

int halved(int n)
{
    return n / 2;
}

// The state a press and its release change.
QAccessible::State pressedState()
{
    QAccessible::State s;
    s.pressed = true;
    return s;
}

}  // namespace

QPoint ucBrinkel::toTwips(QPoint px, Source source) const
{
    // The host hears positions in the control's own coordinates.
    QPoint inControl = px + QPoint(2, 2);
    if (source == FromPicture) inControl += img->pos();
    return QPoint(inControl.x() * m_pixelX, inControl.y() * m_pixelY);
}

void ucBrinkel::HandleMouseDown(int button, int shift, QPoint px, Source source)
{
    // Where the press landed, before the picture shifts under it.
    const QPoint t = toTwips(px, source);
    // The pressed surface holds the mouse until the release, wherever the cursor goes.
    m_captured = true;
    if (button == keys::LeftButton) {
        m_buttonDown = true;
        notifyStateChanged(pressedState());
        setFrameSunken(true);
        if (m_style == brinkey::Graphical) img->move(m_pictureRest + QPoint(1, 1));
        DrawCaption(1);
    }
    if (!m_events) return;
    int16_t b = int16_t(button);
    int16_t s = int16_t(shift);
    float x = float(t.x());
    float y = float(t.y());
    m_events->MouseDown(b, s, x, y);
}

void ucBrinkel::HandleMouseUp(int button, int shift, QPoint px, Source source)
{
    const QPoint t = toTwips(px, source);
    m_captured = false;
    if (m_buttonDown) {
        setFrameSunken(false);
        if (m_style == brinkey::Graphical) img->move(m_pictureRest);
        if (!m_caption.isEmpty()) DrawCaption(0);
        if (m_mouseOver) {
            if (m_events) m_events->Click();
            m_frameVisible = false;
            m_mouseOver = false;
            update();
        }
    }
    if (m_buttonDown) {
        m_buttonDown = false;
        notifyStateChanged(pressedState());
    }
    if (m_enabled && !TimerMouse->isActive()) TimerMouse->start();
    if (!m_events) return;
    int16_t b = int16_t(button);
    int16_t s = int16_t(shift);
    float x = float(t.x());
    float y = float(t.y());
    m_events->MouseUp(b, s, x, y);
}

void ucBrinkel::surfaceMouseMove(int buttons, int shift, QPoint px, Source source)
{
    if (!m_enabled) return;
    // Started only when idle: restarting on every move would hold the next tick off.
    if (!TimerMouse->isActive()) TimerMouse->start();
    if (!m_events) return;
    const QPoint t = toTwips(px, source);
    int16_t b = int16_t(buttons);
    int16_t s = int16_t(shift);
    float x = float(t.x());
    float y = float(t.y());
    m_events->MouseMove(b, s, x, y);
}

void ucBrinkel::surfaceDblClick()
{
    // The second press of a double click holds the mouse as any press does.
    m_captured = true;
    if (m_events) m_events->DblClick();
}

void ucBrinkel::surfaceKeyPress(QKeyEvent *event)
{
    const keys::KeyStroke k = keys::translate(*event);
    if (k.keyCode != 0 && m_events) {
        int16_t code = int16_t(k.keyCode);
        int16_t shift = int16_t(k.shift);
        m_events->KeyDown(code, shift);
    }
    for (const QChar c : k.chars) {
        int16_t keyAscii = int16_t(c.unicode());
        if (m_events) m_events->KeyPress(keyAscii);
        // The host may have dropped the key by setting it to 0.
        if (keyAscii == kKeyAsciiEnter && m_events) m_events->Click();
    }
}

void ucBrinkel::surfaceKeyRelease(QKeyEvent *event)
{
    if (event->isAutoRepeat()) return;
    const keys::KeyStroke k = keys::translate(*event);
    if (k.keyCode == 0) return;
    int16_t code = int16_t(k.keyCode);
    int16_t shift = int16_t(k.shift);
    if (m_events) m_events->KeyUp(code, shift);
    // The access key clicks on its release with Alt alone held.
    if (m_accessKeyCode != 0 && code == m_accessKeyCode && shift == keys::AltMask && m_enabled && m_events)
        m_events->Click();
}

void ucBrinkel::surfaceFocusIn()
{
    if (!m_enabled) return;
    m_frameVisible = true;
    update();
    if (!m_buttonDown) DrawFocus();
}

void ucBrinkel::surfaceFocusOut()
{
    if (m_enabled) {
        m_frameVisible = false;
        update();
    }
    DrawCaption(0);
}

void ucBrinkel::TimerMouse_Timer()
{
    try {
        const QRect face(pic->mapToGlobal(QPoint(0, 0)), pic->size());
        const QPoint cursor = QCursor::pos();
        // Strictly inside the window rectangle, whose right and bottom edges lie just outside.
        const bool inside = cursor.x() > face.left() && cursor.x() < face.left() + face.width() &&
                            cursor.y() > face.top() && cursor.y() < face.top() + face.height();
        if (inside || m_captured) {
            m_frameVisible = true;
            m_mouseOver = true;
            update();
            if (m_buttonDown) {
                if (m_style == brinkey::Graphical) img->move(m_pictureRest + QPoint(1, 1));
                if (!m_caption.isEmpty()) DrawCaption(1);
            }
            return;
        }
        setFrameSunken(false);
        m_frameVisible = false;
        m_mouseOver = false;
        update();
        if (!m_buttonDown) {
            const QWidget *focus = QApplication::focusWidget();
            if (focus == pic || focus == img) DrawFocus();
            if (m_style == brinkey::Graphical) {
                if (!m_picture.isNull()) setImgPicture(m_picture);
                img->move(m_pictureRest);
            }
        }
        if (!m_caption.isEmpty()) DrawCaption(0);
        TimerMouse->stop();
    } catch (...) {
        // An error ends the tick; the next one starts afresh.
    }
}

void ucBrinkel::DrawCaption(int offset)
{
    m_focusShown = false;
    m_captionOffset = offset;
    m_captionLook = CaptionLook{};
    pic->update();
    img->update();
    if (m_caption.isEmpty()) return;

    CaptionLook look;
    look.shown = true;
    const int amp = int(m_caption.indexOf(QLatin1Char('&')));
    if (amp >= 0 && amp + 1 < m_caption.size()) {
        look.before = m_caption.left(amp);
        look.access = m_caption.mid(amp + 1, 1);
        look.after = m_caption.mid(amp + 2);
        m_accessKeyCode = look.access.toUpper().at(0).unicode();
    } else if (amp >= 0) {
        // A lone "&" at the end marks nothing: it is dropped and there is no access key.
        look.before = m_caption.left(amp);
        m_accessKeyCode = 0;
    } else {
        look.before = m_caption;
        m_accessKeyCode = 0;
    }
    // Measured on the caption as stored, "&" included, as the classic control did.
    const int tw = textWidth(m_caption);
    const int th = textHeight();
    const int d = offset;
    if (m_style != brinkey::Graphical) {
        look.on = FromFace;
        look.at = QPoint(halved(faceInnerWidth() - tw) + d, halved(faceInnerHeight() - th) + d);
    } else if (!imgHasPicture()) {
        img->setGeometry(3, 3, qMax(0, pic->width() - 6), qMax(0, pic->height() - 6));
        look.on = FromPicture;
        look.at = QPoint(halved(img->width() - tw) + d, halved(img->height() - th) + d);
    } else {
        look.on = FromFace;
        look.at = QPoint(halved(faceInnerWidth() - tw) + d, faceInnerHeight() - th - 5 + d);
    }
    m_captionLook = look;
}

void ucBrinkel::DrawFocus()
{
    m_focusShown = true;
    pic->update();
}
