#pragma once

#include <QString>

#include <cstdint>

// Printer lengths are twips: 1440 to the inch, and a centimetre counts as 567 twips.
inline constexpr int TwipsPerInch = 1440;
inline constexpr int TwipsPerCm = 567;

// The printed height of this text in the print font is the height of one printed line.
inline const QString LineMeasureText =
    QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");

// Lines per page as the classic engine computes them: (page height - 2 x top/bottom margin in
// twips) / line height, rounded half to even into a 16-bit integer. May be 0 or negative when the
// margins or the font leave no room; ComputePageLayout guards against that.
int16_t RawLinesPerPage(double pageHeightTwips, double marginTopBottomCm, double lineHeightTwips);

// Everything the engine and the preview need to place lines on a page, in twips.
struct PageLayout {
    int linesPerPage = 1;
    double xMargin = 0;     // left edge of every line
    double yMargin = 0;     // top of the first line of a page
    double lineHeight = 0;  // distance between lines
    bool clamped = false;   // the margins or the font did not fit and were reduced
};

// The layout of a page of the given size. Margins that leave no room for a line, and a font
// taller than the page, are clamped so that a page always holds at least one line and the
// engine can never loop without printing: the top margin shrinks until one line fits (to 0 for
// a font taller than the page), and a left margin past the middle of the page becomes 0.
PageLayout ComputePageLayout(double pageWidthTwips, double pageHeightTwips,
                             double marginLeftRightCm, double marginTopBottomCm,
                             double lineHeightTwips);

// Twips to the device's units and back.
double TwipsToDevice(double twips, int deviceDpi);
double DeviceToTwips(double units, int deviceDpi);

