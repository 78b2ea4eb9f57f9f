#include "printing/printerobject.h"

#include "state/doevents.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

std::unique_ptr<PrinterObject> &slot()
{
    static std::unique_ptr<PrinterObject> printer;
    return printer;
}

}  // namespace

PrinterObject::PrinterObject()
{
    const QString system = QPrinterInfo::defaultPrinterName();
    m_deviceName = system.isEmpty() ? PdfPrinterName : system;
}

PrinterObject &PrinterObject::current()
{
    if (!slot()) slot().reset(new PrinterObject());
    return *slot();
}

void PrinterObject::reset()
{
    slot().reset();
}

QStringList PrinterObject::printerNames()
{
    QStringList names = QPrinterInfo::availablePrinterNames();
    names << PdfPrinterName;
    return names;
}

QString PrinterObject::Port() const
{
    if (isPdf()) return QStringLiteral("FILE:");
    const QPrinterInfo info = QPrinterInfo::printerInfo(m_deviceName);
    return info.location().isEmpty() ? QStringLiteral("CUPS") : info.location();
}

bool PrinterObject::select(const QString &name)
{
    for (const QString &entry : printerNames()) {
        DoEvents();
        if (entry == name) {
            m_deviceName = entry;
            return true;
        }
    }
    return false;
}

std::unique_ptr<QPrinter> PrinterObject::makePrinter(const QString &pdfFile) const
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (isPdf()) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        if (!pdfFile.isEmpty()) printer->setOutputFileName(pdfFile);
    } else {
        printer->setPrinterName(m_deviceName);
    }
    printer->setFullPage(true);
    printer->setPageOrientation(m_orientation == OrientationLandscape ? QPageLayout::Landscape
                                                                      : QPageLayout::Portrait);
    return printer;
}
