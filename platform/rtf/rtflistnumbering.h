#pragma once

#include <QHash>
#include <QString>
#include <QTextListFormat>

#include <cstdint>
#include <optional>
#include <vector>

namespace platform::rtf {

// Word 6 numbering of a paragraph (\pn).
struct PnNumbering {
    enum class Kind : uint8_t { None, Bullet, Body, Outline, Continue };
    Kind kind = Kind::None;  // \pnlvlblt, \pnlvlbody, \pnlvlN, \pnlvlcont
    int numberFormat = 0;  // as \levelnfc: \pndec, \pnucrm, ...
    int start = 1;  // \pnstart
    QString before;  // \pntxtb
    QString after;  // \pntxta
};

// The list a paragraph names: \ls with \ilvl, or \pn.
struct ListRef {
    int listOverride = 0;  // \ls; overrides count from 1, so 0 is no list
    int level = 0;  // \ilvl
    PnNumbering pn;
};

// One \listlevel of a \list.
struct ListLevelDef {
    int numberFormat = 0;  // \levelnfc
    int start = 1;  // \levelstartat
    bool noRestart = false;  // \levelnorestart
    // \leveltext: its length, then its characters, \'00 to \'08 standing for the levels' numbers
    std::optional<QString> text;
};

// The lists of a document (\listtable, \listoverridetable) and which QTextList each paragraph is
// an item of. A level counts anew after an item of a higher level of its list, as in Word; Word 6
// numbering runs over adjacent paragraphs.
class ListNumbering {
public:
    static constexpr int MaxLevel = 8;  // \ilvl: lists have nine levels

    // More lists than this are damage and ignored.
    void addList(int listId, std::vector<ListLevelDef> levels);
    void addOverride(int listOverride, int listId);

    struct Item {
        int key = 0;  // the QTextList the paragraph is an item of; 0 for none
        QTextListFormat format;
        // The \listtext or \pntext of the paragraph is text: it is in no list, or in one whose
        // numbers a QTextList cannot show. Otherwise it is only the number and is dropped.
        bool markerIsText = true;
    };
    // For every paragraph in document order.
    Item item(const ListRef &ref);

private:
    Item lsItem(const ListRef &ref);
    Item pnItem(const PnNumbering &pn);

    QHash<int, std::vector<ListLevelDef>> m_lists;  // by \listid
    QHash<int, int> m_overrides;  // \ls to \listid
    QHash<int64_t, int> m_levelKeys;  // the running QTextList of each \ls and level
    int m_pnKey = 0;  // the running QTextList of Word 6 numbering
    QTextListFormat m_pnFormat;
    int m_nextKey = 1;
};

}  // namespace platform::rtf
