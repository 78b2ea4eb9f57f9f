#pragma once

class FEdit;

// The second file: making the other slot current and showing it.
//
// SwitchFile makes the other slot current and puts back everything that shows the current
// file: the caption, " CAR= ", " LOF= ", the block label and controls, the mode with the slot's
// INS, CANC and READ-ONLY toggles, the margin menus and the toggle button's face. It reads and
// writes no file content; both windows keep their text. The undo history is dropped even when
// the switch is refused. The other file must still exist: while it is missing the user is asked
// to check it (OK looks again, Cancel refuses the switch); any other failure is shown titled
// "File [n]" and refuses the switch. A file shown in blocks loses its read-only attribute.
// Returns false when the switch was refused. Callers show the windows and move the focus.
bool SwitchFile();

// Window, Toggle File: the other file made current and shown, the focus in its window. Refused
// while a save runs (the save works on the current file).
void MenuToggleWind();

// Wires the Window menu's "&Toggle File" to MenuToggleWind, and the window's entries for the
// switch.
void ConnectSwitchCommands(FEdit &form);
