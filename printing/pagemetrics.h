#pragma once

#include "printing/core/printlayout.h"

class QFont;
class QPageLayout;
class QPaintDevice;

// Measuring pages and fonts on a device (Qt Gui), shared by the print engine and the preview
// program so both lay pages out alike.

// The line height in twips of `font` printed on `device` (the height of LineMeasureText).
// Needs a Gui application for the font metrics.
double LineHeightTwips(const QFont &font, QPaintDevice *device);



// The layout of a page of `pageLayout` (its whole sheet, orientation applied) for `font`
// measured on `device`: what the engine prints and the preview program shows.
PageLayout ComputeLayoutOnDevice(const QPageLayout &pageLayout, QPaintDevice *device,
                                 const QFont &font, double marginLeftRightCm,
                                 double marginTopBottomCm);

// The sheet of `pageLayout` in twips (a point is 20 twips).
double PageWidthTwips(const QPageLayout &pageLayout);
double PageHeightTwips(const QPageLayout &pageLayout);
