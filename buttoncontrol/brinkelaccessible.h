#pragma once

#include <QAccessibleWidget>

class ucBrinkel;

// The flat button as assistive technology sees it: a push button named by its caption as shown
// (the access character's "&" taken out) or else its tool tip, disabled, focused, pressed and
// hot-tracked as the button is, with the press action that clicks it. The face and the picture
// surface present the same button, so that the keyboard focus on the face reads as the button;
// they are not listed as its children.
class BrinkelAccessible : public QAccessibleWidget {
public:
    // `widget` is the control itself or one of its surfaces.
    BrinkelAccessible(QWidget *widget, ucBrinkel *button);

    // Installs the factory that gives the buttons and their surfaces this interface (once).
    static void installFactory();

    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QRect rect() const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    ucBrinkel *m_button;
};
