/*
 * Reports the screen's twips per pixel from an installed source first, then from the primary
 * screen's logical DPI, and otherwise returns a default-constructed value when no screen exists.
 */
#include "editor/twips.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

std::function<TwipsPerPixel()> &source()
{
    // A single process-wide slot; an empty function means no source is installed.
    static std::function<TwipsPerPixel()> installed;
    return installed;
}

}  // namespace

TwipsPerPixel ScreenTwipsPerPixel()
{
    if (source()) return source()();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return TwipsPerPixelForDpi(screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY());
    return {};
}

void SetTwipsPerPixelSource(std::function<TwipsPerPixel()> source_)
{
    source() = std::move(source_);
}
