/*
 * Prints the current document and handles the print menu and dialogs. PrintJob wraps a QPrinter
 * and a QPainter and draws one line at a time at the page margins, starting pages and documents
 * only when a line needs them. printText feeds it the window's text or selection, and printFile
 * feeds it the whole document through a LineReader, asking page by page for a paged range.
 * runPrintJob checks the printer, shows the Stamp window and waits, asks for a PDF name, and sends
 * rich windows to their own print routine. activeJob holds the running job so that AbortPrinting
 * can reach it while PrintDocument's try block runs; PrintDocument catches errors and always
 * tidies up afterwards.
 */
#include "printing/printengine.h"

#include "dialogs/basinputbox.h"
#include "state/doevents.h"
#include "editor/fedit.h"
#include "state/state.h"
#include "fileengine/blocknavigation.h"
#include "fileengine/core/kernelio.h"
#include "platform/core/asker.h"
#include "platform/core/runtimeerror.h"
#include "platform/widgets/richtextbox.h"
#include "platform/widgets/textbox.h"
#include "printing/core/linereader.h"
#include "printing/core/printlayout.h"
#include "printing/pagemetrics.h"
#include "printing/core/textlines.h"
#include "printing/documentsource.h"
#include "printing/printerobject.h"
#include "printing/prints.h"
#include "printing/printwait.h"
#include "printing/stamp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QRadioButton>

#include <memory>
#include <optional>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kPrintTitle = QStringLiteral("Print");
// The error number showPrintError recognises; it is shown with its own "not installed or not
// connected" message.
constexpr int32_t PrinterError = 482;

// Milliseconds to wait with events running: before the first line is sent, and before a printed
// document is ended. Starts at 3000 and is changed through SetPrintWaitMs.
int &printWait()
{
    static int ms = 3000;
    return ms;
}

// The font from the settings; a size of zero or less falls back to 10 points.
QFont editorFont()
{
    const Settings &s = State().Settings;
    QFont font(s.FontName);
    font.setPointSizeF(s.FontSize > 0 ? s.FontSize : 10.0);
    font.setBold(s.FontBold);
    font.setItalic(s.FontItalic);
    return font;
}

// The file for the job-th document of a page-at-a-time job. Document 1 keeps the path; later ones
// get a number, for example "/docs/a.pdf" with job 3 becomes "/docs/a-3.pdf". The suffix is always
// ".pdf".
QString suffixed(const QString &path, int job)
{
    if (job <= 1) return path;
    const QFileInfo info(path);
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QLatin1Char('-') +
           QString::number(job) + QStringLiteral(".pdf");
}

// One run of the engine: the printer, the painter on it and the documents written.
class PrintJob {
public:
    explicit PrintJob(QString pdfFile) : m_pdfFile(std::move(pdfFile)) {}
    // A job destroyed with a document still open, for example by an exception, aborts it, so a
    // half-written PDF is removed.
    ~PrintJob() { abortDocument(); }

    const PageLayout &layout() const { return m_layout; }

    // Measures the page on a printer like the one the document goes to.
    void prepare(const QFont &font)
    {
        m_font = font;
        // The printer made here measures the page and is also the one the first document is
        // printed on.
        m_printer = PrinterObject::current().makePrinter(m_pdfFile);
        m_layout = ComputeLayoutOnDevice(m_printer->pageLayout(), m_printer.get(), m_font,
                                         State().Settings.MarginLeftRight,
                                         State().Settings.MarginTopBottom);
        // The ascent is measured with the printer's metrics, so it is in device units and is added
        // after the twip position is converted.
        m_ascent = QFontMetricsF(m_font, m_printer.get()).ascent();
    }

