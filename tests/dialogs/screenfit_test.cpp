/*
 * Tests the two helpers that keep a window inside its screen's work area. InsideArea returns the
 * top-left corner that brings the frame back inside the area, and pins it to the area's left and
 * top edges when the frame is larger than the area. SizeInsideArea cuts a size down to the area
 * but never below the given minimum. An empty area leaves both the position and the size as given.
 */
#include "dialogs/core/screenfit.h"

#include <gtest/gtest.h>

namespace {

TEST(InsideArea, KeepsThePlaceWhenItFitsAndMovesBackWhenNot)
{
    const QRect area(0, 0, 1280, 984);  // a 1280 x 1024 screen with a 40-pixel panel below
    struct Case {
        const char *what;
        QRect frame;
        QPoint expected;
    };
    // Past the right edge, 889 + 430 = 1319 is more than 1280, so x becomes 1280 - 430 = 850. Past
    // the bottom, y becomes 984 - 150 = 834.
    const Case cases[] = {
        {"fits", {300, 200, 400, 150}, {300, 200}},
        {"touches the right edge", {880, 0, 400, 150}, {880, 0}},
        {"past the right edge (screen width - 5865 twips)", {889, 0, 430, 150}, {850, 0}},
        {"past the bottom, over the panel", {100, 900, 400, 150}, {100, 834}},
        {"left of and above the screen", {-50, -20, 400, 150}, {0, 0}},
        {"wider and higher than the area", {500, 300, 1500, 1100}, {0, 0}},
    };
    for (const Case &c : cases) EXPECT_EQ(InsideArea(c.frame, area), c.expected) << c.what;
}

TEST(InsideArea, WorkAreaAwayFromTheOrigin)
{
    // A second screen right of the first, its panel on the left.
    const QRect area(1320, 0, 984, 768);
    // 2200 + 300 passes the area's right edge at 1320 + 984 = 2304, so x becomes 2304 - 300 =
    // 2004, and y becomes 768 - 200 = 568. In the second call, x = 1000 lies left of the area, so
    // it moves to the area's left edge at 1320.
    EXPECT_EQ(InsideArea({2200, 700, 300, 200}, area), QPoint(2004, 568));
    EXPECT_EQ(InsideArea({1000, 100, 300, 200}, area), QPoint(1320, 100));
    // No known work area: the window stays where it was put.
    EXPECT_EQ(InsideArea({2200, 700, 300, 200}, QRect()), QPoint(2200, 700));
}

}  // namespace

TEST(SizeInsideArea, CutsToTheAreaButNotBelowTheMinimum)
{
    struct Case {
        const char *what;
        QSize frame;
        QSize minimum;
        QSize expected;
    };
    const QSize area(960, 540);
    // In the minimum case, the width of 1200 is cut to 960 and then raised back to the minimum of
    // 1000, while the height stays cut to 540.
    const Case cases[] = {
        {"fits: unchanged", {640, 440}, {200, 100}, {640, 440}},
        {"too tall: cut to the area's height", {642, 600}, {200, 100}, {642, 540}},
        {"too wide and tall", {1200, 900}, {200, 100}, {960, 540}},
        {"the minimum wins over the area", {1200, 900}, {1000, 300}, {1000, 540}},
        {"exactly the area", {960, 540}, {0, 0}, {960, 540}},
    };
    for (const Case &c : cases) EXPECT_EQ(SizeInsideArea(c.frame, area, c.minimum), c.expected) << c.what;
    EXPECT_EQ(SizeInsideArea({1200, 900}, QSize(), {0, 0}), QSize(1200, 900)) << "no work area known";
}
