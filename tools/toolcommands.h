#pragma once

class FEdit;

// The Tools and Help menus' commands and the tool windows' life with the main window.

void mnuDisplay_Click();  // the colour options, modal
void mnuAscii_Click();    // the ASCII table, on top
void mnuCalc_Click();     // the calculator, on top
void mnuHelp_Click();     // Quick Help in the scrolling message box
void mnuHelp2_Click();    // the help contents
void mnuHelpIdx_Click();  // the help index
void mnuAbout_Click();    // the About box

// Connects the commands above to the main window's menu items.
void ConnectToolCommands(FEdit &form);

// The main window was minimized: the ASCII table and the calculator are hidden, when shown.
void HideToolWindows();
// The main window is back (normal or maximized), or resized: the tool windows that were shown
// (or hidden by the minimize) are placed and shown; one the user hid with Esc stays hidden.
void RestoreToolWindows();
// Exit: the ASCII table, the calculator, the colour options, the About box and every help
// window are closed.
void UnloadToolWindows();
