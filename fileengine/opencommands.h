#pragma once

#include "platform/core/msgbox.h"

#include <QString>

#include <cstdint>

class FEdit;

// Putting a file into a file slot: the File menu's open commands, the open itself and the
// emptying of a slot.
//
// A TEXT or BINARY file shorter than WholeFileLimit goes into the window whole; a longer one
// shows its first block, cut at its last line end when the name has a line-text extension, and
// the slot keeps the file open (locked against other writers unless it is a BINARY file opened
// READ-ONLY) with the file pointer just after the block. RTF files are loaded whole and keep
// nothing open. What the window shows, with its place in the file, is the slot's ShownBlock.

// The open command of a slot (title "Open" or "Open 2° File"): a changed text is offered for
// saving, the file manager chooses the file and it is opened. `answer` becomes No when nothing
// was opened (the save question was answered Yes or Cancel, or the file manager cancelled) and
// is left as it was otherwise.
void OpenCommand(int slot, const QString &title, platform::MsgAnswer &answer);

// Opens `name` into `slot`; when it is shown it becomes the slot's file, unchanged, and the slot
// becomes the current one. OpenResult tells whether it was shown.
void OpenChosenFile(int slot, const QString &name);

// The open itself; true when the file is shown. `shownLength` receives the number of characters
// put into the window. Unless `reopen` (the same file opened again with other access), a file
// that either slot holds (the same file on the disk, whatever its name) is refused. Missing
// files, pipes and devices, and every failure are reported to the user; the slot is then left
// empty if it had to be cleared, as it was otherwise.
bool OpenFile(int slot, const QString &name, int64_t &shownLength, bool reopen);

// Empties a slot: its file closed, both windows emptied, its block controls and labels reset.
// -1 (or 65535, the same 16 bits) is the current slot.
void ClearSlot(int slot);

// LineTextFile: the upper-cased last four characters of the name are a line-text extension
// (".TXT", ".INF", ".INI", ".ASC", ".CSV", ".EML", ".MHT", ".HTM", ".PHP", ".ASP").
void SetLineTextFlag(const QString &name);

// Loads an RTF file into the slot's rich window, its stamp kept in the slot's ShownBlock; a
// failure is shown (title "Open RTF File") and gives false.
bool OpenRtfFile(const QString &name, int slot);

// Wires mnuOpen (file 1, "Open") and mnuOpen2 (file 2, "Open 2° File") to the open command.
void ConnectOpenCommands(FEdit &form);
