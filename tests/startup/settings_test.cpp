/*
 * Tests the fixed 224-byte settings record in Korvan.ini and the Settings object built around it.
 * LoadSettings reads the record into settings.record and derives the working values (FontName,
 * FontSize, margins, PreviewZoom), falling back to defaults with the caller's colour tables.
 * SaveSettings copies the working values and the window placement back into the record and writes
 * it whole. The tests pin down which values load clamps, how save rounds, and that ReloadSettings
 * refreshes only the record. LoadSettings returns a failure only when the file cannot be read.
 */
#include "startup/core/settings.h"

#include "startup/core/settingscolours.h"
#include "testfolders.h"

#include <QFileInfo>

#include <cmath>
#include <limits>

namespace {

// Each element gets its own back and fore values, so a mix-up in any single element shows.
ColourTables someDefaults()
{
    ColourTables t;
    for (int k = 0; k < ColourElementCount; ++k) {
        t.back[k] = ColourEntry{int16_t(10 + k), 20, 30};
        t.fore[k] = ColourEntry{40, int16_t(50 + k), 60};
    }
    return t;
}

// A record with many fields changed from their defaults, so a test can see that load takes every
// one of them.
SettingsRecord storedRecord()
{
    SettingsRecord r;
    r.tabWidth = 8;
    r.autoSave = true;
    // paddedFontName pads the name to the record's fixed width; the leading spaces given here are
    // gone from the derived FontName after load.
    r.fontName = SettingsRecord::paddedFontName(QStringLiteral("  Liberation Mono"));
    r.fontSize = 12;
    r.fontItalic = true;
    r.marginLeftRight = 3.5;
    r.marginTopBottom = 0.5;
    r.previewZoom = 60;
    r.windowLeft = 100;
    r.colours.back[3] = ColourEntry{1, 2, 3};
    return r;
}

class SettingsFile : public FreshFolders {
protected:
    QString path() const { return programDir() + QStringLiteral("Korvan.ini"); }
    void store(const SettingsRecord &r) { writeAll(path(), r.serialize()); }
    // Dereferences deserialize without a check, so use it only on a file known to hold a valid
    // record.
    SettingsRecord onDisk() { return *SettingsRecord::deserialize(readAll(path())); }

    Settings settings;
};

void expectDefaults(const Settings &s, const ColourTables &colours)
{
    // Defaults mean a default-constructed record carrying the given colour tables, plus the
    // derived values checked below.
    SettingsRecord expected;
    expected.colours = colours;
    EXPECT_EQ(s.record, expected);
    EXPECT_EQ(s.FontName, QStringLiteral("Courier New"));
    EXPECT_EQ(s.FontSize, 10.0);
    EXPECT_FALSE(s.FontBold);
    EXPECT_FALSE(s.FontItalic);
    EXPECT_EQ(s.MarginLeftRight, 2.0);
    EXPECT_EQ(s.MarginTopBottom, 1.0);
    EXPECT_EQ(s.PreviewZoom, 40);
}

}  // namespace

TEST_F(SettingsFile, LivesInTheProgramFolderWhenItCanBeWritten)
{
    EXPECT_EQ(SettingsFileName(), path());
    // With the program folder gone, the file name falls back to configDir().
    QDir(programDir()).removeRecursively();
    EXPECT_EQ(SettingsFileName(), configDir() + QStringLiteral("Korvan.ini"));
}

TEST_F(SettingsFile, DefaultsFillRecordAndDerivedValues)
{
    // Set beforehand to prove that SetDefaultSettings overwrites the derived values.
    settings.FontName = QStringLiteral("Other");
    settings.PreviewZoom = 99;
    SetDefaultSettings(settings, someDefaults());
    expectDefaults(settings, someDefaults());
    // The default name is padded to 30 characters: "Courier New" has 11, plus 19 spaces.
    EXPECT_EQ(settings.record.fontName, QStringLiteral("Courier New") + QString(19, u' '));
}

TEST_F(SettingsFile, MissingFileGivesDefaultsAndCreatesNothing)
{
    // A missing file is not a failure, so no value is returned.
    EXPECT_FALSE(LoadSettings(settings, someDefaults(), path()).has_value());
    expectDefaults(settings, someDefaults());
    EXPECT_FALSE(QFileInfo::exists(path()));
}

