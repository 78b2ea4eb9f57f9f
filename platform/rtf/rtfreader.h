#pragma once

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextOption>

#include "platform/rtf/rtfcodepage.h"
#include "platform/rtf/rtfcontent.h"
#include "platform/rtf/rtfcontentwriter.h"
#include "platform/rtf/rtfimage.h"
#include "platform/rtf/rtfkept.h"
#include "platform/rtf/rtfkeywords.h"
#include "platform/rtf/rtflistnumbering.h"
#include "platform/rtf/rtftablebuilder.h"

#include <cstdint>
#include <optional>
#include <vector>

class QTextDocument;

namespace platform::rtf {

// Replaces the document's content with the RTF. Throws platform::RuntimeError when the data is
// not RTF at all; damaged RTF is read as far as it goes.
void read(const QByteArray &rtf, QTextDocument *doc);
// Inserts the RTF's content at the cursor, replacing its selection.
void insert(const QByteArray &rtf, QTextCursor &cursor);

// Reads RTF into a document at a cursor. One pass over the bytes, a state per group; text is
// gathered into runs of equal format and runs into paragraphs. A paragraph goes to the document
// when it ends, or into the table it belongs to, which goes to the document when it ends.
// Groups after the document's own are read too, so nothing of a file is lost.
class RtfReader {
public:
    // Deeper groups are still matched but no longer get a state of their own.
    static constexpr int MaxDepth = 256;

    // mergeFirst: the first paragraph joins the block at the cursor (inserting into a document).
    RtfReader(QTextCursor &cursor, bool mergeFirst);

    // Where the document's group begins (after a byte order mark and blanks). Throws
    // platform::RuntimeError when the data does not begin with "{\rtf".
    static qsizetype checkHeader(const QByteArray &rtf);
    // Throws as checkHeader does. wholeDocument: the last paragraph takes the paragraph format
    // even without a closing \par; otherwise RTF without any \par leaves the paragraph format
    // at the cursor alone.
    void parse(const QByteArray &rtf, bool wholeDocument);
    // What the file holds before its text, after parse(); empty when it has no text.
    KeptRtf kept() const;

private:
    enum class Dest : uint8_t {
        Text, Skip, FontTable, ColorTable, Picture, Upr, FieldInstruction, ListTable, ListOverrideTable,
        Pn,  // a paragraph's Word 6 numbering
        NumberText  // \leveltext, \pntxtb, \pntxta
    };
    // Where the text of a Dest::NumberText group goes.
    enum class NumberTextOf : uint8_t { Level, PnBefore, PnAfter };
    // Which of the associated fonts the text is in: \loch, \hich, \dbch.
    enum class Slot : uint8_t { None, Low, High, DoubleByte };

    // What \pard resets beside the alignment: spacing, indents and tab stops, as the file gave
    // them (twips); what it did not give is left to the document.
    struct ParagraphProps {
        std::optional<int> spaceBefore, spaceAfter, leftIndent, rightIndent, firstIndent;
        int lineSpacing = 0;  // \sl; 0: single
        bool lineMultiple = false;  // \slmult1
        QList<QTextOption::Tab> tabs;
        QTextOption::TabType nextTab = QTextOption::LeftTab;
    };

    struct State {
        Dest dest = Dest::Text;
        int font = -1;
        int halfPoints = 24;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        bool strike = false;
        int foreground = 0;
        int background = 0;
        int uc = 1;
        Qt::Alignment alignment = Qt::AlignLeft;
        Dest uprParent = Dest::Text;  // the destination an \upr group interrupts
        bool inTable = false;  // \intbl
        int itap = 0;          // \itap: table nesting of the paragraph
        bool tableProps = false;  // inside \nesttableprops
        Slot slot = Slot::None;
        int slotFont[3] = {-1, -1, -1};  // the fonts of \loch, \hich and \dbch text
        QString anchor;  // the target of the hyperlink field whose result this is
        ListRef list;  // \ls, \ilvl, \pn
        bool listText = false;  // inside \listtext or \pntext: a list item's number
        ParagraphProps paragraph;
    };

    struct Font {
        QString name;
        int codepage = CpDocument;
        bool charsetGiven = false;
    };

