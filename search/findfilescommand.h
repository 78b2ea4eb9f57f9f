#pragma once

class FEdit;

// Find files: asks for a file name with the wildcards * and ?, walks its folder and every folder
// below it, writes each file found to the list "Findfile.asc" in the temporary folder (while a
// slot still holds an earlier list, to "Findfile2.asc" and on, so that list stays as it is), and
// shows the list in the list box, or opens a long list (30720 bytes or more) as a TEXT document of
// the current slot. A name without "/" searches the whole file system that holds the program's
// folder. While the walk runs the window's events go on; FindingFiles is set, and commands that
// would disturb it ask AskCancelFindFiles first.
void FindFilesCommand();

// While a search runs, asks whether to cancel it. True when a search runs and goes on (the caller
// must not go ahead); false when none runs or the user cancelled it (the walk ends at its next
// step and its partial list is shown).
bool AskCancelFindFiles();

// Empties the current slot and puts it in TEXT mode, before a long list is opened into it.
void ResetSlotToText();

// How often, at most, the walk lets the window's events run, in milliseconds; 0 = at every step
// (tests). Each step tests FindingFiles either way.
void setFindFilesYieldInterval(int milliseconds);

// Wires mnuFindf to the main window.
void ConnectFindFilesCommand(FEdit &form);
