/*
 * Checks how OrientationFromCupsOptions picks a printer's default orientation from three inputs:
 * the requested-orientation value, whether a landscape option exists, and that option's text.
 */
#include "printing/core/printerdefaults.h"

#include <gtest/gtest.h>

namespace {

// A printer's default orientation as CUPS states it: "orientation-requested" first, else the
// "landscape" option.
TEST(PrinterDefaults, OrientationFromTheCupsOptions)
{
    const struct {
        const char *requested;
        bool hasLandscape;
        const char *landscape;
        PrinterOrientation expected;
    } cases[] = {
        {"3", false, "", OrientationPortrait},   {"4", false, "", OrientationLandscape},
        {"5", false, "", OrientationLandscape},  {"6", false, "", OrientationPortrait},
        {"", true, "", OrientationLandscape},    {"", true, "true", OrientationLandscape},
        {"", true, "False", OrientationPortrait}, {"", false, "", OrientationUnset},
        {"9", false, "", OrientationUnset},      {"3", true, "", OrientationPortrait},
    };
    // The tenth row shows that a recognised requested value wins over a landscape option. An empty
    // landscape value still counts as landscape. With no landscape option, an empty or
    // unrecognised requested value gives OrientationUnset.
    for (const auto &c : cases)
        EXPECT_EQ(OrientationFromCupsOptions(QString::fromUtf8(c.requested), c.hasLandscape,
                                             QString::fromUtf8(c.landscape)),
                  c.expected)
            << c.requested << " / " << c.landscape;
}

}  // namespace
