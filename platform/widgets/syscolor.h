#pragma once

#include <cstdint>

// The colour of a system colour number (COLOR_WINDOW 5, COLOR_BTNFACE 15, ...) as 0x00BBGGRR,
// read from the application palette: the window colours are Base and Text, the button face
// Button, the menu Window and WindowText, the selection Highlight and HighlightedText, the
// captions the active and inactive Highlight groups.
uint32_t GetSysColor(int index);
