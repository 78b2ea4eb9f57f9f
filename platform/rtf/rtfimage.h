#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>

class QTextDocument;

namespace platform::rtf {

enum class PictKind : uint8_t { Unknown, Png, Jpeg, Dib, Metafile };

// What a \pict group says about its picture.
struct PictureData {
    PictKind kind = PictKind::Unknown;
    int64_t width = 0, height = 0;          // \picw \pich: pixels, or 0.01 mm for metafiles
    int64_t goalWidth = 0, goalHeight = 0;  // \picwgoal \pichgoal: twips
    int64_t scaleX = 100, scaleY = 100;     // \picscalex \picscaley: percent
    QByteArray data;
};

// Twips per pixel at the 96 dots per inch the document's pixel sizes assume.
inline constexpr int TwipsPerPixel = 15;
// Pictures are never shown larger than this many pixels on a side.
inline constexpr int MaxPictureSide = 8192;

// The picture as an image: png, jpeg and device-independent bitmaps decoded, anything else (or
// undecodable data) a framed grey placeholder of the picture's size.
QImage pictureImage(const PictureData &pict);
// The size to show the picture at, in pixels.
QSize pictureDisplaySize(const PictureData &pict, const QImage &image);
// Adds the image to the document's resources under a name derived from its pixels and returns it.
QString addPictureResource(QTextDocument *doc, const QImage &image);

}  // namespace platform::rtf
