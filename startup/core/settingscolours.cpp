/*
 * Builds the two default colour tables, one for backgrounds and one for foregrounds, from fixed
 * colours and from system colours asked of a caller-supplied function. colourEntry splits a packed
 * 0x00BBGGRR value into the record's 16-bit red, green and blue, so the tables match what the
 * settings file stores.
 */
#include "startup/core/settingscolours.h"

ColourEntry colourEntry(uint32_t rgb)
{
    // Red is the low byte: 0x00FF8000 gives red 0, green 128, blue 255.
    return ColourEntry{int16_t(rgb & 0xFF), int16_t((rgb >> 8) & 0xFF), int16_t((rgb >> 16) & 0xFF)};
}

ColourTables DefaultColourTables(const std::function<uint32_t(int)> &systemColour)
{
    // Each system colour is fetched at its point of use; nothing is cached, so a repeated number
    // calls systemColour again.
    const auto sys = [&](int n) { return colourEntry(systemColour(n)); };
    const ColourEntry black{0, 0, 0};
    ColourTables t;
    t.back[MainWindowBackground] = sys(syscolour::Window);
    t.fore[MainWindowBackground] = black;
    t.back[OtherWindowBackground] = sys(syscolour::Window);
    t.fore[OtherWindowBackground] = black;
    t.back[ButtonBackground] = sys(syscolour::ButtonFace);
    t.fore[ButtonBackground] = black;
    t.back[LofLabel] = ColourEntry{255, 0, 0};
    t.fore[LofLabel] = ColourEntry{255, 255, 255};
    t.back[CarLabel] = sys(syscolour::ButtonFace);
    t.fore[CarLabel] = ColourEntry{0, 0, 255};
    t.back[CharCodeLabel] = ColourEntry{255, 0, 255};
    t.fore[CharCodeLabel] = black;
    t.back[MainTextWindow] = sys(syscolour::Window);
    t.fore[MainTextWindow] = sys(syscolour::WindowText);
    t.back[OtherTextWindow] = sys(syscolour::Window);
    t.fore[OtherTextWindow] = sys(syscolour::WindowText);
    t.back[ToolsBar] = sys(syscolour::Menu);
    t.fore[ToolsBar] = sys(syscolour::MenuText);
    t.back[ActiveTitleBar] = sys(syscolour::ActiveCaption);
    t.fore[ActiveTitleBar] = sys(syscolour::CaptionText);
    t.back[InactiveTitleBar] = sys(syscolour::InactiveCaption);
    t.fore[InactiveTitleBar] = sys(syscolour::InactiveCaptionText);
    t.back[MenuSelection] = sys(syscolour::Highlight);
    t.fore[MenuSelection] = sys(syscolour::HighlightText);
    return t;
}
