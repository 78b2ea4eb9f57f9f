#pragma once

class FEdit;

// Replace in File: every occurrence of a text in the whole file of the current slot (TEXT or
// BINARY, a named file, whole or in blocks) replaced at once, beside Replace, which works in the
// block shown only. The same two input boxes as Replace, then the occurrences are counted and
// the user asked before anything is written; the file is then rewritten as a save rewrites it
// (a complete new file put in its place in one step, the old one kept as ".BAK" with backups
// on). What a save refuses (a ".BAK", a read-only file, a folder we may not write in) is
// refused before anything is asked; in BINARY mode without INS only a replacement that keeps
// the length is taken. The run is a write (WritingGuard): Esc and every command that offers to
// stop it ask one question; a stop, a failure or another program's change of the file leaves
// the file as it was. Afterwards the slot shows the block that holds the caret's old place.
void ReplaceInFileCommand();

// Wires mnuReplaceFile and the EditorCommands entry to the main window.
void ConnectReplaceFileCommand(FEdit &form);
