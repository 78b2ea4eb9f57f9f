/*
 * Keeps one PrinterObject for the process and turns its device name, orientation and chosen sheet
 * into a QPrinter for each job. current() creates the object on first use and reset() drops it.
 * The device is either a system printer or PdfPrinterName; the PDF name makes a QPrinter that
 * writes a PDF file instead of naming a device. A printer's default orientation comes from a
 * replaceable function that falls back to CUPS. select() applies that default only when it moves
 * to a different device. A sheet stored by setPaper() applies only to the device it was stored
 * for.
 */
#include "printing/printerobject.h"

#include "state/doevents.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

// A function-local static, so reset() can destroy the object and the next current() builds a fresh
// one.
std::unique_ptr<PrinterObject> &slot()
{
    static std::unique_ptr<PrinterObject> printer;
    return printer;
}

// Empty unless setDefaultOrientationSource installed a function; defaultOrientation tests it
// before anything else.
std::function<int16_t(const QString &)> &orientationSource()
{
    static std::function<int16_t(const QString &)> source;
    return source;
}

int16_t defaultOrientation(const QString &deviceName)
{
    if (orientationSource()) return orientationSource()(deviceName);
    // The PDF printer names no default orientation, so it gets OrientationUnset instead of a CUPS
    // query.
    if (deviceName == PdfPrinterName) return OrientationUnset;
    return CupsDefaultOrientation(deviceName);
}

// A printer for `deviceName` (the PDF printer writes `pdfFile`), before the job's settings.
std::unique_ptr<QPrinter> devicePrinter(const QString &deviceName, const QString &pdfFile)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (deviceName == PdfPrinterName) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        // An empty file name leaves the output file unset on the QPrinter.
        if (!pdfFile.isEmpty()) printer->setOutputFileName(pdfFile);
    } else {
        printer->setPrinterName(deviceName);
    }
    return printer;
}

}  // namespace

PrinterObject::PrinterObject()
{
    const QString system = QPrinterInfo::defaultPrinterName();
    // With no system default printer the PDF printer becomes current, so the object always has a
    // device name.
    m_deviceName = system.isEmpty() ? PdfPrinterName : system;
    m_orientation = defaultOrientation(m_deviceName);
}

void PrinterObject::setDefaultOrientationSource(std::function<int16_t(const QString &)> source)
{
    orientationSource() = std::move(source);
}

void PrinterObject::setPaper(const QString &deviceName, const QPageSize &paper)
{
    m_paperDevice = deviceName;
    m_paper = paper;
}

QPageSize PrinterObject::setPaperFor(const QString &deviceName) const
{
    // The stored sheet counts only for its own device: a sheet chosen on printer "A" is ignored
    // once "B" is asked for, and B's own default is returned.
    if (deviceName == m_paperDevice && m_paper.isValid()) return m_paper;
    // A system printer's own sheet (the toolkit would keep its first sheet for every printer).
    if (deviceName != PdfPrinterName) return QPrinterInfo::printerInfo(deviceName).defaultPageSize();
    // An invalid size means the toolkit's default sheet; makePrinter then sets no page size.
    return QPageSize();
}

QPageSize PrinterObject::paperFor(const QString &deviceName) const
{
    const QPageSize set = setPaperFor(deviceName);
    // Builds a throwaway QPrinter only to read the sheet the toolkit would give that device.
    return set.isValid() ? set : devicePrinter(deviceName, QString())->pageLayout().pageSize();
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
    // The PDF printer is appended after the system printers, so the list is never empty.
    names << PdfPrinterName;
    return names;
}

QString PrinterObject::Port() const
{
    if (isPdf()) return QStringLiteral("FILE:");
    const QPrinterInfo info = QPrinterInfo::printerInfo(m_deviceName);
    // A printer with no location reports "CUPS" as its port.
    return info.location().isEmpty() ? QStringLiteral("CUPS") : info.location();
}

bool PrinterObject::select(const QString &name)
{
    for (const QString &entry : printerNames()) {
        // Events run once per entry, so other code can run before the match is found.
        DoEvents();
        if (entry == name) {
            // Picking the same device again keeps the orientation the user set; only a change of
            // device loads the new printer's default.
            if (entry != m_deviceName) m_orientation = defaultOrientation(entry);
            m_deviceName = entry;
            return true;
        }
    }
    return false;
}

std::unique_ptr<QPrinter> PrinterObject::makePrinter(const QString &pdfFile) const
{
    auto printer = devicePrinter(m_deviceName, pdfFile);
    if (const QPageSize paper = setPaperFor(m_deviceName); paper.isValid()) printer->setPageSize(paper);
    // Full-page mode puts coordinates at the sheet's corner, leaving margins to the layout code.
    printer->setFullPage(true);
    // Any value but OrientationLandscape, including OrientationUnset, prints portrait.
    printer->setPageOrientation(m_orientation == OrientationLandscape ? QPageLayout::Landscape
                                                                      : QPageLayout::Portrait);
    return printer;
}
