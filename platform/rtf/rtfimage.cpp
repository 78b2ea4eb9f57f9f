/*
 * Turns the bytes of a \pict group into a QImage, works out the size to show it at, and registers
 * it as a document resource. pictureImage decodes png, jpeg and unknown data with
 * QImage::fromData, gives packed device-independent bitmaps a BMP file header first, and leaves
 * metafiles undecoded; any picture still null becomes a grey crossed placeholder sized by
 * pictureDisplaySize. pictureDisplaySize takes the goal size in twips first, then the decoded
 * image, then \picw and \pich, then 32, and applies the scale percentages within fixed bounds.
 * addPictureResource names each image by its size and a hash of its pixels.
 */
#include "platform/rtf/rtfimage.h"

#include <QCryptographicHash>
#include <QPainter>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>

namespace platform::rtf {

namespace {

// Placeholders need no more pixels than this; the image format stretches them.
constexpr int MaxPlaceholderSide = 256;

// Little-endian read; four bytes that would run past the end give 0, so a DIB too short for its
// header size reads as 0 and is refused below.
uint32_t readLe32(const QByteArray &data, qsizetype at)
{
    if (at < 0 || at + 4 > data.size())
        return 0;
    const auto *b = reinterpret_cast<const uchar *>(data.constData() + at);
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

void appendLe32(QByteArray &out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

// A packed device-independent bitmap gets the file header a .bmp file would have.
QImage dibImage(const QByteArray &dib)
{
    // A DIB opens with its header's size: 12 for the old core header, 40 or more for the info
    // headers. Below 12, or larger than the data, is not a DIB.
    const uint32_t headerSize = readLe32(dib, 0);
    if (headerSize < 12 || headerSize > uint32_t(dib.size()))
        return {};
    uint32_t paletteBytes = 0;
    if (headerSize >= 40) {
        // In an info header the bit count is the 16-bit field at offset 14, the low half of the
        // word read there; compression is at 16 and colours used at 32.
        const auto bitCount = uint16_t(readLe32(dib, 14) & 0xFFFF);
        const uint32_t compression = readLe32(dib, 16);
        uint32_t colorsUsed = readLe32(dib, 32);
        // No colour count and 8 bits or fewer means a full palette: a 4-bit bitmap gets 16
        // entries, 16 * 4 = 64 bytes.
        if (colorsUsed == 0 && bitCount <= 8)
            colorsUsed = 1u << bitCount;
        paletteBytes = std::min<uint32_t>(colorsUsed, 256) * 4;
        if (headerSize == 40 && compression == 3)  // BI_BITFIELDS: three masks follow the header
            paletteBytes += 12;
    } else {
        // In a core header the bit count is the 16-bit field at offset 10, the high half of the
        // word at 8, and palette entries take 3 bytes: 8 bits gives 768.
        const auto bitCount = uint16_t(readLe32(dib, 10) >> 16);
        if (bitCount <= 8)
            paletteBytes = (1u << bitCount) * 3;
    }
    // The 14-byte file header: "BM", the file size, four reserved zero bytes, and where the pixels
    // start. A 40-byte header with a full 8-bit palette gives 14 + 40 + 1024 = 1078.
    QByteArray bmp("BM");
    appendLe32(bmp, uint32_t(14 + dib.size()));
    appendLe32(bmp, 0);
    appendLe32(bmp, 14 + headerSize + paletteBytes);
    bmp.append(dib);
    return QImage::fromData(bmp, "BMP");
}

QImage placeholder(QSize size)
{
    // Each side is clamped to 8..256 pixels: a 1000 x 20 display size gives a 256 x 20
    // placeholder.
    const QSize pixels(std::clamp(size.width(), 8, MaxPlaceholderSide),
                       std::clamp(size.height(), 8, MaxPlaceholderSide));
    QImage image(pixels, QImage::Format_RGB32);
    image.fill(QColor(0xE0, 0xE0, 0xE0));
    QPainter painter(&image);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawRect(0, 0, pixels.width() - 1, pixels.height() - 1);
    painter.drawLine(0, 0, pixels.width() - 1, pixels.height() - 1);
    painter.drawLine(0, pixels.height() - 1, pixels.width() - 1, 0);
    return image;
}

// Percentages above 10000 count as 10000 and zero or less leaves the size alone; the result stays
// within 1..MaxPictureSide. 300 pixels at 50 percent give 150.
int64_t scaled(int64_t pixels, int64_t percent)
{
    if (percent > 0)
        pixels = pixels * std::min<int64_t>(percent, 10000) / 100;
    return std::clamp<int64_t>(pixels, 1, MaxPictureSide);
}

}  // namespace

QSize pictureDisplaySize(const PictureData &pict, const QImage &image)
{
    const bool metafile = pict.kind == PictKind::Metafile;
    // Goal sizes are twips: 1440 twips / 15 = 96 pixels. For metafiles \picw is 0.01 mm, so 2540
    // (one inch) gives 96 pixels; with no size at all a side is 32.
    auto side = [&](int64_t goal, int64_t natural, int imageSide) -> int64_t {
        if (goal > 0)
            return goal / TwipsPerPixel;
        if (!metafile && imageSide > 0)
            return imageSide;
        if (natural > 0)  // metafiles give their size in 0.01 mm
            return metafile ? natural * 96 / 2540 : natural;
        return 32;
    };
    const int64_t w = side(pict.goalWidth, pict.width, image.isNull() ? 0 : image.width());
    const int64_t h = side(pict.goalHeight, pict.height, image.isNull() ? 0 : image.height());
    return QSize(int(scaled(w, pict.scaleX)), int(scaled(h, pict.scaleY)));
}

QImage pictureImage(const PictureData &pict)
{
    QImage image;
    switch (pict.kind) {
    case PictKind::Png:
    case PictKind::Jpeg:
    case PictKind::Unknown:
        image = QImage::fromData(pict.data);
        break;
    case PictKind::Dib:
        image = dibImage(pict.data);
        break;
    case PictKind::Metafile:
        break;
    }
    // With the image null, side() skips the decoded size and falls back to the goal, \picw/\pich
    // or 32.
    if (image.isNull())
        image = placeholder(pictureDisplaySize(pict, image));
    return image;
}

QString addPictureResource(QTextDocument *doc, const QImage &image)
{
    // The hash covers the raw pixel bytes, so equal images of equal size get one name and adding
    // it again replaces the same picture.
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(QByteArrayView(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes()));
    const QString name = QStringLiteral("rtfpict:%1x%2-%3")
                             .arg(image.width())
                             .arg(image.height())
                             .arg(QString::fromLatin1(hash.result().toHex()));
    doc->addResource(QTextDocument::ImageResource, QUrl(name), image);
    return name;
}

}  // namespace platform::rtf
