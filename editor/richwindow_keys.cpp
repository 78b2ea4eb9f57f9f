// The keys of the rich windows: the overwrite, delete and read-only rules of BINARY mode, the
// program's Ctrl commands in place of the control's own shortcuts, and the shortcuts on release.
#include "editor/fedit.h"

#include "editor/state.h"
#include "editor/typingcalls.h"
#include "platform/widgets/keycodes.h"
#include "platform/widgets/richtextbox.h"

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QMenu>

using namespace platform::keys;

namespace {

// Call points of the rich window's commands that are not part of the editor yet: each does
// nothing (or reports that nothing was done) until its command replaces it. The steps shared with
// the text windows are typingcalls'.
namespace pending {
void KeyRecorder(platform::RichTextBox &, int &, int) {}
void IndentSelectedLines(platform::RichTextBox &) {}
void UnindentSelectedLines(platform::RichTextBox &) {}
void SelectAll(platform::RichTextBox &) {}
void Copy(platform::RichTextBox &) {}
void Cut(platform::RichTextBox &) {}
void Paste(platform::RichTextBox &) {}
void Undo(platform::RichTextBox &) {}
void FindCommand() {}
void MenuRefindTEXT() {}
void MenuRefindBIN() {}
void MenuRefindRTF() {}
void NewFileCommand() {}
void ExitProgram() {}
void SaveCommand() {}
bool OpenCommand(int, const QString &) { return false; }
void RestoreForm() {}
}  // namespace pending

bool isArrowOrPage(int keyCode)
{
    return keyCode >= vbKeyPageUp && keyCode <= vbKeyDown;
}

// The function keys that do nothing in a rich window (F3 is find next, F10 an ordinary key).
bool isIdleFunctionKey(int keyCode)
{
    switch (keyCode) {
    case vbKeyF1: case vbKeyF1 + 1: case vbKeyF1 + 3: case vbKeyF1 + 4: case vbKeyF1 + 5:
    case vbKeyF1 + 6: case vbKeyF1 + 7: case vbKeyF1 + 8: case vbKeyF1 + 10: case vbKeyF1 + 11:
        return true;
    default:
        return false;
    }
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
    case vbKeyA: pending::SelectAll(window); break;
    case vbKeyA + 2: pending::Copy(window); break;       // C
    case vbKeyA + 5: pending::FindCommand(); break;      // F
    case vbKeyA + 13: pending::NewFileCommand(); break;  // N
    case vbKeyA + 16: pending::ExitProgram(); break;     // Q
    case vbKeyA + 18: pending::SaveCommand(); break;     // S
    case vbKeyA + 19:                                    // T
        f.mnuToolbar->setChecked(!f.mnuToolbar->isChecked());
        f.mnuToolbar_Click();
        break;
    case vbKeyA + 21: pending::Paste(window); break;     // V
    case vbKeyA + 23: pending::Cut(window); break;       // X
    case vbKeyA + 25:                                    // Z
        if (f.GetToggleInsert(false)) pending::Undo(window);
        break;
    case vbKeyF1 + 1:                                    // F2: the second file
        if (pending::OpenCommand(1, QStringLiteral("Open 2° File")) && s.LeftMargin[1] >= 1
            && s.RightMargin[1] >= 1) {
            pending::RestoreForm();
            s.LeftMargin[1] = 0;
            s.RightMargin[1] = 0;
        }
        break;
    case vbKeyPageDown: typingcalls::NextBlockCommand(); break;
    case vbKeyPageUp: typingcalls::PrevBlockCommand(); break;
    default: break;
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
                pending::IndentSelectedLines(window);
            else
                window.setSelText(QString(s.TabSpaces, QLatin1Char(' ')));
        } else if (shift == ShiftMask && window.SelLength() > 0) {
            pending::UnindentSelectedLines(window);
        }
        return;
    }

    if (shift == CtrlMask) {
        ctrlKey(*this, index, keyCode);
        return;
    }
    if (shift != 0) return;  // Shift and Shift+Ctrl keys go to the control

    if (isArrowOrPage(keyCode)) {
        pending::KeyRecorder(window, keyCode, shift);
    } else if (keyCode == vbKeyBack || keyCode == vbKeyDelete) {
        if (mode == ModeRtf)
            pending::KeyRecorder(window, keyCode, shift);
        else if (mode == ModeBinary && !GetToggleCanc())
            keyCode = 0;
    } else if (keyCode == vbKeyInsert) {
        keyCode = 0;
        // Asking first: turning INS on beeps when nothing is selected, as the question refuses.
        chkInsert->setChecked(!GetToggleInsert(false));
    } else if (keyCode == vbKeyF1 + 2) {
        keyCode = 0;
        if (mode == ModeBinary)
            pending::MenuRefindBIN();
        else if (mode == ModeRtf)
            pending::MenuRefindRTF();
        else
            pending::MenuRefindTEXT();
    } else if (isIdleFunctionKey(keyCode) || keyCode == vbKeyEscape) {
        // nothing here; Esc is seen by the key press
    } else if (keyCode == vbKeyApps) {
        keyCode = 0;
        wEdit->exec(QCursor::pos());
    } else if (mode == ModeRtf) {
        pending::KeyRecorder(window, keyCode, shift);
    } else if (mode == ModeBinary) {
        if (!GetToggleInsert(true)) {
            // Overwrite: the key press replaces the character, unless the text is read-only.
            if (GetToggleReadOnly()) keyCode = 0;
        } else if (window.SelLength() == 0) {
            pending::KeyRecorder(window, keyCode, shift);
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
        if (!typingcalls::AskCancelFindFiles()) s.StopRequested = true;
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

    if (keyCode == vbKeyA && shift == AltMask) {
        typingcalls::SaveAsCommand();
    } else if (shift == CtrlMask && mnuSenCase->isEnabled()) {
        if (keyCode == vbKeyA + 8) typingcalls::ChangeCase(0);        // I: invert
        else if (keyCode == vbKeyA + 20) typingcalls::ChangeCase(1);  // U: upper
        else if (keyCode == vbKeyA + 11) typingcalls::ChangeCase(2);  // L: lower
    } else if (shift == (ShiftMask | CtrlMask)) {
        if (keyCode == vbKeyA + 18 && mnuSenCase->isEnabled()) typingcalls::ChangeCase(3);  // S
        else if (keyCode == vbKeyA + 2 && mnuCapCase->isEnabled()) typingcalls::ChangeCase(4);  // C
    }

    if (keyCode >= 1 && shift == ShiftMask) CheckLenSelText();
    if (!chkInsert->isChecked()) UpdateCaret();
}
