/*
 * Paginates a text file for the preview as the print engine does. A PDF-format QPrinter set to the
 * stored sheet and orientation gives the page; the layout and lines per page come from it and the
 * font. PageIndex keeps where each page starts. prepareSource wraps the open file in a byte source
 * ending where the text ends, and pageLines rereads one page by restarting a LineReader at that
 * page's offset.
 */
#include "preview/previewdocument.h"

#include "printing/pagemetrics.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include <algorithm>

namespace {

// A printer for measuring the document's page: its sheet, whole, in the orientation.
void setUpPrinter(QPrinter &printer, const QPageSize &paper, int orientation)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setFullPage(true);
    if (paper.isValid()) printer.setPageSize(paper);
    // Orientation 2 is landscape; any other value is portrait.
    printer.setPageOrientation(orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
}

}  // namespace

PreviewDocument::PreviewDocument() = default;
PreviewDocument::~PreviewDocument() = default;

bool PreviewDocument::open(const QString &fileName)
{
    m_file.close();
    m_file.setFileName(fileName);
    if (!m_file.open(QIODevice::ReadOnly)) return false;
    prepareSource();
    return true;
}

void PreviewDocument::prepareSource()
{
    if (!m_file.isOpen()) return;
    int64_t end = m_file.size();
    // The CR LF the editor added to a text that did not end in a line end is not printed.
    if (m_values.lineEndAdded && end >= 2 && m_file.seek(end - 2) && m_file.read(2) == "\r\n")
        end -= 2;
    m_source = std::make_unique<DeviceByteSource>(m_file, end);
    m_rules = LineRules();
    m_rules.binary = m_values.binaryText;
    m_rules.windowText = m_values.windowText;
    // For window text the rules take the offset of the last CR, found by reading the whole source
    // once.
    if (m_rules.windowText) m_rules.lastCr = LineReader::lastCarriageReturn(*m_source);
}

QPageSize PreviewDocument::paper() const
{
    // The stored size is in twips; dividing by 20 gives points, e.g. 11906 × 16838 twips is about
    // 595.3 × 841.9 pt.
    if (m_values.paperWidth > 0 && m_values.paperHeight > 0)
        return QPageSize(QSizeF(m_values.paperWidth / 20.0, m_values.paperHeight / 20.0),
                         QPageSize::Point);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    return printer.pageLayout().pageSize();
}

QFont PreviewDocument::font() const
{
    QFont f(m_values.fontName);
    f.setPointSizeF(m_values.fontSize);
    f.setBold(m_values.fontBold);
    f.setItalic(m_values.fontItalic);
    return f;
}

QPageLayout PreviewDocument::pageLayout() const
{
    // The page the editor's engine measures: the job's sheet, whole, in the orientation.
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer, paper(), m_values.orientation);
    return printer.pageLayout();
}

void PreviewDocument::repaginate(const std::function<bool(int64_t offset)> &progress)
{
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer, paper(), m_values.orientation);
    const QPageLayout page = printer.pageLayout();
    m_pageWidth = PageWidthTwips(page);
    m_pageHeight = PageHeightTwips(page);
    m_layout = ComputeLayoutOnDevice(page, &printer, font(), m_values.marginLeftRight,
                                     m_values.marginTopBottom);
    // The old index is dropped and the source rebuilt from the current values, so changed text
    // modes take effect; with no source the index stays empty and pageCount reports 1.
    m_index = PageIndex();
    prepareSource();
    if (!m_source) return;
    LineReader reader(*m_source, m_rules);
    if (!reader.restart(0)) return;
    m_index.build(reader, m_layout.linesPerPage, progress);
}

int64_t PreviewDocument::pageCount() const
{
    return std::max<int64_t>(1, m_index.pageCount());
}

QStringList PreviewDocument::pageLines(int64_t page)
{
    QStringList lines;
    if (!m_source || page < 0 || page >= m_index.pageCount()) return lines;
    LineReader reader(*m_source, m_rules);
    if (!reader.restart(m_index.pageStart(page))) return lines;
    QString line;
    // Reading stops after linesPerPage lines or at the end of the text, so the last page can be
    // shorter.
    for (int i = 0; i < m_layout.linesPerPage && reader.nextText(line); ++i) lines << line;
    return lines;
}
