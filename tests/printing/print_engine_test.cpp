/*
 * Drives printing end to end through the PrintRun fixture. A text is opened or set into the
 * window, then printed either with printText or through the Prints dialog that mnuPrint_Click
 * opens, into a PDF whose name a scripted asker supplies. The PDFs are read back into pages of
 * lines with pdfPages and compared with knownLine, and page counts and sizes come from the poppler
 * tools, so the tests that read text skip without them. Answers are queued on the asker in the
 * order the code asks for them. State() holds the shared settings, range and flags that the tests
 * set and check, and Stamp is the printing window whose Cancel button the timers press.
 */
#include "print_fixture.h"

#include "dialogs/dialogasker.h"
#include "printing/marginbox.h"

#include <QApplication>
#include <QLabel>
#include <QPrintDialog>
#include <QScopeGuard>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

// Lines of a known document: "Line 001 ..." to "Line 500 ...", about 70 bytes each, so that
// the file is shown in blocks.
QByteArray knownFile(int lines, const char *end = "\r\n")
{
    QByteArray out;
    for (int i = 1; i <= lines; ++i)
        out += "Line " + QByteArray::number(i).rightJustified(3, '0') +
               " of the known document, printed one line per printed line." + end;
    return out;
}

QString knownLine(int i)
{
    // Must match the text knownFile writes, without the line end, since every printed line is
    // checked against it.
    return QStringLiteral("Line ") + QString::number(i).rightJustified(3, u'0') +
           QStringLiteral(" of the known document, printed one line per printed line.");
}

// Checks that the pages hold lines first..last, linesPerPage at a time.
void checkPages(const QList<QStringList> &pages, int first, int last, int linesPerPage)
{
    const int lines = last - first + 1;
    // The page count is the ceiling of lines over linesPerPage: 500 lines at 60 a page give (500 +
    // 59) / 60 = 9 pages, the last with 20 lines.
    QCOMPARE(pages.size(), (lines + linesPerPage - 1) / linesPerPage);
    int n = first;
    for (int p = 0; p < pages.size(); ++p) {
        // Only the last page may hold fewer lines.
        const int onPage = std::min(linesPerPage, last - n + 1);
        QCOMPARE(pages[p].size(), onPage);
        // A line wider than the page is cut off at its edge, as the printer does.
        for (int i = 0; i < onPage; ++i, ++n)
            QVERIFY2(pages[p][i].size() >= 8 && knownLine(n).startsWith(pages[p][i]),
                     qPrintable(pages[p][i] + QStringLiteral(" / ") + knownLine(n)));
    }
}

}  // namespace

// QtTest runs these slots in declaration order, and each _data slot supplies the rows for the slot
// of the same name.
class PrintEngineTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void wholeFileMatchesTheLinesPerPageFormula_data();
    void wholeFileMatchesTheLinesPerPageFormula();
    void currentBlockPrintsTheWindow();
    void textLineRulesAndTheEmptyBlock();
    void pageAtATimeAsksPerPage_data();
    void pageAtATimeAsksPerPage();
    void cancelDuringTheGraceWaitPrintsNothing();
    void marginsOrFontLargerThanThePageStillPrint();
    void printerFailureMidJob();
    void printingBoxClosesBeforeThePdfMessage_data();
    void printingBoxClosesBeforeThePdfMessage();
    void marginBoxKeys_data();
    void marginBoxKeys();
    void updateMargsReadsCommasAndClampsToOne();
    void dialogFollowsTheSelectionAndOrientation();
    void richAndBinaryPrintTheirText_data();
    void richAndBinaryPrintTheirText();
    void screenshotOfThePrintDialog();
    void cancelledPdfLeavesNothing_data();
    void cancelledPdfLeavesNothing();
    void printersOwnOrientationIsRead();
    void binaryDialogStartsFromThePrintersOrientation();
    void systemDialogOffersNoPageRange();
};

