#include "fileengine/switchfile.h"

#include "dialogs/basinputbox.h"
#include "editor/editwindow.h"
#include "editor/fedit.h"
#include "state/state.h"
#include "editor/toolbar.h"
#include "fileengine/blockcontrols.h"
#include "fileengine/blocknavigation.h"
#include "fileengine/core/filenames.h"
#include "fileengine/core/kernelio.h"
#include "fileengine/opencommands.h"
#include "fileengine/savecommands.h"
#include "platform/core/asker.h"
#include "platform/core/runtimeerror.h"
#include "platform/widgets/richtextbox.h"
#include "platform/widgets/textbox.h"

#include <QAction>
#include <QLabel>

using platform::MsgAnswer;
using platform::MsgKind;
using platform::RuntimeError;

namespace {

// GetAttr_ bits.
constexpr int32_t AttrReadOnly = 1;
// The margins the menus offer: 4, 8, ... 32 columns, item = margin / 4.
constexpr int32_t MarginStep = 4;
constexpr int32_t MarginItems = 8;

QString slotTitle(int slot)
{
    return QStringLiteral("File [%1]").arg(slot + 1);
}

// Asks the user to check a file that is gone until it is back; false when the user gives up.
bool fileIsThere(int slot)
{
    EditorState &s = State();
    const QString &name = s.FileName[slot];
    while (!FileExists(name)) {
        s.MsgResult = ShowMsgBox(QStringLiteral("There is an I/O problem. Please Check."),
                                 MsgKind::OkCancel, slotTitle(slot) + QLatin1Char(' ') + name);
        if (s.MsgResult != MsgAnswer::Ok) return false;
    }
    return true;
}

// A whole file (or none) in the window: no block controls, the length of the file.
void showWholeFile(int slot)
{
    EditorState &s = State();
    cKernelIO &io = *s.KernelIO[slot];
    const int32_t handle = io.hFile();
    HideBlockControls(slot);
    MainForm().lblCode->clear();
    ShowLengthLabel(s.FileMode[slot] != ModeRtf && handle != 0 ? io.LOF_(handle)
                                                               : io.FileLen_(s.FileName[slot]));
}

// A file shown in blocks: its length, block label, block buttons and go-to controls.
void showBlocks(int slot)
{
    EditorState &s = State();
    FEdit &f = MainForm();
    cKernelIO &io = *s.KernelIO[slot];
    const int32_t handle = io.hFile();
    const QString &name = s.FileName[slot];
    ShowLengthLabel(io.LOF_(handle));
    // The slot writes its blocks back into this file, so it must be writable.
    const int32_t attributes = io.GetAttr_(name);
    if (attributes & AttrReadOnly) io.SetAttr_(name, attributes - AttrReadOnly);
    ShowBlockControls(slot);
    f.setNextBlockEnabled(!io.EOF_(handle));
    f.setPrevBlockEnabled(s.CurBlock[slot] > 0);
    f.lblCode->clear();
    f.showGoToControls(f.mnuGoto->isChecked());
}

// The margin menus of the current file: its margins checked and enabled.
void restoreMarginMenus(FEdit &f)
{
    const EditorState &s = State();
    const int slot = s.CurFile;
    // The rich modes keep the margin menus as the mode left them: disabled.
    if (s.FileMode[slot] != ModeText) return;
    f.ResetMargMenuSX(0);
    f.DisableMargMenuDX(0);
    const auto restore = [&f](std::array<QAction *, 9> &items, int32_t margin) {
        if (margin % MarginStep != 0 || margin < MarginStep || margin > MarginStep * MarginItems)
            return;
        f.setCommandEnabled(items[margin / MarginStep], true);
        items[margin / MarginStep]->setChecked(true);
        items[0]->setChecked(false);
    };
    restore(f.mnuSin, s.LeftMargin[slot]);
    restore(f.mnuDes, s.RightMargin[slot]);
}

}  // namespace

bool SwitchFile()
{
    EditorState &s = State();
    FEdit &f = MainForm();
    const int n = 1 - s.CurFile;
    try {
        s.UndoIndex = -1;
        f.setCommandEnabled(f.mnuUndo, false);
        SetLineTextFlag(s.FileName[n]);
        if (s.FileName[n].isEmpty()) {
            HideBlockControls(n);
            s.BlockState[n] = BlockMode::Empty;
            f.lblCode->clear();
            ShowLengthLabel(0);
        } else {
            // The window's tag holds the upper-cased name while a block of the file is shown.
            const bool blocks = !f.WinBin[n]->Tag().isEmpty();
            if (!fileIsThere(n)) return false;
            if (blocks)
                showBlocks(n);
            else
                showWholeFile(n);
        }
        // The caption of the slot, with its change mark.
        f.setFlagChanged(n, f.FlagChanged(n));
        s.CurFile = int16_t(n);
        f.SetReadMode(s.FileMode[n]);
        ShowCharacterLabel(EditWindow::ofSlot(n).textLength());
        restoreMarginMenus(f);
        if (Toolbar *toolbar = f.toolbar()) toolbar->showToggleFace(n);
    } catch (const RuntimeError &e) {
        ShowMsgBox(e.text(), MsgKind::Error, slotTitle(n));
        return false;
    }
    return true;
}

void MenuToggleWind()
{
    EditorState &s = State();
    FEdit &f = MainForm();
    // Both files stay as they are while a save runs: the save works on the current one.
    if (s.SavingFile) {
        if (!CancelWriting()) platform::beep();
        return;
    }
    if (!SwitchFile()) {
        f.currentWindow()->setFocus();
        platform::beep();
        return;
    }
    f.ShowSlotWindows();
    f.ToolbarFresh = false;
    f.CheckLenText();
    const int slot = s.CurFile;
    if (s.FileMode[slot] == ModeText)
        f.EnableSelCommands(f.WinTxt[slot]->SelLength() > 0);
    f.currentWindow()->setFocus();
    if (s.FileMode[slot] != ModeBinary) {
        f.UpdateNumRows(false);
        if (!f.mnuNumRows->isChecked()) f.SetPosToolbar(false);
    }
}

void ConnectSwitchCommands(FEdit &form)
{
    form.Commands.SwitchFile = [&form] {
        if (!SwitchFile()) return false;
        form.ShowSlotWindows();
        return true;
    };
    form.Commands.MenuToggleWind = [] { MenuToggleWind(); };
    form.connectCommand(form.mnuToggleWind, [] { MenuToggleWind(); });
}
