// The text windows' keys, mouse, focus and text changes.
#include "editor/fedit.h"

#include "dialogs/basinputbox.h"
#include "editor/commandkeys.h"
#include "editor/shellcommand.h"
#include "state/state.h"
#include "editor/editorcommands.h"
#include "editor/margins.h"
#include "platform/core/runtimeerror.h"
#include "platform/widgets/keycodes.h"
#include "platform/widgets/richtextbox.h"
#include "platform/widgets/textbox.h"

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>

#include <algorithm>
#include <functional>

namespace {

using namespace platform::keys;

// Used by the key-release error box to put a blank line between the command line and the error
// text.
const QString kCrLf = QStringLiteral("\r\n");
// The function key codes follow one another from F1, so F1 + 2 is F3.
constexpr int kKeyF3 = vbKeyF1 + 2;

// Runs a handler's step; a step that fails is skipped and the handling goes on.
template <typename Fn>
void skipOnError(Fn step)
{
    // Only platform::RuntimeError is swallowed; any other exception still leaves the handler.
    try {
        step();
    } catch (const platform::RuntimeError &) {
    }
}

// A label press, for the classic MouseDown of a label.
class PressFilter : public QObject {
public:
    PressFilter(QObject *parent, std::function<void()> handler)
        : QObject(parent), m_handler(std::move(handler))
    {
    }

protected:
    // Every press of any mouse button runs the handler, and the base result is returned so the
    // label still gets the press.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress) m_handler();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_handler;
};

// "#,##0": thousands grouped by the locale, whatever the locale's own default.
QString groupedNumber(int64_t n)
{
    // A copy of the system locale with group separators forced on, so 1234567 becomes "1,234,567"
    // in an English locale.
    QLocale locale = QLocale::system();
    locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(qlonglong(n));
}

bool isRowKey(int keyCode)
{
    // These keys can move the caret to another row; the range from Page Up to Down covers the page
    // and arrow keys.
    return keyCode == vbKeyBack || keyCode == vbKeyReturn || keyCode == vbKeyDelete ||
           (keyCode >= vbKeyPageUp && keyCode <= vbKeyDown);
}

}  // namespace

void FEdit::connectTypingHandlers()
{
    // Each lambda captures i, so each handler knows which of the two windows sent the event.
    for (int i = 0; i < 2; ++i) {
        platform::TextBox *w = WinTxt[i];
        // Right clicks open the Edit menu, not the box's own.
        w->setContextMenuPolicy(Qt::PreventContextMenu);
        connect(w, &platform::TextBox::KeyDown, this,
                [this, i](int &keyCode, int shift) { WinTxt_KeyDown(i, keyCode, shift); });
        connect(w, &platform::TextBox::KeyPress, this,
                [this, i](int &keyAscii) { WinTxt_KeyPress(i, keyAscii); });
        connect(w, &platform::TextBox::KeyUp, this,
                [this, i](int &keyCode, int shift) { WinTxt_KeyUp(i, keyCode, shift); });
        connect(w, &platform::TextBox::Change, this, [this, i] { WinTxt_Change(i); });
        connect(w, &platform::TextBox::GotFocus, this, [this, i] { WinTxt_GotFocus(i); });
        connect(w, &platform::TextBox::MouseDown, this,
                [this, i](int button, int shift, double x, double y) {
                    WinTxt_MouseDown(i, button, shift, x, y);
                });
        connect(w, &platform::TextBox::MouseUp, this,
                [this, i](int button, int shift, double x, double y) {
                    WinTxt_MouseUp(i, button, shift, x, y);
                });
    }
    // The classic Click of a check box follows every change of its value, the program's too.
    connect(chkInsert, &QCheckBox::toggled, this, [this] { chkInsert_Click(); });
    connect(chkCanc, &QCheckBox::toggled, this, [this] { chkCanc_Click(); });
    connect(chkRO, &QCheckBox::toggled, this, [this] { chkRO_Click(); });
    // The filter is parented to the label, so it is destroyed with it.
    lblCode->installEventFilter(new PressFilter(lblCode, [this] { lblCode_MouseDown(); }));
    connectCommand(mnuNumRows, [this] { mnuNumRows_Click(); });
}

