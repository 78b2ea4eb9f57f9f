// ucBrinkel: creation, properties, persistence and layout. Input, hover and drawing are in
// ucbrinkelinput.cpp.

#include "buttoncontrol/ucbrinkel.h"

#include "buttoncontrol/brinkelaccessible.h"
#include "buttoncontrol/brinkelsurface.h"
#include "buttoncontrol/fabout.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>

#include <atomic>

namespace {

// The hover poll.
constexpr int kHoverIntervalMs = 100;
// The frame's two colours (0x00BBGGRR).
constexpr uint32_t kWhite = 0xFFFFFF;
// In the 0x00BBGGRR layout a grey has equal bytes, so it reads the same in either byte order.
constexpr uint32_t kDarkGrey = 0x808080;
// Sizes are kept in twips; m_pixelX and m_pixelY are twips per pixel.
constexpr int kTwipsPerInch = 1440;
// A new button's size until its host gives one.
constexpr int kInitialWidthPx = 81;
// At 15 twips per pixel this starts the button at 1215 by 375 twips.
constexpr int kInitialHeightPx = 25;

// The live button count that the library's unload check reads.
std::atomic<int> g_instances{0};

QColor toQColor(uint32_t bgr)
{
    // The low byte is red: 0x0000FF gives pure red.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

uint32_t toBgr(const QColor &c)
{
    return uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16);
}

// Integer halving of the classic code: round to a whole number, then divide by 2.
int halved(int n)
{
    // Integer division truncates toward zero: 7 gives 3 and -7 gives -3, so a picture larger than
    // the face is centred by a negative offset.
    return n / 2;
}

// Only blanks count: the classic Trim leaves tabs and line ends alone.
QString trimBlanks(const QString &s)
{
    int start = 0;
    // Only spaces are stripped: "  \tOK  " becomes "\tOK".
    int end = int(s.size());
    while (start < end && s[start] == u' ') ++start;
    while (end > start && s[end - 1] == u' ') --end;
    return s.mid(start, end - start);
}

// Runs every step of a set-up even when one fails.
template <typename Step>
void continuePastError(Step step)
{
    // Any exception from the step is swallowed, so the next step still runs.
    try {
        step();
    } catch (...) {
        // The classic set-up resumes at the next statement.
    }
}

// Sets a flag for the duration of a scope.
class FlagGuard {
public:
    // The old value is restored rather than cleared, so a nested guard leaves an outer one's flag
    // set.
    explicit FlagGuard(bool &flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~FlagGuard() { m_flag = m_old; }
    FlagGuard(const FlagGuard &) = delete;
    FlagGuard &operator=(const FlagGuard &) = delete;

private:
    bool &m_flag;
    bool m_old;
};

}  // namespace

ucBrinkel::ucBrinkel(QWidget *parent) : QWidget(parent)
{
    // Counted first, so the unload check sees the button for as long as it exists.
    ++g_instances;
    BrinkelAccessible::installFactory();
    setObjectName(QStringLiteral("ucBrinkel"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    const QPalette palette = QApplication::palette();
    // The palette colours are kept as the defaults, so WriteProperties leaves out colours that
    // still match them.
    m_defaultBackColor = toBgr(palette.color(QPalette::Button));
    m_defaultForeColor = toBgr(palette.color(QPalette::ButtonText));
    m_backColor = m_defaultBackColor;
    m_foreColor = m_defaultForeColor;
    m_font = QWidget::font();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // At 96 logical dots per inch this is 1440 / 96 = 15 twips per pixel; the floor of 1 keeps
        // every division by it away from zero.
        m_pixelX = qMax(1, qRound(kTwipsPerInch / screen->logicalDotsPerInchX()));
        m_pixelY = qMax(1, qRound(kTwipsPerInch / screen->logicalDotsPerInchY()));
    }

    pic = new BrinkelSurface(this, FromFace, this);
    pic->setObjectName(QStringLiteral("pic"));
    pic->setFocusPolicy(Qt::StrongFocus);
    // The picture surface is a child of the face, so its position is in face coordinates.
    img = new BrinkelSurface(this, FromPicture, pic);
    img->setObjectName(QStringLiteral("img"));
    img->setFocusPolicy(Qt::ClickFocus);
    img->hide();
    // Focus given to the control itself goes to the face.
    setFocusProxy(pic);

    TimerMouse = new QTimer(this);
    TimerMouse->setObjectName(QStringLiteral("TimerMouse"));
    TimerMouse->setInterval(kHoverIntervalMs);
    // TimerMouse_Timer drives the hover poll every 100 ms while it runs.
    connect(TimerMouse, &QTimer::timeout, this, [this] { TimerMouse_Timer(); });

    m_width = kInitialWidthPx * m_pixelX;
    m_height = kInitialHeightPx * m_pixelY;
    // The widget takes pixel sizes while m_width and m_height hold the same size in twips.
    QWidget::resize(kInitialWidthPx, kInitialHeightPx);
    applyColours();
    UserControl_Resize();
}

ucBrinkel::~ucBrinkel()
{
    if (m_about) m_about->close();
    TimerMouse->stop();
    // Clearing the sink first keeps teardown from sending property or click events to the host.
    m_events = nullptr;
    // The surfaces go first: the focus leaving them must not reach a control half destroyed.
    delete pic;
    // Deleting the face also deletes the picture surface, its child.
    pic = img = nullptr;
    --g_instances;
}

int ucBrinkel::instanceCount()
{
    return g_instances.load();
}

QColor ucBrinkel::backQColor() const
{
    return toQColor(m_backColor);
}

QColor ucBrinkel::foreQColor() const
{
    return toQColor(m_foreColor);
}

QWidget *ucBrinkel::hwnd() const
{
    return pic;
}

QWidget *ucBrinkel::pictureSurface() const
{
    return img;
}

bool ucBrinkel::hoverTimerActive() const
{
    return TimerMouse->isActive();
}

void ucBrinkel::reportChanged(const char *key)
{
    // Without an event sink the report is dropped.
    if (m_events) m_events->PropertyChanged(QString::fromLatin1(key));
}

void ucBrinkel::notifyNameChanged()
{
    // No event is built while no assistive client is listening.
    if (!QAccessible::isActive()) return;
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void ucBrinkel::notifyStateChanged(QAccessible::State changed)
{
    if (!QAccessible::isActive()) return;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

QString ucBrinkel::shownCaption() const
{
    // Only the first "&" is taken out: "&File" shows as "File" and "Save && Exit" as "Save &
    // Exit".
    QString shown = m_caption;
    const qsizetype amp = shown.indexOf(QLatin1Char('&'));
    if (amp >= 0) shown.remove(amp, 1);
    return shown;
}

void ucBrinkel::press()
{
    // A click is raised only while both enabled flags hold and a sink is attached.
    if (m_enabled && isEnabled() && m_events) m_events->Click();
}

void ucBrinkel::applyColours()
{
    pic->update();
    img->update();
    update();
}

void ucBrinkel::setFrameSunken(bool sunken)
{
    m_sunken = sunken;
    update();
}

void ucBrinkel::showImg(bool shown)
{
    img->setVisible(shown);
    // The Graphical face is reached by the mouse only, as the classic one left the tab order.
    pic->setFocusPolicy(shown ? Qt::ClickFocus : Qt::StrongFocus);
}

void ucBrinkel::setImgPicture(const QPixmap &picture)
{
    m_shownPicture = picture;
    // The surface takes the picture's size in device-independent pixels: 80 by 80 at ratio 2 gives
    // 40 by 40.
    if (!picture.isNull()) img->resize(picture.size() / picture.devicePixelRatio());
    img->update();
}

void ucBrinkel::applyEnabled()
{
    pic->setEnabled(m_enabled);
    img->setEnabled(m_enabled);
    // An enabled button is flat with no frame; a disabled one stops the hover poll and shows a
    // sunken frame.
    if (m_enabled) {
        setFrameSunken(false);
        m_frameVisible = false;
    } else {
        TimerMouse->stop();
        setFrameSunken(true);
        m_frameVisible = true;
    }
    update();
}

void ucBrinkel::giveSize(int widthPx, int heightPx)
{
    // Pixels become twips through the per-pixel factors; the widget is never given a negative
    // size.
    m_width = widthPx * m_pixelX;
    m_height = heightPx * m_pixelY;
    QWidget::resize(qMax(0, widthPx), qMax(0, heightPx));
}

int ucBrinkel::textWidth(const QString &text) const
{
    return QFontMetrics(m_font).horizontalAdvance(text);
}

int ucBrinkel::textHeight() const
{
    return QFontMetrics(m_font).height();
}

int ucBrinkel::faceInnerWidth() const
{
    return pic->width();
}

int ucBrinkel::faceInnerHeight() const
{
    return pic->height();
}

void ucBrinkel::setBackColor(uint32_t colour)
{
    m_backColor = colour;
    applyColours();
    DrawCaption(0);
    reportChanged("BackColor");
}

void ucBrinkel::setForeColor(uint32_t colour)
{
    m_foreColor = colour;
    applyColours();
    DrawCaption(0);
    reportChanged("ForeColor");
}

void ucBrinkel::setFont(const QFont &font)
{
    m_font = font;
    pic->setFont(font);
    img->setFont(font);
    // A new font changes the layout only through the caption's size.
    if (!m_caption.isEmpty()) UserControl_Resize();
    reportChanged("Font");
}

void ucBrinkel::Refresh()
{
    pic->update();
    img->update();
}

void ucBrinkel::setPicture(const QPixmap &picture)
{
    // At run time m_picture, the value WriteProperties stores, stays as it is.
    if (!m_designing) {
        // At run time the stored picture stays; only the surface shows the new one.
        setImgPicture(picture);
        reportChanged("Picture");
        return;
    }
    m_picture = picture;
    setImgPicture(picture);
    // At design time the picture chooses the style: none gives Standard, any picture gives
    // Graphical.
    if (picture.isNull()) {
        m_style = brinkey::Standard;
        reportChanged("Style");
        showImg(false);
        DrawCaption(0);
    } else {
        m_style = brinkey::Graphical;
        reportChanged("Style");
        UserControl_Resize();
        showImg(true);
    }
    reportChanged("Picture");
}

void ucBrinkel::setStyle(brinkey::StyleType &style)
{
    m_style = style;
    if (style != brinkey::Graphical) {
        showImg(false);
        if (!m_caption.isEmpty()) DrawCaption(0);
    } else {
        showImg(true);
        UserControl_Resize();
    }
    reportChanged("Style");
}

void ucBrinkel::setEnabled(bool enabled)
{
    m_enabled = enabled;
    applyEnabled();
    // Only the disabled bit is flagged as changed.
    QAccessible::State changed;
    changed.disabled = true;
    notifyStateChanged(changed);
    reportChanged("Enabled");
}

void ucBrinkel::setCaption(const QString &caption)
{
    // Surrounding spaces are stripped before the layout measures the caption.
    m_caption = trimBlanks(caption);
    UserControl_Resize();
    notifyNameChanged();
    reportChanged("Caption");
}

void ucBrinkel::setToolTipText(const QString &text)
{
    m_toolTipText = text;
    pic->setToolTip(text);
    img->setToolTip(text);
    notifyNameChanged();
    reportChanged("ToolTipText");
}

void ucBrinkel::About()
{
    // A box already open is closed before the new one opens, so at most one is shown per button.
    if (m_about) m_about->close();
    // The box is parented to the button's top-level window.
    m_about = new fabout(window());
    m_about->setObjectName(QStringLiteral("fabout"));
    m_about->About(QString(), QPixmap());
}

void ucBrinkel::setAutoSize(bool on)
{
    m_autoSize = on;
    if (on) {
        UserControl_Resize();
    } else {
        // The current face size is kept, with 2 pixels of frame added on each side.
        giveSize(pic->width() + 4, pic->height() + 4);
        reportChanged("Width");
        reportChanged("Height");
        DrawCaption(0);
    }
    reportChanged("AutoSize");
}

void ucBrinkel::setWidth(int32_t twips)
{
    m_width = twips;
    // Twips become pixels: 1215 twips at 15 per pixel gives 81.
    QWidget::resize(qMax(0, twips / m_pixelX), height());
    UserControl_Resize();
    reportChanged("Width");
}

void ucBrinkel::setHeight(int32_t twips)
{
    m_height = twips;
    QWidget::resize(width(), qMax(0, twips / m_pixelY));
    UserControl_Resize();
    reportChanged("Height");
}

void ucBrinkel::InitProperties(const QString &instanceName, const QFont &ambientFont)
{
    // Each default is set in its own guarded step, so one failure leaves the rest in place.
    continuePastError([&] { m_enabled = true; applyEnabled(); });
    continuePastError([&] {
        m_backColor = m_defaultBackColor;
        m_foreColor = m_defaultForeColor;
        applyColours();
    });
    continuePastError([&] {
        m_font = ambientFont;
        pic->setFont(ambientFont);
        img->setFont(ambientFont);
    });
    // The new button is captioned with its instance name in square brackets.
    continuePastError([&] { m_caption = QLatin1Char('[') + instanceName + QLatin1Char(']'); });
    continuePastError([&] { DrawCaption(0); });
    continuePastError([&] { setImgPicture(QPixmap()); });
    continuePastError([&] { m_style = brinkey::Standard; showImg(false); });
}

void ucBrinkel::ReadProperties(const brinkey::PropertyBag &bag, const QFont &ambientFont)
{
    continuePastError([&] {
        m_enabled = bag.ReadProperty(QStringLiteral("Enabled"), true).toBool();
        applyEnabled();
    });
    continuePastError([&] {
        // Only a stored Graphical value selects Graphical; any other number gives Standard.
        m_style = bag.ReadProperty(QStringLiteral("Style"), 0).toInt() == brinkey::Graphical ? brinkey::Graphical
                                                                                             : brinkey::Standard;
    });
    continuePastError([&] { m_autoSize = bag.ReadProperty(QStringLiteral("AutoSize"), false).toBool(); });
    continuePastError([&] {
        // The picture is stored as an image and rebuilt as a pixmap; a missing or null one leaves
        // no picture.
        const QImage image = bag.ReadProperty(QStringLiteral("Picture"), QImage()).value<QImage>();
        m_picture = image.isNull() ? QPixmap() : QPixmap::fromImage(image);
        setImgPicture(m_picture);
    });
    continuePastError([&] { showImg(m_style == brinkey::Graphical); });
    continuePastError([&] {
        // Stored sizes are in twips; when none are stored, the current ones stay.
        m_width = bag.ReadProperty(QStringLiteral("Width"), m_width).toInt();
        m_height = bag.ReadProperty(QStringLiteral("Height"), m_height).toInt();
    });
    continuePastError([&] { m_caption = trimBlanks(bag.ReadProperty(QStringLiteral("Caption"), QString()).toString()); });
    continuePastError([&] {
        // The guard turns any resize handler reached from here into a no-op until the layout below
        // is done.
        FlagGuard inLayout(m_inLayout);
        QWidget::resize(qMax(0, m_width / m_pixelX), qMax(0, m_height / m_pixelY));
        // The face sits 2 pixels inside the frame on every side.
        pic->setGeometry(2, 2, qMax(0, width() - 4), qMax(0, height() - 4));
        if (m_style == brinkey::Graphical) {
            img->move(3, 3);
            // With no picture, the picture surface fills the face less 3 pixels on each side.
            if (!imgHasPicture()) img->resize(qMax(0, pic->width() - 6), qMax(0, pic->height() - 6));
            // A picture is centred across the face, and also down it when there is no caption.
            if (!m_autoSize && imgHasPicture()) {
                img->move(halved(faceInnerWidth() - img->width()),
                          m_caption.isEmpty() ? halved(faceInnerHeight() - img->height()) : img->y());
            }
        }
    });
    continuePastError([&] {
        m_backColor = bag.ReadProperty(QStringLiteral("BackColor"), m_defaultBackColor).toUInt();
        m_foreColor = bag.ReadProperty(QStringLiteral("ForeColor"), m_defaultForeColor).toUInt();
        applyColours();
    });
    continuePastError([&] {
        m_font = bag.ReadProperty(QStringLiteral("Font"), ambientFont).value<QFont>();
        pic->setFont(m_font);
        img->setFont(m_font);
    });
    continuePastError([&] {
        m_toolTipText = bag.ReadProperty(QStringLiteral("ToolTipText"), QString()).toString();
        if (!m_toolTipText.isEmpty()) {
            pic->setToolTip(m_toolTipText);
            img->setToolTip(m_toolTipText);
        }
    });
    continuePastError([&] {
        // At run time the picture's laid-out place becomes its resting place.
        if (!m_designing && m_style == brinkey::Graphical) m_pictureRest = img->pos();
    });
    // The caption is drawn by the resize that follows.
    UserControl_Resize();
}

void ucBrinkel::WriteProperties(brinkey::PropertyBag &bag, const QFont &ambientFont) const
{
    // Each property equal to its default is left out of the bag.
    bag.WriteProperty(QStringLiteral("AutoSize"), m_autoSize, false);
    bag.WriteProperty(QStringLiteral("BackColor"), m_backColor, m_defaultBackColor);
    bag.WriteProperty(QStringLiteral("Enabled"), m_enabled, true);
    // A font matching the ambient one is not stored, so the button keeps following the host's
    // font.
    bag.WriteProperty(QStringLiteral("Font"), m_font, ambientFont);
    bag.WriteProperty(QStringLiteral("ForeColor"), m_foreColor, m_defaultForeColor);
    bag.WriteProperty(QStringLiteral("Picture"), m_picture.toImage(), QImage());
    bag.WriteProperty(QStringLiteral("Style"), int32_t(m_style), int32_t(0));
    bag.WriteProperty(QStringLiteral("ToolTipText"), m_toolTipText, QString());
    bag.WriteProperty(QStringLiteral("Caption"), m_caption, QString());
    // Width and Height have no default and are always written, in twips.
    bag.WriteProperty(QStringLiteral("Width"), m_width);
    bag.WriteProperty(QStringLiteral("Height"), m_height);
}

void ucBrinkel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    UserControl_Resize();
}

void ucBrinkel::UserControl_Resize()
{
    // Skips layout while ReadProperties or AutoSizeLayout is moving things itself.
    if (m_inLayout) return;
    try {
        AutoSizeLayout();
        // The face is sized from the twip sizes: 1215 twips at 15 per pixel is 81 pixels, giving a
        // 77-pixel face.
        pic->setGeometry(2, 2, qMax(0, m_width / m_pixelX - 4), qMax(0, m_height / m_pixelY - 4));
        if (m_style == brinkey::Graphical) {
            if (!imgHasPicture()) {
                img->setGeometry(3, 3, qMax(0, pic->width() - 6), qMax(0, pic->height() - 6));
            } else if (!m_autoSize) {
                // With a caption the picture is pinned 3 pixels from the top, leaving room for the
                // caption below it.
                img->move(halved(faceInnerWidth() - img->width()),
                          m_caption.isEmpty() ? halved(faceInnerHeight() - img->height()) : 3);
            }
            // The resting place the press shifts from follows the layout, so a press after a
            // resize never jumps the picture back to an older place.
            if (!m_buttonDown) m_pictureRest = img->pos();
        }
        // Any exception above skips these steps.
        update();
        DrawCaption(0);
    } catch (...) {
        // An error ends the handler; the next resize starts afresh.
    }
}

void ucBrinkel::AutoSizeLayout()
{
    if (!m_autoSize) {
        // Without auto-size, the stored twip sizes follow the widget's current pixel size.
        m_width = width() * m_pixelX;
        m_height = height() * m_pixelY;
        reportChanged("Width");
        reportChanged("Height");
        return;
    }
    FlagGuard inLayout(m_inLayout);
    // The caption is measured with an "x" on each side for padding.
    const int t = textWidth(QLatin1Char('x') + m_caption + QLatin1Char('x'));
    if (m_style == brinkey::Graphical) {
        int faceWidth = 0;
        int faceHeight = 0;
        if (!m_caption.isEmpty()) {
            // The face takes the wider of the padded caption and the picture plus 6. A 32 by 32
            // picture with t = 50 gives a face 50 wide and the picture at x 9; with a 16-pixel
            // text height the face is 56 high.
            if (img->width() + 6 < t) {
                faceWidth = t;
                img->move(halved(faceWidth - img->width()), img->y());
            } else {
                faceWidth = img->width() + 6;
                img->move(3, img->y());
            }
            faceHeight = img->height() + textHeight() + 8;
        } else {
            faceWidth = img->width() + 6;
            faceHeight = img->height() + 6;
            img->move(3, img->y());
        }
        // The frame's 2 pixels on each side are added: a 50 by 56 face makes a 54 by 60 control.
        giveSize(faceWidth + 4, faceHeight + 4);
        reportChanged("Width");
        reportChanged("Height");
    } else if (!m_caption.isEmpty()) {
        m_width = (t + 4) * m_pixelX;
        // A Standard button fits its width to the caption and keeps its height.
        QWidget::resize(t + 4, height());
        reportChanged("Width");
    }
}

void ucBrinkel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), backQColor());
    // Without the frame the control shows only its background colour.
    if (!m_frameVisible) return;
    const int w = width();
    const int h = height();
    // Sunken swaps the two edge colours, so the dark edges move to the top and left.
    const QColor lightEdge = toQColor(m_sunken ? kDarkGrey : kWhite);
    const QColor darkEdge = toQColor(m_sunken ? kWhite : kDarkGrey);
    p.setPen(lightEdge);
    p.drawLine(0, 0, 0, h - 2);      // LineLt
    p.drawLine(0, 0, w - 1, 0);      // LineTp
    p.setPen(darkEdge);
    p.drawLine(w - 1, 0, w - 1, h - 1);  // LineRt
    // The bottom edge is drawn on the second-to-last row.
    p.drawLine(0, h - 2, w - 1, h - 2);  // LineBm
}
