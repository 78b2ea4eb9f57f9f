/*
 * Window geometry without state: screen DPI becomes twips per pixel, the two file windows are laid
 * out for an arrangement, one Window-menu step is applied to the windows' current rectangles, and
 * a saved placement in twips is matched to a pixel work area and fitted into it. Each function
 * gets the rectangles and measures it needs as arguments and returns new values, so the caller
 * keeps and applies them. WorkAreaFor and FitToWorkArea need the same TwipsPerPixel to agree on
 * one placement.
 */
#include "editor/core/windowlayout.h"

#include <QtMath>

#include <algorithm>

namespace {

constexpr double TwipsPerInch = 1440.0;

int nonNegative(int value)
{
    return std::max(0, value);
}

}  // namespace

TwipsPerPixel TwipsPerPixelForDpi(double dpiX, double dpiY)
{
    // A screen that reports nothing usable is taken as the classic 96 DPI.
    const auto rate = [](double dpi) { return dpi > 0.0 ? std::max(1, qRound(TwipsPerInch / dpi)) : 15; };
    // Each axis is 1440 / dpi rounded and at least 1: 96 gives 15, 120 gives 12 and 144 gives 10,
    // while above 2880 DPI rounding would give 0.
    return {rate(dpiX), rate(dpiY)};
}

std::array<QRect, 2> TileWindows(WindowArrangement arrangement, const std::array<QRect, 2> &windows,
                                 int innerWidth, int top, int bottom)
{
    // Only the lefts of both inputs are read; the top and height come from `top` and `bottom`.
    const int left0 = windows[0].x();
    const int left1 = windows[1].x();
    const int height = nonNegative(bottom - top);
    switch (arrangement) {
    case WindowArrangement::TiledHorizontal: {
        const int half = height / 2;
        // Each window spans the inner width minus its left margin on both sides (800 wide with
        // left 4 gives 792). An odd height loses one pixel: 301 gives two 150-pixel halves.
        return {QRect(left0, top, nonNegative(innerWidth - 2 * left0), half),
                QRect(left1, top + half, nonNegative(innerWidth - 2 * left1), half)};
    }
    case WindowArrangement::TiledVertical: {
        // Both halves use window 0's margin: (800 - 8) / 2 = 396 each, the second starting at
        // left0 + 396.
        const int half = nonNegative(innerWidth - 2 * left0) / 2;
        return {QRect(left0, top, half, height), QRect(left0 + half, top, half, height)};
    }
    case WindowArrangement::Single:
        break;
    }
    // Single, and any value outside the enum, stacks both windows full size at the same place;
    // only the shown one is seen.
    return {QRect(left0, top, nonNegative(innerWidth - 2 * left0), height),
            QRect(left1, top, nonNegative(innerWidth - 2 * left1), height)};
}

std::array<QRect, 2> StepArrangement(WindowArrangement from, WindowArrangement to,
                                     const std::array<QRect, 2> &windows, QSize current, int top,
                                     bool *changed)
{
    using A = WindowArrangement;
    // In a tiled layout `current` is one half, so the steps out of it double a measure: a 396x600
    // vertical half becomes two 792x300 horizontal windows.
    const int h = current.height();
    const int w = current.width();
    QRect w0 = windows[0];
    QRect w1 = windows[1];
    // Window 0 goes to the top in every step; only an unknown step leaves it where it was.
    w0.moveTop(top);
    bool step = true;
    if (from == A::Single && to == A::TiledHorizontal) {
        w0.setHeight(h / 2);
        w1 = QRect(w1.x(), top + w0.height(), w1.width(), w0.height());
    } else if (from == A::Single && to == A::TiledVertical) {
        w0.setWidth(w / 2);
        w1 = QRect(w0.width(), w1.y(), w0.width(), w1.height());
    } else if (from == A::TiledVertical && to == A::TiledHorizontal) {
        w0.setSize(QSize(2 * w, h / 2));
        w1 = QRect(0, top + w0.height(), 2 * w, w0.height());
    } else if (from == A::TiledHorizontal && to == A::TiledVertical) {
        w0.setSize(QSize(w / 2, 2 * h));
        w1 = QRect(w0.width(), top, w0.width(), 2 * h);
    } else if (from == A::TiledVertical && to == A::Single) {
        w0 = QRect(0, top, 2 * w, w0.height());
        w1 = QRect(0, w1.y(), 2 * w, w1.height());
    } else if (from == A::TiledHorizontal && to == A::Single) {
        w0.setHeight(2 * h);
        w1 = QRect(w1.x(), top, w1.width(), 2 * h);
    } else {
        step = false;
    }
    if (changed) *changed = step;
    // An unknown step gives back the input unchanged, with window 0's top not moved either.
    if (!step) return windows;
    return {w0, w1};
}

QRect WorkAreaFor(const Placement &saved, const QList<QRect> &areas, TwipsPerPixel tpp)
{
    if (areas.isEmpty()) return {};
    // Integer division may shrink a placement to nothing, and a rectangle with no width or height
    // intersects nothing; a size of at least 1 keeps a zero-sized placement matchable.
    const QRect placed(saved.left / tpp.x, saved.top / tpp.y, std::max(1, saved.width / tpp.x),
                       std::max(1, saved.height / tpp.y));
    for (const QRect &area : areas)
        if (area.intersects(placed)) return area;
    return areas.first();
}

Placement FitToWorkArea(Placement saved, const QRect &area, TwipsPerPixel tpp)
{
    // Edges in twips; the right and bottom edges are exclusive.
    const int64_t left = int64_t(area.left()) * tpp.x;
    const int64_t right = int64_t(area.left() + area.width()) * tpp.x;
    const int64_t top = int64_t(area.top()) * tpp.y;
    const int64_t bottom = int64_t(area.top() + area.height()) * tpp.y;
    // The size is cut first, then the start is moved: with an area of 0..15000 twips, left 14000
    // and width 3000 become left 12000; a width of 20000 becomes 15000 at left 0.
    const auto fit = [](int32_t &start, int32_t &size, int64_t low, int64_t high) {
        if (size > high - low) size = int32_t(high - low);
        if (size < 0) size = 0;
        if (start < low) start = int32_t(low);
        if (int64_t(start) + size > high) start = int32_t(high - size);
    };
    fit(saved.left, saved.width, left, right);
    fit(saved.top, saved.height, top, bottom);
    return saved;
}
