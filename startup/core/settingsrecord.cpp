/*
 * Converts SettingsRecord to and from its fixed 224-byte file layout. Writer and Reader are thin
 * views over a raw byte pointer. They put and take little-endian integers, 0/-1 booleans, doubles
 * as their 64-bit patterns, and colour tables as runs of three 16-bit values at given offsets.
 * serialize zero-fills a buffer of exactly Size bytes and writes every field at its offset.
 * deserialize rejects any other length and reads each field back from the same offsets.
 */
#include "startup/core/settingsrecord.h"

#include "platform/core/codec.h"

#include <QtEndian>

#include <cstring>

namespace {

// Field offsets of the file layout.
enum Offset : int {
    // Each offset is the previous one plus that field's width: two bytes for 16-bit integers and
    // booleans, 30 for the font name, eight for doubles and four for window coordinates.
    TabWidthAt = 0,
    AutoSaveAt = 2,
    KeepBackupAt = 4,
    FontNameAt = 6,
    FontSizeAt = 36,
    FontBoldAt = 38,
    FontItalicAt = 40,
    MarginLeftRightAt = 42,
    MarginTopBottomAt = 50,
    PreviewZoomAt = 58,
    WindowLeftAt = 60,
    WindowTopAt = 64,
    WindowWidthAt = 68,
    WindowHeightAt = 72,
    WindowMaximizedAt = 76,
    ToolbarVisibleAt = 78,
    // Twelve entries of three 16-bit values make 72 bytes per table: backgrounds at 80 to 151,
    // foregrounds at 152 to 223.
    BackColoursAt = 80,
    ForeColoursAt = 152,
};

constexpr int ColourTableBytes = ColourElementCount * 3 * 2;
// Fails the build if the layout and Size drift apart.
static_assert(ForeColoursAt + ColourTableBytes == SettingsRecord::Size);

class Writer {
public:
    // Holds a pointer into the array's buffer, so the array must stay allocated at its full size
    // while writing; no bounds are checked.
    explicit Writer(QByteArray &bytes) : m_data(reinterpret_cast<uchar *>(bytes.data())) {}
    void int16(int at, int16_t v) { qToLittleEndian<int16_t>(v, m_data + at); }
    void int32(int at, int32_t v) { qToLittleEndian<int32_t>(v, m_data + at); }
    // True is written as -1, that is, the bytes FF FF.
    void boolean(int at, bool v) { int16(at, v ? -1 : 0); }
    void real(int at, double v)
    {
        // Copying the bits avoids aliasing a double as an integer; the file's byte order is fixed
        // as little-endian whatever the host.
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        qToLittleEndian<uint64_t>(bits, m_data + at);
    }
    // Each entry takes six bytes in red, green, blue order; values are written as held, with no
    // check of the 0 to 255 range.
    void colours(int at, const ColourTable &table)
    {
        for (const ColourEntry &c : table) {
            int16(at, c.red);
            int16(at + 2, c.green);
            int16(at + 4, c.blue);
            at += 6;
        }
    }

private:
    uchar *m_data;
};

class Reader {
public:
    explicit Reader(QByteArrayView bytes) : m_data(reinterpret_cast<const uchar *>(bytes.data())) {}
    int16_t int16(int at) const { return qFromLittleEndian<int16_t>(m_data + at); }
    int32_t int32(int at) const { return qFromLittleEndian<int32_t>(m_data + at); }
    // Any nonzero value reads as true, not just -1.
    bool boolean(int at) const { return int16(at) != 0; }
    double real(int at) const
    {
        const uint64_t bits = qFromLittleEndian<uint64_t>(m_data + at);
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    ColourTable colours(int at) const
    {
        ColourTable table;
        for (ColourEntry &c : table) {
            c = ColourEntry{int16(at), int16(at + 2), int16(at + 4)};
            at += 6;
        }
        return table;
    }

private:
    const uchar *m_data;
};

}  // namespace

QString SettingsRecord::paddedFontName(const QString &name)
{
    // Truncation is on: "Arial" gains 25 blanks, and a 35-character name loses its last 5.
    return name.leftJustified(FontNameLength, u' ', true);
}

QByteArray SettingsRecord::serialize() const
{
    // Zero-filling means any byte not written below stays 0.
    QByteArray bytes(Size, '\0');
    Writer w(bytes);
    w.int16(TabWidthAt, tabWidth);
    w.boolean(AutoSaveAt, autoSave);
    w.boolean(KeepBackupAt, keepBackup);
    // The encoded bytes are padded with blanks or cut to exactly 30, so the replace keeps the
    // buffer length at Size.
    const QByteArray name = platform::codec::encodeBinary(fontName).leftJustified(FontNameLength, ' ', true);
    bytes.replace(FontNameAt, FontNameLength, name);
    w.int16(FontSizeAt, fontSize);
    w.boolean(FontBoldAt, fontBold);
    w.boolean(FontItalicAt, fontItalic);
    w.real(MarginLeftRightAt, marginLeftRight);
    w.real(MarginTopBottomAt, marginTopBottom);
    w.int16(PreviewZoomAt, previewZoom);
    w.int32(WindowLeftAt, windowLeft);
    w.int32(WindowTopAt, windowTop);
    w.int32(WindowWidthAt, windowWidth);
    w.int32(WindowHeightAt, windowHeight);
    w.boolean(WindowMaximizedAt, windowMaximized);
    w.boolean(ToolbarVisibleAt, toolbarVisible);
    w.colours(BackColoursAt, colours.back);
    w.colours(ForeColoursAt, colours.fore);
    return bytes;
}

std::optional<SettingsRecord> SettingsRecord::deserialize(QByteArrayView bytes)
{
    // The length test also keeps every Reader access below inside the data.
    if (bytes.size() != Size) return std::nullopt;
    const Reader r(bytes);
    SettingsRecord s;
    s.tabWidth = r.int16(TabWidthAt);
    s.autoSave = r.boolean(AutoSaveAt);
    s.keepBackup = r.boolean(KeepBackupAt);
    // Trailing blanks are kept here; the loader trims them when deriving FontName.
    s.fontName = platform::codec::decodeBinary(bytes.sliced(FontNameAt, FontNameLength));
    s.fontSize = r.int16(FontSizeAt);
    s.fontBold = r.boolean(FontBoldAt);
    s.fontItalic = r.boolean(FontItalicAt);
    s.marginLeftRight = r.real(MarginLeftRightAt);
    s.marginTopBottom = r.real(MarginTopBottomAt);
    s.previewZoom = r.int16(PreviewZoomAt);
    s.windowLeft = r.int32(WindowLeftAt);
    s.windowTop = r.int32(WindowTopAt);
    s.windowWidth = r.int32(WindowWidthAt);
    s.windowHeight = r.int32(WindowHeightAt);
    s.windowMaximized = r.boolean(WindowMaximizedAt);
    s.toolbarVisible = r.boolean(ToolbarVisibleAt);
    s.colours.back = r.colours(BackColoursAt);
    s.colours.fore = r.colours(ForeColoursAt);
    return s;
}
