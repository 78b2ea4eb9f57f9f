#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QString>
#include <QTextFormat>

#include <cstdint>
#include <utility>
#include <vector>

class QTextDocument;

namespace platform::rtf {

// The root frame's property that holds what a document read from RTF keeps of its file.
inline constexpr int KeptRtfProperty = QTextFormat::UserProperty + 2;

// What a file holds before its text that the window does not show: the words that open it, its
// style sheet, information, page setup, headers and footers and every destination it does not
// know, as the file wrote them. The writer puts them back in their place, with its own font,
// colour and list tables where the file had them; the file's fonts and colours keep their
// numbers there, since the kept RTF refers to them by number.
class KeptRtf {
public:
    // What stands in the opening: the file's bytes, or a table the writer writes.
    enum class Piece : uint8_t { Raw, FontTable, ColorTable, ListTables };
    struct Part {
        Piece piece = Piece::Raw;
        QByteArray raw;
    };

    std::vector<Part> opening;  // from \rtf1 to where the text begins
    QByteArray fontEntries;  // the inside of the file's \fonttbl
    QList<std::pair<int, QString>> fonts;  // number and name of the file's fonts
    QList<QColor> colors;  // the file's \colortbl, invalid for the automatic colour

    bool isEmpty() const { return opening.empty(); }
    bool has(Piece piece) const;

    // Kept with the document until its content is replaced (clear(), setHtml(), another read).
    void store(QTextDocument *doc) const;
    static KeptRtf of(const QTextDocument *doc);
};

}  // namespace platform::rtf
