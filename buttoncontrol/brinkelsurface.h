#pragma once

#include "buttoncontrol/ucbrinkel.h"

#include <QWidget>

// One drawing surface of the button: the face `pic` or the picture surface `img`. It paints what
// its control says (background, picture, caption, focus rectangle) and hands every mouse, key
// and focus event to the control, which keeps all the state.
class BrinkelSurface : public QWidget {
    Q_OBJECT

public:
    BrinkelSurface(ucBrinkel *control, ucBrinkel::Source role, QWidget *parent);

    ucBrinkel *control() const { return m_control; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    ucBrinkel *m_control;
    ucBrinkel::Source m_role;
};
