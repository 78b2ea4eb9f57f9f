/*
 * Converts between the texts the box exposes and the characters its document holds. Binary text
 * keeps one document character per byte: LF becomes a paragraph break, CR becomes a line break or
 * a visible glyph, and the other controls, Del and the soft hyphen become visible glyphs, so
 * positions match one to one. Rich text maps CR LF, CR or LF to one paragraph break and back to CR
 * LF, so lengths differ. The RTF helpers test a header and pull out plain characters.
 */
#include "platform/widgets/richtextchars.h"

#include "platform/core/runtimeerror.h"
#include "platform/rtf/rtfreader.h"

#include <QTextDocument>

namespace platform::richtextchars {

namespace {
constexpr char16_t Cr = 0x0D;
constexpr char16_t Lf = 0x0A;
constexpr char16_t Tab = 0x09;
constexpr char16_t Vt = 0x0B;
constexpr char16_t Del = 0x7F;
constexpr char16_t SoftHyphen = 0x00AD;
constexpr char16_t ControlPictures = 0x2400;
constexpr char16_t DelGlyph = 0x2421;
constexpr char16_t SoftHyphenGlyph = 0x2010;
}  // namespace

QString binaryToDocument(QStringView text, QChar next)
{
    QString out(text.size(), Qt::Uninitialized);
    QChar *dst = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        char16_t d = c;
        if (c == Lf) {
            d = ParagraphBreak;
        } else if (c == Cr) {
            // A CR followed by LF (or, at the end of the slice, by a `next` that is LF or a
            // paragraph break) shows as CrGlyph; a lone CR becomes a line break. For example,
            // "A\r\nB" gives A, CrGlyph, ParagraphBreak, B.
            const char16_t after = i + 1 < text.size() ? text[i + 1].unicode() : next.unicode();
            d = (after == Lf || after == ParagraphBreak) ? CrGlyph : LineBreak;
        } else if (c < 0x20 && c != Tab) {
            // Byte 0x01 becomes ControlPictures + 1; Tab stays a real tab.
            d = ControlPictures + c;
        } else if (c == Del) {
            d = DelGlyph;
        } else if (c == SoftHyphen) {
            d = SoftHyphenGlyph;
        }
        dst[i] = QChar(d);
    }
    return out;
}

bool isStandIn(QChar doc)
{
    const char16_t d = doc.unicode();
    // Also true for 0x80 to 0x9F, which binaryToDocument leaves unchanged.
    return (d >= ControlPictures && d < ControlPictures + 0x20) || d == DelGlyph
        || d == SoftHyphenGlyph || (d >= 0x80 && d < 0xA0);
}

QChar binaryFromDocument(QChar doc)
{
    const char16_t d = doc.unicode();
    if (d >= ControlPictures && d < ControlPictures + 0x20)
        return QChar(char16_t(d - ControlPictures));
    switch (d) {
    case ParagraphBreak: return QChar(Lf);
    case LineBreak: return QChar(Cr);
    case DelGlyph: return QChar(Del);
    case SoftHyphenGlyph: return QChar(SoftHyphen);
    default: return doc;
    }
}

QString binaryFromDocument(QStringView doc)
{
    QString out(doc.size(), Qt::Uninitialized);
    QChar *dst = out.data();
    for (qsizetype i = 0; i < doc.size(); ++i)
        dst[i] = binaryFromDocument(doc[i]);
    return out;
}

QString richToDocument(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == Cr) {
            // CR LF collapses to one paragraph break, so "a\r\nb" (4 characters) becomes 3.
            if (i + 1 < text.size() && text[i + 1].unicode() == Lf)
                ++i;
            out += QChar(ParagraphBreak);
        } else if (c == Lf) {
            out += QChar(ParagraphBreak);
        } else if (c == Vt) {
            out += QChar(LineBreak);
        } else {
            out += QChar(c);
        }
    }
    return out;
}

QString richFromDocument(QStringView doc)
{
    QString out;
    // Each paragraph break grows to two characters; the extra sixteenth is only an initial
    // reservation.
    out.reserve(doc.size() + doc.size() / 16);
    for (const QChar ch : doc) {
        switch (ch.unicode()) {
        case ParagraphBreak: out += QLatin1String("\r\n"); break;
        case LineBreak: out += QChar(Vt); break;
        case ObjectReplacement: out += QLatin1Char(' '); break;
        default: out += ch; break;
        }
    }
    return out;
}

bool isRtf(const QByteArray &data)
{
    try {
        // checkHeader reports a bad header by throwing RuntimeError, which is turned into false
        // here.
        rtf::RtfReader::checkHeader(data);
        return true;
    } catch (const RuntimeError &) {
        return false;
    }
}

QString charactersOfRtf(const QByteArray &rtf)
{
    QTextDocument doc;
    rtf::read(rtf, &doc);
    // toRawText keeps the paragraph separators, which richFromDocument turns into CR LF.
    return richFromDocument(doc.toRawText());
}

}  // namespace platform::richtextchars
