#include "platform/rtf/rtfwriter.h"

#include "platform/rtf/rtfimage.h"

#include <QBuffer>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace platform::rtf {

namespace {

constexpr int HexLineLength = 128;

QImage resourceImage(const QTextDocument *doc, const QString &name)
{
    const QVariant v = doc->resource(QTextDocument::ImageResource, QUrl(name));
    if (v.userType() == QMetaType::QImage)
        return v.value<QImage>();
    if (v.userType() == QMetaType::QPixmap)
        return v.value<QPixmap>().toImage();
    if (v.userType() == QMetaType::QByteArray)
        return QImage::fromData(v.toByteArray());
    return {};
}

}  // namespace

QByteArray write(const QTextDocument *doc)
{
    return RtfWriter(doc, 0, std::max(0, doc->characterCount() - 1)).write();
}

QByteArray write(const QTextCursor &selection)
{
    const QTextDocument *doc = selection.document();
    if (!doc)
        return RtfWriter(nullptr, 0, 0).write();
    return RtfWriter(doc, selection.selectionStart(), selection.selectionEnd()).write();
}

RtfWriter::RtfWriter(const QTextDocument *doc, int start, int end)
    : m_doc(doc), m_start(start), m_end(std::max(start, end))
{
}

QByteArray RtfWriter::write()
{
    m_out.clear();
    collectTables();
    writeHeader();
    if (m_doc) {
        bool first = true;
        for (QTextBlock block = m_doc->findBlock(m_start); block.isValid() && block.position() <= m_end;
             block = block.next()) {
            writeBlock(block, first);
            first = false;
        }
    }
    m_out += "}\r\n";
    return m_out;
}

void RtfWriter::collectTables()
{
    auto addFont = [this](const QString &name) {
        if (!m_fontIndex.contains(name)) {
            m_fontIndex.insert(name, int(m_fonts.size()));
            m_fonts.append(name);
        }
    };
    auto addColor = [this](const QBrush &brush) {
        if (brush.style() == Qt::NoBrush)
            return;
        const QRgb rgb = brush.color().rgb() & 0xFFFFFF;
        if (!m_colorIndex.contains(rgb)) {
            m_colors.append(QColor::fromRgb(rgb));
            m_colorIndex.insert(rgb, int(m_colors.size()));
        }
    };
    addFont(m_doc ? m_doc->defaultFont().family() : QStringLiteral("Arial"));
    if (!m_doc)
        return;
    for (QTextBlock block = m_doc->findBlock(m_start); block.isValid() && block.position() <= m_end;
         block = block.next()) {
        addFont(family(block.charFormat()));
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.position() + fragment.length() <= m_start || fragment.position() >= m_end)
                continue;
            const QTextCharFormat format = fragment.charFormat();
            addFont(family(format));
            addColor(format.foreground());
            addColor(format.background());
        }
    }
}

void RtfWriter::writeHeader()
{
    m_out += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\r\n{\\fonttbl";
    for (qsizetype i = 0; i < m_fonts.size(); ++i) {
        m_out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 ";
        QString name = m_fonts.at(i);
        name.removeIf([](QChar c) { return c == u';' || c.unicode() < 0x20 || c.unicode() == 0x7F; });
        writeText(name);
        m_out += ";}";
    }
    m_out += "}\r\n{\\colortbl;";
    for (const QColor &c : m_colors) {
        m_out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green())
                 + "\\blue" + QByteArray::number(c.blue()) + ';';
    }
    m_out += "}\r\n\\viewkind4";
}