    // Starts a new page when one is pending (the printer's NewPage is lazy, so a page ended by
    // the last line leaves no blank page), then prints the line at the margins.
    void printLine(const QString &line)
    {
        // The document begins with its first line, so a job that prints no line never opens one.
        if (!m_painter.isActive()) begin();
        if (m_newPagePending) {
            if (!m_printer->newPage()) throw platform::RuntimeError(PrinterError);
            m_newPagePending = false;
            m_y = m_layout.yMargin;
        }
        const int dpi = m_printer->resolution();
        // m_y and the margins are kept in twips and converted at the printer's resolution; the
        // ascent moves the point from the line's top to its baseline.
        m_painter.drawText(QPointF(TwipsToDevice(m_layout.xMargin, dpi),
                                   TwipsToDevice(m_y, dpi) + m_ascent),
                           line);
        m_y += m_layout.lineHeight;
    }
    void setTop() { m_y = m_layout.yMargin; }
    // A page break is only marked while a document is open; with none open, the next line's
    // begin() starts on a fresh page anyway.
    void newPage() { m_newPagePending = m_painter.isActive(); m_y = m_layout.yMargin; }
    bool active() const { return m_painter.isActive(); }

    // Ends the document; the next line begins another one (a page-at-a-time job).
    void endDocument()
    {
        // Nothing begun means nothing to end.
        if (!m_painter.isActive()) return;
        if (!m_painter.end()) throw platform::RuntimeError(PrinterError);
        // Only a PDF's file name is kept, for the report at the end; printers record nothing.
        if (PrinterObject::current().isPdf()) m_written << m_printer->outputFileName();
        // The next document then begins without a page break carried over from this one.
        m_newPagePending = false;
    }
    // An aborted document leaves nothing: a PDF begun for it is removed.
    void abortDocument()
    {
        // Safe to call when nothing is open; AbortPrinting and the destructor can both reach it.
        if (!m_painter.isActive()) return;
        m_printer->abort();
        m_painter.end();
        if (m_printer->outputFormat() == QPrinter::PdfFormat && !m_printer->outputFileName().isEmpty())
            QFile::remove(m_printer->outputFileName());
    }
    const QStringList &written() const { return m_written; }

private:
    void begin()
    {
        // Counts the documents begun. From the second on, a new printer writes to the numbered
        // file, for example a.pdf, then a-2.pdf, then a-3.pdf.
        ++m_documents;
        if (m_documents > 1) {
            m_printer = PrinterObject::current().makePrinter(suffixed(m_pdfFile, m_documents));
        }
        if (!m_painter.begin(m_printer.get())) throw platform::RuntimeError(PrinterError);
        m_painter.setFont(m_font);
        m_painter.setPen(Qt::black);
        // A fresh document starts on its first page, so no page break is pending.
        m_newPagePending = false;
    }

    QString m_pdfFile;
    std::unique_ptr<QPrinter> m_printer;
    QPainter m_painter;
    QFont m_font;
    PageLayout m_layout;
    double m_y = 0;
    double m_ascent = 0;
    bool m_newPagePending = false;
    int m_documents = 0;
    QStringList m_written;
};

// The job being printed, or null. PrintDocument clears it before the job is destroyed, so it never
// points at a freed job.
PrintJob *&activeJob()
{
    static PrintJob *job = nullptr;
    return job;
}

// True when the job is to stop: PrintCancelled was set (by Cancel, closing Stamp or Prints).
bool cancelled()
{
    // The flag is not cleared here; PrintDocument clears it at the end. Every check made while it
    // is set aborts the open document again, which abortDocument allows.
    if (!State().PrintCancelled) return false;
    AbortPrinting();
    return true;
}

QString windowText(bool selectionOnly)
{
    const EditorState &s = State();
    FEdit &f = MainForm();
    if (s.isRich(s.CurFile))
        return selectionOnly ? f.WinBin[s.CurFile]->SelText() : f.WinBin[s.CurFile]->Text();
    return selectionOnly ? f.WinTxt[s.CurFile]->SelText() : f.WinTxt[s.CurFile]->Text();
}

