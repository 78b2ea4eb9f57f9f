#pragma once

#include <QLineEdit>

#include <functional>

// A margin text box of the print dialog: each typed character goes through the dialog's
// KeyPress handler first (KeyAscii; 0 drops the key, another value replaces it), and getting
// the focus runs its GotFocus handler.
class MarginBox : public QLineEdit {
    Q_OBJECT

public:
    explicit MarginBox(QWidget *parent = nullptr) : QLineEdit(parent) {}

    std::function<void(int &keyAscii)> KeyPress;
    std::function<void()> GotFocus;

    // Types one character as a key press would (tests and the key event share this path).
    void typeKey(int keyAscii);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
};
