// The arrangement and placement rules on their own: rectangles in, rectangles out.
#include "editor/core/windowlayout.h"

#include <gtest/gtest.h>

namespace {

using A = WindowArrangement;

// Each axis is converted on its own as 1440 twips per inch over the DPI: 96 gives 15, 144 gives
// 10, and 120 by 96 gives 12 by 15. A DPI of zero or below is expected to fall back to 15 on that
// axis.
TEST(TwipsPerPixel, FollowsTheLogicalDpi)
{
    struct Case {
        double dpiX, dpiY;
        int x, y;
    };
    for (const Case c : {Case{96, 96, 15, 15}, Case{144, 144, 10, 10}, Case{120, 96, 12, 15},
                         Case{0, -1, 15, 15}}) {
        const TwipsPerPixel t = TwipsPerPixelForDpi(c.dpiX, c.dpiY);
        EXPECT_EQ(t.x, c.x) << c.dpiX;
        EXPECT_EQ(t.y, c.y) << c.dpiY;
    }
}

// The input windows' own positions play no part in the expected results. The area is 801 wide and
// 501 high, so the halves lose the odd pixel: horizontal tiles are 250 high with the second at 30
// + 250 = 280, and vertical tiles are 400 wide with the second at x 400.
TEST(TileWindows, EachArrangementSharesTheEditingArea)
{
    const std::array<QRect, 2> windows{QRect(0, 30, 10, 10), QRect(0, 99, 10, 10)};
    const int width = 801;
    const int top = 30;
    const int bottom = 531;  // 501 high: the halves round down

    const auto single = TileWindows(A::Single, windows, width, top, bottom);
    EXPECT_EQ(single[0], QRect(0, 30, 801, 501));
    EXPECT_EQ(single[1], QRect(0, 30, 801, 501));

    const auto horizontal = TileWindows(A::TiledHorizontal, windows, width, top, bottom);
    EXPECT_EQ(horizontal[0], QRect(0, 30, 801, 250));
    EXPECT_EQ(horizontal[1], QRect(0, 280, 801, 250));

    const auto vertical = TileWindows(A::TiledVertical, windows, width, top, bottom);
    EXPECT_EQ(vertical[0], QRect(0, 30, 400, 501));
    EXPECT_EQ(vertical[1], QRect(400, 30, 400, 501));
}

// Here the bottom of 20 lies above the top of 50, and the width of 4 is narrower than the first
// window's left of 5. The test asks only that no tile comes out with a negative size, not for any
// exact rectangle.
TEST(TileWindows, AWindowTooSmallGivesNoNegativeSize)
{
    const auto tiles = TileWindows(A::TiledVertical, {QRect(5, 0, 1, 1), QRect(0, 0, 1, 1)}, 4, 50, 20);
    for (const QRect &r : tiles) {
        EXPECT_GE(r.width(), 0);
        EXPECT_GE(r.height(), 0);
    }
}

// Leaving Single, the other slot keeps its own length along the axis that is not split: 760 wide
// in the horizontal tiling and 320 high in the vertical one. The current size is that of the
// active window. The expected area matches doubling it along the split axis: 400 x 500 from the
// vertical tiling comes back as 800 x 500, and 800 x 250 from the horizontal one does the same.
TEST(StepArrangement, TheMenusStepsFromEachArrangement)
{
    // Single window 800 x 500 at the top 30; the other slot's window where the design left it.
    const std::array<QRect, 2> single{QRect(0, 30, 800, 500), QRect(0, 30, 760, 320)};
    struct Case {
        A from, to;
        std::array<QRect, 2> in;
        QSize current;
        std::array<QRect, 2> out;
    };
    const std::array<QRect, 2> horizontal{QRect(0, 30, 800, 250), QRect(0, 280, 800, 250)};
    const std::array<QRect, 2> vertical{QRect(0, 30, 400, 500), QRect(400, 30, 400, 500)};
    const Case cases[] = {
        {A::Single, A::TiledHorizontal, single, {800, 500}, {QRect(0, 30, 800, 250), QRect(0, 280, 760, 250)}},
        {A::Single, A::TiledVertical, single, {800, 500}, {QRect(0, 30, 400, 500), QRect(400, 30, 400, 320)}},
        {A::TiledVertical, A::TiledHorizontal, vertical, {400, 500}, horizontal},
        {A::TiledHorizontal, A::TiledVertical, horizontal, {800, 250}, vertical},
        {A::TiledVertical, A::Single, vertical, {400, 500}, {QRect(0, 30, 800, 500), QRect(0, 30, 800, 500)}},
        {A::TiledHorizontal, A::Single, horizontal, {800, 250}, {QRect(0, 30, 800, 500), QRect(0, 30, 800, 500)}},
    };
    for (const Case &c : cases) {
        bool changed = false;
        const auto out = StepArrangement(c.from, c.to, c.in, c.current, 30, &changed);
        EXPECT_TRUE(changed) << int(c.from) << "->" << int(c.to);
        EXPECT_EQ(out[0], c.out[0]) << int(c.from) << "->" << int(c.to);
        EXPECT_EQ(out[1], c.out[1]) << int(c.from) << "->" << int(c.to);
    }
}

// Stepping to the same arrangement, or to a value outside the enum (3 or -1), must report no
// change. The flag starts true so that the call is seen clearing it, and the windows must come
// back exactly as given.
TEST(StepArrangement, TheSameOrAnUnknownArrangementChangesNothing)
{
    const std::array<QRect, 2> windows{QRect(0, 30, 400, 500), QRect(400, 30, 400, 500)};
    for (const auto &[from, to] : {std::pair{A::TiledVertical, A::TiledVertical},
                                  std::pair{A::Single, A(3)}, std::pair{A(-1), A::Single}}) {
        bool changed = true;
        const auto out = StepArrangement(from, to, windows, {400, 500}, 99, &changed);
        EXPECT_FALSE(changed);
        EXPECT_EQ(out, windows);
    }
}

// Placements are in twips and the area is in pixels, scaled by tpp. At 15, the area's right edge
// is 1280 * 15 = 19200 and its bottom is (40 + 984) * 15 = 15360. A 9000 x 6000 window past both
// edges lands at 19200 - 9000 = 10200 and 15360 - 6000 = 9360. At 10 the same window lands at
// 12800 - 9000 = 3800 and 10240 - 6000 = 4240.
TEST(FitToWorkArea, PlacementsComeBackIntoTheArea)
{
    // A work area of 1280 x 984 pixels below a 40-pixel panel.
    const QRect area(0, 40, 1280, 984);
    struct Case {
        const char *what;
        TwipsPerPixel tpp;
        Placement saved;
        Placement fitted;
    };
    const Case cases[] = {
        {"inside stays", {15, 15}, {1500, 1500, 9000, 6000}, {1500, 1500, 9000, 6000}},
        {"larger than the area", {15, 15}, {0, 600, 30000, 20000}, {0, 600, 19200, 14760}},
        {"negative left and top", {15, 15}, {-3000, -200, 9000, 6000}, {0, 600, 9000, 6000}},
        {"past the right and bottom", {15, 15}, {60000, 50000, 9000, 6000}, {10200, 9360, 9000, 6000}},
        {"at 144 DPI", {10, 10}, {20000, 20000, 9000, 6000}, {3800, 4240, 9000, 6000}},
    };
    for (const Case &c : cases) {
        const Placement p = FitToWorkArea(c.saved, area, c.tpp);
        EXPECT_EQ(p.left, c.fitted.left) << c.what;
        EXPECT_EQ(p.top, c.fitted.top) << c.what;
        EXPECT_EQ(p.width, c.fitted.width) << c.what;
        EXPECT_EQ(p.height, c.fitted.height) << c.what;
    }
}

// The first placement starts at 2000 px, inside the second screen's span of 1920 to 3200. The lost
// one starts at 5000 px, beyond both screens. With no areas at all, the result is an empty QRect.
TEST(WorkAreaFor, APlacementOffEveryScreenGoesToTheFirst)
{
    const QList<QRect> areas{QRect(0, 0, 1920, 1040), QRect(1920, 0, 1280, 1024)};
    const TwipsPerPixel tpp{15, 15};
    // On the second screen it stays there.
    EXPECT_EQ(WorkAreaFor({2000 * 15, 100 * 15, 800 * 15, 600 * 15}, areas, tpp), areas[1]);
    // Where no screen is any more, the first (primary) takes it.
    const Placement lost{5000 * 15, 3000 * 15, 800 * 15, 600 * 15};
    EXPECT_EQ(WorkAreaFor(lost, areas, tpp), areas[0]);
    const Placement back = FitToWorkArea(lost, areas[0], tpp);
    EXPECT_TRUE(areas[0].contains(QRect(back.left / 15, back.top / 15, back.width / 15, back.height / 15)));
    EXPECT_EQ(WorkAreaFor(lost, {}, tpp), QRect());
}

}  // namespace