void PrintEngineTest::wholeFileMatchesTheLinesPerPageFormula_data()
{
    QTest::addColumn<double>("size");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QString>("marginX");
    QTest::addColumn<QString>("marginY");
    QTest::addColumn<double>("topBottom");
    // Margins are passed as typed text; a decimal comma such as 3,5 must reach the settings as
    // 3.5, which topBottom checks.
    QTest::newRow("10 pt, 2 / 1 cm") << 10.0 << false << "2" << "1" << 1.0;
    QTest::newRow("10 pt, 1 / 3,5 cm") << 10.0 << false << "1" << "3,5" << 3.5;
    QTest::newRow("16 pt bold, 2 / 1 cm") << 16.0 << true << "2" << "1" << 1.0;
    QTest::newRow("16 pt bold, 1 / 3,5 cm") << 16.0 << true << "1" << "3,5" << 3.5;
}

// A 500-line file shown in blocks, printed whole: the pages hold exactly the formula's count of
// lines, in order, and the file is read block by block around the window's block.
void PrintEngineTest::wholeFileMatchesTheLinesPerPageFormula()
{
    // Pages are read back as text with pdftotext, so without it nothing can be compared.
    if (!havePdfToText()) QSKIP("pdftotext (poppler-utils) is not installed");
    QFETCH(double, size);
    QFETCH(bool, bold);
    QFETCH(QString, marginX);
    QFETCH(QString, marginY);
    QFETCH(double, topBottom);
    PrintRun run;
    const QString file = run.writeFile(QStringLiteral("known.txt"), knownFile(500));
    QVERIFY(run.open(file, ModeText));
    // Precondition: 500 lines of 68 bytes are shown in blocks, so printing the whole file has to
    // read beyond the window's block.
    QCOMPARE(State().BlockState[0], BlockMode::Blocks);
    State().Settings.FontSize = size;
    State().Settings.FontBold = bold;
    const QString pdf = run.root + QStringLiteral("/known.pdf");
    run.printText(RangeFile, marginX, marginY, pdf);
    QCOMPARE(State().Settings.MarginTopBottom, topBottom);
    QVERIFY2(QFile::exists(pdf), qPrintable(run.messages().join(QLatin1Char('|'))));
    // The fixture's formula gives the expected lines per page for this font; the bounds reject an
    // absurd count before the pages are compared.
    const int perPage = expectedLinesPerPage(printFont(size, bold));
    QVERIFY(perPage > 10 && perPage < 120);
    checkPages(pdfPages(pdf), 1, 500, perPage);
    // The user is told where the PDF went.
    QVERIFY(run.messages().last().contains(pdf));
    // The window still shows the first block, and the file pointer is after it.
    QCOMPARE(State().KernelIO[0]->LOC_(State().KernelIO[0]->hFile()), State().ShownBlock[0].end);
}

void PrintEngineTest::currentBlockPrintsTheWindow()
{
    if (!havePdfToText()) QSKIP("pdftotext (poppler-utils) is not installed");
    PrintRun run;
    // LF line ends here, CRLF in the whole-file test, so block printing is exercised with both
    // styles.
    const QString file = run.writeFile(QStringLiteral("known.txt"), knownFile(500, "\n"));
    QVERIFY(run.open(file, ModeText));
    const QString pdf = run.root + QStringLiteral("/block.pdf");
    run.printText(RangeBlock, QStringLiteral("2"), QStringLiteral("1"), pdf);
    const int perPage = expectedLinesPerPage(printFont(10));
    const int blockLines = static_cast<int>(run.f().WinTxt[0]->Text().count(QLatin1Char('\n')));
    QList<QStringList> pages = pdfPages(pdf);
    QVERIFY(!pages.isEmpty());
    checkPages(pages, 1, blockLines, perPage);
}

