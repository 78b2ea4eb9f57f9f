#pragma once

#include "startup/core/settingsrecord.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

// The rules of the colour options that need no window: the elements the list offers, the
// colour values and the entries' range, the tab width the dialog accepts and the eight system
// colours "/SYSCOLOR" lets the editor change.
namespace tools {

// The list texts of the twelve elements, in table order.
QString ColourElementName(int element);
// The elements the Options list offers: the first eight, all twelve with "/SYSCOLOR".
QStringList ColourElementList(bool sysColourSwitch);

// 0x00BBGGRR from three components, each taken into 0..255 (a stored entry out of range is
// clamped, so a damaged settings file never gives a wrong colour or a failure).
uint32_t ColourValue(int red, int green, int blue);
uint32_t ColourValue(const ColourEntry &entry);
// Red = bits 0 to 7, green = bits 8 to 15, blue = bits 16 to 23.
ColourEntry SplitColour(uint32_t colour);
// The entry with each component clamped to 0..255.
ColourEntry ClampedEntry(const ColourEntry &entry);
// Red, green and blue of a colour; -1 (a colour that could not be translated) gives 255, 255, 255.
std::array<uint8_t, 3> ColourBytes(int64_t colour);

// The largest tab width the dialog accepts.
inline constexpr int MaxTabWidth = 76;
// The tab width typed into the dialog: the text's leading number ("abc" is 0), accepted from 0
// to 76 and kept as a whole number (halves to even); -1 when it is refused.
int ParseTabWidth(const QString &text);

// The eight system colours, in the order they are read and written, and the table entries that
// stand for them.
struct SystemColourSlot {
    int systemColour;  // COLOR_MENU 4, COLOR_MENUTEXT 7, ...
    int element;       // 8 .. 11
    bool foreground;   // true: the foreground table's entry
};
inline constexpr int SystemColourCount = 8;
const std::array<SystemColourSlot, SystemColourCount> &SystemColourSlots();
// The entries of the tables for the eight system colours, in that order.
std::array<ColourEntry, SystemColourCount> SystemColourEntries(const ColourTables &tables);

}  // namespace tools