// The current slot's whole document: the file around the window's block, or the window alone.
std::unique_ptr<DocumentSource> slotDocument()
{
    const EditorState &s = State();
    const int slot = s.CurFile;
    cKernelIO &io = *s.KernelIO[slot];
    // In block mode with the file open, the document is the file before the shown block, then the
    // window's bytes, then the file after the block (its trailer excluded). Otherwise it is the
    // window's bytes alone.
    if (s.BlockState[slot] == BlockMode::Blocks && io.hFile() != 0) {
        const BlockRead &shown = s.ShownBlock[slot];
        return std::make_unique<DocumentSource>(io, io.hFile(), shown.start,
                                                shown.end - shown.trailer, WindowBytes(slot));
    }
    return std::make_unique<DocumentSource>(WindowBytes(slot));
}

// Step 9: the lines of the window's text or selection.
bool printText(PrintJob &job, const QString &text)
{
    // pending sets the top margin before each page's first line. After linesPerPage lines a break
    // is marked, and it is taken lazily, so text ending exactly on a page leaves no blank page.
    TextLines lines(text);
    EventPacer events;
    int count = 0;
    bool pending = true;
    QStringView line;
    while (true) {
        if (cancelled()) return false;
        if (!lines.next(line)) break;
        if (pending) {
            job.setTop();
            pending = false;
        }
        job.printLine(line.toString());
        if (++count == job.layout().linesPerPage) {
            count = 0;
            pending = true;
            job.newPage();
        }
        events.step();
    }
    // A cancel that arrives during the last events still aborts the document and reports failure.
    return !cancelled();
}

// Step 10: the whole document, line by line. Returns whether anything is printing; nullopt when
// the user answered Cancel to a page question (nothing more is ended or aborted).
std::optional<bool> printFile(PrintJob &job, int16_t range)
{
    EditorState &s = State();
    // The source file's position before printing, if a file is open. RestorePosition's destructor
    // seeks back to it on every return, the Cancel answer included.
    const int64_t restore = [&] {
        cKernelIO &io = *s.KernelIO[s.CurFile];
        return io.hFile() ? io.LOC_(io.hFile(), true) : 0;
    }();
    const auto source = slotDocument();
    struct RestorePosition {
        int64_t at;
        ~RestorePosition()
        {
            cKernelIO &io = *State().KernelIO[State().CurFile];
            if (io.hFile()) io.SEEK_(io.hFile(), at, 1, true);
        }
    } restorer{restore};
    LineRules rules;
    rules.binary = s.FileMode[s.CurFile] == ModeBinary;
    LineReader reader(*source, rules);
    EventPacer events;
    int count = 0;
    int page = 0;
    bool printing = false;
    bool pending = false;
    QString line;
    while (reader.hasLine()) {
        if (cancelled()) return printing;
        if (range == RangeFilePaged && count == 0) {
            ++page;
            const MsgAnswer answer = ShowMsgBox(
                QStringLiteral("Printing a document one page at a time") + kCrLf + kCrLf +
                    QStringLiteral("Confirm to print the page number [") + QString::number(page) +
                    QStringLiteral("] ?"),
                MsgKind::YesNoCancel, kPrintTitle, true);
            if (answer == MsgAnswer::Yes) {
                printing = true;
                pending = true;
            } else if (answer == MsgAnswer::No) {
                printing = false;
            } else {
                return std::nullopt;
            }
        }
        // Whole-file range: every line prints, and each page starts at the top margin.
        if (range == RangeFile) {
            printing = true;
            if (count == 0) pending = true;
        }
        if (pending) {
            job.setTop();
            pending = false;
        }
        reader.nextText(line);
        if (printing) job.printLine(line);
        ++count;
        // A break is made only if another line follows. In paged mode each confirmed page is its
        // own document, and the next one begins with a numbered file name.
        if (reader.hasLine() && count == job.layout().linesPerPage) {
            count = 0;
            if (printing) {
                if (range == RangeFilePaged)
                    job.endDocument();
                else
                    job.newPage();
            }
        }
        events.step();
    }
    // Called for its side effect only: a cancel seen here aborts the open document.
    cancelled();
    return printing;
}

