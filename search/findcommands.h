#pragma once

class FEdit;

// Find and Find Next on the current slot. The search text (FindText) is kept for the whole run;
// each Find Next looks first in the window from the end of its selection and then, for a file
// shown in blocks, over the rest of the file, starting over at its beginning, until the block
// shown has been searched again as a whole. The block holding the match becomes the current
// block.

// The Find dialog: asks for the search text (in TEXT mode the "$" notation of a text that begins
// with "$"; in BINARY mode the notation of the ANSI form or the raw 16-bit form with "&Unicode")
// and finds its first occurrence after the caret.
void ShowFindDialog();

// Find Next in each file mode. TEXT and BINARY scan the blocks of a large file; RTF searches its
// window only.
void MenuRefindTEXT();
void MenuRefindBIN();
void MenuRefindRTF();

// Find Next by the current slot's mode: the menu item, F3 and the Find dialog. Does nothing while
// a block scan runs.
void FindNextCommand();

// Wires mnuFind, mnuRefind and mnuReplace to the main window.
void ConnectSearchCommands(FEdit &form);
