/*
 * Keeps one undo store for the whole run, along with the commands that fill it and use it. The
 * recorders are RecordEdit for keys, RecordTyping for RTF characters and OpenWholeRecord for
 * whole-text commands. Each one calls openRecord, which hands State().UndoIndex to the store, and
 * then fills the record with text and selection, or in RTF mode with a snapshot file that
 * snapshotTaken limits to once per sequence. UndoEdit reads the newest record back in text modes;
 * in RTF mode it restores the file from the first record's snapshot, reloads it and clears the
 * store. Every recorder enables mnuUndo, and UndoEdit acts only while that item is enabled.
 */
#include "textops/undocommands.h"

#include "editor/editwindow.h"
#include "editor/fedit.h"
#include "state/state.h"
#include "fileengine/blockcontrols.h"
#include "fileengine/core/filenames.h"
#include "fileengine/newexit.h"
#include "fileengine/opencommands.h"
#include "fileengine/savecommands.h"
#include "platform/core/asker.h"
#include "platform/widgets/keycodes.h"
#include "platform/widgets/richtextbox.h"
#include "platform/widgets/textbox.h"
#include "textops/core/indentlines.h"

#include <QAction>
#include <QFileInfo>

using textops::UndoRecord;
using textops::UndoStore;

namespace {

void enableUndo(bool on)
{
    FEdit &f = MainForm();
    f.setCommandEnabled(f.mnuUndo, on);
}

// Judged on the current slot's mode, whatever window the caller passes.
bool rtfMode()
{
    const EditorState &s = State();
    return s.FileMode[s.CurFile] == ModeRtf;
}

// Opens the next record. A store another command emptied (a save, an open, a switch of files)
// lost its snapshot with its records: the sequence that begins here takes one of its own, or
// an RTF Undo after a save would only beep.
UndoRecord &openRecord()
{
    EditorState &s = State();
    UndoStore &store = TheUndoStore();
    if (s.UndoIndex < 0) store.snapshotTaken = false;
    return store.open(s.UndoIndex);
}

}  // namespace

// A function-local static, built on first use and shared by every command; ConnectUndoCommands
// resets it by assigning a fresh store.
UndoStore &TheUndoStore()
{
    static UndoStore store;
    return store;
}

void TakeRtfSnapshot(UndoRecord &record)
{
    EditorState &s = State();
    UndoStore &store = TheUndoStore();
    // Taken at most once per sequence, and only for a named file, because UndoEdit later puts the
    // snapshot in place of that file by name.
    if (store.snapshotTaken || s.FileName[s.CurFile].isEmpty()) return;
    record.file = TempFileName(QStringLiteral("~ko"));
    // No temporary file to be had: no snapshot, and an Undo will only beep.
    if (record.file.isEmpty()) return;
    // When the save fails, snapshotTaken stays false, so the next record of the same sequence
    // tries again.
    if (SaveRtfFile(record.file)) store.snapshotTaken = true;
}

// In RTF mode record.text is not set here, only the snapshot, the selection and the flag. A false
// fragment makes UndoEdit replace the entire text and then reselect the saved range.
UndoRecord &OpenWholeRecord(QWidget *window)
{
    const EditWindow w(window);
    UndoRecord &record = openRecord();
    if (rtfMode())
        TakeRtfSnapshot(record);
    else
        record.text = w.text();
    record.selStart = w.selStart();
    record.selLength = w.selLength();
    record.fragment = false;
    enableUndo(true);
    return record;
}

void UndoEdit(QWidget *window)
{
    EditorState &s = State();
    FEdit &f = MainForm();
    if (EditWindow(window).refusedWhileHeld()) return;
    if (!f.mnuUndo->isEnabled()) return;
    UndoStore &store = TheUndoStore();
    const int slot = s.CurFile;
    if (rtfMode()) {
        // RTF Undo uses only the oldest record, because its snapshot is the file as it stood
        // before the whole sequence. One Undo therefore rolls everything back, and the store is
        // cleared whether or not it worked.
        const UndoRecord *first = store.first(s.UndoIndex);
        const QString name = s.FileName[slot];
        if (first && !first->file.isEmpty() && ReplaceFileFromCopy(first->file) && FileExists(name)) {
            if (OpenRtfFile(name, slot)) {
                ShowLengthLabel(QFileInfo(name).size());
                store.snapshotTaken = false;
            }
            // Cleared even when reloading fails, since the copy has already replaced the file on
            // disk.
            f.setFlagChanged(slot, false);
        } else {
            platform::beep();
            store.snapshotTaken = false;
        }
        enableUndo(false);
        store.clear(s.UndoIndex);
        return;
    }
    const UndoRecord *record = store.newest(s.UndoIndex);
    if (!record) return;
    EditWindow w(window);
    // A fragment reinserts record->text at the stored start. A whole record selects all the text,
    // replaces it with the stored text and restores the stored selection.
    if (record->fragment) {
        w.setSelStart(record->selStart);
        w.setSelText(record->text);
    } else {
        w.select(0, w.textLength());
        w.setSelText(record->text);
        w.select(record->selStart, record->selLength);
    }
    // Each Undo uses up one record by stepping UndoIndex back.
    --s.UndoIndex;
    // Measured on the slot's own window: undoing down to an empty window clears the changed flag,
    // and any remaining text keeps it set.
    f.setFlagChanged(slot, EditWindow::ofSlot(slot).textLength() > 0);
}

