#pragma once

#include "startup/core/settingsrecord.h"

#include <QColor>

#include <array>

class QWidget;

// The colour tables of the settings applied to the windows, and the system colours that
// "/SYSCOLOR" lets the editor change (the application palette stands for them).

// The colour of entry `element` of the background (or foreground) table; components out of
// range are clamped.
QColor BackColour(int element);
QColor ForeColour(int element);

// Sets the control's background and foreground from element `element`'s entries. Failures on a
// control are ignored.
void SetControlColours(QWidget *control, int element);

// Colours a window other than the main window by the kind of each control: the window itself,
// labels, frames, check boxes and option buttons from element 1; buttons' background from
// element 2; scroll bars and sliders keep theirs; every other control from element 2.
void ApplyColours(QWidget *window);

// The main window is coloured by FEdit::SetMainFormColors (editor/fedit_colours.cpp).

// Both tables back to their defaults, read from the current palette.
void SetDefaultColours();

// The eight system colours, in the order of tools::SystemColourSlots(), as they are now.
std::array<ColourEntry, 8> SaveSystemColours();
// Sets `count` system colours: element numbers[i] takes colours[i].
void SetSystemColours(int count, const int *numbers, const ColourEntry *colours);

// Start-up with "/SYSCOLOR": keeps the system colours in the editor state, then applies the
// settings' entries for them. Without the switch nothing is touched.
void ApplyStartupSystemColours();
// Exit: puts back the system colours kept at start-up, when the switch changed them.
void RestoreSystemColours();
