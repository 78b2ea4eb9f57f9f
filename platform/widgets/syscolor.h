#pragma once

#include <cstdint>

// The colour of a system colour number (COLOR_WINDOW 5, COLOR_BTNFACE 15, ...) as 0x00BBGGRR,
// read from the application palette: the window colours are Base and Text, the button face
// Button, the menu Window and WindowText, the captions Highlight and HighlightedText of the
// active and inactive groups (the desktop draws the title bars; the active window's accent is
// its selection). The menu selection (COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT) is Highlight and
// HighlightedText of the menus' own palette, so it stays apart from the captions.
uint32_t GetSysColor(int index);

// The widget classes that keep the menus' own palette.
inline constexpr const char *MenuPaletteClasses[] = {"QMenu", "QMenuBar"};
