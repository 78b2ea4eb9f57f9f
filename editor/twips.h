#pragma once

#include "editor/core/windowlayout.h"

#include <functional>

// Where the screen's twips per pixel come from: the primary screen's logical DPI, unless a
// source is installed (tests lay the window out as on screens of other densities).
TwipsPerPixel ScreenTwipsPerPixel();
// Installs a source; an empty function goes back to the primary screen.
void SetTwipsPerPixelSource(std::function<TwipsPerPixel()> source);
