#pragma once

#include <QObject>

#include <cstdint>

class FEdit;

// The go-to controls of the main window: the menu item mnuGoto, the label lblGoTo and the field
// txtBlockNum, which takes a block number of up to 7 digits and jumps there on Enter.
class GoToControls : public QObject {
    Q_OBJECT

public:
    // The field takes at most this many digits.
    static constexpr int MaxDigits = 7;

    // Wires the three controls of the form (once per form).
    static void install(FEdit &form);

    // mnuGoto: shows the field and focuses it, or hides it and gives the focus back.
    static void mnuGoto_Click();
    // lblGoTo: shows the field emptied and focused, or hides it.
    static void lblGoTo_Click();
    // A character typed into the field; keyAscii 0 drops it. A digit replaces the selection
    // while the field then holds at most MaxDigits; Enter (13) runs the jump; Esc (27) gives
    // the focus back to the slot's window, which keeps its block.
    static void txtBlockNum_KeyPress(int &keyAscii);
    // The jump to block number n (1-based, as the user sees it): refused with a beep while a
    // save, a preview, a find or another jump runs. A number past the last block ends there.
    static void JumpToBlock(int64_t n);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit GoToControls(FEdit &form);

    FEdit &m_form;
};
