#pragma once

#include "textops/core/undostore.h"

class FEdit;
class QWidget;

// The undo store of the run and the commands that fill and use it. In TEXT and BINARY modes a
// record holds text and Undo puts back the newest one; in RTF mode the first record of a named
// file saves the rich window to a "~ko" temporary file and Undo puts that snapshot in place of
// the file and loads it again. Other commands empty the store by setting UndoIndex to -1.

textops::UndoStore &TheUndoStore();

// Opens a record for a change about to happen to `window` (a TextBox or a RichTextBox of the
// current slot): the whole text and the selection, or in RTF mode the snapshot. Enables Undo.
textops::UndoRecord &OpenWholeRecord(QWidget *window);
// RTF mode, after a record was opened: the snapshot of a named file, once per sequence.
void TakeRtfSnapshot(textops::UndoRecord &record);

// Undo on `window`: does nothing while the menu item is off or the store is empty; in RTF mode
// a store without a snapshot (or a file that is gone) beeps and is emptied.
void UndoEdit(QWidget *window);
// The menu item: the current slot's window; in BINARY mode only when the insert toggle allows.
void mnuUndo_Click();
// The key recorder, called before a key acts; errors leave the store as it was.
void RecordEdit(QWidget *window, int keyCode, int shift);
// RTF mode, before a character is typed into a named file's window: a character begins a
// change like any recorded key, so the first one of a sequence takes the snapshot (the key
// recorder sees only some keys, and none typed with Shift).
void RecordTyping(QWidget *window);

// Tab and Shift+Tab with a selection, by TabSpaces.
void IndentLines(QWidget *window);
void UnindentLines(QWidget *window);

// Wires mnuUndo.
void ConnectUndoCommands(FEdit &form);
