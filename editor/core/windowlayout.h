#pragma once

#include <QList>
#include <QRect>

#include <array>
#include <cstdint>

// The arrangements of the two files' editing windows, with the classic numbers the Window menu
// and the settings use.
enum class WindowArrangement : int16_t {
    Single = 0,           // one window: the current file's
    TiledHorizontal = 1,  // file 1 above file 2
    TiledVertical = 2,    // file 1 left of file 2
};

// Twips per pixel of a screen: 1440 / its logical dots per inch (15 at 96 DPI).
struct TwipsPerPixel {
    int32_t x = 15;
    int32_t y = 15;
};
TwipsPerPixel TwipsPerPixelForDpi(double dpiX, double dpiY);

// The two slots' windows laid out in the editing area, as the window's resize does it. `windows`
// hold each window's current rectangle (only the lefts of both and the top of window 0 are
// kept); `innerWidth` is the window's inner width, `top` where the editing area begins and
// `bottom` its bottom edge. No size comes out negative.
std::array<QRect, 2> TileWindows(WindowArrangement arrangement, const std::array<QRect, 2> &windows,
                                 int innerWidth, int top, int bottom);

// The rectangles of one step of the Window menu, from one arrangement to another, applied to
// the windows' current rectangles. `current` is the current file's window (its width and
// height are the measures of the step) and `top` where the editing area begins. An unknown step
// (the same arrangement, or out of range) gives the windows back unchanged; `changed` tells.
std::array<QRect, 2> StepArrangement(WindowArrangement from, WindowArrangement to,
                                     const std::array<QRect, 2> &windows, QSize current, int top,
                                     bool *changed = nullptr);

// A window placement in twips (the settings' saved placement).
struct Placement {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// The work area a saved placement belongs to: the first of `areas` (pixels) that the placement
// overlaps, else the first area (the primary screen's). An empty list gives an empty rectangle.
QRect WorkAreaFor(const Placement &saved, const QList<QRect> &areas, TwipsPerPixel tpp);

// The saved placement fitted into a work area given in pixels: no larger than the area, its left
// and top edges inside it and its right and bottom edges no further than the area's.
Placement FitToWorkArea(Placement saved, const QRect &area, TwipsPerPixel tpp);