void PrintEngineTest::textLineRulesAndTheEmptyBlock()
{
    if (!havePdfToText()) QSKIP("pdftotext (poppler-utils) is not installed");
    PrintRun run;
    // A lone CR and a CRLF both end a line, and the last line needs no end: this gives three lines
    // on one page.
    run.f().WinTxt[0]->setText(QStringLiteral("alpha\rbeta\r\ngamma"));
    run.f().CheckLenText();
    const QString pdf = run.root + QStringLiteral("/rules.pdf");
    run.printText(RangeBlock, QStringLiteral("2"), QStringLiteral("1"), pdf);
    QList<QStringList> pages = pdfPages(pdf);
    QCOMPARE(pages.size(), 1);
    QCOMPARE(pages[0], (QStringList{"alpha", "beta", "gamma"}));

    // An empty block prints one page (with one empty line).
    run.f().WinTxt[0]->setText(QString());
    const QString empty = run.root + QStringLiteral("/empty.pdf");
    run.printText(RangeBlock, QStringLiteral("2"), QStringLiteral("1"), empty);
    QVERIFY(QFile::exists(empty));
    // The page count comes from pdfinfo, as the single page holds no text to read back; the \b
    // keeps 10 or more from matching.
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {empty});
    info.waitForFinished();
    QVERIFY(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b"))));
}

void PrintEngineTest::pageAtATimeAsksPerPage_data()
{
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QList<int>>("printedPages");
    QTest::addColumn<int>("questions");
    // Per the row names, each row gives the buttons pushed in order, the page numbers that should
    // print, and how many questions should be asked before the asking stops.
    QTest::newRow("yes no yes") << QList<int>{6, 7, 6} << QList<int>{1, 3} << 3;
    QTest::newRow("yes cancel") << QList<int>{6, 2} << QList<int>{1} << 2;
    QTest::newRow("closed box") << QList<int>{0} << QList<int>{} << 1;
}

// Each confirmed page is a print job of its own: one PDF per page, numbered after the first.
void PrintEngineTest::pageAtATimeAsksPerPage()
{
    if (!havePdfToText()) QSKIP("pdftotext (poppler-utils) is not installed");
    QFETCH(QList<int>, answers);
    QFETCH(QList<int>, printedPages);
    QFETCH(int, questions);
    PrintRun run;
    const int perPage = expectedLinesPerPage(printFont(10));
    // This gives three pages with a short last one: at 60 lines a page, 130 lines print as 1-60,
    // 61-120 and 121-130.
    const int lines = 2 * perPage + 10;
    const QString file = run.writeFile(QStringLiteral("paged.txt"), knownFile(lines));
    QVERIFY(run.open(file, ModeText));
    mnuPrint_Click();
    Prints &p = Prints::form();
    // setChecked alone does not emit clicked, so the option's handler is called directly;
    // page-at-a-time must disable the preview.
    p.Optpag->setChecked(true);
    p.Optpag_Click();
    QVERIFY(!p.cmdPreview->isEnabled());
    const QString pdf = run.root + QStringLiteral("/paged.pdf");
    // No grace wait for this range: the PDF name, then one question per page.
    run.asker.pushText(pdf);
    for (int a : answers) run.asker.pushButton(static_cast<platform::MsgAnswer>(a));
    p.cmdPrint_Click();
    QStringList asked;
    // Only questions of kind 5 are kept. Their count must match, and the n-th must end with "[n]
    // ?", so pages are numbered from 1 even past skipped ones.
    for (const platform::Question &q : run.asker.questions())
        if (q.kind == 5) asked << q.text;
    QCOMPARE(asked.size(), questions);
    for (int i = 0; i < questions; ++i)
        QVERIFY(asked[i].endsWith(QStringLiteral("[") + QString::number(i + 1) + QStringLiteral("] ?")));
    for (int job = 1; job <= printedPages.size(); ++job) {
        // Files are numbered by print job, not by page: in "yes no yes", page 3 is the second job
        // and lands in paged-2.pdf.
        const QString name = job == 1 ? pdf : run.root + QStringLiteral("/paged-") + QString::number(job) + QStringLiteral(".pdf");
        const QList<QStringList> pages = pdfPages(name);
        QCOMPARE(pages.size(), 1);
        const int first = (printedPages[job - 1] - 1) * perPage + 1;
        // The printed line may be cut at the page edge, so the expected line is cut to the same
        // length.
        QCOMPARE(pages[0].first(), knownLine(first).left(pages[0].first().size()));
        QVERIFY(pages[0].first().startsWith(QStringLiteral("Line ") + QString::number(first).rightJustified(3, u'0')));
        const int last = std::min(lines, first + perPage - 1);
        QVERIFY(pages[0].last().startsWith(QStringLiteral("Line ") + QString::number(last).rightJustified(3, u'0')));
    }
    // Nothing may be written when no page was confirmed, and no job beyond the expected ones may
    // exist.
    if (printedPages.isEmpty()) QVERIFY(!QFile::exists(pdf));
    QVERIFY(!QFile::exists(run.root + QStringLiteral("/paged-") + QString::number(printedPages.size() + 1) + QStringLiteral(".pdf")));
}