void showPrintError(const platform::RuntimeError &e)
{
    // The Printing window stays on top of every other: a box shown under it could not be read.
    Stamp::unload();
    // The printer error gets a fixed message as information; any other error shows its description
    // and number.
    if (e.number() == PrinterError) {
        ShowMsgBox(QStringLiteral("Printer not installed or not connected. (482)"), MsgKind::Information,
                   kPrintTitle, true);
    } else {
        ShowMsgBox(e.description() + QStringLiteral(" (") + QString::number(e.number()) +
                       QStringLiteral(")"),
                   MsgKind::Error, kPrintTitle, true);
    }
}

void reportPdf(const QStringList &files)
{
    // Nothing is reported when no PDF was written, for example when printing to a real printer.
    if (files.isEmpty()) return;
    // The job is over: the Printing window, on top of every other, goes before the message.
    Stamp::unload();
    ShowMsgBox(QStringLiteral("Printed to a PDF file:") + kCrLf + kCrLf +
                   files.join(kCrLf),
               MsgKind::Information, kPrintTitle, true);
}

void restorePrintsWindow()
{
    if (Prints::isLoaded()) Prints::form().RestoreWindow();
}

// The rich window prints its own content on the current printer (steps 2.4 and 2.5).
void printRichWindow(QPrinter &printer)
{
    const EditorState &s = State();
    // Drawing starts at the printable area, not at the paper's edge.
    printer.setFullPage(false);
    MainForm().WinBin[s.CurFile]->SelPrint(&printer);
}

QString defaultPdfName()
{
    const EditorState &s = State();
    const QString name = s.FileName[s.CurFile];
    // An unnamed text gets Noname.pdf in the current folder. A named one keeps its folder and base
    // name, for example "/x/report.txt" becomes "/x/report.pdf".
    if (name.isEmpty()) return QDir::currentPath() + QStringLiteral("/Noname.pdf");
    const QFileInfo info(name);
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".pdf");
}

}  // namespace

int PrintWaitMs()
{
    return printWait();
}

void SetPrintWaitMs(int ms)
{
    printWait() = ms;
}

bool ChoosePdfFile(QPrinter &printer)
{
    // Asks only for a PDF printer with no file name yet; anything else goes ahead unchanged.
    if (printer.outputFormat() != QPrinter::PdfFormat || !printer.outputFileName().isEmpty())
        return true;
    platform::Question q;
    q.type = platform::Question::Type::SaveFileName;
    q.title = QStringLiteral("Print to PDF");
    const QString suggested = defaultPdfName();
    q.defaultText = suggested;
    q.extra.insert(QStringLiteral("filter"), QStringLiteral("PDF Files (*.pdf)"));
    q.extra.insert(QStringLiteral("defaultExtension"), QStringLiteral("pdf"));
    q.extra.insert(QStringLiteral("initialFolder"), QFileInfo(suggested).path());
    q.extra.insert(QStringLiteral("initialName"), QFileInfo(suggested).fileName());
    const platform::Answer a = platform::asker().ask(q);
    // Cancel or an empty name stops the print. A name without a suffix gets ".pdf".
    if (a.button == MsgAnswer::Cancel || a.text.isEmpty()) return false;
    QString file = a.text;
    if (QFileInfo(file).suffix().isEmpty()) file += QStringLiteral(".pdf");
    printer.setOutputFileName(file);
    return true;
}

void AbortPrinting()
{
    if (PrintJob *job = activeJob()) job->abortDocument();
}

