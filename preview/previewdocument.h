#pragma once

#include "printing/core/linereader.h"
#include "printing/core/pageindex.h"
#include "printing/core/previewini.h"
#include "printing/core/printlayout.h"

#include <QFile>
#include <QFont>
#include <QStringList>

#include <functional>
#include <memory>

class QPageLayout;
class QPageSize;

// The text file paginated exactly as the editor's print engine prints it: the same sheet and
// orientation, margins, font and lines-per-page rule, the same line ends (a whole file's, or a
// window's text with the line end the editor added left out) and the same characters (one per
// byte in BINARY mode). Only one offset per page is kept, so a file of any size can be previewed.
class PreviewDocument {
public:
    PreviewDocument();
    ~PreviewDocument();

    // Opens the file; false when it cannot be read.
    bool open(const QString &fileName);
    QString fileName() const { return m_file.fileName(); }

    // The page setup; repaginate() must follow a change.
    void setValues(const PreviewIniValues &values) { m_values = values; }
    const PreviewIniValues &values() const { return m_values; }
    QFont font() const;

    // Measures the layout and counts the pages; `progress` gets the offset reached and may stop
    // the count (the pages found so far stay usable).
    void repaginate(const std::function<bool(int64_t offset)> &progress = {});

    const PageLayout &layout() const { return m_layout; }
    // The sheet in twips.
    double pageWidthTwips() const { return m_pageWidth; }
    double pageHeightTwips() const { return m_pageHeight; }
    // At least 1: an empty file shows one empty page.
    int64_t pageCount() const;
    int64_t fileSize() const { return m_file.size(); }
    // The lines of a page (0-based).
    QStringList pageLines(int64_t page);

    // The page layout a printer of this document uses (for printing from the preview).
    QPageLayout pageLayout() const;
    // The sheet: Preview.ini's, else the default sheet of a printer.
    QPageSize paper() const;

private:
    // Reads the file as the values describe it (where the text ends, the window's last CR).
    void prepareSource();

    QFile m_file;
    std::unique_ptr<DeviceByteSource> m_source;
    LineRules m_rules;
    PreviewIniValues m_values;
    PageLayout m_layout;
    PageIndex m_index;
    double m_pageWidth = 0;
    double m_pageHeight = 0;
};
