/*
 * Provides the two kinds of toolbar button and the factories that make them: a QToolButton wrapper
 * and, when the control library's header is present at build time, a wrapper around
 * brinkey::Brinkel. Each wrapper keeps one click handler and one movement handler and forwards the
 * control's events to them. Each one holds its control through a QPointer, so calls made after the
 * parent has deleted the control do nothing. ProgramFactory tries a flat button for each request
 * and switches to plain buttons once creation throws. PlainToolButtonFactory and
 * DefaultToolButtonFactory return new instances of the two factories.
 */
#include "editor/toolbuttons.h"

#include <QEvent>
#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <QToolButton>

#include <QtGlobal>

// The flat button's interface comes with the control library's sources; without them the
// toolbar has the plain buttons only.
#if __has_include("buttoncontrol/brinkel.h")
#include "buttoncontrol/brinkel.h"
// Set to 1 when the header is found; the flat button code is compiled only then.
#define KORVAN_HAS_BRINKEL 1
#else
#define KORVAN_HAS_BRINKEL 0
#endif

namespace {

// A flat QToolButton; its mouse movements are watched through an event filter.
class PlainToolButton : public QObject, public ToolButton {
public:
    // The QToolButton is a child of parent, while the wrapper object has no Qt parent and is owned
    // by whoever holds the unique_ptr.
    explicit PlainToolButton(QWidget *parent) : m_button(new QToolButton(parent))
    {
        m_button->setAutoRaise(true);
        m_button->setFocusPolicy(Qt::NoFocus);
        m_button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        // Mouse tracking delivers MouseMove events even when no button is pressed, so hovering
        // reaches the handler.
        m_button->setMouseTracking(true);
        m_button->installEventFilter(this);
        // Connecting with this as context ends the connection when the wrapper is destroyed.
        QObject::connect(m_button, &QToolButton::clicked, this, [this] {
            if (m_click) m_click();
        });
    }

    QWidget *widget() const override { return m_button; }
    void setCaption(const QString &caption) override
    {
        if (m_button) m_button->setText(caption);
    }
    void setToolTip(const QString &text) override
    {
        if (m_button) m_button->setToolTip(text);
    }
    void setPicture(const QPixmap &picture) override
    {
        if (!m_button) return;
        m_button->setIcon(QIcon(picture));
        // The icon size matches the pixmap so the face is not scaled.
        m_button->setIconSize(picture.size());
    }
    bool isEnabled() const override { return m_button && m_button->isEnabled(); }
    void setEnabled(bool on) override
    {
        if (m_button) m_button->setEnabled(on);
    }
    void setSize(int width, int height) override
    {
        if (m_button) m_button->setFixedSize(width, height);
    }
    void onClick(std::function<void()> handler) override { m_click = std::move(handler); }
    void onMouseMove(std::function<void()> handler) override { m_move = std::move(handler); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Entering the button also counts as a movement. The event is still passed on, because the
        // base filter returns false.
        if (watched == m_button && (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter)
            && m_move)
            m_move();
        return QObject::eventFilter(watched, event);
    }

private:
    // The parent owns the control; the toolbar may outlive it at the window's end.
    QPointer<QToolButton> m_button;
    std::function<void()> m_click;
    std::function<void()> m_move;
};

class PlainFactory : public ToolButtonFactory {
public:
    std::unique_ptr<ToolButton> create(QWidget *parent) override
    {
        return std::make_unique<PlainToolButton>(parent);
    }
    QString kind() const override { return QStringLiteral("plain"); }
};

#if KORVAN_HAS_BRINKEL
// A flat button of the control library, made through its registered class.
class BrinkelToolButton : public ToolButton, private brinkey::BrinkelEvents {
public:
    // The widget is captured once. Every later call checks it first, so m_button is never used
    // after the widget is gone.
    explicit BrinkelToolButton(brinkey::Brinkel *button) : m_button(button), m_widget(button->widget())
    {
        m_button->setEvents(this);
    }
    ~BrinkelToolButton() override
    {
        // The wrapper unregisters itself only while the control still exists.
        if (m_widget) m_button->setEvents(nullptr);
    }

    QWidget *widget() const override { return m_widget; }
    void setCaption(const QString &caption) override
    {
        if (m_widget) m_button->setCaption(caption);
    }
    void setToolTip(const QString &text) override
    {
        if (m_widget) m_button->setToolTipText(text);
    }
    void setPicture(const QPixmap &picture) override
    {
        if (!m_widget) return;
        brinkey::StyleType graphical = brinkey::Graphical;
        m_button->setStyle(graphical);
        m_button->setPicture(picture);
    }
    bool isEnabled() const override { return m_widget && m_button->Enabled(); }
    void setEnabled(bool on) override
    {
        if (!m_widget) return;
        m_button->setEnabled(on);
        // The library control is redrawn explicitly after its enabled state changes.
        m_button->Refresh();
    }
    void setSize(int width, int height) override
    {
        if (!m_widget) return;
        // The control takes its size in twips of its own screen.
        m_button->setWidth(qRound(width * 1440.0 / m_widget->logicalDpiX()));
        m_button->setHeight(qRound(height * 1440.0 / m_widget->logicalDpiY()));
    }
    void onClick(std::function<void()> handler) override { m_click = std::move(handler); }
    void onMouseMove(std::function<void()> handler) override { m_move = std::move(handler); }

private:
    void Click() override
    {
        if (m_click) m_click();
    }
    // The position and button arguments are ignored; the handler only learns that a movement
    // happened.
    void MouseMove(int16_t &, int16_t &, float &, float &) override
    {
        if (m_move) m_move();
    }

    brinkey::Brinkel *m_button;
    QPointer<QWidget> m_widget;
    std::function<void()> m_click;
    std::function<void()> m_move;
};
#endif

// The flat buttons of the registered library when its first button can be made, the plain ones
// otherwise; one kind for the whole toolbar.
class ProgramFactory : public ToolButtonFactory {
public:
    std::unique_ptr<ToolButton> create(QWidget *parent) override
    {
#if KORVAN_HAS_BRINKEL
        // A non-null m_plain means flat buttons were given up, so every later button is plain.
        if (!m_plain) {
            try {
                brinkey::Brinkel *button = brinkey::CreateBrinkel(parent);
                m_flat = true;
                return std::make_unique<BrinkelToolButton>(button);
            } catch (const platform::RuntimeError &) {
                // Not registered, missing or not loadable: the toolbar is drawn plain.
                if (!m_flat) m_plain = PlainToolButtonFactory();
            }
        }
#endif
        if (!m_plain) m_plain = PlainToolButtonFactory();
        return m_plain->create(parent);
    }
    // Reports "Brinkel" as soon as any flat button has been made.
    QString kind() const override { return m_flat ? QStringLiteral("Brinkel") : QStringLiteral("plain"); }

private:
    bool m_flat = false;
    std::unique_ptr<ToolButtonFactory> m_plain;
};

}  // namespace

std::unique_ptr<ToolButtonFactory> PlainToolButtonFactory()
{
    return std::make_unique<PlainFactory>();
}

std::unique_ptr<ToolButtonFactory> DefaultToolButtonFactory()
{
    return std::make_unique<ProgramFactory>();
}
