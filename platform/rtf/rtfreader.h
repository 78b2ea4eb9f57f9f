#pragma once

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QStringDecoder>
#include <QTextCursor>

#include "platform/rtf/rtfimage.h"
#include "platform/rtf/rtfkeywords.h"

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

class QTextDocument;

namespace platform::rtf {

// Replaces the document's content with the RTF. Throws platform::RuntimeError when the data is
// not RTF at all; damaged RTF is read as far as it goes.
void read(const QByteArray &rtf, QTextDocument *doc);
// Inserts the RTF's content at the cursor, replacing its selection.
void insert(const QByteArray &rtf, QTextCursor &cursor);

// Reads RTF into a document at a cursor. One pass over the bytes, a state per group; text is
// gathered into runs of equal format so the document sees one insertion per run.
class RtfReader {
public:
    // Deeper groups are still matched but no longer get a state of their own.
    static constexpr int MaxDepth = 256;

    explicit RtfReader(QTextCursor &cursor);

    // Where the document's group begins (after a byte order mark and blanks). Throws
    // platform::RuntimeError when the data does not begin with "{\rtf".
    static qsizetype checkHeader(const QByteArray &rtf);
    // Throws as checkHeader does. wholeDocument: the last paragraph takes the paragraph format
    // even without a closing \par; otherwise RTF without any \par leaves the paragraph format
    // at the cursor alone.
    void parse(const QByteArray &rtf, bool wholeDocument);

private:
    enum class Dest : uint8_t { Text, Skip, FontTable, ColorTable, Picture, Upr };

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
    };

    struct Font {
        QString name;
        int codepage = 0;  // 0: the document's code page
    };

    const char *controlWord(const char *p, const char *end);
    const char *controlSymbol(const char *p, const char *end);
    void word(const KeywordInfo &info, bool hasParam, int64_t param);
    bool destinationWord(Keyword keyword);
    bool characterWord(Keyword keyword, bool hasParam, int value);
    void fontTableWord(Keyword keyword, int64_t param);
    void pictureWord(Keyword keyword, int value);
    void openGroup();
    void closeGroup();
    bool consumeFallback();

    void textByte(char byte);
    void textChars(QStringView s);
    void fontTableByte(char byte);
    void colorTableByte(char byte);
    void pictureByte(char byte);
    void decodeFontNameBytes();
    void finishFontName();

    void prepareRun();
    void decodeBytes();
    void flushRun();
    void endParagraph(bool pageBreak);
    void applyParagraph();
    void finishPicture();
    int codepage() const;
    QTextCharFormat charFormat() const;

    QTextCursor &m_cursor;
    std::vector<State> m_stack;
    State m_state;
    int m_overflow = 0;  // groups opened beyond MaxDepth
    State m_overflowBase;  // the state where they began
    bool m_starPending = false;
    int m_skipChars = 0;

    std::unordered_map<int, QStringDecoder> m_decoders;
    int m_ansiCodepage = 1252;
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

    QTextCharFormat m_runFormat;
    bool m_formatDirty = true;
    QByteArray m_bytes;
    int m_bytesCodepage = 0;
    QString m_text;
    int64_t m_paragraphs = 0;
    std::optional<Qt::Alignment> m_endAlignment;  // in force where the document's group closed
};

}  // namespace platform::rtf
