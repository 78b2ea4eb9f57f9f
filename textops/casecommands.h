#pragma once

class FEdit;

// Change Case on the selection of the current slot's window (the text window in TEXT mode, the
// rich one otherwise): 0 invert, 1 upper, 2 lower, 3 sentence, 4 capitalize. BINARY text under
// READ-ONLY is left alone (the toggle's query beeps); an empty selection does nothing. The result
// replaces the selection through the window's normal change handling; in RTF every character
// keeps its format and pictures stay where they are.
void ChangeCase(int mode);

// Wires the five items of the Change Case menu.
void ConnectCaseCommands(FEdit &form);
