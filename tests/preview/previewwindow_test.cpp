/*
 * Checks the print preview window against the printing engine's page layout. Each test writes a
 * Preview.ini and a text file into a temporary directory, builds a PreviewWindow from the two
 * paths, paginates, and compares page counts, page lines, zoom, title, the ini written back on
 * close, and printed PDF text. engineLinesPerPage recomputes lines per page from the window's own
 * values with the engine functions, apart from the window, so the two must agree.
 */
#include "preview/pageview.h"
#include "preview/previewwindow.h"
#include "platform/core/inifile.h"
#include "printing/core/previewini.h"
#include "printing/core/printlayout.h"
#include "printing/pagemetrics.h"

#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>

namespace {

// Returns the path so a call can both write the file and supply its name. Empty bytes give an
// empty file.
QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

QByteArray numbered(int lines)
{
    QByteArray out;
    for (int i = 1; i <= lines; ++i) out += "Preview line " + QByteArray::number(i) + "\n";
    return out;
}

// The lines per page the editor's engine uses for these values on its PDF printer.
int engineLinesPerPage(const PreviewIniValues &v)
{
    // Sets up the same printer as the engine uses: high-resolution PDF output over the full page,
    // landscape when orientation is 2 and portrait otherwise. Page height and line height both
    // come in twips, and the top-bottom margin is passed as read.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setFullPage(true);
    printer.setPageOrientation(v.orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    QFont font(v.fontName);
    font.setPointSizeF(v.fontSize);
    font.setBold(v.fontBold);
    return RawLinesPerPage(PageHeightTwips(printer.pageLayout()), v.marginTopBottom,
                           LineHeightTwips(font, &printer));
}

}  // namespace

// Each slot builds its own window from files in a fresh temporary directory.
class PreviewWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void paginatesAsTheEngine_data();
    void paginatesAsTheEngine();
    void keysWheelAndButtonsMoveAndZoom();
    void writesZoomFontAndWindowBackOnClose();
    void titledWithTheDocumentsName();
    void damagedIniAndUnreadableFileStillShowAPage();
    void printsThePagesItShows();
    void screenshotOfPageTwo();
};

void PreviewWindowTest::paginatesAsTheEngine_data()
{
    QTest::addColumn<QByteArray>("ini");
    // An empty ini checks that the default values paginate like the engine.
    QTest::newRow("defaults") << QByteArray();
    QTest::newRow("landscape 14 pt") << QByteArray("[Font]\nSize=14\n[Setup]\nOrientation=2\n");
    QTest::newRow("wide margins bold") << QByteArray("[Font]\nBold=yes\n[Margins]\nTopBottom=4,5\nLeftRight=3\n");
}

void PreviewWindowTest::paginatesAsTheEngine()
{
    QFETCH(QByteArray, ini);
    QTemporaryDir dir;
    const QString iniFile = writeFile(dir.path() + QStringLiteral("/Preview.ini"), ini);
    const QString text = writeFile(dir.path() + QStringLiteral("/Preview.tmp"), numbered(500));
    PreviewWindow w(iniFile, text);
    w.paginate();
    const int perPage = engineLinesPerPage(w.document().values());
    QCOMPARE(w.document().layout().linesPerPage, perPage);
    // The page count is the ceiling of 500 divided by perPage; with 60 lines per page, for
    // example, (500 + 59) / 60 gives 9.
    QCOMPARE(w.pageCount(), int64_t((500 + perPage - 1) / perPage));
    const QStringList second = w.document().pageLines(1);
    QCOMPARE(second.size(), perPage);
    QCOMPARE(second.first(), QStringLiteral("Preview line ") + QString::number(perPage + 1));
    const QStringList last = w.document().pageLines(w.pageCount() - 1);
    QCOMPARE(last.last(), QStringLiteral("Preview line 500"));
}