// TEXT mode undoes in WinTxt and RTF mode in WinBin. Any other mode uses WinBin, and only when
// GetToggleInsert(false) is true.
void mnuUndo_Click()
{
    EditorState &s = State();
    FEdit &f = MainForm();
    switch (s.FileMode[s.CurFile]) {
    case ModeText: UndoEdit(f.WinTxt[s.CurFile]); break;
    case ModeRtf: UndoEdit(f.WinBin[s.CurFile]); break;
    default:
        if (f.GetToggleInsert(false)) UndoEdit(f.WinBin[s.CurFile]);
        break;
    }
}

void RecordEdit(QWidget *window, int keyCode, int shift)
{
    EditorState &s = State();
    // Saved so that a throw from reading the window or from RecordForKey leaves UndoIndex as it
    // was on entry.
    const int16_t entry = s.UndoIndex;
    try {
        const EditWindow w(window);
        // A window that refuses the key records nothing of it.
        if (w.isHeld()) return;
        const qsizetype selLength = w.selLength();
        // Most keys record nothing: the text is read only when one may.
        if (selLength == 0 && keyCode != textops::kKeyBack && keyCode != textops::kKeyDelete) return;
        const textops::KeyRecord key = textops::RecordForKey(w.text(), w.selStart(), selLength, keyCode, shift);
        if (key.kind == textops::RecordKind::None) return;
        UndoRecord &record = openRecord();
        if (rtfMode())
            TakeRtfSnapshot(record);
        else
            record.text = key.text;
        record.selStart = key.selStart;
        record.selLength = key.selLength;
        record.fragment = key.kind == textops::RecordKind::Fragment;
        enableUndo(true);
    } catch (...) {
        s.UndoIndex = entry;
    }
}

void RecordTyping(QWidget *window)
{
    EditorState &s = State();
    // Runs only at the start of a sequence: with UndoIndex at 0 or above a record already exists,
    // and an unnamed file can take no snapshot.
    if (!rtfMode() || s.UndoIndex >= 0 || s.FileName[s.CurFile].isEmpty()) return;
    const int16_t entry = s.UndoIndex;
    try {
        const EditWindow w(window);
        UndoRecord &record = openRecord();
        TakeRtfSnapshot(record);
        record.selStart = w.selStart();
        record.selLength = w.selLength();
        enableUndo(true);
    } catch (...) {
        s.UndoIndex = entry;
    }
}

// Replaces the selection with the indented text, then reselects from the same start over the new
// length, so pressing Tab again works on the same lines.
void IndentLines(QWidget *window)
{
    EditWindow w(window);
    const qsizetype start = w.selStart();
    const textops::IndentResult r = textops::IndentLines(w.selText(), State().TabSpaces);
    w.setSelText(r.text);
    w.select(start, r.selLength);
}

void UnindentLines(QWidget *window)
{
    EditWindow w(window);
    const qsizetype start = w.selStart();
    const textops::IndentResult r = textops::UnindentLines(w.selText(), State().TabSpaces);
    w.setSelText(r.text);
    w.select(start, r.selLength);
}

void ConnectUndoCommands(FEdit &form)
{
    form.connectCommand(form.mnuUndo, [] { mnuUndo_Click(); });
    form.Commands.UndoEdit = UndoEdit;
    form.Commands.RecordEdit = RecordEdit;
    // After the window's own key handler, which drops the characters it refuses.
    for (platform::RichTextBox *window : form.WinBin) {
        QObject::connect(window, &platform::RichTextBox::KeyPress, &form, [window](int &keyAscii) {
            // Printable codes and Return start a record; any other control code is passed over.
            if (keyAscii >= 32 || keyAscii == platform::keys::vbKeyReturn) RecordTyping(window);
        });
    }
    form.Commands.IndentLines = IndentLines;
    form.Commands.UnindentLines = UnindentLines;
    // The store starts empty, the item off, at every start.
    TheUndoStore() = UndoStore{};
    form.setCommandEnabled(form.mnuUndo, false);
}