void PrintEngineTest::cancelDuringTheGraceWaitPrintsNothing()
{
    PrintRun run;
    // A two-second grace wait gives the 10 ms timer ample time to press Cancel before anything is
    // written.
    SetPrintWaitMs(2000);
    run.f().WinTxt[0]->setText(QStringLiteral("one\r\ntwo"));
    run.f().CheckLenText();
    // Cancel as soon as the Stamp window shows.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [] {
        // Stamp::form() is touched only once isLoaded reports that the window exists.
        if (Stamp::isLoaded() && Stamp::form().isVisible()) Stamp::form().cmdCancel->click();
    });
    watch.start(10);
    const QString pdf = run.root + QStringLiteral("/cancelled.pdf");
    run.printText(RangeBlock, QStringLiteral("2"), QStringLiteral("1"), pdf);
    // Cancelling during the wait must write no PDF, ask for no file name, clear PrintCancelled and
    // enable Print again.
    QVERIFY(!QFile::exists(pdf));
    // Nothing was asked: not even where the PDF would go.
    for (const platform::Question &q : run.asker.questions())
        QVERIFY(q.type != platform::Question::Type::SaveFileName);
    QVERIFY(!State().PrintCancelled);
    QVERIFY(Prints::form().cmdPrint->isEnabled());
}

// Margins wider than the sheet and a font taller than it still give pages of at least one line.
void PrintEngineTest::marginsOrFontLargerThanThePageStillPrint()
{
    if (!havePdfToText()) QSKIP("pdftotext (poppler-utils) is not installed");
    PrintRun run;
    run.f().WinTxt[0]->setText(QStringLiteral("first\r\nsecond\r\nthird"));
    run.f().CheckLenText();
    const QString wide = run.root + QStringLiteral("/wide.pdf");
    // Margins of 40 cm leave room for less than a line, yet each of the three lines still prints,
    // one per page.
    run.printText(RangeBlock, QStringLiteral("40"), QStringLiteral("40"), wide);
    QCOMPARE(pdfPages(wide).size(), 3);

    // A 1500 pt font taller than the sheet must still produce a file.
    State().Settings.FontSize = 1500;
    const QString huge = run.root + QStringLiteral("/huge.pdf");
    run.printText(RangeBlock, QStringLiteral("2"), QStringLiteral("1"), huge);
    QVERIFY(QFile::exists(huge));
}

void PrintEngineTest::printerFailureMidJob()
{
    PrintRun run;
    run.f().WinTxt[0]->setText(QStringLiteral("text"));
    run.f().CheckLenText();
    // A PDF path inside a folder that does not exist makes the job fail. The user sees the printer
    // message, and neither the Stamp window nor the work message is left behind.
    run.printText(RangeBlock, QStringLiteral("2"), QStringLiteral("1"),
                  run.root + QStringLiteral("/no/such/folder/out.pdf"));
    QVERIFY(run.messages().contains(QStringLiteral("Printer not installed or not connected. (482)")));
    QVERIFY(!Stamp::isLoaded());
    QVERIFY(!run.f().workMessageShown());
}

void PrintEngineTest::printingBoxClosesBeforeThePdfMessage_data()
{
    QTest::addColumn<int>("range");
    QTest::newRow("block") << int(RangeBlock);
    QTest::newRow("selection") << int(RangeSelection);
    QTest::newRow("whole file") << int(RangeFile);
}

