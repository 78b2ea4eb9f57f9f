/*
 * Gives assistive technology a push-button view of each flat button. The factory registered with
 * Qt hands out a BrinkelAccessible for the control and for each of its two surfaces, always bound
 * to the owning ucBrinkel. Every query reads the button's live state (caption, tool tip, both
 * enabled flags, focus, press and hover), so nothing is cached here. The press and focus actions
 * are offered and run only while the button is enabled.
 */
#include "buttoncontrol/brinkelaccessible.h"

#include "buttoncontrol/brinkelsurface.h"
#include "buttoncontrol/ucbrinkel.h"

#include <QApplication>

namespace {

QAccessibleInterface *brinkelFactory(const QString &className, QObject *object)
{
    // Cast by meta-object, so that another copy of this library's classes in the process (a
    // host that also links the control) is left to its own factory.
    if (className == QLatin1String("ucBrinkel")) {
        // The control is both the widget and the button it presents; for a surface, the widget is
        // the surface and the button is its control.
        if (auto *button = qobject_cast<ucBrinkel *>(object)) return new BrinkelAccessible(button, button);
    } else if (className == QLatin1String("BrinkelSurface")) {
        if (auto *surface = qobject_cast<BrinkelSurface *>(object))
            return new BrinkelAccessible(surface, surface->control());
    }
    return nullptr;
}

QString accessKeyName(int accessKeyCode)
{
    // A code of 0 means no access key and gives an empty name, for example 'S' gives "Alt+S".
    return accessKeyCode == 0 ? QString() : QStringLiteral("Alt+") + QChar(accessKeyCode);
}

}  // namespace

BrinkelAccessible::BrinkelAccessible(QWidget *widget, ucBrinkel *button)
    : QAccessibleWidget(widget, QAccessible::Button), m_button(button)
{
}

void BrinkelAccessible::installFactory()
{
    // The library stays loaded once loaded, so the factory never outlives its code.
    static const bool installed = [] {
        QAccessible::installFactory(brinkelFactory);
        return true;
    }();
    (void)installed;
}

QAccessible::Role BrinkelAccessible::role() const
{
    return QAccessible::Button;
}

QString BrinkelAccessible::text(QAccessible::Text t) const
{
    const QString caption = m_button->shownCaption().trimmed();
    const QString tip = m_button->ToolTipText().trimmed();
    switch (t) {
    case QAccessible::Name: return caption.isEmpty() ? tip : caption;
    // The tool tip becomes the description only beside a real caption: caption "&Save" with tip
    // "Save" gives name "Save" and no description.
    case QAccessible::Description: return caption.isEmpty() || tip == caption ? QString() : tip;
    case QAccessible::Accelerator: return accessKeyName(m_button->AccessKeyCode());
    default: return QAccessibleWidget::text(t);
    }
}

QAccessible::State BrinkelAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    // Both the control's own Enabled property and the widget's enabled state, which follows its
    // parents, must hold.
    const bool enabled = m_button->Enabled() && m_button->isEnabled();
    s.disabled = !enabled;
    s.focusable = enabled;
    const QWidget *focus = QApplication::focusWidget();
    // The control hands its focus to the face, so focus on either surface counts as the button's
    // focus.
    s.focused = focus && (focus == m_button->hwnd() || focus == m_button->pictureSurface());
    s.pressed = m_button->ButtonDown();
    s.hotTracked = m_button->MouseOver();
    return s;
}

QRect BrinkelAccessible::rect() const
{
    if (!m_button->isVisible()) return {};
    // Any interface, including a surface's, reports the whole button's screen rectangle; a hidden
    // button gives an empty one.
    return QRect(m_button->mapToGlobal(QPoint(0, 0)), m_button->size());
}

int BrinkelAccessible::childCount() const
{
    return 0;
}

QAccessibleInterface *BrinkelAccessible::child(int) const
{
    return nullptr;
}

int BrinkelAccessible::indexOfChild(const QAccessibleInterface *) const
{
    return -1;
}

QStringList BrinkelAccessible::actionNames() const
{
    if (!m_button->Enabled() || !m_button->isEnabled()) return {};
    return {pressAction(), setFocusAction()};
}

void BrinkelAccessible::doAction(const QString &actionName)
{
    if (!m_button->Enabled() || !m_button->isEnabled()) return;
    if (actionName == pressAction())
        m_button->press();
    else if (actionName == setFocusAction())
        m_button->hwnd()->setFocus(Qt::OtherFocusReason);
}

QStringList BrinkelAccessible::keyBindingsForAction(const QString &actionName) const
{
    const QString key = accessKeyName(m_button->AccessKeyCode());
    if (actionName == pressAction() && !key.isEmpty()) return {key};
    return {};
}