TEST_F(SettingsFile, StoredRecordIsLoadedWithItsDerivedValues)
{
    store(storedRecord());
    EXPECT_FALSE(LoadSettings(settings, someDefaults(), path()).has_value());
    EXPECT_EQ(settings.record, storedRecord());
    EXPECT_EQ(settings.FontName, QStringLiteral("Liberation Mono"));
    EXPECT_EQ(settings.FontSize, 12.0);
    EXPECT_TRUE(settings.FontItalic);
    EXPECT_EQ(settings.MarginLeftRight, 3.5);
    EXPECT_EQ(settings.MarginTopBottom, 0.5);
    EXPECT_EQ(settings.PreviewZoom, 60);
}

TEST_F(SettingsFile, WrongLengthIsDeletedAndTheNextSaveWrites224Bytes)
{
    // cut -1 writes 223 bytes and +1 writes 225. Neither is 224, so load deletes the file and
    // falls back to defaults.
    for (const int cut : {-1, +1}) {
        const QByteArray good = storedRecord().serialize();
        writeAll(path(), cut < 0 ? good.left(223) : good + 'x');
        EXPECT_FALSE(LoadSettings(settings, someDefaults(), path()).has_value());
        EXPECT_FALSE(QFileInfo::exists(path())) << "length " << 224 + cut;
        expectDefaults(settings, someDefaults());

        // The next save writes a full 224-byte record: the defaults plus this placement.
        SaveSettings(settings, WindowPlacement{15, 30, 9000, 7000, false}, path());
        EXPECT_EQ(QFileInfo(path()).size(), 224);
        SettingsRecord expected;
        expected.colours = someDefaults();
        expected.windowLeft = 15;
        expected.windowTop = 30;
        expected.windowWidth = 9000;
        expected.windowHeight = 7000;
        EXPECT_EQ(onDisk(), expected);
    }
}

TEST_F(SettingsFile, ReadOnlyFileIsMadeWritableAtLoad)
{
    store(storedRecord());
    // Owner and group may only read; load must give the owner write permission and still read the
    // record.
    ASSERT_TRUE(QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    LoadSettings(settings, someDefaults(), path());
    EXPECT_TRUE(QFile::permissions(path()) & QFileDevice::WriteOwner);
    EXPECT_EQ(settings.record, storedRecord());
}

TEST_F(SettingsFile, UnreadableFileGivesDefaultsAndTheFailure)
{
    // A folder at the path makes the read fail; the failure carries a description, and the
    // defaults still apply.
    ASSERT_TRUE(QDir().mkpath(path()));  // a folder where the file should be
    const auto failure = LoadSettings(settings, someDefaults(), path());
    ASSERT_TRUE(failure.has_value());
    EXPECT_FALSE(failure->description().isEmpty());
    expectDefaults(settings, someDefaults());
}

struct ZoomCase {
    // stored is the value written to disk, inRecord is settings.record after load, inUse is
    // PreviewZoom, and savedNext is what the next save writes.
    int16_t stored;
    int16_t inRecord;
    int16_t inUse;
    int16_t savedNext;
};

TEST_F(SettingsFile, ZoomRanges)
{
    // From the rows: below 35 or above 105, the record also gets 40. Values 101 to 105 stay in the
    // record, but the zoom in use becomes 40. Values 35 to 100 are kept. Save writes the zoom in
    // use, so a stored 103 is written back as 40.
    const ZoomCase cases[] = {
        {-5, 40, 40, 40}, {0, 40, 40, 40},      {20, 40, 40, 40},    {34, 40, 40, 40},
        {35, 35, 35, 35}, {100, 100, 100, 100}, {101, 101, 40, 40},  {103, 103, 40, 40},
        {105, 105, 40, 40}, {106, 40, 40, 40},
    };
    for (const ZoomCase &c : cases) {
        SettingsRecord r = storedRecord();
        r.previewZoom = c.stored;
        store(r);
        LoadSettings(settings, someDefaults(), path());
        EXPECT_EQ(settings.record.previewZoom, c.inRecord) << "stored " << c.stored;
        EXPECT_EQ(settings.PreviewZoom, c.inUse) << "stored " << c.stored;
        EXPECT_EQ(onDisk().previewZoom, c.stored) << "loading never rewrites the file";
        // Save takes PreviewZoom, not the loaded record value.
        SaveSettings(settings, WindowPlacement{}, path());
        EXPECT_EQ(onDisk().previewZoom, c.savedNext) << "stored " << c.stored;
    }
}

struct MarginCase {
    double stored;
    double leftRightInUse;
    double topBottomInUse;
};

TEST_F(SettingsFile, MarginRanges)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Outside 0 to 10, or NaN, the margins in use fall back to 2.0 for left-right and 1.0 for
    // top-bottom. Both ends, 0 and 10, are accepted, while -0.01 and 10.5 are not. The record
    // keeps the stored number in every case.
    const MarginCase cases[] = {
        {-1.0, 2.0, 1.0}, {-0.01, 2.0, 1.0}, {0.0, 0.0, 0.0}, {10.0, 10.0, 10.0},
        {10.5, 2.0, 1.0}, {4.25, 4.25, 4.25}, {nan, 2.0, 1.0},
    };
    for (const MarginCase &c : cases) {
        SettingsRecord r = storedRecord();
        r.marginLeftRight = c.stored;
        r.marginTopBottom = c.stored;
        store(r);
        LoadSettings(settings, someDefaults(), path());
        EXPECT_EQ(settings.MarginLeftRight, c.leftRightInUse) << "stored " << c.stored;
        EXPECT_EQ(settings.MarginTopBottom, c.topBottomInUse) << "stored " << c.stored;
        // NaN never compares equal, so the record check is skipped for it.
        if (!std::isnan(c.stored)) {
            EXPECT_EQ(settings.record.marginLeftRight, c.stored) << "the record keeps it";
        }
    }
}