// The "Printing..." window stays on top of everything: a message asked while it shows would lie
// under it. It is closed before "Printed to a PDF file" is asked.
void PrintEngineTest::printingBoxClosesBeforeThePdfMessage()
{
    QFETCH(int, range);
    PrintRun run;
    const QString file = run.writeFile(QStringLiteral("short.txt"), knownFile(20));
    QVERIFY(run.open(file, ModeText));
    // A 40-character selection gives the selection row text to print; the other ranges ignore it.
    run.f().WinTxt[0]->setSelStart(0);
    run.f().WinTxt[0]->setSelLength(40);
    // Records every message box and, separately, those asked while the Stamp window was visible,
    // then answers as the scripted asker would.
    struct StampProbe : platform::ScriptedAsker {
        QStringList underStamp;  // messages asked while the Stamp window showed
        QStringList asked;
        platform::Answer ask(const platform::Question &q) override
        {
            if (q.type == platform::Question::Type::MessageBox) {
                asked << q.text;
                if (Stamp::isLoaded() && Stamp::form().isVisible()) underStamp << q.text;
            }
            return ScriptedAsker::ask(q);
        }
    } probe;
    // The probe takes the questions from here on, which is why the PDF name is pushed to it rather
    // than to run.asker.
    AskerSwap swap(probe, run.asker);
    const QString pdf = run.root + QStringLiteral("/out.pdf");
    probe.pushText(pdf);
    mnuPrint_Click();
    Prints &p = Prints::form();
    // The array is indexed by range - 1, so the options must stay in the order of the range values
    // starting at 1.
    QRadioButton *option[] = {p.Optblock, p.Optsel, p.Optall, p.Optpag};
    option[range - 1]->setChecked(true);
    // Handlers are called by hand because setChecked does not emit clicked; PrintRange must then
    // equal the row's range.
    if (range == RangeBlock) p.Optblock_Click();
    if (range == RangeSelection) p.Optsel_Click();
    if (range == RangeFile) p.Optall_Click();
    QCOMPARE(State().PrintRange, int16_t(range));
    p.cmdPrint_Click();
    QVERIFY(QFile::exists(pdf));
    // The PDF message must be asked exactly once, and never while Stamp is visible.
    QVERIFY2(probe.asked.filter(QStringLiteral("Printed to a PDF file:")).size() == 1,
             qPrintable(probe.asked.join(QLatin1Char('|'))));
    QVERIFY2(probe.underStamp.isEmpty(), qPrintable(probe.underStamp.join(QLatin1Char('|'))));
}

void PrintEngineTest::marginBoxKeys_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("selectAll");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("beeps");
    // Rows type keys into the left/right margin box. The rules are: at most two digits before a
    // comma, a full stop typed as a comma, letters refused with one beep, a third digit refused
    // silently, and a selection replaced by the key.
    QTest::newRow("comma after two digits refused") << "12" << false << "," << "12" << 0;
    QTest::newRow("comma after one digit") << "1" << false << ",2575" << "1,2575" << 0;
    QTest::newRow("full stop becomes comma") << "1" << false << ".5" << "1,5" << 0;
    QTest::newRow("letters beep") << "1" << false << "a" << "1" << 1;
    QTest::newRow("third digit refused") << "12" << false << "3" << "12" << 0;
    QTest::newRow("selected text replaced") << "12,5" << true << "7" << "7" << 0;
}

void PrintEngineTest::marginBoxKeys()
{
    QFETCH(QString, before);
    QFETCH(bool, selectAll);
    QFETCH(QString, keys);
    QFETCH(QString, after);
    QFETCH(int, beeps);
    PrintRun run;
    run.f().WinTxt[0]->setText(QStringLiteral("x"));
    mnuPrint_Click();
    MarginBox *box = Prints::form().txtMargX;
    box->setText(before);
    // The cursor goes to the end so keys append, unless all the text is selected to be replaced.
    if (selectAll) box->selectAll(); else box->setCursorPosition(int(before.size()));
    const int beepsBefore = platform::beepCount();
    // Keys are fed one at a time through typeKey, and beeps are counted as the difference from
    // before the typing.
    for (QChar c : keys) box->typeKey(c.unicode());
    QCOMPARE(box->text(), after);
    QCOMPARE(platform::beepCount() - beepsBefore, beeps);
}

