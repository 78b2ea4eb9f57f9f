#pragma once

#include <QString>

#include <cstdint>

// The orientations of the printer, with the classic values.
enum PrinterOrientation : int16_t { OrientationUnset = 0, OrientationPortrait = 1, OrientationLandscape = 2 };

// The orientation of CUPS's option values: "orientation-requested" 3 (portrait) and 6 (reverse
// portrait) are portrait, 4 and 5 landscape; a "landscape" option (`hasLandscape`) that is not
// "false", "no" or "off" is landscape. Anything else is OrientationUnset.
PrinterOrientation OrientationFromCupsOptions(const QString &orientationRequested,
                                              bool hasLandscape, const QString &landscape);

// The orientation a system printer prints in unless told otherwise: the destination's default
// in CUPS (the server's and the user's lpoptions), OrientationUnset when it names none or CUPS
// cannot be asked. `printerName` may carry an instance ("name/instance").
PrinterOrientation CupsDefaultOrientation(const QString &printerName);
