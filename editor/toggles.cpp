// The INS, CANC and READ-ONLY check boxes of binary files and the queries that read them.
#include "editor/fedit.h"

#include "state/scopedvalue.h"
#include "state/state.h"
#include "editor/editorcommands.h"
#include "fileengine/core/kernelio.h"
#include "platform/core/asker.h"
#include "platform/widgets/richtextbox.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>

namespace {

// Sets check boxes without running their Click handlers.
template <typename Fn>
void withEventsLocked(Fn fn)
{
    const EventsLock lock;
    fn();
}

// The slot's file opened again after its toggles changed; the name survives the open.
bool reopenSlot(FEdit &f, int slot, const QString &name)
{
    EditorState &s = State();
    const bool opened = f.Commands.ReopenFile(slot, name);
    s.FileName[slot] = name;
    if (!opened) return false;
    s.CurBlock[slot] = 0;
    f.setFlagChanged(slot, false);
    s.LastLineBreak = 0;
    return true;
}

}  // namespace

void FEdit::chkInsert_Click()
{
    EditorState &s = State();
    if (s.LockEvents) return;
    const int slot = s.CurFile;
    if (chkInsert->isChecked()) {
        s.ReadOnlyFlag[slot] = false;
        s.InsFlag[slot] = true;
        chkRO->setChecked(false);
    } else {
        s.InsFlag[slot] = false;
    }
    UpdateCaret();
    if (isVisible()) WinBin[State().CurFile]->setFocus();
}

void FEdit::chkCanc_Click()
{
    EditorState &s = State();
    if (s.LockEvents) return;
    const int slot = s.CurFile;
    if (chkCanc->isChecked()) {
        s.ReadOnlyFlag[slot] = false;
        s.CancFlag[slot] = true;
        chkRO->setChecked(false);
    } else {
        s.CancFlag[slot] = false;
    }
    if (isVisible()) WinBin[State().CurFile]->setFocus();
}

void FEdit::chkRO_Click()
{
    EditorState &s = State();
    if (s.LockEvents) return;
    const int slot = s.CurFile;
    const auto readOnlyAgain = [this, &s, slot] {
        withEventsLocked([this] {
            chkRO->setChecked(true);
            chkInsert->setChecked(false);
            chkCanc->setChecked(false);
        });
        s.ReadOnlyFlag[slot] = true;
        s.CancFlag[slot] = false;
        s.InsFlag[slot] = false;
    };

    if (s.SavingFile) {
        // Unchecked, the file would be closed and opened again under the running save.
        withEventsLocked([this, &s, slot] { chkRO->setChecked(s.ReadOnlyFlag[slot]); });
        platform::beep();
    } else if (chkRO->isChecked()) {
        readOnlyAgain();
    } else {
        s.ReadOnlyFlag[slot] = false;
        const QString name = s.FileName[slot];
        if (!name.isEmpty()) {
            // The file was opened for reading only: open it again so that it can be written,
            // or, when it cannot be, for reading as before.
            if (s.KernelIO[slot]) s.KernelIO[slot]->CLOSE_(-1);
            if (!reopenSlot(*this, slot, name)) {
                readOnlyAgain();
                reopenSlot(*this, slot, name);
            }
        }
    }
    if (isVisible()) WinBin[State().CurFile]->setFocus();
}

bool FEdit::GetToggleInsert(bool silent)
{
    if (chkInsert->isChecked()) return true;
    const EditorState &s = State();
    const QString selected = WinBin[s.CurFile]->SelText();
    const QString clip = QGuiApplication::clipboard()->text();
    // Overwrite mode still lets a replacement through when it keeps the text's length.
    if (selected.isEmpty() || clip.size() != selected.size()) {
        if (selected.isEmpty() && !silent) platform::beep();
        return false;
    }
    if (!chkRO->isChecked() || chkCanc->isChecked()) return true;
    if (!silent) platform::beep();
    return false;
}

bool FEdit::GetToggleCanc()
{
    if (chkCanc->isChecked()) return true;
    const EditorState &s = State();
    if (s.FileMode[s.CurFile] == ModeBinary) platform::beep();
    return false;
}

bool FEdit::GetToggleReadOnly()
{
    if (!chkRO->isChecked()) return false;
    const EditorState &s = State();
    if (s.FileMode[s.CurFile] == ModeBinary) platform::beep();
    return true;
}
