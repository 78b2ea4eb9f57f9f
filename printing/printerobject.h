#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class QPrinter;

// The orientations of the printer, with the classic values.
enum PrinterOrientation : int16_t { OrientationUnset = 0, OrientationPortrait = 1, OrientationLandscape = 2 };

// The device name of the printer that writes a PDF file. It is always in the list, after the
// system's printers, so a machine without a printer can still print.
inline const QString PdfPrinterName = QStringLiteral("PDF file");

// The current printer of the run, as the classic Printer object: a device name, a port and an
// orientation, chosen from the system's printers (QPrinterInfo) or the PDF printer. A job
// builds a QPrinter from it.
class PrinterObject {
public:
    // The printer of the run; starts on the system's default printer, or the PDF printer when
    // there is none.
    static PrinterObject &current();
    // Back to the start (tests run several editors in one process).
    static void reset();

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

    // Makes the first printer of the list named `name` current, letting events run between the
    // entries; false (and nothing changes) when none has that name.
    bool select(const QString &name);

    // A printer set up for a job: this device (or PDF output to `pdfFile`), the orientation,
    // coordinates from the sheet's corner.
    std::unique_ptr<QPrinter> makePrinter(const QString &pdfFile) const;

private:
    PrinterObject();

    QString m_deviceName;
    int16_t m_orientation = OrientationUnset;
    QString m_pdfFile;
};
