#pragma once

#include "printing/core/printerdefaults.h"

#include <QPageSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class QPrinter;

// The device name of the printer that writes a PDF file. It is always in the list, after the
// system's printers, so a machine without a printer can still print.
inline const QString PdfPrinterName = QStringLiteral("PDF file");

// The current printer of the run, as the classic Printer object: a device name, a port and an
// orientation, chosen from the system's printers (QPrinterInfo) or the PDF printer. A printer
// that becomes current brings its own default orientation (OrientationUnset when it names none,
// as the PDF printer). A job builds a QPrinter from it.
class PrinterObject {
public:
    // The printer of the run; starts on the system's default printer, or the PDF printer when
    // there is none.
    static PrinterObject &current();
    // Back to the start (tests run several editors in one process).
    static void reset();
    // Where a printer's own default orientation comes from (CUPS unless replaced; tests stand
    // in for a printer set to landscape). An empty function goes back to CUPS.
    static void setDefaultOrientationSource(std::function<int16_t(const QString &deviceName)> source);

    // The system's printers in order, then PdfPrinterName.
    static QStringList printerNames();

    QString DeviceName() const { return m_deviceName; }
    QString Port() const;
    int16_t Orientation() const { return m_orientation; }
    void setOrientation(int16_t orientation) { m_orientation = orientation; }
    bool isPdf() const { return m_deviceName == PdfPrinterName; }
    // A PDF file already chosen in the system's print dialog, for the next job; "" asks.
    QString PdfFile() const { return m_pdfFile; }
    void setPdfFile(const QString &file) { m_pdfFile = file; }

    // The sheet chosen in the system's print dialog for that device; later jobs on the device
    // print on it.
    void setPaper(const QString &deviceName, const QPageSize &paper);
    // The sheet a job on that device prints on: the one chosen for it, else its default.
    QPageSize paperFor(const QString &deviceName) const;

    // Makes the first printer of the list named `name` current, letting events run between the
    // entries; false (and nothing changes) when none has that name. Another printer brings its
    // own default orientation.
    bool select(const QString &name);

    // A printer set up for a job: this device (or PDF output to `pdfFile`), its sheet, the
    // orientation, coordinates from the sheet's corner.
    std::unique_ptr<QPrinter> makePrinter(const QString &pdfFile) const;

private:
    PrinterObject();
    // The sheet chosen for the device or its own; invalid for the toolkit's default sheet.
    QPageSize setPaperFor(const QString &deviceName) const;

    QString m_deviceName;
    int16_t m_orientation = OrientationUnset;
    QString m_pdfFile;
    QString m_paperDevice;
    QPageSize m_paper;
};
