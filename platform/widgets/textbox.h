#pragma once

#include <QPlainTextEdit>
#include <QString>
#include "platform/widgets/classicevents.h"

class QPainter;
class QTextBlock;

namespace platform {

class TextBoxContent;

// The classic multi-line edit box over QPlainTextEdit.
//
// Text, SelStart, SelLength and SelText count every character of the text as it was given (CR LF
// is two characters) and whatever goes in through setText comes out of Text() unchanged. CR LF, a
// lone LF and a lone CR each show as a line break; controls, byte escapes of the TEXT codec and
// the characters the document would take as breaks show as small hex boxes. A selection set by
// the program may start or end between the CR and the LF of a line end; the caret is then shown
// before the line end while SelStart, SelLength and SelText keep the exact positions.
//
// Events are signals with the classic arguments; connect them directly (the reference arguments
// are how a handler changes or drops a key):
//   key with a character:  KeyDown -> KeyPress -> (the character takes effect) -> Change -> KeyUp
//   other keys:            KeyDown -> (the key takes effect, unless keyCode was set to 0) -> KeyUp
// Setting keyCode to 0 in KeyDown stops the key's own action (Delete, arrows, ...) but, as in the
// classic control, not the KeyPress of a character key; setting keyAscii to 0 in KeyPress drops
// the character and changing it types another. Enter types the text's own line end. Change follows
// every change of the text, by the user or the program (setText with the same text changes
// nothing and raises nothing). GotFocus and LostFocus leave out popups and window switches.
// The text changes only through setText, setSelText and the user: QPlainTextEdit's own setters
// (setPlainText, insertPlainText, ...) would bypass the record of line ends.
// Menu shortcuts take keys before the box (as classic accelerators do), except plain typing. A
// Ctrl chord (Ctrl without Alt; Ctrl+Alt is AltGr) types no text: Ctrl+M, Ctrl+I and Ctrl+Enter
// are no Enter or Tab, while Ctrl+A, C, V, X, Z and Ctrl+Backspace keep their commands.
//
// Overwrite mode is the editor's business: Insert does nothing here. As the classic control, the
// box undoes its own last edits on Ctrl+Z (Ctrl+Shift+Z puts them back); setText ends the history.
class TextBox : public QPlainTextEdit, public classic::Colours<TextBox> {
    Q_OBJECT

public:
    explicit TextBox(QWidget *parent = nullptr);
    ~TextBox() override;

    QString Text() const;
    void setText(const QString &text);
    // SelStart and SelLength raise RuntimeError 380 for negative values and clamp at the end;
    // setting SelStart empties the selection, setting SelLength extends it from SelStart.
    int SelStart() const;
    void setSelStart(int start);
    int SelLength() const;
    void setSelLength(int length);
    QString SelText() const;
    // Replaces the selection; the caret follows the new text.
    void setSelText(const QString &text);
    // Locked: the user can select and copy but not change the text (typing or deleting beeps);
    // the program still can.
    bool Locked() const;
    void setLocked(bool locked);
    // Held: the file the box shows is being rewritten, and no edit may reach the text meanwhile,
    // the program's neither: setSelText beeps and changes nothing. setText, which shows the file
    // again, still works. Held goes with Locked, which refuses the user's edits.
    bool Held() const { return m_held; }
    void setHeld(bool held) { m_held = held; }
    // The most characters the user can bring in by typing or pasting; 0 = no limit.
    int MaxLength() const { return m_maxLength; }
    void setMaxLength(int maxLength) { m_maxLength = maxLength < 0 ? 0 : maxLength; }

    // Tab stops every n average characters of the font (8 by default).
    int tabWidth() const { return m_tabWidth; }
    void setTabWidth(int characters);
    // Off by default: a line is as long as its text.
    bool wordWrap() const;
    void setWordWrap(bool wrap);

    // Len(Text) without building the text.
    int textLength() const;
    // The character at a position (0-based), a null character past the end.
    QChar charAt(int pos) const;
    // What Enter types: the text's first line end, CR LF when it has none.
    QString lineEnd() const;
    // Line queries of the classic edit control (lines are 0-based): the number of lines, the
    // line of a position (-1: of the selection's start), the position where a line starts (-1:
    // the caret's line) and the first line shown.
    int lineCount() const;
    int lineFromChar(int pos = -1) const;
    int lineIndex(int line = -1) const;
    int firstVisibleLine() const;

    // Clipboard and selection commands; they change nothing when the box is Locked.
    void copy();
    void cut();
    void paste();
    void deleteSelection();
    void selectAll();

Q_SIGNALS:
    void KeyDown(int &keyCode, int shift);
    void KeyPress(int &keyAscii);
    void KeyUp(int &keyCode, int shift);
    void Change();
    void GotFocus();
    void LostFocus();
    // Button 1 left, 2 right, 4 middle; x and y in pixels of the text area.
    void MouseDown(int button, int shift, double x, double y);
    void MouseUp(int button, int shift, double x, double y);
    void Click();
    void DblClick();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    QMimeData *createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    struct Selection {
        int start = 0;
        int end = 0;
    };

    Selection selection() const;
    void select(int start, int end);
    void editRange(int start, int end, const QString &text);
    void userInsert(QString text);
    void deleteRange(int start, int end);
    void keyDownDefault(QKeyEvent *event, int keyCode, int shift);
    void keyPressDefault(int keyAscii);
    void deleteWord(bool forward);
    void changed();
    void externalChange();
    template <typename Fn>
    void batched(Fn fn);
    void updateTabStops();
    void paintStandIns(QPainter &painter, const QTextBlock &block, QPointF offset,
                       const QRectF &area, Selection shown);
    void paintStandIn(QPainter &painter, const QRectF &cell, int original, bool selected);

    TextBoxContent *m_content;
    int m_maxLength = 0;
    bool m_held = false;
    int m_tabWidth = 8;
    // A selection set by the program with an end between CR and LF, while the caret stays put.
    bool m_exactValid = false;
    Selection m_exact;
    bool m_settingCursor = false;
    int m_batch = 0;
    bool m_pendingChange = false;
    classic::FormFocus m_focus;
};

}  // namespace platform