    const char *controlWord(const char *p, const char *end);
    const char *controlSymbol(const char *p, const char *end);
    void word(const KeywordInfo &info, bool hasParam, int64_t param);
    bool destinationWord(Keyword keyword);
    bool characterWord(Keyword keyword, bool hasParam, int value);
    bool tableWord(Keyword keyword, bool hasParam, int value);
    bool paragraphWord(Keyword keyword, bool hasParam, int value);
    void applyParagraphProps(Paragraph &paragraph) const;
    bool fieldWord(Keyword keyword);
    void listTableWord(Keyword keyword, int value);
    void pnWord(Keyword keyword, bool hasParam, int value);
    void resolveList(Paragraph &paragraph);
    void fontTableWord(Keyword keyword, int64_t param);
    void pictureWord(Keyword keyword, int value);
    void openGroup();
    void closeGroup();
    void openingWord(Keyword keyword);
    void noteBody();
    void setBodyStart(qsizetype at);
    bool consumeFallback();

    void textByte(char byte);
    void textChars(QStringView s);
    void fontTableByte(char byte);
    void colorTableByte(char byte);
    void numberTextByte(char byte);
    void numberTextChars(QStringView s);
    void finishNumberText();
    void pictureByte(char byte);
    void decodeFontNameBytes();
    void finishFontName();

    void prepareRun();
    void decodeBytes();
    void flushRun();
    Paragraph takeParagraph();
    void endParagraph(bool pageBreak);
    void endCell(int level);
    void endRow(int level);
    void addToBody(const Paragraph &paragraph);
    void finishPicture();
    int tableLevel() const;
    int rowDefLevel() const;
    int codepage() const;
    QTextCharFormat charFormat() const;

    QTextCursor &m_cursor;
    std::vector<State> m_stack;
    State m_state;
    int m_overflow = 0;  // groups opened beyond MaxDepth
    State m_overflowBase;  // the state where they began
    bool m_starPending = false;
    int m_skipChars = 0;

    CodepageDecoder m_decoder;
    int m_ansiCodepage = CpWestern;
    int m_defaultFont = -1;
    QHash<int, Font> m_fonts;
    int m_fontBeingDefined = -1;
    QByteArray m_fontNameBytes;
    QString m_fontName;
    QList<QColor> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorGiven = false;

    PictureData m_picture;
    int m_pendingNibble = -1;
    size_t m_pictureDepth = 0;

    QString m_fieldInstruction;
    ListNumbering m_numbering;
    std::vector<ListLevelDef> m_listLevels;  // of the \list being read
    int m_overrideListId = 0;
    PnNumbering m_pn;  // of the \pn group being read
    NumberTextOf m_numberTextOf = NumberTextOf::Level;
    QByteArray m_numberBytes;
    QString m_numberText;
    CellBorder *m_border = nullptr;  // the cell border \brdr words describe

    QTextCharFormat m_runFormat;
    bool m_formatDirty = true;
    QByteArray m_bytes;
    int m_bytesCodepage = 0;
    QString m_text;
    Paragraph m_paragraph;
    bool m_nextPageBreak = false;
    int64_t m_paragraphs = 0;
    int64_t m_footnotes = 0;
    bool m_afterDocument = false;  // the document's group has closed
    QByteArray m_trailing;  // text after it, kept until a group follows
    std::optional<Qt::Alignment> m_endAlignment;  // in force where the document's group closed
    int m_endLevel = 0;  // the table level there
    ListRef m_endList;  // and the list there
    ParagraphProps m_endParagraph;  // and the paragraph's properties
    TableBuilder m_tables;
    ContentWriter m_body;

    // Where the text begins, so that what comes before it is kept (offsets into the data).
    struct OpeningTable {
        qsizetype start, end;
        KeptRtf::Piece piece;
    };
    const QByteArray *m_data = nullptr;
    qsizetype m_documentStart = 0;  // the document's '{'
    qsizetype m_tokenStart = 0;  // of the token being read
    qsizetype m_childStart = 0;  // the last group opened right inside the document's
    qsizetype m_bodyCandidate = -1;  // a \pard or \trowd of the document's group before any text
    qsizetype m_bodyStart = -1;
    std::vector<OpeningTable> m_openingTables;
    QHash<int, Font> m_openingFonts;  // the font and colour tables where the text began
    QList<QColor> m_openingColors;
};

}  // namespace platform::rtf
