#pragma once

#include "platform/core/runtimeerror.h"
#include "startup/core/settingsrecord.h"

#include <QString>

#include <cstdint>
#include <optional>

// The settings record together with the values the editor copies out of it at load and back
// into it before every write. The editor state owns the one instance of the run; the procedures
// below change the instance they are given.
struct Settings {
    SettingsRecord record;
    QString FontName = QStringLiteral("Courier New");
    double FontSize = 10;
    bool FontBold = false;
    bool FontItalic = false;
    double MarginLeftRight = 2.0;
    double MarginTopBottom = 1.0;
    int16_t PreviewZoom = 40;
};

// The main window's placement as SaveSettings stores it (twips).
struct WindowPlacement {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    bool maximized = false;
};

// Korvan.ini in the folder of the program's files.
QString SettingsFileName();

// Reads Korvan.ini at `path`. A file of 224 bytes fills the record and the derived values after
// the range checks; a missing file or one of any other length (which is deleted) gives the
// defaults. A failure also gives the defaults and is returned, for the caller to show as its
// description, " (", its number, ")".
std::optional<platform::RuntimeError> LoadSettings(Settings &settings, const ColourTables &colourDefaults,
                                                   const QString &path = SettingsFileName());

// The defaults of every field and of both colour tables; the derived values follow them.
void SetDefaultSettings(Settings &settings, const ColourTables &colourDefaults);

// Reads the record again (the derived values stay), or only puts back the default colour tables
// when the file is missing or not 224 bytes long. Failures are ignored.
void ReloadSettings(Settings &settings, const ColourTables &colourDefaults,
                    const QString &path = SettingsFileName());

// Copies the derived values and the window placement into the record and writes it; any failure
// is silent, so a settings folder that cannot be written never stops the exit.
void SaveSettings(Settings &settings, const WindowPlacement &window, const QString &path = SettingsFileName());

// SaveSettings step by step, for the colour options that report a failed write themselves:
// the derived values into the record (font name padded or cut to 30, size rounded half to even).
void CopySettingsToRecord(Settings &settings);
// A maximized window only sets the flag; otherwise the placement is stored, rounded half to even.
void StoreWindowPlacement(SettingsRecord &record, const WindowPlacement &window);
// Replaces the file with the record, atomically. A write-protected file or folder raises 75.
void WriteSettingsRecord(const SettingsRecord &record, const QString &path);

// Rounds to the nearest whole number, a half to the even neighbour, clamped to the type's range.
int16_t roundToInt16(double value);
int32_t roundToInt32(double value);
