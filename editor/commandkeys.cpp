/*
 * Maps key codes to commands of a given FEdit window. RunCtrlCommandKey reports whether it used
 * the key, so the caller knows whether to handle the key itself; RunCaseKey returns nothing. Only
 * the key code and modifier state passed in are examined. The commands themselves run through the
 * window's Commands object.
 */
#include "editor/commandkeys.h"

#include "editor/editorcommands.h"
#include "editor/fedit.h"
#include "platform/widgets/keycodes.h"
#include "state/state.h"

#include <QAction>

using namespace platform::keys;

namespace {

// F2's code is taken as the one after F1.
constexpr int vbKeyF2 = vbKeyF1 + 1;

}  // namespace

bool RunCtrlCommandKey(FEdit &f, int keyCode)
{
    EditorState &s = State();
    switch (keyCode) {
    case 'F': f.Commands.ShowFindDialog(); return true;
    case 'N': f.Commands.NewFileCommand(); return true;
    case 'Q': f.Commands.ExitProgram(); return true;
    case 'S': f.Commands.SaveCommand(); return true;
    case 'T':
        // The item is flipped first and then its click handler runs, so the handler sees the new
        // checked state just as after a click on the item.
        f.mnuToolbar->setChecked(!f.mnuToolbar->isChecked());
        f.mnuToolbar_Click();
        return true;
    case vbKeyF2: {  // the second file
        // The open clears the margins of the file it opens; what counts is whether they were set.
        const bool margins = s.LeftMargin[1] >= 1 && s.RightMargin[1] >= 1;
        platform::MsgAnswer answer = platform::MsgAnswer::None;
        f.Commands.OpenCommand(1, QStringLiteral("Open 2° File"), answer);
        // The form is restored and the margins zeroed only when the answer was not No, OpenResult
        // is nonzero and both margins had been set.
        if (answer != platform::MsgAnswer::No && s.OpenResult != 0 && margins) {
            f.RestoreForm();
            s.LeftMargin[1] = 0;
            s.RightMargin[1] = 0;
        }
        return true;
    }
    case vbKeyPageDown: f.Commands.NextBlockCommand(); return true;
    case vbKeyPageUp: f.Commands.PrevBlockCommand(); return true;
    default: return false;
    }
}

void RunCaseKey(FEdit &f, int keyCode, int shift)
{
    // 0 invert, 1 upper, 2 lower, 3 sentence, 4 capitalize
    if (shift == CtrlMask && f.mnuSenCase->isEnabled()) {
        // The modifiers are compared for equality, so with Alt also held none of these keys act.
        if (keyCode == 'I') f.Commands.ChangeCase(0);
        else if (keyCode == 'U') f.Commands.ChangeCase(1);
        else if (keyCode == 'L') f.Commands.ChangeCase(2);
    } else if (shift == (ShiftMask | CtrlMask)) {
        if (keyCode == 'S' && f.mnuSenCase->isEnabled()) f.Commands.ChangeCase(3);
        else if (keyCode == 'C' && f.mnuCapCase->isEnabled()) f.Commands.ChangeCase(4);
    }
}
