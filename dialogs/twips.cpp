/*
 * Converts between pixels and twips using the primary screen's logical DPI. The DPI is read again
 * on each call, so a change of screen takes effect in the next conversion.
 */
#include "dialogs/twips.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace {

constexpr double TwipsPerInch = 1440.0;
constexpr double FallbackDpi = 96.0;

double dpi(bool horizontal)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // With no screen, or a DPI reading of zero or below, 96 DPI is used, so the divisions never
    // see zero.
    if (!screen) return FallbackDpi;
    const double d = horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
    return d > 0 ? d : FallbackDpi;
}

}  // namespace

double TwipsPerPixelX() { return TwipsPerInch / dpi(true); }
double TwipsPerPixelY() { return TwipsPerInch / dpi(false); }

int pixelsToTwipsX(int pixels) { return static_cast<int>(std::lround(pixels * TwipsPerPixelX())); }
int pixelsToTwipsY(int pixels) { return static_cast<int>(std::lround(pixels * TwipsPerPixelY())); }
// For example, at 120 DPI one pixel is 12 twips, so 1500 twips round to 125 pixels.
int twipsToPixelsX(double twips) { return static_cast<int>(std::lround(twips / TwipsPerPixelX())); }
int twipsToPixelsY(double twips) { return static_cast<int>(std::lround(twips / TwipsPerPixelY())); }