namespace {

// Steps 1 to 12 of the engine; every return leads to the closing step.
void runPrintJob(int16_t orientation, std::unique_ptr<PrintJob> &job)
{
    EditorState &s = State();
    PrinterObject &printer = PrinterObject::current();
    // The printer named in the dialog is used when the dialog is loaded.
    if (Prints::isLoaded()) printer.select(Prints::form().LabPrinter->text().trimmed());
    if (!Stamp::form().CheckPrinter()) {
        restorePrintsWindow();
        return;
    }
    // A paged job asks about each page instead, so it skips the Stamp window and the wait.
    if (s.PrintRange != RangeFilePaged) {
        Stamp::form().Form_Load();
        Stamp::form().show();
        // The wait ends early when Cancel is pressed.
        WaitLettingEventsRun(PrintWaitMs(), [] { return State().PrintCancelled; });
        if (s.PrintCancelled) {
            // Nothing was sent to the printer, so nothing is aborted.
            s.PrintCancelled = false;
            restorePrintsWindow();
            return;
        }
    }
    printer.setOrientation(orientation);
    QString pdfFile;
    // The probe only carries a stored PDF name into ChoosePdfFile. The stored name is cleared, so
    // the next print asks again.
    if (printer.isPdf()) {
        QPrinter probe;
        probe.setOutputFormat(QPrinter::PdfFormat);
        probe.setOutputFileName(printer.PdfFile());
        printer.setPdfFile(QString());
        // Leaving the file dialog ends the job before anything is printed.
        if (!ChoosePdfFile(probe)) return;
        pdfFile = probe.outputFileName();
    }
    ShowWorkMessage(QStringLiteral(" Printing..."));
    // Rich windows print themselves, so no PrintJob is made and no line is counted.
    if (s.FileMode[s.CurFile] == ModeRtf) {
        auto rich = printer.makePrinter(pdfFile);
        printRichWindow(*rich);
        if (printer.isPdf()) reportPdf({pdfFile});
        return;
    }
    job = std::make_unique<PrintJob>(pdfFile);
    // Registered before printing starts, so a cancel during printing can abort this job.
    activeJob() = job.get();
    job->prepare(editorFont());
    bool printing = false;
    if (s.PrintRange == RangeBlock || s.PrintRange == RangeSelection) {
        printing = printText(*job, windowText(s.PrintRange == RangeSelection));
    } else {
        const std::optional<bool> result = printFile(*job, s.PrintRange);
        if (!result) {
            // Cancel to a page question: the pages already confirmed stay as they are.
            reportPdf(job->written());
            return;
        }
        printing = *result;
    }
    // One more wait before the document ends, during which Cancel can still abort it.
    if (printing && !s.PrintCancelled)
        WaitLettingEventsRun(PrintWaitMs(), [] { return State().PrintCancelled; });
    if (s.PrintCancelled)
        AbortPrinting();
    else if (printing || job->active())
        job->endDocument();
    reportPdf(job->written());
}

}  // namespace

void PrintDocument(int16_t orientation)
{
    EditorState &s = State();
    FEdit &f = MainForm();
    std::unique_ptr<PrintJob> job;
    try {
        // Every error thrown during the job aborts the open document and is then shown, before the
        // common cleanup below.
        runPrintJob(orientation, job);
    } catch (const platform::RuntimeError &e) {
        AbortPrinting();
        showPrintError(e);
    }
    // Cleared before reset() so that no later AbortPrinting reaches a destroyed job.
    activeJob() = nullptr;
    job.reset();
    // The end of every path.
    f.hideWorkMessage();
    restorePrintsWindow();
    // Cleared last, so the next print does not start already cancelled.
    s.PrintCancelled = false;
    Stamp::unload();
}