void PrintEngineTest::updateMargsReadsCommasAndClampsToOne()
{
    PrintRun run;
    run.f().WinTxt[0]->setText(QStringLiteral("x"));
    mnuPrint_Click();
    Prints &p = Prints::form();
    const struct { const char *x, *y; double mx, my; const char *shownX; } cases[] = {
        {"0,5", "2,5", 1.0, 2.5, "1"}, {"", "3", 1.0, 3.0, "1"}, {"1,75", "1", 1.75, 1.0, "1,75"}};
    for (const auto &c : cases) {
        p.txtMargX->setText(QString::fromUtf8(c.x));
        p.txtMargY->setText(QString::fromUtf8(c.y));
        // UpdateMargs reads both boxes into the settings and rewrites the left/right box with the
        // value it kept.
        p.UpdateMargs();
        QCOMPARE(State().Settings.MarginLeftRight, c.mx);
        QCOMPARE(State().Settings.MarginTopBottom, c.my);
        QCOMPARE(p.txtMargX->text(), QString::fromUtf8(c.shownX));
    }
}

void PrintEngineTest::dialogFollowsTheSelectionAndOrientation()
{
    PrintRun run;
    // The orientation is set before the dialog opens, and the dialog reads it into LabOrient and
    // orientation().
    PrinterObject::current().setOrientation(OrientationLandscape);
    run.f().WinTxt[0]->setText(QStringLiteral("some text to select"));
    run.f().WinTxt[0]->setSelStart(0);
    run.f().WinTxt[0]->setSelLength(4);
    run.f().CheckLenText();
    mnuPrint_Click();
    Prints &p = Prints::form();
    QVERIFY(State().PrintsOpen);
    QCOMPARE(p.LabOrient->text(), QStringLiteral("LANDSCAPE"));
    QCOMPARE(p.orientation(), int16_t(2));
    QCOMPARE(p.LabPrinter->text(), PdfPrinterName + QLatin1Char(' '));
    QVERIFY(p.Optsel->isEnabled());
    // With no file name, the whole-file option is disabled yet is still the checked one.
    QVERIFY(!p.Optall->isEnabled());  // no file name
    QVERIFY(p.Optall->isChecked());
    p.Optsel->setChecked(true);
    p.Optsel_Click();
    // Clearing the selection disables its option only later, hence QTRY_VERIFY; the checked option
    // then returns to whole file and PrintRange follows.
    run.f().WinTxt[0]->setSelLength(0);
    QTRY_VERIFY(!p.Optsel->isEnabled());
    QVERIFY(p.Optall->isChecked());
    QCOMPARE(State().PrintRange, int16_t(3));

    // The dialog cannot close while the preview runs.
    State().PreviewRunning = true;
    const int beeps = platform::beepCount();
    QVERIFY(!p.close());
    QCOMPARE(platform::beepCount(), beeps + 1);
    State().PreviewRunning = false;
    p.cmdClose_Click();
    // The form is deleted later, so deferred deletes are run before checking that it is unloaded.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!Prints::isLoaded());
    QVERIFY(!State().PrintsOpen);
}

void PrintEngineTest::richAndBinaryPrintTheirText_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("RTF") << int(ModeRtf);
    QTest::newRow("BINARY") << int(ModeBinary);
}

