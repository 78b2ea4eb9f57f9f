#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class LineReader;

// Where each page of a text file begins, for a fixed number of lines per page, counted as the
// engine prints a whole file: a page holds linesPerPage lines and a new page begins only when
// more lines follow (an empty file has no page). One offset per page is kept, so the index of a
// file of any size stays small.
class PageIndex {
public:
    // Reads the file from the reader's position to the end. `progress` is called after every
    // page with the offset reached; returning true stops the scan (the pages found so far stay).
    // Returns false when stopped.
    bool build(LineReader &reader, int linesPerPage,
               const std::function<bool(int64_t offset)> &progress = {});

    int64_t pageCount() const { return static_cast<int64_t>(m_starts.size()); }
    // The file offset of the page's first line (0-based page number).
    int64_t pageStart(int64_t page) const { return m_starts.at(static_cast<size_t>(page)); }
    int64_t lineCount() const { return m_lines; }
    int linesPerPage() const { return m_linesPerPage; }

private:
    std::vector<int64_t> m_starts;
    int64_t m_lines = 0;
    int m_linesPerPage = 1;
};
