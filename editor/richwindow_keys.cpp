// The keys of the rich windows: the overwrite, delete and read-only rules of BINARY mode, the
// program's Ctrl commands in place of the control's own shortcuts, and the shortcuts on release.
#include "editor/fedit.h"
#include "editor/commandkeys.h"
#include "editor/notbuilt.h"

#include "state/state.h"
#include "editor/editorcommands.h"
#include "platform/widgets/keycodes.h"
#include "platform/widgets/richtextbox.h"

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QMenu>

using namespace platform::keys;

namespace {

// The function keys by number; letters are their capitals' codes ('A' = 65).
constexpr int vbKeyF2 = vbKeyF1 + 1;
constexpr int vbKeyF3 = vbKeyF1 + 2;
constexpr int vbKeyF4 = vbKeyF1 + 3;
constexpr int vbKeyF9 = vbKeyF1 + 8;
constexpr int vbKeyF11 = vbKeyF1 + 10;
constexpr int vbKeyF12 = vbKeyF1 + 11;

bool isArrowOrPage(int keyCode)
{
    return keyCode >= vbKeyPageUp && keyCode <= vbKeyDown;
}

// The function keys that do nothing in a rich window (F3 is find next, F10 an ordinary key).
bool isIdleFunctionKey(int keyCode)
{
    return keyCode == vbKeyF1 || keyCode == vbKeyF2 || (keyCode >= vbKeyF4 && keyCode <= vbKeyF9)
        || keyCode == vbKeyF11 || keyCode == vbKeyF12;
}

// The Ctrl keys: the program's commands, and nothing of the control's own shortcuts (bold,
// italic, alignment ...) except the moves to the end and the start of the text.
void ctrlKey(FEdit &f, int index, int &keyCode)
{
    EditorState &s = State();
    platform::RichTextBox &window = *f.WinBin[index];
    switch (keyCode) {
    case vbKeyEnd:
    case vbKeyHome:
        return;
    case 'A': f.Commands.SelectAllText(); break;
    case 'C': f.Commands.CopySelection(); break;
    case 'V': f.Commands.PasteClipboard(); break;
    case 'X': f.Commands.CutSelection(); break;
    case 'Z':
        // The toggles rule BINARY text only; their hidden boxes must not block undo in RTF.
        if (s.FileMode[s.CurFile] != ModeBinary || f.GetToggleInsert(false)) f.Commands.UndoEdit(&window);
        break;
    default: RunCtrlCommandKey(f, keyCode); break;
    }
    keyCode = 0;
}

}  // namespace

void FEdit::WinBin_KeyDown(int index, int &keyCode, int shift)
{
    EditorState &s = State();
    platform::RichTextBox &window = *WinBin[index];
    const int mode = s.FileMode[s.CurFile];
    if (shift == AltMask) return;

    if (keyCode == vbKeyTab) {
        if (mode == ModeText) return;
        if (mode == ModeBinary && !GetToggleCanc()) {
            keyCode = 0;
            return;
        }
        keyCode = 0;
        if (shift == 0) {
            if (window.SelLength() > 0)
                Commands.IndentLines(&window);
            else
                window.setSelText(QString(s.TabSpaces, QLatin1Char(' ')));
        } else if (shift == ShiftMask && window.SelLength() > 0) {
            Commands.UnindentLines(&window);
        }
        return;
    }

    if (shift == CtrlMask) {
        ctrlKey(*this, index, keyCode);
        return;
    }
    if (shift == ShiftMask && mode == ModeBinary) {
        // The control's own cut and paste keys obey the toggles, as the Cut and Paste commands do.
        if (keyCode == vbKeyDelete && !GetToggleCanc())
            keyCode = 0;
        else if (keyCode == vbKeyInsert && !GetToggleInsert(false))
            keyCode = 0;
        return;
    }
    if (shift != 0) return;  // other Shift and Shift+Ctrl keys go to the control

    if (isArrowOrPage(keyCode)) {
        Commands.RecordEdit(&window, keyCode, shift);
    } else if (keyCode == vbKeyBack || keyCode == vbKeyDelete) {
        if (mode == ModeRtf)
            Commands.RecordEdit(&window, keyCode, shift);
        else if (mode == ModeBinary && !GetToggleCanc())
            keyCode = 0;
    } else if (keyCode == vbKeyInsert) {
        keyCode = 0;
        // Asking first: turning INS on beeps when nothing is selected, as the question refuses.
        chkInsert->setChecked(!GetToggleInsert(false));
    } else if (keyCode == vbKeyF3) {
        keyCode = 0;
        if (mode == ModeBinary)
            Commands.MenuRefindBIN();
        else if (mode == ModeRtf)
            Commands.MenuRefindRTF();
        else
            Commands.MenuRefindTEXT();
    } else if (isIdleFunctionKey(keyCode) || keyCode == vbKeyEscape) {
        // nothing here; Esc is seen by the key press
    } else if (keyCode == vbKeyApps) {
        keyCode = 0;
        wEdit->exec(QCursor::pos());
    } else if (mode == ModeRtf) {
        Commands.RecordEdit(&window, keyCode, shift);
    } else if (mode == ModeBinary) {
        if (!GetToggleInsert(true)) {
            // Overwrite: the key press replaces the character, unless the text is read-only.
            if (GetToggleReadOnly()) keyCode = 0;
        } else if (window.SelLength() == 0) {
            Commands.RecordEdit(&window, keyCode, shift);
        }
    }
}

void FEdit::WinBin_KeyPress(int index, int &keyAscii)
{
    EditorState &s = State();
    platform::RichTextBox &window = *WinBin[index];
    const int mode = s.FileMode[s.CurFile];
    const bool binary = mode == ModeBinary;

    if (keyAscii == vbKeyBack) {
        if (binary && !GetToggleCanc()) keyAscii = 0;
    } else if (keyAscii == vbKeyTab) {
        if (mode != ModeText) keyAscii = 0;
    } else if (keyAscii == vbKeyEscape) {
        if (!Commands.AskCancelFindFiles()) s.StopRequested = true;
        return;
    } else if (binary) {
        if (window.SelLength() == 0) {
            if (GetToggleReadOnly()) {
                keyAscii = 0;
            } else if (!GetToggleInsert(true)) {
                // Overwrite: the character replaces the one right of the caret (or is appended
                // at the end) and is not typed a second time by the control.
                window.setSelLength(1);
                window.setSelText(QString(QChar(char16_t(keyAscii))));
                keyAscii = 0;
            }
        } else if (!GetToggleInsert(false)) {
            keyAscii = 0;
        }
    }
    if (binary && !chkInsert->isChecked()) UpdateCaret();
}

void FEdit::WinBin_KeyUp(int index, int &keyCode, int shift)
{
    const EditorState &s = State();
    const int mode = s.FileMode[s.CurFile];
    if (mnuNumRows->isChecked() && mode == ModeRtf
        && (keyCode == vbKeyBack || keyCode == vbKeyReturn || isArrowOrPage(keyCode)
            || keyCode == vbKeyDelete))
        UpdateNumRows(false);
    if (mnuCode->isChecked()) ViewCharCode(WinBin[index]);

    if (keyCode == 'A' && shift == AltMask)
        Commands.SaveAsCommand();
    else
        RunCaseKey(*this, keyCode, shift);

    if (keyCode >= 1 && shift == ShiftMask) CheckLenSelText();
    if (!chkInsert->isChecked()) UpdateCaret();
}
