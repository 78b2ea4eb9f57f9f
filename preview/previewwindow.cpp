/*
 * Runs the preview window. The constructor reads Preview.ini into the document, opens the text and
 * restores geometry and zoom; paginate then counts pages while processing events. showPage clamps
 * a page number and hands that page's lines from the document to the PageView. setZoom and
 * setPreviewFont write into the document's values, which saveSettings stores on close. Printing
 * sends the document's pages through PageView::drawLines to the chosen printer.
 */
#include "preview/previewwindow.h"

#include "preview/pageview.h"
#include "platform/core/inifile.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPageRanges>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>

#include <limits>

namespace {
constexpr int ZoomStep = 10;
constexpr int EventsEveryMs = 50;

// Preview.ini keeps geometry in twips; e.g. 1440 twips at 96 dpi are 96 pixels. Both conversions
// truncate, so a round trip can come back a little smaller.
int twipsToPixels(int twips, double dpi)
{
    return static_cast<int>(twips * dpi / TwipsPerInch);
}
int pixelsToTwips(int pixels, double dpi)
{
    return static_cast<int>(pixels * TwipsPerInch / dpi);
}
}  // namespace

PreviewWindow::PreviewWindow(QString iniFile, const QString &textFile, QWidget *parent)
    : QMainWindow(parent), m_iniFile(std::move(iniFile))
{
    // Values are set before open because open runs prepareSource, which reads lineEndAdded and the
    // text modes from them.
    m_document.setValues(ReadPreviewIni(m_iniFile));
    m_opened = m_document.open(textFile);
    // The document's own name: the text file is a temporary copy of it.
    QString document = m_document.values().documentName;
    if (document.isEmpty()) document = QFileInfo(textFile).fileName();
    setWindowTitle(QStringLiteral("Preview - ") + document);

    m_view = new PageView;
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_view);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    setCentralWidget(m_scroll);
    // Each Ctrl+wheel notch moves the zoom by ZoomStep percent; setZoom clamps the result.
    connect(m_view, &PageView::zoomStep, this, [this](int steps) { setZoom(zoom() + steps * ZoomStep); });
    createActions();
    statusBar()->setSizeGripEnabled(true);

    const PreviewIniValues &v = m_document.values();
    const double dpi = logicalDpiX();
    setGeometry(twipsToPixels(v.left, dpi), twipsToPixels(v.top, dpi), twipsToPixels(v.width, dpi),
                twipsToPixels(v.height, dpi));
    if (v.maximized) setWindowState(Qt::WindowMaximized);
    // Setting the spin box emits valueChanged when its value changes, which runs setZoom and
    // stores the clamped zoom in the document's values.
    m_view->setZoom(v.zoom);
    m_zoomBox->setValue(v.zoom);
    // A file that cannot be opened still gets a window, showing one empty page.
    if (!m_opened)
        statusBar()->showMessage(QStringLiteral("Cannot read ") + textFile);
}

void PreviewWindow::createActions()
{
    QToolBar *bar = addToolBar(QStringLiteral("Pages"));
    bar->setMovable(false);
    m_first = bar->addAction(QStringLiteral("|<"), this, [this] { showPage(0); });
    m_first->setToolTip(QStringLiteral("First page (Home)"));
    m_prev = bar->addAction(QStringLiteral("< Prev"), this, [this] { showPage(m_page - 1); });
    m_prev->setToolTip(QStringLiteral("Previous page (Page Up)"));
    m_pageLabel = new QLabel(this);
    m_pageLabel->setMinimumWidth(120);
    m_pageLabel->setAlignment(Qt::AlignCenter);
    bar->addWidget(m_pageLabel);
    m_next = bar->addAction(QStringLiteral("Next >"), this, [this] { showPage(m_page + 1); });
    m_next->setToolTip(QStringLiteral("Next page (Page Down)"));
    m_last = bar->addAction(QStringLiteral(">|"), this, [this] { showPage(pageCount() - 1); });
    m_last->setToolTip(QStringLiteral("Last page (End)"));
    bar->addSeparator();
    bar->addWidget(new QLabel(QStringLiteral(" Zoom: "), this));
    m_zoomBox = new QSpinBox(this);
    m_zoomBox->setRange(PreviewZoomMin, PreviewZoomMax);
    m_zoomBox->setSingleStep(ZoomStep);
    m_zoomBox->setSuffix(QStringLiteral(" %"));
    m_zoomBox->setToolTip(QStringLiteral("Zoom (Ctrl + wheel, Ctrl + +, Ctrl + -)"));
    // setZoom sets the box back only when it differs, so the box and setZoom do not call each
    // other without end.
    connect(m_zoomBox, &QSpinBox::valueChanged, this, [this](int z) { setZoom(z); });
    bar->addWidget(m_zoomBox);
    bar->addSeparator();
    bar->addAction(QStringLiteral("Font..."), this, [this] { chooseFont(); });
    bar->addAction(QStringLiteral("Print..."), this, [this] { printDialog(); });
    bar->addSeparator();
    bar->addAction(QStringLiteral("Close"), this, [this] { close(); });

    // Window-wide keys, ahead of the scroll area's own use of them.
    m_first->setShortcuts({QKeySequence(Qt::Key_Home), QKeySequence(Qt::CTRL | Qt::Key_Home)});
    m_prev->setShortcut(QKeySequence(Qt::Key_PageUp));
    m_next->setShortcut(QKeySequence(Qt::Key_PageDown));
    m_last->setShortcuts({QKeySequence(Qt::Key_End), QKeySequence(Qt::CTRL | Qt::Key_End)});
    // Ctrl+= zooms in as Ctrl++ does. Neither zoom action is on the toolbar; adding them to the
    // window makes their shortcuts work anywhere in it.
    auto *zoomIn = new QAction(this);
    zoomIn->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    connect(zoomIn, &QAction::triggered, this, [this] { setZoom(zoom() + ZoomStep); });
    auto *zoomOut = new QAction(this);
    zoomOut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    connect(zoomOut, &QAction::triggered, this, [this] { setZoom(zoom() - ZoomStep); });
    addAction(zoomIn);
    addAction(zoomOut);
}

