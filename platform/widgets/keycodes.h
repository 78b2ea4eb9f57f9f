#pragma once

#include <QString>
#include <Qt>

class QKeyEvent;

// The classic key codes, shift states, KeyAscii characters and mouse button values, and the one
// translation from Qt's key and mouse events to them. Every editing control raises its KeyDown,
// KeyPress, KeyUp and mouse events with these numbers, so handlers compare against the values the
// classic program used (Tab 9, Enter 13, Ctrl+PgDn = key 34 with shift 2, ...).
namespace platform::keys {

// Key codes (the virtual-key numbers of the classic platform).
inline constexpr int vbKeyCancel = 3;
inline constexpr int vbKeyBack = 8;
inline constexpr int vbKeyTab = 9;
inline constexpr int vbKeyClear = 12;
inline constexpr int vbKeyReturn = 13;
inline constexpr int vbKeyShift = 16;
inline constexpr int vbKeyControl = 17;
inline constexpr int vbKeyMenu = 18;  // Alt
inline constexpr int vbKeyPause = 19;
inline constexpr int vbKeyCapital = 20;
inline constexpr int vbKeyEscape = 27;
inline constexpr int vbKeySpace = 32;
inline constexpr int vbKeyPageUp = 33;
inline constexpr int vbKeyPageDown = 34;
inline constexpr int vbKeyEnd = 35;
inline constexpr int vbKeyHome = 36;
inline constexpr int vbKeyLeft = 37;
inline constexpr int vbKeyUp = 38;
inline constexpr int vbKeyRight = 39;
inline constexpr int vbKeyDown = 40;
inline constexpr int vbKeySelect = 41;
inline constexpr int vbKeyPrint = 42;
inline constexpr int vbKeyExecute = 43;
inline constexpr int vbKeySnapshot = 44;
inline constexpr int vbKeyInsert = 45;
inline constexpr int vbKeyDelete = 46;
inline constexpr int vbKeyHelp = 47;
inline constexpr int vbKey0 = 48;  // '0' .. '9' are 48 .. 57
inline constexpr int vbKeyA = 65;  // 'A' .. 'Z' are 65 .. 90
inline constexpr int vbKeyLWin = 91;
inline constexpr int vbKeyRWin = 92;
inline constexpr int vbKeyApps = 93;  // the Applications (context menu) key
inline constexpr int vbKeySleep = 95;
inline constexpr int vbKeyNumpad0 = 96;  // keypad digits are 96 .. 105
inline constexpr int vbKeyMultiply = 106;
inline constexpr int vbKeyAdd = 107;
inline constexpr int vbKeySeparator = 108;
inline constexpr int vbKeySubtract = 109;
inline constexpr int vbKeyDecimal = 110;
inline constexpr int vbKeyDivide = 111;
inline constexpr int vbKeyF1 = 112;  // F1 .. F24 are 112 .. 135
inline constexpr int vbKeyNumlock = 144;
inline constexpr int vbKeyScrollLock = 145;
// Punctuation keys, named by their place on a US keyboard.
inline constexpr int vbKeySemicolon = 186;
inline constexpr int vbKeyEqual = 187;
inline constexpr int vbKeyComma = 188;
inline constexpr int vbKeyMinus = 189;
inline constexpr int vbKeyPeriod = 190;
inline constexpr int vbKeySlash = 191;
inline constexpr int vbKeyBackquote = 192;
inline constexpr int vbKeyBracketLeft = 219;
inline constexpr int vbKeyBackslash = 220;
inline constexpr int vbKeyBracketRight = 221;
inline constexpr int vbKeyQuote = 222;

// Shift state: the sum of the keys held.
inline constexpr int ShiftMask = 1;
inline constexpr int CtrlMask = 2;
inline constexpr int AltMask = 4;

// Mouse buttons (summed when several are held).
inline constexpr int LeftButton = 1;
inline constexpr int RightButton = 2;
inline constexpr int MiddleButton = 4;

// One key event as the classic events see it. keyCode 0 means the key has no classic code (a
// letter of a national layout, a multimedia key): KeyDown and KeyUp are then not raised. chars are
// the KeyAscii codes the key produces, in order (usually one; none for navigation and function
// keys and for Alt+key).
struct KeyStroke {
    int keyCode = 0;
    int shift = 0;
    QString chars;
};

// The classic key code of a Qt key; keypad keys (Qt::KeypadModifier) give the keypad codes.
int keyCode(int qtKey, Qt::KeyboardModifiers modifiers);
// 1 Shift + 2 Ctrl + 4 Alt.
int shiftState(Qt::KeyboardModifiers modifiers);
// The KeyAscii characters of a key: Enter 13 (Ctrl+Enter 10), Backspace 8 (Ctrl+Backspace 127),
// Tab and Shift+Tab 9, Esc 27, Ctrl+A .. Ctrl+Z 1 .. 26, Ctrl+[ \ ] 27 28 29, Ctrl+^ 30, Ctrl+_ 31;
// Alt+key and Ctrl+other keys (Ctrl+Space too) give none; otherwise the characters the event
// carries.
QString keyChars(int qtKey, Qt::KeyboardModifiers modifiers, const QString &text);
KeyStroke translate(const QKeyEvent &event);
// A chord of Ctrl without Alt is a command and types no text: the KeyAscii codes it gives name
// the command (Ctrl+M is 13 as Enter is). Ctrl with Alt stands for AltGr and types what it shows.
bool isCommandChord(int shift);

int mouseButton(Qt::MouseButton button);
int mouseButtons(Qt::MouseButtons buttons);

}  // namespace platform::keys
