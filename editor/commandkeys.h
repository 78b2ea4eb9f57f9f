#pragma once

class FEdit;

// The keys that start the same command in the rich and the text windows, so that a key saves,
// finds or opens alike in every mode. The commands run through the window's EditorCommands.

// Ctrl+F, N, Q, S, T, Ctrl+F2 and Ctrl+Page Down / Page Up; true when the key was one of them.
bool RunCtrlCommandKey(FEdit &f, int keyCode);

// The case keys on release: Ctrl+I, U, L (invert, upper, lower) and Shift+Ctrl+S, C (sentence,
// capitalize), each when its menu item is enabled.
void RunCaseKey(FEdit &f, int keyCode, int shift);
