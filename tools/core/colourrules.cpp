/*
 * Implements the colour-option rules: the element names and the list offered, packing and
 * unpacking 0x00BBGGRR colour values with components clamped to 0..255, tab-width parsing, and the
 * table of the eight system colours. SystemColourEntries walks SystemColourSlots in order and
 * takes each slot's entry from the foreground or background table, clamped, so the slot table
 * fixes both the order and the source of the system colours.
 */
#include "tools/core/colourrules.h"

#include "platform/core/runtimeerror.h"
#include "startup/core/settingscolours.h"
#include "tools/core/valnumber.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace tools {

namespace {

int clampComponent(int value)
{
    return std::clamp(value, 0, 255);
}

}  // namespace

QString ColourElementName(int element)
{
    static const char *const names[ColourElementCount] = {
        "Main Window Background", "Other Window Background", "Button Background", "LOF Label",
        "CAR Label", "Char Code Label", "Main Text Window", "Other Text Window", "Tools Bar",
        "Active Title Bar", "Inactive Title Bar", "Menu Selection"};
    return element >= 0 && element < ColourElementCount ? QString::fromLatin1(names[element]) : QString();
}

QStringList ColourElementList(bool sysColourSwitch)
{
    QStringList list;
    // Without the switch the list stops before ToolsBar, leaving out the four elements the system
    // colours use.
    const int count = sysColourSwitch ? int(ColourElementCount) : int(ToolsBar);
    for (int k = 0; k < count; ++k) list << ColourElementName(k);
    return list;
}

uint32_t ColourValue(int red, int green, int blue)
{
    // Red goes in the low byte and blue in bits 16..23; (300, 128, -5) clamps to 255, 128, 0 and
    // gives 0x0080FF.
    return uint32_t(clampComponent(red)) | (uint32_t(clampComponent(green)) << 8) |
           (uint32_t(clampComponent(blue)) << 16);
}

uint32_t ColourValue(const ColourEntry &entry)
{
    return ColourValue(entry.red, entry.green, entry.blue);
}

ColourEntry SplitColour(uint32_t colour)
{
    return colourEntry(colour);
}

ColourEntry ClampedEntry(const ColourEntry &entry)
{
    // The components are narrowed to int16_t only after clamping, so each always fits.
    return ColourEntry{int16_t(clampComponent(entry.red)), int16_t(clampComponent(entry.green)),
                       int16_t(clampComponent(entry.blue))};
}

std::array<uint8_t, 3> ColourBytes(int64_t colour)
{
    // Any negative value, not only -1, gives white.
    if (colour < 0) return {255, 255, 255};
    // 0x0080FF gives {255, 128, 0}; bits above 23 are ignored.
    return {uint8_t(colour & 0xFF), uint8_t((colour >> 8) & 0xFF), uint8_t((colour >> 16) & 0xFF)};
}

int ParseTabWidth(const QString &text)
{
    double value = 0.0;
    try {
        // A leading number beyond a double raises the overflow error, which is refused here as -1.
        value = LeadingNumber(text);
    } catch (const platform::RuntimeError &) {
        return -1;
    }
    // "76.5" is refused; "2.5" is accepted and nearbyint, in the default rounding mode, gives 2.
    if (value < 0.0 || value > MaxTabWidth) return -1;
    return int(std::nearbyint(value));
}

const std::array<SystemColourSlot, SystemColourCount> &SystemColourSlots()
{
    // Built once on first call; the index of each slot is its position in the read and write
    // order.
    static const std::array<SystemColourSlot, SystemColourCount> slots = {{
        {syscolour::Menu, ToolsBar, false},
        {syscolour::MenuText, ToolsBar, true},
        {syscolour::ActiveCaption, ActiveTitleBar, false},
        {syscolour::CaptionText, ActiveTitleBar, true},
        {syscolour::InactiveCaption, InactiveTitleBar, false},
        {syscolour::InactiveCaptionText, InactiveTitleBar, true},
        {syscolour::Highlight, MenuSelection, false},
        {syscolour::HighlightText, MenuSelection, true},
    }};
    return slots;
}

std::array<ColourEntry, SystemColourCount> SystemColourEntries(const ColourTables &tables)
{
    std::array<ColourEntry, SystemColourCount> entries;
    for (int i = 0; i < SystemColourCount; ++i) {
        const SystemColourSlot &slot = SystemColourSlots()[i];
        // Slot i picks entry slot.element from the foreground or background table, so a damaged
        // out-of-range component cannot leak out.
        entries[i] = ClampedEntry(slot.foreground ? tables.fore[slot.element] : tables.back[slot.element]);
    }
    return entries;
}

}  // namespace tools
