/*
 * Records, for each page, the reader's position before its lines, by skipping lines one page at a
 * time.
 */
#include "printing/core/pageindex.h"

#include "printing/core/linereader.h"

#include <algorithm>

bool PageIndex::build(LineReader &reader, int linesPerPage,
                      const std::function<bool(int64_t offset)> &progress)
{
    m_starts.clear();
    m_lines = 0;
    m_linesPerPage = std::max(1, linesPerPage);
    while (reader.hasLine()) {
        m_starts.push_back(reader.position());
        // Counts only the lines actually skipped, so a short last page adds fewer than
        // linesPerPage to m_lines.
        for (int i = 0; i < m_linesPerPage && reader.skip(); ++i) ++m_lines;
        if (progress && progress(reader.position())) return false;
    }
    return true;
}