void FEdit::WinTxt_KeyDown(int index, int &keyCode, int shift)
{
    platform::TextBox *w = WinTxt[index];
    switch (keyCode) {
    case vbKeyTab:
        // Zeroing the key keeps the control from typing a tab. With a selection the lines are
        // indented; otherwise TabSpaces spaces are inserted. Shift+Tab only unindents a selection.
        keyCode = 0;
        if (shift == 0) {
            if (w->SelLength() > 0)
                Commands.IndentLines(w);
            else
                w->setSelText(QString(State().TabSpaces, QLatin1Char(' ')));
        } else if (shift == ShiftMask && w->SelLength() > 0) {
            Commands.UnindentLines(w);
        }
        return;
    case vbKeyEscape:
        return;
    case vbKeyPageDown:
    case vbKeyPageUp: {
        // Page keys without exactly Ctrl return here, so they are never passed to RecordEdit;
        // Ctrl+Page Down and Up move to the next or previous block.
        if (shift != CtrlMask) return;
        const bool next = keyCode == vbKeyPageDown;
        keyCode = 0;
        if (next)
            Commands.NextBlockCommand();
        else
            Commands.PrevBlockCommand();
        return;
    }
    case vbKeyApps:
        if (shift == 0) wEdit->popup(QCursor::pos());
        return;
    case kKeyF3:
        // A modified F3 is not a find; it falls through to RecordEdit like an ordinary key.
        if (shift != 0) break;
        keyCode = 0;
        Commands.MenuRefindTEXT();
        return;
    default:
        // The rich window's command keys work here too: a key saves or finds in every mode.
        if (shift == CtrlMask && RunCtrlCommandKey(*this, keyCode)) {
            keyCode = 0;
            return;
        }
        break;
    }
    Commands.RecordEdit(w, keyCode, shift);
}

void FEdit::WinTxt_KeyPress(int index, int &keyAscii)
{
    EditorState &s = State();
    platform::TextBox *w = WinTxt[index];
    // A key press comes before the control inserts the character: the caret is where it goes.
    const int car = w->SelStart();
    // The margins are measured on every key press; a failure only skips the measuring.
    skipOnError([index] { ::MarginLazyMeasure(index); });

    if (keyAscii == vbKeyTab) {
        keyAscii = 0;
        return;
    }
    if (keyAscii == vbKeyEscape) {
        keyAscii = 0;
        skipOnError([this, &s] {
            if (!Commands.AskCancelFindFiles()) s.StopRequested = true;
        });
        return;
    }
    // Select All, Copy, Paste, Cut and the control's own undo stay with the window: the text
    // window has no other keys for them. Every other control character is dropped.
    static const int kClipboardKeys[] = {1, 3, 22, 24, 26};
    // These are the control codes of Ctrl+A, C, V, X and Z (the letter's code minus 64). They
    // return untouched, so the control acts on them and the margin steps are skipped.
    if (std::find(std::begin(kClipboardKeys), std::end(kClipboardKeys), keyAscii) !=
        std::end(kClipboardKeys))
        return;
    // Every other code below 32 is dropped except Backspace (8) and Enter (13).
    if (keyAscii < 32 && keyAscii != vbKeyBack && keyAscii != vbKeyReturn) {
        keyAscii = 0;
        return;
    }
    // Enter pads the new line at the old caret. Any other key that gets here sets NoAutoIndent.
    if (keyAscii == vbKeyReturn)
        skipOnError([index, car] { ::MarginEnterPadding(index, car); });
    else
        s.NoAutoIndent = true;

    // A zero margin disables the matching left or right margin menu.
    skipOnError([this, &s, index] {
        if (s.LeftMargin[index] == 0) DisableMargMenuSX(0);
        if (s.RightMargin[index] == 0) DisableMargMenuDX(0);
    });
    // Copied by value, because the justify step must see the code as it was when the step began.
    const int typed = keyAscii;
    skipOnError([index, car, typed] { ::MarginJustify(index, car, typed); });
}