// Fills a QPrinter from the current printer and shows the system dialog through the asker. On OK
// it writes back the name (PdfPrinterName plus the file for PDF), the paper and the orientation.
bool ShowPrintDlg(bool hasSelection, bool setupOnly, QString &name, int16_t &orientation)
{
    PrinterObject &current = PrinterObject::current();
    QPrinter printer(QPrinter::HighResolution);
    if (current.isPdf()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
    } else {
        printer.setPrinterName(current.DeviceName());
    }
    // From the system's defaults unless landscape was asked for.
    if (orientation >= OrientationLandscape) printer.setPageOrientation(QPageLayout::Landscape);
    platform::Question q;
    q.type = platform::Question::Type::Print;
    q.title = setupOnly ? QStringLiteral("Print Setup") : kPrintTitle;
    // The printer goes to the dialog as a pointer; it lives on this stack until ask returns.
    q.extra.insert(QStringLiteral("printer"), QVariant::fromValue(static_cast<void *>(&printer)));
    q.extra.insert(QStringLiteral("hasSelection"), hasSelection);
    q.extra.insert(QStringLiteral("setupOnly"), setupOnly);
    const platform::Answer a = platform::asker().ask(q);
    if (a.button != MsgAnswer::Ok) return false;
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        name = PdfPrinterName;
        current.setPdfFile(printer.outputFileName());
    } else {
        name = printer.printerName().trimmed();
    }
    current.setPaper(name, printer.pageLayout().pageSize());
    orientation = printer.pageLayout().orientation() == QPageLayout::Landscape
                      ? OrientationLandscape
                      : OrientationPortrait;
    return true;
}

bool ChoosePrinter(QString &name, int16_t &orientation)
{
    const EditorState &s = State();
    bool ok = false;
    try {
        FEdit &f = MainForm();
        // Whether the dialog offers a selection range depends on the current window's selection.
        const bool selection = s.isRich(s.CurFile) ? f.WinBin[s.CurFile]->SelLength() > 0
                                                   : f.WinTxt[s.CurFile]->SelLength() > 0;
        // Non-rich modes show setup only and start from the Prints dialog's orientation; the
        // caller's orientation changes only on OK. Rich mode shows the full print dialog.
        if (s.FileMode[s.CurFile] != ModeRtf) {
            // The dialog's orientation, or the one it would show on loading.
            int16_t chosen = Prints::isLoaded() ? Prints::form().orientation()
                                                : Prints::orientationOnLoad(PrinterObject::current().Orientation());
            if (ShowPrintDlg(selection, true, name, chosen)) {
                orientation = chosen;
                ok = true;
            }
        } else {
            ok = ShowPrintDlg(selection, false, name, orientation);
        }
    } catch (const platform::RuntimeError &) {
        // An error while showing the dialog counts as a refusal.
        ok = false;
    }
    DoEvents();
    return ok;
}

void mnuPrint_Click()
{
    EditorState &s = State();
    FEdit &f = MainForm();
    // TEXT mode prints through the Prints dialog, which is shown and given the keyboard. Other
    // modes go straight to the print dialog.
    if (s.FileMode[s.CurFile] == ModeText) {
        s.PrintsOpen = true;
        Prints &dialog = Prints::form();
        dialog.show();
        if (dialog.isMinimized()) dialog.showNormal();
        dialog.raise();
        // A window the menu opens takes the keyboard, on its chosen option.
        dialog.activateWindow();
        for (QRadioButton *option : {dialog.Optblock, dialog.Optsel, dialog.Optall, dialog.Optpag})
            if (option->isChecked()) option->setFocus(Qt::ActiveWindowFocusReason);
        return;
    }
    PrinterObject &printer = PrinterObject::current();
    QString name;
    int16_t orientation = printer.Orientation();
    if (ChoosePrinter(name, orientation)) {
        printer.select(name);
        printer.setOrientation(orientation);
        ShowWorkMessage(QStringLiteral(" Printing..."));
        try {
            // The stored PDF name is read, then cleared, so a later print asks again.
            auto job = printer.makePrinter(printer.PdfFile());
            printer.setPdfFile(QString());
            if (!printer.isPdf() || ChoosePdfFile(*job)) {
                printRichWindow(*job);
                if (printer.isPdf()) reportPdf({job->outputFileName()});
            }
        } catch (const platform::RuntimeError &e) {
            showPrintError(e);
        }
    }
    // The default printer is selected again whether or not anything was printed.
    printer.select(s.DefaultPrinterName);
    f.hideWorkMessage();
    FocusEditor();
}
