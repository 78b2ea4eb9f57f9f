#pragma once

#include "editor/core/fontchoice.h"

#include <QColor>
#include <QFont>
#include <QString>

// The character dialog: the system's font chooser with the given title, asked through the asker
// (a Font question), so that a test answers it.
//
// The question carries extra "font" (QFont: the record's font, its family the one this machine
// really shows for the name, so that a font that is not installed starts on its substitute) and,
// for the colour variant, "color" (QColor) and "effects" = true. The answer's value is the chosen
// QFont, or for the colour variant a map {"font": QFont, "color": QColor}; button OK.
//
// Both return true and fill `font` when a font was chosen; otherwise the record stays as it was.
// The plain variant offers name, size, bold and italic; the colour variant also underline,
// strike-through and colour.
bool ShowFontDialog(FontChoice &font, const QString &title);
bool ShowFontColorDialog(FontChoice &font, const QString &title);

// Conversions between the record and Qt's font and colour.
QFont FontOfChoice(const FontChoice &font);
// The family fontconfig puts in the place of the record's name on this machine.
QString ShownFamily(const QString &name);
QColor ColorOfRgb(uint32_t rgb);
uint32_t RgbOfColor(const QColor &color);
