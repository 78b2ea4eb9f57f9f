#include "preview/previewdocument.h"

#include "printing/pagemetrics.h"

#include "printing/core/linereader.h"

#include <QPageLayout>
#include <algorithm>
#include <QPrinter>

PreviewDocument::PreviewDocument() = default;
PreviewDocument::~PreviewDocument() = default;

bool PreviewDocument::open(const QString &fileName)
{
    m_file.close();
    m_file.setFileName(fileName);
    if (!m_file.open(QIODevice::ReadOnly)) return false;
    m_source = std::make_unique<DeviceByteSource>(m_file);
    return true;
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
    // The page the editor's engine measures: a printer's default sheet, whole, in the orientation.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setFullPage(true);
    printer.setPageOrientation(m_values.orientation == 2 ? QPageLayout::Landscape
                                                         : QPageLayout::Portrait);
    return printer.pageLayout();
}

void PreviewDocument::repaginate(const std::function<bool(int64_t offset)> &progress)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setFullPage(true);
    printer.setPageOrientation(m_values.orientation == 2 ? QPageLayout::Landscape
                                                         : QPageLayout::Portrait);
    const QPageLayout page = printer.pageLayout();
    m_pageWidth = PageWidthTwips(page);
    m_pageHeight = PageHeightTwips(page);
    m_layout = ComputeLayoutOnDevice(page, &printer, font(), m_values.marginLeftRight,
                                     m_values.marginTopBottom);
    m_index = PageIndex();
    if (!m_source) return;
    LineReader reader(*m_source);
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
    LineReader reader(*m_source);
    if (!reader.restart(m_index.pageStart(page))) return lines;
    QString line;
    for (int i = 0; i < m_layout.linesPerPage && reader.nextText(line); ++i) lines << line;
    return lines;
}