void RtfWriter::writeBlock(const QTextBlock &block, bool first)
{
    if (!first) {
        const bool pageBreak = block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
        m_out += pageBreak ? "\\page\r\n" : "\\par\r\n";
    }
    m_out += "\\pard";
    switch (block.blockFormat().alignment() & Qt::AlignHorizontal_Mask) {
    case Qt::AlignRight: m_out += "\\qr"; break;
    case Qt::AlignHCenter: m_out += "\\qc"; break;
    case Qt::AlignJustify: m_out += "\\qj"; break;
    default: m_out += "\\ql"; break;
    }
    m_runStarted = false;
    bool wroteText = false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int from = std::max(fragment.position(), m_start);
        const int to = std::min(fragment.position() + fragment.length(), m_end);
        if (from >= to)
            continue;
        const QTextCharFormat format = fragment.charFormat();
        writeRunFormat(format);
        wroteText = true;
        if (format.isImageFormat()) {
            for (int i = from; i < to; ++i)
                writeImage(format.toImageFormat());
        } else {
            writeText(QStringView(fragment.text()).mid(from - fragment.position(), to - from));
        }
    }
    if (!wroteText)
        writeRunFormat(block.charFormat());
}

void RtfWriter::writeRunFormat(const QTextCharFormat &format)
{
    if (m_runStarted && format == m_lastFormat)
        return;
    m_runStarted = true;
    m_lastFormat = format;
    m_out += "\\plain\\f" + QByteArray::number(m_fontIndex.value(family(format))) + "\\fs"
             + QByteArray::number(halfPoints(format));
    if (format.fontWeight() > QFont::Medium)
        m_out += "\\b";
    if (format.fontItalic())
        m_out += "\\i";
    if (format.fontUnderline())
        m_out += "\\ul";
    if (format.fontStrikeOut())
        m_out += "\\strike";
    if (const int fg = colorIndex(format.foreground()))
        m_out += "\\cf" + QByteArray::number(fg);
    if (const int bg = colorIndex(format.background()))
        m_out += "\\highlight" + QByteArray::number(bg);
    m_out += ' ';
}

void RtfWriter::writeText(QStringView text)
{
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == '\\' || c == '{' || c == '}') {
            m_out += '\\';
            m_out += char(c);
        } else if (c >= 0x20 && c < 0x7F) {
            m_out += char(c);
        } else if (c == '\t') {
            m_out += "\\tab ";
        } else if (c == QChar::LineSeparator) {
            m_out += "\\line ";
        } else {
            // One \u per UTF-16 unit, so characters beyond the BMP become a surrogate pair.
            const int n = c > 32767 ? int(c) - 65536 : int(c);
            m_out += "\\u" + QByteArray::number(n) + '?';
        }
    }
}

void RtfWriter::writeImage(const QTextImageFormat &format)
{
    const QImage image = resourceImage(m_doc, format.name());
    if (image.isNull())
        return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return;
    const double width = format.width() > 0 ? format.width() : image.width();
    const double height = format.height() > 0 ? format.height() : image.height();
    m_out += "{\\*\\shppict{\\pict\\pngblip\\picw" + QByteArray::number(image.width()) + "\\pich"
             + QByteArray::number(image.height()) + "\\picwgoal"
             + QByteArray::number(qRound(width * TwipsPerPixel)) + "\\pichgoal"
             + QByteArray::number(qRound(height * TwipsPerPixel)) + "\r\n";
    const QByteArray hex = png.toHex();
    for (qsizetype i = 0; i < hex.size(); i += HexLineLength) {
        m_out += hex.mid(i, HexLineLength);
        m_out += "\r\n";
    }
    m_out += "}}";
}

QString RtfWriter::family(const QTextCharFormat &format) const
{
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    if (format.hasProperty(QTextFormat::FontFamily) && !format.stringProperty(QTextFormat::FontFamily).isEmpty())
        return format.stringProperty(QTextFormat::FontFamily);
    return m_fonts.isEmpty() ? QString() : m_fonts.first();
}

int RtfWriter::halfPoints(const QTextCharFormat &format) const
{
    double points = format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize() : 0;
    if (points <= 0 && m_doc)
        points = m_doc->defaultFont().pointSizeF();
    if (points <= 0)
        points = 12;
    return std::clamp(int(std::lround(points * 2)), 1, 3276);
}

int RtfWriter::colorIndex(const QBrush &brush) const
{
    if (brush.style() == Qt::NoBrush)
        return 0;
    return m_colorIndex.value(brush.color().rgb() & 0xFFFFFF, 0);
}

}  // namespace platform::rtf
