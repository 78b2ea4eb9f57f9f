#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

// One colour of a table: red, green and blue, each 0 to 255, kept as the record stores them.
struct ColourEntry {
    int16_t red = 0;
    int16_t green = 0;
    int16_t blue = 0;

    bool operator==(const ColourEntry &) const = default;
};

// The twelve elements the colour tables hold, in table order.
enum ColourElement : int {
    MainWindowBackground = 0,
    OtherWindowBackground,
    ButtonBackground,
    LofLabel,
    CarLabel,
    CharCodeLabel,
    MainTextWindow,
    OtherTextWindow,
    ToolsBar,
    ActiveTitleBar,
    InactiveTitleBar,
    MenuSelection,
    ColourElementCount
};

using ColourTable = std::array<ColourEntry, ColourElementCount>;

struct ColourTables {
    ColourTable back;
    ColourTable fore;

    bool operator==(const ColourTables &) const = default;
};

// The settings record as Korvan.ini holds it: 224 bytes, every field at a fixed offset,
// little-endian, booleans as 16-bit 0 / -1, the font name as 30 Windows-1252 bytes padded with
// blanks. The members start at the defaults; the colour tables start black until the colour
// defaults are filled in.
struct SettingsRecord {
    static constexpr int64_t Size = 224;
    static constexpr int FontNameLength = 30;

    int16_t tabWidth = 4;
    bool autoSave = false;
    bool keepBackup = false;
    QString fontName = paddedFontName(QStringLiteral("Courier New"));  // always 30 characters
    int16_t fontSize = 10;
    bool fontBold = false;
    bool fontItalic = false;
    double marginLeftRight = 2.0;
    double marginTopBottom = 1.0;
    int16_t previewZoom = 40;
    int32_t windowLeft = 0;
    int32_t windowTop = 0;
    int32_t windowWidth = 10000;
    int32_t windowHeight = 8000;
    bool windowMaximized = false;
    bool toolbarVisible = true;
    ColourTables colours;

    // Exactly Size bytes.
    QByteArray serialize() const;
    // nullopt unless `bytes` is exactly Size bytes long. A stored boolean other than 0 reads true.
    static std::optional<SettingsRecord> deserialize(QByteArrayView bytes);

    // The name padded with blanks to 30 characters, a longer one cut.
    static QString paddedFontName(const QString &name);

    bool operator==(const SettingsRecord &) const = default;
};
