#pragma once

#include "startup/core/settingsrecord.h"

#include <cstdint>
#include <functional>

// The system colour numbers the colour defaults read.
namespace syscolour {
inline constexpr int ActiveCaption = 2;
inline constexpr int InactiveCaption = 3;
inline constexpr int Menu = 4;
inline constexpr int Window = 5;
inline constexpr int MenuText = 7;
inline constexpr int WindowText = 8;
inline constexpr int CaptionText = 9;
inline constexpr int Highlight = 13;
inline constexpr int HighlightText = 14;
inline constexpr int ButtonFace = 15;
inline constexpr int InactiveCaptionText = 19;
}  // namespace syscolour

// A colour 0x00BBGGRR split into its entry.
ColourEntry colourEntry(uint32_t rgb);

// The default colour tables: fixed colours where the element has one, the system colours
// (asked of `systemColour`, which turns a system colour number into 0x00BBGGRR) elsewhere.
ColourTables DefaultColourTables(const std::function<uint32_t(int)> &systemColour);
