#pragma once

#include <cstdint>

class FEdit;

// Margins of the text windows: the Left Margin and Right Margin menus, the fixed window size
// while a right margin is set, and the margin formatting while typing (new lines indented by the
// left margin, Enter padding the line to the right margin, full lines justified). Margins count
// columns of the text window; its width in columns is LineWidth, measured on the window in its
// normal state.

// The Left Margin menu: item 0 "(&None)" resets both menus; items 1 to 8 (4 to 32 columns) set
// the left margin of an empty TEXT window and indent it. A window holding text beeps.
void mnuSin_Click(int index);
// The Right Margin menu (TEXT mode only): items 1 to 8 set the right margin and fix the window's
// size; item 0 " (&None)" clears it and gives the size back.
void mnuDes_Click(int index);
// Both menus back to their start, the current slot's margins 0, the size free, LineWidth 0.
void ResetMargAll();

// The window can no longer be maximized or resized / can again.
void RemoveSizeCommands();
void RestoreSystemMenu();
bool SizeCommandsRemoved();

// Columns of the current text window: its client width over the width of "X" in the window's
// text font, less one, rounded half to even; 0 when it cannot be measured. With a proportional
// font the columns are those of "X".
int32_t GetClientCar();
// The width for the margin formatting: measured only while the current text is blank and both
// margins are set (after FEdit::FixWindowToWorkArea, so on a normal window); otherwise 0.
int32_t GetMarginLineWidth();
// The width for the line operations, always measured after FEdit::FixWindowToWorkArea.
int32_t GetWindowLineWidth();

// The formatting steps the text window's handlers run (index = file slot).
void MarginLazyMeasure(int index);
void MarginEnterPadding(int index, int car);
void MarginJustify(int index, int car, int keyAscii);
void MarginNewLineIndent(int index);

// Wires the margin menus to the main window.
void ConnectMarginCommands(FEdit &form);