// Zoom starts at 40 from the ini. PageDown, End, PageUp and Home move the page and keep it within
// range.
void PreviewWindowTest::keysWheelAndButtonsMoveAndZoom()
{
    QTemporaryDir dir;
    const QString iniFile = writeFile(dir.path() + QStringLiteral("/Preview.ini"), "[Setup]\nZoom=40\n");
    const QString text = writeFile(dir.path() + QStringLiteral("/Preview.tmp"), numbered(400));
    PreviewWindow w(iniFile, text);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.paginate();
    QVERIFY(w.pageCount() >= 3);
    QCOMPARE(w.pageText(), QStringLiteral("Page 1 of ") + QString::number(w.pageCount()));
    QTest::keyClick(&w, Qt::Key_PageDown);
    QCOMPARE(w.currentPage(), int64_t(1));
    QCOMPARE(w.pageText(), QStringLiteral("Page 2 of ") + QString::number(w.pageCount()));
    QTest::keyClick(&w, Qt::Key_End);
    QCOMPARE(w.currentPage(), w.pageCount() - 1);
    QTest::keyClick(&w, Qt::Key_PageDown);  // past the end: stays
    QCOMPARE(w.currentPage(), w.pageCount() - 1);
    QTest::keyClick(&w, Qt::Key_PageUp);
    QCOMPARE(w.currentPage(), w.pageCount() - 2);
    QTest::keyClick(&w, Qt::Key_Home);
    QCOMPARE(w.currentPage(), int64_t(0));

    auto *view = w.findChild<PageView *>();
    QVERIFY(view);
    const QPointF at(10, 10);
    // One Ctrl+wheel notch (120 units) raises the zoom by 10, from 40 to 50. Ctrl+Minus lowers it
    // by 10 per press.
    QWheelEvent up(at, view->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view, &up);
    QCOMPARE(w.zoom(), 50);
    QTest::keyClick(&w, Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(&w, Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(w.zoom(), 30);
    // Repeated setZoom calls stop at PreviewZoomMax rather than going past it.
    for (int i = 0; i < 20; ++i) w.setZoom(w.zoom() + 10);
    QCOMPARE(w.zoom(), PreviewZoomMax);
}

void PreviewWindowTest::writesZoomFontAndWindowBackOnClose()
{
    QTemporaryDir dir;
    const QString iniFile = writeFile(dir.path() + QStringLiteral("/Preview.ini"),
                                      "; kept\n[CommandLine]\nFile=\n[Setup]\nOrientation=1\nZoom=40\n");
    const QString text = writeFile(dir.path() + QStringLiteral("/Preview.tmp"), numbered(100));
    {
        PreviewWindow w(iniFile, text);
        w.show();
        w.paginate();
        w.showPage(1);
        w.setZoom(70);
        QFont font(QStringLiteral("Liberation Serif"));
        font.setPointSize(14);
        font.setItalic(true);
        w.setPreviewFont(font);
        QVERIFY(w.close());
    }
    platform::IniFile ini(iniFile);
    QCOMPARE(ini.load(), platform::IniFile::LoadStatus::Loaded);
    using namespace previewini;
    // Zoom, font name, size and italic are written back. Orientation keeps its old value, the
    // window position is added, and the leading comment line survives.
    QCOMPARE(ini.value(Setup, Zoom).value_or(QString()), QStringLiteral("70"));
    QCOMPARE(ini.value(Font, Name).value_or(QString()), QStringLiteral("Liberation Serif"));
    // Size is compared through PreviewWholeNumber instead of as a raw string.
    QCOMPARE(PreviewWholeNumber(ini.value(Font, Size).value_or(QString())), int16_t(14));
    QCOMPARE(ini.value(Font, Italic).value_or(QString()), QStringLiteral("yes"));
    QCOMPARE(ini.value(Setup, Orientation).value_or(QString()), QStringLiteral("1"));
    QVERIFY(ini.value(Window, Left).has_value());
    QFile raw(iniFile);
    raw.open(QIODevice::ReadOnly);
    QVERIFY(raw.readAll().startsWith("; kept"));
}

// The text file is a temporary copy; the title names the document the editor wrote into
// [CommandLine] File, and the text file only when no document is named.
void PreviewWindowTest::titledWithTheDocumentsName()
{
    QTemporaryDir dir;
    const QString text = writeFile(dir.path() + QStringLiteral("/Preview.tmp"), numbered(3));
    const struct {
        QByteArray ini;
        QString title;
    } cases[] = {
        {"[CommandLine]\nFile=Report 2026.txt\nPath=/home/anna.berg/\n", QStringLiteral("Preview - Report 2026.txt")},
        {"[CommandLine]\nFile=\nPath=\n", QStringLiteral("Preview - Preview.tmp")},
        {"[Setup]\nZoom=40\n", QStringLiteral("Preview - Preview.tmp")},
    };
    // Each case overwrites the same ini path and builds a new window from it, so no case sees
    // another's values.
    for (const auto &c : cases) {
        const QString iniFile = writeFile(dir.path() + QStringLiteral("/Preview.ini"), c.ini);
        const PreviewWindow w(iniFile, text);
        QCOMPARE(w.windowTitle(), c.title);
    }
}

// The ini has stray leading bytes, an unclosed section header, Size=0 and Zoom=-5, and the text
// file does not exist. The window must still give one empty page, zoom 40 and font size 10.
void PreviewWindowTest::damagedIniAndUnreadableFileStillShowAPage()
{
    QTemporaryDir dir;
    const QString iniFile = writeFile(dir.path() + QStringLiteral("/Preview.ini"),
                                      QByteArray("\xff\xfe[Font\nSize=0\n[Setup]\nZoom=-5\n"));
    PreviewWindow w(iniFile, dir.path() + QStringLiteral("/missing.tmp"));
    w.paginate();
    QCOMPARE(w.pageCount(), int64_t(1));
    QCOMPARE(w.zoom(), 40);
    QCOMPARE(w.document().values().fontSize, 10.0);
    QVERIFY(w.document().pageLines(0).isEmpty());
}

void PreviewWindowTest::printsThePagesItShows()
{
    // Needs the pdftotext tool to read the printed PDF back as text.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QTemporaryDir dir;
    const QString iniFile = writeFile(dir.path() + QStringLiteral("/Preview.ini"), "");
    const QString text = writeFile(dir.path() + QStringLiteral("/Preview.tmp"), numbered(150));
    PreviewWindow w(iniFile, text);
    w.paginate();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = dir.path() + QStringLiteral("/out.pdf");
    printer.setOutputFileName(pdf);
    QVERIFY(w.printTo(printer));
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(p.waitForFinished());
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    while (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    QCOMPARE(pages.size(), int(w.pageCount()));
    QStringList second;
    for (const QString &line : pages[1].split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty()) second << line.trimmed();
    // The trimmed, non-empty lines of printed page 2 must equal the window's page index 1.
    QCOMPARE(second, w.document().pageLines(1));

    // The pages chosen in the print dialog, and only those.
    QPrinter some(QPrinter::HighResolution);
    some.setOutputFormat(QPrinter::PdfFormat);
    const QString part = dir.path() + QStringLiteral("/part.pdf");
    some.setOutputFileName(part);
    some.setPrintRange(QPrinter::PageRange);
    // The range's page numbers count from 1, so printing page 2 alone must give one page holding
    // the lines of page index 1.
    some.setFromTo(2, 2);
    QVERIFY(w.printTo(some));
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), part, QStringLiteral("-")});
    QVERIFY(p.waitForFinished());
    pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    while (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    QCOMPARE(pages.size(), 1);
    QVERIFY(pages[0].contains(w.document().pageLines(1).first()));
}

// docs/screenshots/preview_page2.png, when KORVAN_SCREENSHOT_DIR names the folder.
void PreviewWindowTest::screenshotOfPageTwo()
{
    // Runs only when the environment variable names an output folder.
    const QString out = qEnvironmentVariable("KORVAN_SCREENSHOT_DIR");
    if (out.isEmpty()) QSKIP("KORVAN_SCREENSHOT_DIR is not set");
    QTemporaryDir dir;
    const QString iniFile = writeFile(dir.path() + QStringLiteral("/Preview.ini"),
                                      "[Window]\nLeft=345\nTop=360\nHeight=11000\nWidth=12000\n[Setup]\nZoom=60\n");
    QByteArray text;
    for (int i = 1; i <= 260; ++i)
        text += QByteArray::number(i).rightJustified(4, ' ') + "  The quick brown fox jumps over the lazy dog; "
                "line " + QByteArray::number(i) + ".\n";
    const QString file = writeFile(dir.path() + QStringLiteral("/Preview.tmp"), text);
    PreviewWindow w(iniFile, file);
    w.show();
    w.paginate();
    w.showPage(1);
    QVERIFY(w.grab().save(out + QStringLiteral("/preview_page2.png")));
}

QTEST_MAIN(PreviewWindowTest)
#include "previewwindow_test.moc"
