#pragma once

class QWidget;

// Window helpers of the tool windows.

// Keeps the window above the others (shown again when it was visible, as changing the flag
// hides it).
void SetTopMost(QWidget *window);

// Places a tool window at the top of the work area, its right edge on the main window's right
// edge (the work area's when the main window is maximized); `fullHeight` makes it as high as the
// work area. Nothing is placed while the main window is minimized or missing.
void PlaceToolWindow(QWidget *window, bool fullHeight);

// A label or frame shows the hand cursor, or the default one again.
void SetHandCursor(QWidget *control);
void ResetCursor(QWidget *control);