QString PreviewWindow::pageText() const
{
    QString text = QStringLiteral("Page ") + QString::number(m_page + 1) + QStringLiteral(" of ") +
                   QString::number(m_document.pageCount());
    // The plus marks a count still running inside paginate.
    if (m_counting) text += QStringLiteral("+");
    return text;
}

void PreviewWindow::updateStatus()
{
    m_pageLabel->setText(pageText());
    m_first->setEnabled(m_page > 0);
    m_prev->setEnabled(m_page > 0);
    // Next and Last follow the pages counted so far; while paginate runs the count grows and each
    // refresh enables them again.
    m_next->setEnabled(m_page + 1 < pageCount());
    m_last->setEnabled(m_page + 1 < pageCount());
    const PreviewIniValues &v = m_document.values();
    const QLocale locale;
    statusBar()->showMessage(
        pageText() + QStringLiteral("   |   ") + v.fontName + QLatin1Char(' ') +
        locale.toString(v.fontSize) + QStringLiteral(" pt   |   ") +
        QString::number(m_document.layout().linesPerPage) + QStringLiteral(" lines per page   |   ") +
        (v.orientation == 2 ? QStringLiteral("Landscape") : QStringLiteral("Portrait")));
}

void PreviewWindow::paginate()
{
    m_counting = true;
    QElapsedTimer clock;
    clock.start();
    int64_t shown = -1;
    // The callback returns false every time; at most once per EventsEveryMs milliseconds it
    // refreshes the status and processes events, so the window can be used, e.g. to turn pages,
    // while the count goes on.
    m_document.repaginate([&](int64_t) {
        if (clock.elapsed() < EventsEveryMs) return false;
        clock.restart();
        // Show the first page while the rest is counted.
        if (shown < 0) {
            shown = 0;
            showPage(m_page);
        }
        updateStatus();
        QApplication::processEvents();
        return false;
    });
    m_counting = false;
    // After a font change m_page may lie past a shorter count, so it is brought into range;
    // pageCount is at least 1.
    showPage(std::min(m_page, pageCount() - 1));
}

void PreviewWindow::showPage(int64_t page)
{
    // pageCount is at least 1, so the range is never empty; e.g. page index 11 of 9 pages shows
    // index 8.
    page = std::clamp<int64_t>(page, 0, pageCount() - 1);
    m_page = page;
    m_view->setPage(m_document.pageWidthTwips(), m_document.pageHeightTwips(), m_document.layout(),
                    m_document.font(), m_document.pageLines(page));
    updateStatus();
}

void PreviewWindow::setZoom(int percent)
{
    percent = std::clamp(percent, PreviewZoomMin, PreviewZoomMax);
    PreviewIniValues v = m_document.values();
    v.zoom = percent;
    m_document.setValues(v);
    m_view->setZoom(percent);
    if (m_zoomBox->value() != percent) m_zoomBox->setValue(percent);
}

