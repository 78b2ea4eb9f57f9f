/*
 * Saves a KeptRtf as a byte blob in a property of the document's root frame format and reads it
 * back. store writes, with QDataStream, a layout number, the opening parts as a piece tag and raw
 * bytes each, the font entries, the font list and the colours; of() reads them in the same order.
 * A different layout, a piece tag outside the enum or any stream error gives an empty KeptRtf,
 * never a partial one.
 */
#include "platform/rtf/rtfkept.h"

#include <QDataStream>
#include <QIODevice>
#include <QTextDocument>
#include <QTextFrame>

#include <algorithm>

namespace platform::rtf {

namespace {

// Bumped when the layout below changes: a document holds only what this build wrote, but a
// mismatch must read as nothing kept rather than as damage.
constexpr quint32 Layout = 1;

}  // namespace

bool KeptRtf::has(Piece piece) const
{
    return std::any_of(opening.begin(), opening.end(), [piece](const Part &p) { return p.piece == piece; });
}

void KeptRtf::store(QTextDocument *doc) const
{
    QByteArray blob;
    QDataStream out(&blob, QIODevice::WriteOnly);
    // This order is the one of() reads; changing one side alone breaks the other, and calls for a
    // new Layout value.
    out << Layout << quint32(opening.size());
    for (const Part &part : opening)
        out << quint8(part.piece) << part.raw;
    out << fontEntries << quint32(fonts.size());
    for (const auto &[number, name] : fonts)
        out << qint32(number) << name;
    out << colors;
    QTextFrameFormat format = doc->rootFrame()->frameFormat();
    // With no opening the property is removed, so of() sees an empty blob and returns an empty
    // KeptRtf.
    if (isEmpty())
        format.clearProperty(KeptRtfProperty);
    else
        format.setProperty(KeptRtfProperty, blob);
    doc->rootFrame()->setFrameFormat(format);
}

KeptRtf KeptRtf::of(const QTextDocument *doc)
{
    KeptRtf kept;
    if (!doc)
        return kept;
    const QByteArray blob = doc->rootFrame()->frameFormat().property(KeptRtfProperty).toByteArray();
    if (blob.isEmpty())
        return kept;
    QDataStream in(blob);
    quint32 layout = 0, parts = 0, fonts = 0;
    in >> layout;
    if (layout != Layout)
        return {};
    in >> parts;
    // Stopping on a stream error keeps a damaged count from looping; the status check at the end
    // throws away what was read.
    for (quint32 i = 0; i < parts && in.status() == QDataStream::Ok; ++i) {
        quint8 piece = 0;
        Part part;
        in >> piece >> part.raw;
        if (piece > quint8(Piece::ListTables))
            return {};
        part.piece = Piece(piece);
        kept.opening.push_back(std::move(part));
    }
    in >> kept.fontEntries >> fonts;
    for (quint32 i = 0; i < fonts && in.status() == QDataStream::Ok; ++i) {
        qint32 number = 0;
        QString name;
        in >> number >> name;
        kept.fonts.append({number, name});
    }
    in >> kept.colors;
    if (in.status() != QDataStream::Ok)
        return {};
    return kept;
}

}  // namespace platform::rtf
