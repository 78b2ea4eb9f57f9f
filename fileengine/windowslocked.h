#pragma once

namespace platform {
class TextBox;
class RichTextBox;
}  // namespace platform

// A slot's two windows refuse every edit for a scope while a command rewrites the slot's file
// (the command lets the window's events run): an edit made meanwhile would be in neither the file
// nor the window, which shows the file again afterwards. Whatever the route (typing, a command,
// the program's setSelText), the window beeps and keeps its text.
class WindowsLocked {
public:
    explicit WindowsLocked(int slot);
    ~WindowsLocked();
    WindowsLocked(const WindowsLocked &) = delete;
    WindowsLocked &operator=(const WindowsLocked &) = delete;

private:
    platform::TextBox &m_text;
    platform::RichTextBox &m_rich;
    bool m_textWas;
    bool m_richWas;
    bool m_textHeldWas;
    bool m_richHeldWas;
};