void FEdit::WinTxt_KeyUp(int index, int &keyCode, int shift)
{
    platform::TextBox *w = WinTxt[index];
    QString commandLine;
    // The try covers every step, so any RuntimeError, including one from ShellCommand, ends in a
    // single message box. commandLine stays empty for errors that do not come from the shell step.
    try {
        if (mnuNumRows->isChecked() && isRowKey(keyCode)) UpdateNumRows(false);

        // Ctrl+Shift+Insert runs the selected text as a command line. The selection is erased only
        // when ShellCommand does not throw; on failure the text stays and the error box shows it.
        if (keyCode == vbKeyInsert && shift == (ShiftMask | CtrlMask)) {
            keyCode = 0;
            if (w->SelLength() == 0) return;
            commandLine = w->SelText();
            ShellCommand(commandLine);
            w->setSelText(QString());
            return;
        }

        if (mnuCode->isChecked()) ViewCharCode(w);
        if (keyCode == vbKeyA && shift == AltMask)
            Commands.SaveAsCommand();
        else
            RunCaseKey(*this, keyCode, shift);
        // A Shift key release may have changed the selection, so the selection and paste commands
        // are checked again.
        if (keyCode >= 1 && shift == ShiftMask) CheckLenSelText();
    } catch (const platform::RuntimeError &e) {
        ShowMsgBox(commandLine + kCrLf + kCrLf + e.text(), MsgKind::Error, State().AppTitle, true);
    }
}

void FEdit::WinTxt_Change(int index)
{
    EditorState &s = State();
    platform::TextBox *w = WinTxt[index];
    // The length label changes width with the number, so lblRows is moved to stay right after it.
    setLabelCaption(Labcar, QStringLiteral(" CAR= ") + groupedNumber(w->textLength()));
    lblRows->move(Labcar->x() + Labcar->width(), lblRows->y());
    SetPosToolbar(false);
    // While events are locked, only the labels and toolbar follow the text; the changed flag and
    // margins are left as they are.
    if (s.LockEvents) return;

    // A window with no file name and no text counts as unchanged, and all margins are reset.
    // Deleting the whole text of a new window does this.
    if (!s.FileName[index].isEmpty() || w->textLength() > 0) {
        setFlagChanged(index, true);
    } else {
        setFlagChanged(index, false);
        ::ResetMargAll();
    }
    ::MarginNewLineIndent(index);
    ToolbarFresh = false;
}

void FEdit::WinTxt_GotFocus(int index)
{
    // Focus always returns to the current file's window; switching windows happens only through a
    // mouse press.
    if (index != State().CurFile) currentWindow()->setFocus();
}

void FEdit::WinTxt_MouseDown(int index, int, int, double, double)
{
    ActivateTextWindow(index);
}

void FEdit::WinTxt_MouseUp(int index, int button, int shift, double, double)
{
    if (mnuNumRows->isChecked()) UpdateNumRows(false);
    if (mnuCode->isChecked()) ViewCharCode(WinTxt[index]);
    // Clicks with a modifier key only refresh the row and character code.
    if (shift != 0) return;
    if (button == RightButton)
        wEdit->popup(QCursor::pos());
    else if (button == LeftButton)
        CheckLenSelText();
}

void FEdit::ActivateTextWindow(int index)
{
    const EditorState &s = State();
    // No switch during a save, onto the window already current, or when SwitchFile returns false.
    if (s.SavingFile || index == s.CurFile || !Commands.SwitchFile()) return;
    currentWindow()->setFocus();
    SetPosToolbar(false);
}

void FEdit::ActivateRichWindow(int index)
{
    ActivateTextWindow(index);
    // After a switch the caret shape is set again for the current file, a block caret when
    // overwrite is on in binary mode.
    if (!chkInsert->isChecked()) UpdateCaret();
}
