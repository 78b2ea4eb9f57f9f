#pragma once

#include <QByteArray>
#include <QColor>
#include <QPoint>
#include <QString>
#include <QTextCursor>
#include <QTextEdit>

#include "platform/widgets/richtextformat.h"

#include <cstdint>
#include <optional>
#include "platform/widgets/classicevents.h"

class QPrinter;

namespace platform {

class BinaryGlyphHighlighter;

// The rich text control of the rich editing windows: a QTextEdit with the properties, methods and
// events of the classic rich text box.
//
// Positions (SelStart, SelLength, GetLineFromChar) count characters of Text(). Rich content reads
// every paragraph break as CR LF. Binary content (LoadFile type 1, or setBinary(true)) holds one
// character per byte, CR, LF and NUL included, and shows every byte (richtextchars.h): its
// document positions are its Text() positions, so nothing is counted per keystroke.
//
// Events are signals with the classic arguments (keycodes.h), for direct connections:
//   key with characters:  KeyDown -> KeyPress per character -> (the character takes effect) -> KeyUp
//   other keys:           KeyDown -> (the key takes effect, unless keyCode was set to 0) -> KeyUp
// Setting keyAscii to 0 drops the character, changing it types another. The control's own actions
// are few: caret moves (Ctrl+Home/End too), Backspace, Delete, Shift+Delete cut, Ctrl+Insert copy,
// Shift+Insert paste, Tab, Enter (a paragraph; CR LF in binary content) and printable characters.
// A Ctrl chord (Ctrl without Alt; Ctrl+Alt is AltGr) raises KeyDown and KeyUp but no KeyPress
// and types nothing, nor does any formatting shortcut: the editor decides. Change follows
// every change of the text or its formats, SelChange every move of the caret or selection.
class RichTextBox : public QTextEdit, public classic::Colours<RichTextBox> {
    Q_OBJECT

public:
    // LoadFile and SaveFile file types.
    static constexpr int rtfRTF = 0;
    static constexpr int rtfText = 1;

    explicit RichTextBox(QWidget *parent = nullptr);
    ~RichTextBox() override;

    // Binary content: plain text of one character per byte. The editor chooses it with the file
    // mode; LoadFile type 1 turns it on and type 0 off, nothing else changes it. Switching keeps
    // Text() (rich formatting is dropped when switching to binary).
    bool isBinary() const { return m_binary; }
    void setBinary(bool on);

    QString Text() const;
    // Replaces the whole content (formatting reset), puts the caret at 0, raises Change. (Hides
    // QTextEdit::setText, which would take HTML.)
    void setText(const QString &text);
    // The length of Text() without building it.
    int64_t textLength() const;

    int64_t SelStart() const;
    // Places the caret (no selection); past the end means the end. Negative: error 380.
    void setSelStart(int64_t start);
    int64_t SelLength() const;
    // Selects from SelStart; past the end means to the end. Negative: error 380.
    void setSelLength(int64_t length);
    QString SelText() const;
    // Replaces the selection with plain text and leaves the caret after it.
    void setSelText(const QString &text);
    // Rich content: each selected character becomes the one at its place in `text` (as long as
    // SelText) and keeps its own format; breaks and embedded objects stay. The caret ends after
    // the selection. Binary content, or a text of another length, goes in as setSelText.
    void setSelCharacters(const QString &text);

    // The selection as a complete RTF document; empty when nothing is selected.
    QByteArray SelRTF() const;
    // Replaces the selection with RTF; data that is not RTF goes in as plain Windows-1252 text.
    // Binary content takes only the characters.
    void setSelRTF(const QByteArray &rtf);
    void setSelRTF(const QString &rtf);
    QByteArray TextRTF() const;
    // Replaces the whole content, with the same rules as setSelRTF.
    void setTextRTF(const QByteArray &rtf);

    // Selection font: no value when the selection mixes values; with no selection, the format
    // that typing would use. Setting applies to the selection, or to what is typed next.
    std::optional<QString> SelFontName() const;
    void setSelFontName(const QString &name);
    std::optional<double> SelFontSize() const;
    void setSelFontSize(double points);
    std::optional<bool> SelBold() const;
    void setSelBold(bool on);
    std::optional<bool> SelItalic() const;
    void setSelItalic(bool on);
    std::optional<bool> SelUnderline() const;
    void setSelUnderline(bool on);
    std::optional<bool> SelStrikeThru() const;
    void setSelStrikeThru(bool on);
    std::optional<QColor> SelColor() const;
    void setSelColor(const QColor &color);
    // Paragraph alignment of the selection: 0 left, 1 right, 2 centre.
    std::optional<int> SelAlignment() const;
    // Other values: error 380.
    void setSelAlignment(int alignment);

