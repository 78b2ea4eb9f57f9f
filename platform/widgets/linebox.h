#pragma once

#include <QLineEdit>
#include <QString>
#include "platform/widgets/classicevents.h"

namespace platform {

// The classic single-line edit box (one-line fields such as the block number) over QLineEdit,
// with the same properties and events as TextBox: Text, SelStart, SelLength, SelText, Locked,
// MaxLength, and KeyDown -> KeyPress -> (the character takes effect) -> Change -> KeyUp with the
// classic codes. Enter and Esc raise their events and are then left to the dialog (default and
// cancel buttons); Tab moves the focus, as in a classic form.
class LineBox : public QLineEdit, public classic::Colours<LineBox> {
    Q_OBJECT

public:
    explicit LineBox(QWidget *parent = nullptr);

    QString Text() const { return text(); }
    void setText(const QString &text);
    // Negative values raise RuntimeError 380; positions past the end are clamped.
    int SelStart() const;
    void setSelStart(int start);
    int SelLength() const;
    void setSelLength(int length);
    QString SelText() const { return selectedText(); }
    void setSelText(const QString &text);
    bool Locked() const { return isReadOnly(); }
    void setLocked(bool locked) { setReadOnly(locked); }
    // 0 = no limit.
    int MaxLength() const;
    void setMaxLength(int maxLength);

    // The same classic events as TextBox: moc needs the signals on each of the two widget
    // classes, which derive from different Qt editors.
Q_SIGNALS:
    void KeyDown(int &keyCode, int shift);
    void KeyPress(int &keyAscii);
    void KeyUp(int &keyCode, int shift);
    void Change();
    void GotFocus();
    void LostFocus();
    void MouseDown(int button, int shift, double x, double y);
    void MouseUp(int button, int shift, double x, double y);
    void Click();
    void DblClick();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void keyPressDefault(QKeyEvent *event, int keyAscii);
    void keyDownDefault(QKeyEvent *event, int keyCode, int shift);

    classic::FormFocus m_focus;
};

}  // namespace platform
