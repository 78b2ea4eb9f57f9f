#pragma once

#include <QString>

#include <cstdint>

class FEdit;
class QPrinter;

// What the Prints dialog prints (PrintRange).
enum PrintRanges : int16_t {
    RangeBlock = 1,     // the current block (the window's whole text)
    RangeSelection = 2, // the selected text
    RangeFile = 3,      // the whole current file
    RangeFilePaged = 4, // the whole file, one page at a time with a question per page
};

// The print engine of the Prints dialog: lays the text out itself, one text line per printed
// line at the left margin, a fixed number of lines per page (printing/core/printlayout.h), with
// the Stamp window offering Cancel. The whole-file ranges print the document as the editor
// holds it (the file around the window's block), read piece by piece in constant memory.
void PrintDocument(int16_t orientation);

// Stops the job in progress; ignores every failure.
void AbortPrinting();

// The system's printer dialog (setup only in TEXT and BINARY mode). name: the chosen device;
// orientation in/out. False when cancelled or on any failure.
bool ChoosePrinter(QString &name, int16_t &orientation);
bool ShowPrintDlg(bool hasSelection, bool setupOnly, QString &name, int16_t &orientation);

// File, Print: the Prints dialog in TEXT mode; the system dialog and the rich window's own
// printing in BINARY and RTF mode.
void mnuPrint_Click();

// For a PDF printer without a file yet: asks where the PDF goes (default: beside the document,
// its name with ".pdf"). False when the user cancelled.
bool ChoosePdfFile(QPrinter &printer);

// The classic 3-second waits of a job, in milliseconds (tests shorten them).
int PrintWaitMs();
void SetPrintWaitMs(int ms);
