/*
 * Checks the fixed 224-byte layout that SettingsRecord::serialize writes and deserialize reads
 * back. A sample record with a distinct value in each field is serialized and compared byte for
 * byte at the offsets in a table, then read back and compared whole with the original. Further
 * tests pin the bytes of a default record, reject input that is not exactly 224 bytes, read any
 * non-zero boolean as true and fix the font name at 30 characters.
 */
#include "startup/core/settingsrecord.h"

#include <gtest/gtest.h>

namespace {

// A record with a distinct value in every field, so a field written at the wrong offset shows.
SettingsRecord sampleRecord()
{
    SettingsRecord r;
    // A negative value, so the two-byte field at offset 0 must keep its sign.
    r.tabWidth = -7;
    r.autoSave = true;
    r.keepBackup = false;
    // The accented letter means the padded name's 30 characters must fill exactly the 30 bytes
    // from offset 6 to 36, one byte each.
    r.fontName = SettingsRecord::paddedFontName(QStringLiteral("Lucida Console\u00e9"));
    r.fontSize = 13;
    r.fontBold = true;
    r.fontItalic = false;
    r.marginLeftRight = 2.5;
    r.marginTopBottom = 0.75;
    r.previewZoom = 77;
    r.windowLeft = -120;
    r.windowTop = 345;
    // Both are above 65535, so the window fields must be four bytes wide, as the offsets from 60
    // to 76 show.
    r.windowWidth = 123456;
    r.windowHeight = 98765;
    r.windowMaximized = true;
    r.toolbarVisible = false;
    for (int k = 0; k < ColourElementCount; ++k) {
        r.colours.back[k] = ColourEntry{int16_t(k + 1), int16_t(k + 2), int16_t(k + 3)};
        r.colours.fore[k] = ColourEntry{int16_t(255 - k), int16_t(200 + k), int16_t(k)};
    }
    // Replaces the loop's values for the last background entry, which the table reads at offset
    // 146, that is 80 plus 11 entries of 6 bytes.
    r.colours.back[11] = ColourEntry{250, 251, 252};
    return r;
}

struct FieldBytes {
    const char *field;
    int offset;
    QByteArray hex;
};

// Only some fields are listed, so the gaps, such as background 2 to 10, go unchecked. Foreground 0
// at 152 follows twelve 6-byte background entries from 80, and foreground 11 at 218 ends the 224
// bytes.
const FieldBytes SampleLayout[] = {
    {"tab width", 0, "f9ff"},
    {"auto-save", 2, "ffff"},
    {"backup", 4, "0000"},
    {"font name", 6, "4c756369646120436f6e736f6c65e9202020202020202020202020202020"},
    {"font size", 36, "0d00"},
    {"bold", 38, "ffff"},
    {"italic", 40, "0000"},
    {"margin left/right", 42, "0000000000000440"},
    {"margin top/bottom", 50, "000000000000e83f"},
    {"zoom", 58, "4d00"},
    {"window left", 60, "88ffffff"},
    {"window top", 64, "59010000"},
    {"window width", 68, "40e20100"},
    {"window height", 72, "cd810100"},
    {"maximized", 76, "ffff"},
    {"toolbar", 78, "0000"},
    {"background 0", 80, "010002000300"},
    {"background 1", 86, "020003000400"},
    {"background 11", 146, "fa00fb00fc00"},
    {"foreground 0", 152, "ff00c8000000"},
    {"foreground 11", 218, "f400d3000b00"},
};

}  // namespace

TEST(SettingsRecord, EveryFieldIsWrittenAtItsOffset)
{
    const QByteArray bytes = sampleRecord().serialize();
    ASSERT_EQ(bytes.size(), 224);
    for (const FieldBytes &f : SampleLayout) {
        const QByteArray expected = QByteArray::fromHex(f.hex);
        // Compared as hex text so that a mismatch prints readable bytes, tagged with the field's
        // name.
        EXPECT_EQ(bytes.mid(f.offset, expected.size()).toHex(), expected.toHex()) << f.field;
    }
}

TEST(SettingsRecord, ReadsBackWhatItWrote)
{
    const SettingsRecord r = sampleRecord();
    const auto back = SettingsRecord::deserialize(r.serialize());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, r);
}

TEST(SettingsRecord, DefaultsAsStored)
{
    const QByteArray bytes = SettingsRecord{}.serialize();
    const FieldBytes defaults[] = {
        {"tab width", 0, "0400"},
        {"flags", 2, "00000000"},
        {"font name", 6, "436f7572696572204e657720202020202020202020202020202020202020"},
        {"font size", 36, "0a00"},
        {"margins", 42, "0000000000000040000000000000f03f"},
        {"zoom", 58, "2800"},
        {"placement", 60, "000000000000000010270000401f0000"},
        {"maximized, toolbar", 76, "0000ffff"},
    };
    for (const FieldBytes &f : defaults) {
        const QByteArray expected = QByteArray::fromHex(f.hex);
        EXPECT_EQ(bytes.mid(f.offset, expected.size()).toHex(), expected.toHex()) << f.field;
    }
}

TEST(SettingsRecord, OnlyExactly224BytesRead)
{
    const QByteArray bytes = sampleRecord().serialize();
    EXPECT_FALSE(SettingsRecord::deserialize(bytes.left(223)).has_value());
    EXPECT_FALSE(SettingsRecord::deserialize(bytes + 'x').has_value());
    EXPECT_FALSE(SettingsRecord::deserialize(QByteArray()).has_value());
}

TEST(SettingsRecord, AnyNonZeroBooleanReadsTrue)
{
    QByteArray bytes = SettingsRecord{}.serialize();
    bytes[2] = 1;  // auto-save stored as 1 instead of -1
    EXPECT_TRUE(SettingsRecord::deserialize(bytes)->autoSave);
}

TEST(SettingsRecord, FontNamePaddedOrCutTo30)
{
    EXPECT_EQ(SettingsRecord::paddedFontName(QStringLiteral("Arial")), QStringLiteral("Arial") + QString(25, u' '));
    const QString longName = QStringLiteral("A Very Long Font Family Name That Goes On");
    EXPECT_EQ(SettingsRecord::paddedFontName(longName), longName.left(30));
}