// BINARY and RTF go through the system's print dialog and the rich window prints itself.
void PrintEngineTest::richAndBinaryPrintTheirText()
{
    if (!havePdfToText()) QSKIP("pdftotext (poppler-utils) is not installed");
    QFETCH(int, mode);
    PrintRun run;
    // Both modes write into the rich window WinBin, and BINARY also flags it as binary; the lone
    // CR splits the text into two lines.
    run.f().SetReadMode(mode);
    if (mode == ModeBinary) run.f().WinBin[0]->setBinary(true);
    run.f().WinBin[0]->setText(QStringLiteral("Rich first line\rSecond line of the document"));
    run.f().CheckLenText();
    const QString pdf = run.root + QStringLiteral("/rich.pdf");
    // Answers are queued in asking order: OK for the system's print dialog, then the PDF file
    // name.
    run.asker.pushButton(platform::MsgAnswer::Ok);  // the system's print dialog
    run.asker.pushText(pdf);  // the PDF file
    mnuPrint_Click();
    // These modes never open the Prints dialog.
    QVERIFY(!Prints::isLoaded());
    const QList<QStringList> pages = pdfPages(pdf);
    QCOMPARE(pages.size(), 1);
    const QString all = pages[0].join(QLatin1Char(' '));
    QVERIFY2(all.contains(QStringLiteral("Rich first line")), qPrintable(all));
    QVERIFY2(all.contains(QStringLiteral("Second line of the document")), qPrintable(all));
    // The system's print dialog must be the first question, and the last message must name the
    // PDF.
    QCOMPARE(run.asker.questions().front().type, platform::Question::Type::Print);
    QVERIFY(run.messages().last().contains(pdf));
}

// docs/screenshots/prints_dialog.png, when KORVAN_SCREENSHOT_DIR names the folder.
void PrintEngineTest::screenshotOfThePrintDialog()
{
    const QString out = qEnvironmentVariable("KORVAN_SCREENSHOT_DIR");
    // The test is skipped unless the environment variable names a folder for the screenshot.
    if (out.isEmpty()) QSKIP("KORVAN_SCREENSHOT_DIR is not set");
    PrintRun run;
    const QString file = run.writeFile(QStringLiteral("report.txt"), knownFile(600));
    QVERIFY(run.open(file, ModeText));
    mnuPrint_Click();
    Prints &p = Prints::form();
    // The window must be exposed before grab, or the picture may be blank.
    QVERIFY(QTest::qWaitForWindowExposed(&p));
    QVERIFY(p.grab().save(out + QStringLiteral("/prints_dialog.png")));
}

void PrintEngineTest::cancelledPdfLeavesNothing_data()
{
    QTest::addColumn<int>("range");
    QTest::newRow("current block, in the last wait") << int(RangeBlock);
    QTest::newRow("whole file, between lines") << int(RangeFile);
}

// Cancel once the PDF has been begun: the job is aborted and its file removed, as an aborted
// job leaves nothing; nobody is told of a PDF.
void PrintEngineTest::cancelledPdfLeavesNothing()
{
    QFETCH(int, range);
    PrintRun run;
    // A short 300 ms wait is used. The 1 ms timer presses Cancel once, and only after the PDF file
    // exists and Stamp is loaded, so the cancel lands after the job has begun.
    SetPrintWaitMs(300);
    const QString file = run.writeFile(QStringLiteral("long.txt"), knownFile(400));
    QVERIFY(run.open(file, ModeText));
    const QString pdf = run.root + QStringLiteral("/cancelled.pdf");
    bool cancelled = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (cancelled || !QFile::exists(pdf) || !Stamp::isLoaded()) return;
        cancelled = true;
        Stamp::form().cmdCancel->click();
    });
    watch.start(1);
    run.printText(range, QStringLiteral("2"), QStringLiteral("1"), pdf);
    QVERIFY(cancelled);
    // The aborted job's file must be gone, no message may mention a PDF, and PrintCancelled must
    // be cleared.
    QVERIFY(!QFile::exists(pdf));
    for (const QString &text : run.messages())
        QVERIFY2(!text.contains(QStringLiteral("PDF")), qPrintable(text));
    QVERIFY(!State().PrintCancelled);
}

