#pragma once

class FEdit;

// How text looks: bold, italic, alignment and the character dialog for the selection of the
// current rich window in RTF mode, and the character dialog for the text font in TEXT mode.
// (The BINARY window's three sizes are the main window's mnuFontDim_Click and CkeckFontDim.)

// The check mark of the item has already been inverted by the menu: the selection becomes bold
// (italic) exactly when it is now checked. The changed mark follows the rich window's change.
void mnuBold_Click();
void mnuItalic_Click();
// 0 left, 1 right, 2 centre: the selection's paragraphs take it, the file counts as changed
// (even when nothing moved) and only that item is checked.
void mnuAlignItem_Click(int index);

// Title "Choose a character Font". TEXT mode: the text font of both text windows and the main
// window; RTF mode: the selection's font, effects and colour; BINARY mode: no dialog. True when a
// font was chosen and applied. The rich window's change events during it do not mark the file.
bool ChooseCharacterFont();
// Tools, "Ch&aracter...": OpenResult = the result; a font applied in RTF mode marks the file.
void mnuFont_Click();
// Edit, RTF section, "Character...": a font applied marks the file.
void mnuFontRtf_Click();

// Wires the items above to the main window.
void ConnectFormatCommands(FEdit &form);
