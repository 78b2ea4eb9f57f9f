#pragma once

#include <cstdint>

namespace platform {

// The editor's message box kinds, with the classic numbers that the settings, the Iobox
// properties and the asker's questions carry.
enum class MsgKind : int32_t {
    Information = 1,       // OK
    Warning = 2,           // OK
    Error = 3,             // OK
    OkCancel = 4,
    YesNoCancel = 5,
    List = 6,              // a scrolling list, OK
    SmallInformation = 7,  // information in a small font, OK
};

// The classic answers of every box; None when no box ever answered.
enum class MsgAnswer : int32_t {
    None = 0,
    Ok = 1,
    Cancel = 2,
    Abort = 3,
    Retry = 4,
    Ignore = 5,
    Yes = 6,
    No = 7,
};

// Flags of the system's message box: one button set plus one icon, summed.
namespace sysmsg {
inline constexpr int Ok = 0;
inline constexpr int OkCancel = 1;
inline constexpr int YesNoCancel = 3;
inline constexpr int YesNo = 4;
inline constexpr int IconStop = 16;
inline constexpr int IconQuestion = 32;
inline constexpr int IconExclamation = 48;
inline constexpr int IconInformation = 64;
}  // namespace sysmsg

constexpr int32_t toInt(MsgKind kind) { return static_cast<int32_t>(kind); }
constexpr int32_t toInt(MsgAnswer answer) { return static_cast<int32_t>(answer); }

}  // namespace platform