// A printer that is set to landscape shows "LANDSCAPE" in the dialog and prints landscape.
void PrintEngineTest::printersOwnOrientationIsRead()
{
    if (!havePdfToText()) QSKIP("pdftotext (poppler-utils) is not installed");
    // Replaces where the printer's default orientation is read from. The scope guard resets it on
    // every exit, including a failed QCOMPARE that returns early.
    PrinterObject::setDefaultOrientationSource([](const QString &) { return int16_t(OrientationLandscape); });
    const auto restore = qScopeGuard([] { PrinterObject::setDefaultOrientationSource({}); });
    PrintRun run;
    QCOMPARE(PrinterObject::current().Orientation(), int16_t(OrientationLandscape));
    run.f().WinTxt[0]->setText(QStringLiteral("one\r\ntwo"));
    run.f().CheckLenText();
    mnuPrint_Click();
    QCOMPARE(Prints::form().LabOrient->text(), QStringLiteral("LANDSCAPE"));
    const QString pdf = run.root + QStringLiteral("/landscape.pdf");
    run.printText(RangeBlock, QStringLiteral("2"), QStringLiteral("1"), pdf);
    // Width comes before height in the reported size, so 842 x 595 is a sheet wider than it is
    // tall.
    QVERIFY2(pdfPageSize(pdf).startsWith(QStringLiteral("842 x 595")), qPrintable(pdfPageSize(pdf)));
}

// BINARY printing opens the system's dialog on the printer's orientation, whether or not the
// print dialog of TEXT mode was ever loaded.
void PrintEngineTest::binaryDialogStartsFromThePrintersOrientation()
{
    PrintRun run;
    run.f().SetReadMode(ModeBinary);
    run.f().WinBin[0]->setBinary(true);
    run.f().WinBin[0]->setText(QStringLiteral("bytes"));
    run.f().CheckLenText();
    // Landscape is set on the printer while Prints has never been loaded, so the system's dialog
    // can only take it from the printer.
    PrinterObject::current().setOrientation(OrientationLandscape);
    QVERIFY(!Prints::isLoaded());
    // The dialog asker records each orientation offered to the system's dialog, and the queued
    // Cancel closes that dialog; exactly one Landscape offer is expected.
    PrintDialogAsker dialog;
    const AskerSwap swap(dialog, run.asker);
    dialog.pushButton(platform::MsgAnswer::Cancel);
    mnuPrint_Click();
    QCOMPARE(dialog.offered, std::vector<QPageLayout::Orientation>{QPageLayout::Landscape});
}

// The system's dialog offers no page range, current page or selection: the editor prints whole
// texts (the rich window its selection when there is one) and would ignore them.
void PrintEngineTest::systemDialogOffersNoPageRange()
{
    PrintRun run;
    // The real asker opens a real QPrintDialog, so its options can be read.
    DialogAsker real;
    const AskerSwap swap(real, run.asker);
    struct Offered {
        bool seen = false;
        // The defaults are the opposite of the expected values, so a dialog that never showed
        // fails the checks.
        bool range = true, current = true, selection = true, sheet = false;
    };
    // Both the print dialog and the setup-only form are checked.
    for (const bool setupOnly : {false, true}) {
        Offered offered;
        // The zero-delay timer fires inside the modal dialog's event loop, reads the options and
        // rejects the dialog, so ShowPrintDlg returns false.
        QTimer::singleShot(0, [&offered] {
            auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
            if (!dialog) return;
            offered.seen = true;
            offered.range = dialog->testOption(QAbstractPrintDialog::PrintPageRange);
            offered.current = dialog->testOption(QAbstractPrintDialog::PrintCurrentPage);
            offered.selection = dialog->testOption(QAbstractPrintDialog::PrintSelection);
            offered.sheet = dialog->testOption(QAbstractPrintDialog::PrintShowPageSize);
            dialog->reject();
        });
        QString name;
        int16_t orientation = OrientationPortrait;
        QVERIFY(!ShowPrintDlg(true, setupOnly, name, orientation));
        QVERIFY(offered.seen);
        QVERIFY(!offered.range);
        QVERIFY(!offered.current);
        QVERIFY(!offered.selection);
        QVERIFY(offered.sheet);
    }
}

// QTEST_MAIN creates the QApplication that the widgets need and runs every slot.
QTEST_MAIN(PrintEngineTest)
#include "print_engine_test.moc"