struct RoundCase {
    double fontSize;
    int16_t saved;
};

TEST_F(SettingsFile, FontSizeRoundsHalvesToEven)
{
    // Halves round to even, so 10.5 gives 10, 11.5 gives 12 and -0.5 gives 0. Sizes beyond the
    // int16_t range saturate at 32767 and -32768.
    const RoundCase cases[] = {
        {10.5, 10}, {11.5, 12}, {12.49, 12}, {12.51, 13}, {9.0, 9}, {-0.5, 0}, {1e9, 32767}, {-1e9, -32768},
    };
    for (const RoundCase &c : cases) {
        SetDefaultSettings(settings, someDefaults());
        settings.FontSize = c.fontSize;
        SaveSettings(settings, WindowPlacement{}, path());
        EXPECT_EQ(onDisk().fontSize, c.saved) << "size " << c.fontSize;
    }
}

TEST_F(SettingsFile, SaveCopiesTheDerivedValues)
{
    SetDefaultSettings(settings, someDefaults());
    // Cut to the record's 30 characters: "A Font Name Longer Than Thirty" is exactly 30.
    settings.FontName = QStringLiteral("A Font Name Longer Than Thirty Characters");
    settings.FontBold = true;
    settings.MarginLeftRight = 1.25;
    settings.MarginTopBottom = 7.0;
    settings.PreviewZoom = 85;
    SaveSettings(settings, WindowPlacement{}, path());
    const SettingsRecord r = onDisk();
    EXPECT_EQ(r.fontName, QStringLiteral("A Font Name Longer Than Thirty"));
    EXPECT_TRUE(r.fontBold);
    EXPECT_EQ(r.marginLeftRight, 1.25);
    EXPECT_EQ(r.marginTopBottom, 7.0);
    EXPECT_EQ(r.previewZoom, 85);
}

TEST_F(SettingsFile, WindowPlacementRoundsOrKeepsWhenMaximized)
{
    SetDefaultSettings(settings, someDefaults());
    // Rounded to the nearest value with halves to even: 100.5 gives 100 and 101.5 gives 102;
    // 5000.4 gives 5000 and 6000.6 gives 6001.
    SaveSettings(settings, WindowPlacement{100.5, 101.5, 5000.4, 6000.6, false}, path());
    SettingsRecord r = onDisk();
    EXPECT_EQ(r.windowLeft, 100);
    EXPECT_EQ(r.windowTop, 102);
    EXPECT_EQ(r.windowWidth, 5000);
    EXPECT_EQ(r.windowHeight, 6001);
    EXPECT_FALSE(r.windowMaximized);

    // Maximized: only the flag changes, and the record keeps the previous position and size.
    SaveSettings(settings, WindowPlacement{1, 2, 3, 4, true}, path());
    r = onDisk();
    EXPECT_TRUE(r.windowMaximized);
    EXPECT_EQ(r.windowLeft, 100);
    EXPECT_EQ(r.windowHeight, 6001);

    // A non-maximized save writes the position again and clears the flag.
    SaveSettings(settings, WindowPlacement{7, 8, 9, 10, false}, path());
    EXPECT_FALSE(onDisk().windowMaximized);
    EXPECT_EQ(onDisk().windowLeft, 7);
}

TEST_F(SettingsFile, SaveReplacesTheFileWholeAndLeavesNothingBeside)
{
    writeAll(path(), QByteArray(500, 'z'));  // a longer file must not keep its tail
    SetDefaultSettings(settings, someDefaults());
    SaveSettings(settings, WindowPlacement{}, path());
    EXPECT_EQ(readAll(path()), settings.record.serialize());
    // No temporary or backup file remains beside the settings file.
    EXPECT_EQ(entries(programDir()), QStringList{QStringLiteral("Korvan.ini")});
}