    // The control font is QWidget::font(): the default font of the content.

    const QString &Tag() const { return m_tag; }
    void setTag(const QString &tag) { m_tag = tag; }

    // Locked: the user cannot change the text (the caret still moves; typing or deleting
    // beeps); code still can.
    bool Locked() const { return m_locked; }
    void setLocked(bool on);
    // Held: the file the box shows is being rewritten, and no edit may reach the text meanwhile,
    // the program's neither: setSelText, setSelCharacters, setSelRTF and, in rich content, a
    // format change of the text beep and change nothing. setText, setTextRTF and LoadFile, which
    // show the file again, still work. Held goes with Locked, which refuses the user's edits.
    bool Held() const { return m_held; }
    void setHeld(bool on) { m_held = on; }
    // The most characters the user may type or paste; 0 for no limit.
    int64_t MaxLength() const { return m_maxLength; }
    void setMaxLength(int64_t length) { m_maxLength = length < 0 ? 0 : length; }

    // The 0-based line (as shown, wrapped lines counted) holding a character position.
    int64_t GetLineFromChar(int64_t position) const;

    // Prints the selection, or everything when nothing is selected, with the control's own
    // formatting and page breaks. The job is opened and closed here.
    void SelPrint(QPrinter *printer) const;

    // Type 0 (rtfRTF): the file is read as RTF (rich content). Type 1 (rtfText): each byte
    // becomes one character (binary content). Failures raise platform::RuntimeError; the content
    // is then unchanged.
    void LoadFile(const QString &path, int type = rtfRTF);
    // Type 0 writes RTF; type 1 writes Text() one byte per character.
    void SaveFile(const QString &path, int type = rtfRTF) const;

    // The overwrite look: a solid caret 9 x 15 pixels that inverts the character it covers, shown
    // while the box has the focus (it stays until switched off).
    bool blockCaret() const { return m_blockCaret; }
    void setBlockCaret(bool on);

Q_SIGNALS:
    void Change();
    void SelChange();
    // shift: 1 Shift, 2 Ctrl, 4 Alt, summed.
    void KeyDown(int &keyCode, int shift);
    void KeyPress(int &keyAscii);
    void KeyUp(int &keyCode, int shift);
    void GotFocus();
    // button: 1 left, 2 right, 4 middle; x and y in pixels of the text area.
    void MouseDown(int button, int shift, double x, double y);
    void MouseUp(int button, int shift, double x, double y);
    // Text that enters other than by typing (paste, a drop, a middle-click paste) is about to
    // replace the selection: `cancel` = true refuses it; a handler may widen the selection
    // first, so that the text overwrites.
    void BeforeInsert(const QString &text, bool &cancel);
    // A drag is about to take the selection away (a move): `cancel` = true keeps it, and the
    // drag only copies.
    void BeforeMoveOut(bool &cancel);

protected:
    bool event(QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    class ChangeHold;

    // Text() position <-> document position.
    int64_t textPosition(int docPosition) const;
    int documentPosition(int64_t textPosition, bool roundUp) const;
    int documentLength() const;
    QString textOfRange(int from, int to) const;
    void insertPlain(QTextCursor &cursor, const QString &text);
    void insertRtf(QTextCursor &cursor, const QByteArray &rtf);
    QByteArray plainRtf(int from, int to) const;
    void keyDownDefault(QKeyEvent *event, int keyCode, int shift);
    void keyPressDefault(int keyAscii);
    void typeText(const QString &text);
    void deleteAt(bool forward, bool word);
    bool roomFor(int64_t added) const;
    // True, after a beep, while the box is held.
    bool refusedWhileHeld() const;
    void contentChanged();
    void cursorMoved();
    void setBinaryFlag(bool on);
    richtextformat::SelectionFont selectionFont() const;
    void mergeFormat(const QTextCharFormat &format);
    void notePossibleDrag(const QMouseEvent *event);

    bool m_binary = false;
    BinaryGlyphHighlighter *m_highlighter = nullptr;
    bool m_locked = false;
    bool m_held = false;
    bool m_blockCaret = false;
    int64_t m_maxLength = 0;
    QString m_tag;
    int m_hold = 0;
    bool m_changedInHold = false;
    int m_lastAnchor = 0;
    int m_lastPosition = 0;
    // Drags (richtextbox_drag.cpp): where a press on the selection may start one, whether the
    // drag of this press may move, and whether the last insertion took place.
    std::optional<QPoint> m_dragFrom;
    bool m_copyOnlyDrag = false;
    bool m_inserted = false;
};

}  // namespace platform