void PreviewWindow::setPreviewFont(const QFont &font)
{
    PreviewIniValues v = m_document.values();
    v.fontName = font.family();
    // A pixel-sized font reports a point size of -1; then the stored size is kept.
    v.fontSize = font.pointSizeF() > 0 ? font.pointSizeF() : v.fontSize;
    v.fontBold = font.bold();
    v.fontItalic = font.italic();
    m_document.setValues(v);
    // The first line of the page shown stays in view as well as the pages allow.
    const int64_t firstLine = m_page * m_document.layout().linesPerPage;
    paginate();
    showPage(firstLine / std::max(1, m_document.layout().linesPerPage));
}

void PreviewWindow::chooseFont()
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, m_document.font(), this, QStringLiteral("Font"),
                                            QFontDialog::MonospacedFonts);
    if (ok) setPreviewFont(font);
}

bool PreviewWindow::printTo(QPrinter &printer)
{
    // The pages are laid out for the document's sheet and orientation.
    printer.setFullPage(true);
    // Whatever the dialog set, sheet and orientation go back to the document's, since each page's
    // lines were counted for them.
    printer.setPageSize(m_document.paper());
    printer.setPageOrientation(m_document.values().orientation == 2 ? QPageLayout::Landscape
                                                                    : QPageLayout::Portrait);
    const QPageRanges ranges = printer.pageRanges();
    QPainter painter;
    if (!painter.begin(&printer)) return false;
    // On a printer the painter's unit is a device pixel; e.g. at 1200 dpi a twip is 1200 / 1440 ≈
    // 0.83 units.
    const double unitsPerTwip = printer.resolution() / double(TwipsPerInch);
    bool first = true;
    for (int64_t p = 0; p < m_document.pageCount(); ++p) {
        // An empty range list means every page; ranges count pages from 1.
        if (!ranges.isEmpty() && !ranges.contains(static_cast<int>(p + 1))) continue;
        // newPage is called only between pages, so no blank sheet leads the job.
        if (!first && !printer.newPage()) return false;
        first = false;
        PageView::drawLines(painter, m_document.layout(), m_document.font(), m_document.pageLines(p),
                            unitsPerTwip);
    }
    return painter.end();
}

void PreviewWindow::printDialog()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(m_document.paper());
    printer.setPageOrientation(m_document.values().orientation == 2 ? QPageLayout::Landscape
                                                                    : QPageLayout::Portrait);
    QPrintDialog dialog(&printer, this);
    // The pages to print are chosen among the pages shown.
    dialog.setMinMax(1, static_cast<int>(std::min<int64_t>(pageCount(), std::numeric_limits<int>::max())));
    if (dialog.exec() != QDialog::Accepted) return;
    if (!printTo(printer))
        QMessageBox::warning(this, QStringLiteral("Print"),
                             QStringLiteral("Printer not installed or not connected."));
}

void PreviewWindow::saveSettings()
{
    using namespace previewini;
    platform::IniFile ini(m_iniFile);
    // A file that cannot be read is left alone rather than replaced by a shorter one.
    if (ini.load() == platform::IniFile::LoadStatus::Failed) return;
    const PreviewIniValues &v = m_document.values();
    // The size is written in the system locale's number format, e.g. 10.5 or 10,5.
    const QLocale locale = QLocale::system();
    ini.setValue(Setup, Zoom, QString::number(v.zoom));
    ini.setValue(Font, Name, v.fontName);
    ini.setValue(Font, Size, locale.toString(v.fontSize));
    ini.setValue(Font, Bold, PreviewYesNoWord(v.fontBold));
    ini.setValue(Font, Italic, PreviewYesNoWord(v.fontItalic));
    const double dpi = logicalDpiX();
    const QRect g = normalGeometry();
    ini.setValue(Window, Maximized, PreviewYesNoWord(isMaximized()));
    // When maximized, the stored left, top, width and height are left as they were, so the window
    // restores from maximized to them next time.
    if (!isMaximized() && g.isValid()) {
        ini.setValue(Window, Left, QString::number(pixelsToTwips(g.left(), dpi)));
        ini.setValue(Window, Top, QString::number(pixelsToTwips(g.top(), dpi)));
        ini.setValue(Window, Width, QString::number(pixelsToTwips(g.width(), dpi)));
        ini.setValue(Window, Height, QString::number(pixelsToTwips(g.height(), dpi)));
    }
    (void)ini.save();
}

void PreviewWindow::closeEvent(QCloseEvent *event)
{
    // Settings are written on every close (Escape, the Close button or the timed close) before the
    // event goes on.
    saveSettings();
    QMainWindow::closeEvent(event);
}

void PreviewWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape closes the window, which saves settings through closeEvent.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(event);
}
