#include "printing/pagemetrics.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPaintDevice>

double LineHeightTwips(const QFont &font, QPaintDevice *device)
{
    // The logical height of a text line (ascent + descent), the same for every string of the
    // font, so the measuring text only documents what the classic engine measured.
    const QFontMetricsF metrics(font, device);
    return DeviceToTwips(metrics.height(), device->logicalDpiY());
}


double PageWidthTwips(const QPageLayout &pageLayout)
{
    return pageLayout.fullRect(QPageLayout::Point).width() * 20.0;
}

double PageHeightTwips(const QPageLayout &pageLayout)
{
    return pageLayout.fullRect(QPageLayout::Point).height() * 20.0;
}

PageLayout ComputeLayoutOnDevice(const QPageLayout &pageLayout, QPaintDevice *device,
                                 const QFont &font, double marginLeftRightCm,
                                 double marginTopBottomCm)
{
    return ComputePageLayout(PageWidthTwips(pageLayout), PageHeightTwips(pageLayout),
                             marginLeftRightCm, marginTopBottomCm, LineHeightTwips(font, device));
}
