#pragma once

// Window geometry in twips: 1440 per inch at the screen's logical resolution (15 twips per pixel
// at 96 DPI).
double TwipsPerPixelX();
double TwipsPerPixelY();

int pixelsToTwipsX(int pixels);
int pixelsToTwipsY(int pixels);
int twipsToPixelsX(double twips);
int twipsToPixelsY(double twips);
