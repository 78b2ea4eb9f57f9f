#pragma once

#include "platform/rtf/rtfcontent.h"

#include <QTextCursor>

#include <map>

namespace platform::rtf {

// Puts paragraphs and tables into a document at a cursor, one after another. A paragraph fills
// the cursor's block when that is still free (the first, or the one after a table) and opens a
// block of its own otherwise; a table goes right after the paragraph before it. The cursor ends
// after the last content.
class ContentWriter {
public:
    // mergeFirst: the first paragraph joins the block at the cursor and only merges its format.
    ContentWriter(QTextCursor &cursor, bool mergeFirst);

    void addParagraph(const Paragraph &paragraph);
    void addTable(const Table &table);

private:
    void addItems(const std::vector<Item> &items);

    QTextCursor &m_cursor;
    std::map<int, QTextList *> m_ownLists;
    std::map<int, QTextList *> *m_lists = &m_ownLists;  // shared with the writers of cells
    bool m_blockUsed = false;  // the cursor's block holds a paragraph already
    bool m_mergeFirst;
};

}  // namespace platform::rtf