TEST_F(SettingsFile, UnwritableFolderFailsSilentlyOnSave)
{
    // A plain file where a folder is needed makes the path impossible.
    writeAll(programDir() + QStringLiteral("plain"), "x");
    const QString impossible = programDir() + QStringLiteral("plain/Korvan.ini");
    SetDefaultSettings(settings, someDefaults());
    SaveSettings(settings, WindowPlacement{}, impossible);  // must not throw
    EXPECT_FALSE(QFileInfo::exists(impossible));
    try {
        // Called directly, the writer raises platform::RuntimeError with PathNotFound, which
        // SaveSettings above did not let out.
        WriteSettingsRecord(settings.record, impossible);
        ADD_FAILURE() << "no error raised";
    } catch (const platform::RuntimeError &e) {
        EXPECT_EQ(e.number(), platform::err::PathNotFound);
    }
}

TEST_F(SettingsFile, WriteProtectedFileRaises75)
{
    store(storedRecord());
    // Owner may only read, so the write raises PathFileAccess and the stored record stays as it
    // was.
    ASSERT_TRUE(QFile::setPermissions(path(), QFileDevice::ReadOwner));
    try {
        WriteSettingsRecord(SettingsRecord{}, path());
        ADD_FAILURE() << "no error raised";
    } catch (const platform::RuntimeError &e) {
        EXPECT_EQ(e.number(), platform::err::PathFileAccess);
    }
    QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(onDisk(), storedRecord());
}

TEST_F(SettingsFile, ReloadReadsTheRecordAgainButLeavesDerivedValues)
{
    store(storedRecord());
    LoadSettings(settings, someDefaults(), path());
    // Both the record and a derived value change. Reload restores the record from the file but
    // leaves FontName as changed.
    settings.record.tabWidth = 2;
    settings.record.colours.back[3] = ColourEntry{9, 9, 9};
    settings.FontName = QStringLiteral("Changed");
    ReloadSettings(settings, someDefaults(), path());
    EXPECT_EQ(settings.record, storedRecord());
    EXPECT_EQ(settings.FontName, QStringLiteral("Changed"));
}

TEST_F(SettingsFile, ReloadWithoutAGoodFileOnlyResetsTheColours)
{
    // First no file at all, then 223 zero bytes. Neither is a good record, so reload only resets
    // the colours to the given tables and tabWidth stays 6.
    for (const QByteArray &content : {QByteArray(), QByteArray(223, '\0')}) {
        QFile::remove(path());
        if (!content.isEmpty()) writeAll(path(), content);
        // Empty colour tables first, so the reset is visible.
        SetDefaultSettings(settings, ColourTables{});
        settings.record.tabWidth = 6;
        ReloadSettings(settings, someDefaults(), path());
        EXPECT_EQ(settings.record.colours, someDefaults());
        EXPECT_EQ(settings.record.tabWidth, 6);
    }
}

TEST(SettingsColours, DefaultTablesTakeFixedAndSystemColours)
{
    // System colour n answers as red n, green 2n, blue 3n.
    const ColourTables t = DefaultColourTables([](int n) { return uint32_t(n | (2 * n) << 8 | (3 * n) << 16); });
    // Builds the expected entry by the same rule, so sys(5) is {5, 10, 15}.
    const auto sys = [](int n) { return ColourEntry{int16_t(n), int16_t(2 * n), int16_t(3 * n)}; };
    const ColourEntry black{0, 0, 0};
    // For each element, the expected back and fore colours are either fixed values or the system
    // colour of the index shown.
    const struct {
        int element;
        ColourEntry back;
        ColourEntry fore;
    } expected[] = {
        {MainWindowBackground, sys(5), black},    {OtherWindowBackground, sys(5), black},
        {ButtonBackground, sys(15), black},       {LofLabel, {255, 0, 0}, {255, 255, 255}},
        {CarLabel, sys(15), {0, 0, 255}},         {CharCodeLabel, {255, 0, 255}, black},
        {MainTextWindow, sys(5), sys(8)},         {OtherTextWindow, sys(5), sys(8)},
        {ToolsBar, sys(4), sys(7)},               {ActiveTitleBar, sys(2), sys(9)},
        {InactiveTitleBar, sys(3), sys(19)},      {MenuSelection, sys(13), sys(14)},
    };
    for (const auto &e : expected) {
        EXPECT_EQ(t.back[e.element], e.back) << "element " << e.element;
        EXPECT_EQ(t.fore[e.element], e.fore) << "element " << e.element;
    }
}
