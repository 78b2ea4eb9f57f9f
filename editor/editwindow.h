#pragma once

#include <QString>

class QWidget;

namespace platform {
class TextBox;
class RichTextBox;
}  // namespace platform

// One interface over a slot's two edit windows, so commands need not ask which one is shown:
// the classic Text, SelStart, SelLength and SelText of either the plain text window or a rich
// window, in characters of Text(), and the window's content as the bytes of the file.
class EditWindow {
public:
    // `window` is a platform::TextBox or a platform::RichTextBox; anything else gives a window
    // that holds no text and takes no edits.
    explicit EditWindow(QWidget *window);
    // The slot's window by its file mode: the text window in TEXT mode, the rich one otherwise.
    static EditWindow ofSlot(int slot);

    QWidget *widget() const;
    bool isRich() const { return m_rich != nullptr; }
    // Held, the window takes no edit: its file is being rewritten. refusedWhileHeld beeps then;
    // a command asks it before it records, asks or changes anything.
    bool isHeld() const;
    bool refusedWhileHeld() const;
    // A rich window holding plain content (BINARY mode), where edits carry no formatting.
    bool isPlainRich() const;

    QString text() const;
    qsizetype textLength() const;
    qsizetype selStart() const;
    qsizetype selLength() const;
    QString selText() const;
    void setSelStart(qsizetype start);
    // Selects `length` characters from `start`.
    void select(qsizetype start, qsizetype length);
    void setSelText(const QString &text);
    // The selected characters replaced one for one, each keeping its format in a rich window.
    void setSelCharacters(const QString &text);
    // Rich windows: the selection replaced by rich-text markup; a text that is no markup goes in
    // as plain text. The text window takes it as plain text.
    void setSelRtf(const QString &text);

    // The text as file bytes: one byte per character in a rich window (BINARY), UTF-8 with its
    // escapes in the text window.
    QByteArray bytes() const;
    // Shows file bytes as `bytes()` reads them back; a rich window is switched to BINARY.
    void showBytes(const QByteArray &bytes);
    void setFocus();

private:
    platform::TextBox *m_text = nullptr;
    platform::RichTextBox *m_rich = nullptr;
};
