/*
 * Translates Qt key and mouse events into the classic numbers. translate() runs one QKeyEvent
 * through keyCode, shiftState and keyChars to fill a KeyStroke. keyCode splits Qt keys at
 * FirstSpecialKey: keys at or above it go to specialKeyCode. The rest try the keypad table when
 * Qt::KeypadModifier is set, then letters, digits and finally the US-layout symbol table. keyChars
 * works apart from keyCode, from the modifiers and the event text, so a key may have a code and no
 * characters, or characters and no code. The mouse helpers map Qt buttons to 1, 2 and 4, alone or
 * summed.
 */
#include "platform/widgets/keycodes.h"

#include <QKeyEvent>

namespace platform::keys {

namespace {

// Qt names a shifted key by the symbol it types; the classic code names the key itself, as it
// sits on a US keyboard.
int symbolKeyCode(int key)
{
    // Each shifted symbol maps to the unshifted key beneath it, so '!' (Shift+1) gives vbKey0 + 1
    // = 49, the same code as '1'; keys not listed give 0, meaning no classic code.
    switch (key) {
    case Qt::Key_Space: return vbKeySpace;
    case Qt::Key_ParenRight: return vbKey0;
    case Qt::Key_Exclam: return vbKey0 + 1;
    case Qt::Key_At: return vbKey0 + 2;
    case Qt::Key_NumberSign: return vbKey0 + 3;
    case Qt::Key_Dollar: return vbKey0 + 4;
    case Qt::Key_Percent: return vbKey0 + 5;
    case Qt::Key_AsciiCircum: return vbKey0 + 6;
    case Qt::Key_Ampersand: return vbKey0 + 7;
    case Qt::Key_Asterisk: return vbKey0 + 8;
    case Qt::Key_ParenLeft: return vbKey0 + 9;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return vbKeySemicolon;
    case Qt::Key_Equal:
    case Qt::Key_Plus: return vbKeyEqual;
    case Qt::Key_Comma:
    case Qt::Key_Less: return vbKeyComma;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return vbKeyMinus;
    case Qt::Key_Period:
    case Qt::Key_Greater: return vbKeyPeriod;
    case Qt::Key_Slash:
    case Qt::Key_Question: return vbKeySlash;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return vbKeyBackquote;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return vbKeyBracketLeft;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return vbKeyBackslash;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return vbKeyBracketRight;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return vbKeyQuote;
    default: return 0;
    }
}

int keypadKeyCode(int key)
{
    // Qt reports keypad digits as ordinary digit keys carrying KeypadModifier; here Key_7 becomes
    // 96 + 7 = 103.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return vbKeyNumpad0 + (key - Qt::Key_0);
    switch (key) {
    case Qt::Key_Asterisk: return vbKeyMultiply;
    case Qt::Key_Plus: return vbKeyAdd;
    case Qt::Key_Minus: return vbKeySubtract;
    case Qt::Key_Period:
    // Both the period and the comma of the keypad give the one decimal key code.
    case Qt::Key_Comma: return vbKeyDecimal;
    case Qt::Key_Slash: return vbKeyDivide;
    default: return 0;  // navigation keys of the keypad (Num Lock off) keep their own codes
    }
}

int specialKeyCode(int key)
{
    // F1 .. F24 run contiguously in both Qt and the classic codes, so F5 gives 112 + 4 = 116.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return vbKeyF1 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Cancel: return vbKeyCancel;
    case Qt::Key_Backspace: return vbKeyBack;
    // Shift+Tab arrives as Key_Backtab; it keeps the Tab code, and translate() makes sure the
    // Shift bit is set.
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return vbKeyTab;
    case Qt::Key_Clear: return vbKeyClear;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vbKeyReturn;
    case Qt::Key_Shift: return vbKeyShift;
    case Qt::Key_Control: return vbKeyControl;
    // AltGr gives the same code as Alt.
    case Qt::Key_Alt:
    case Qt::Key_AltGr: return vbKeyMenu;
    case Qt::Key_Pause: return vbKeyPause;
    case Qt::Key_CapsLock: return vbKeyCapital;
    case Qt::Key_Escape: return vbKeyEscape;
    case Qt::Key_PageUp: return vbKeyPageUp;
    case Qt::Key_PageDown: return vbKeyPageDown;
    case Qt::Key_End: return vbKeyEnd;
    case Qt::Key_Home: return vbKeyHome;
    case Qt::Key_Left: return vbKeyLeft;
    case Qt::Key_Up: return vbKeyUp;
    case Qt::Key_Right: return vbKeyRight;
    case Qt::Key_Down: return vbKeyDown;
    case Qt::Key_Select: return vbKeySelect;
    case Qt::Key_Printer: return vbKeyPrint;
    case Qt::Key_Execute: return vbKeyExecute;
    case Qt::Key_Print:
    case Qt::Key_SysReq: return vbKeySnapshot;
    case Qt::Key_Insert: return vbKeyInsert;
    case Qt::Key_Delete: return vbKeyDelete;
    case Qt::Key_Help: return vbKeyHelp;
    // Meta and the left Super key both give the left Win code.
    case Qt::Key_Meta:
    case Qt::Key_Super_L: return vbKeyLWin;
    case Qt::Key_Super_R: return vbKeyRWin;
    case Qt::Key_Menu: return vbKeyApps;
    case Qt::Key_Sleep: return vbKeySleep;
    case Qt::Key_NumLock: return vbKeyNumlock;
    case Qt::Key_ScrollLock: return vbKeyScrollLock;
    default: return 0;
    }
}

// Qt's own keys (navigation, function, modifier keys) lie at and above this value; below it a
// key is named by its Unicode character.
constexpr int FirstSpecialKey = Qt::Key_Escape;

}  // namespace

int keyCode(int qtKey, Qt::KeyboardModifiers modifiers)
{
    // Checked first, so special keys never reach the Unicode-based tables below, even with
    // KeypadModifier set.
    if (qtKey >= FirstSpecialKey)
        return specialKeyCode(qtKey);
    if (modifiers & Qt::KeypadModifier) {
        // A keypad key without a keypad code (0 here) falls through to the ordinary tables.
        if (int code = keypadKeyCode(qtKey))
            return code;
    }
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return vbKeyA + (qtKey - Qt::Key_A);
    // A lower-case value maps like its capital: 'c' gives 65 + 2 = 67, as 'C' does.
    if (qtKey >= 'a' && qtKey <= 'z')
        return vbKeyA + (qtKey - 'a');
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return vbKey0 + (qtKey - Qt::Key_0);
    // Whatever is left, letters of national layouts included, gets its code from the symbol table
    // or 0.
    return symbolKeyCode(qtKey);
}

int shiftState(Qt::KeyboardModifiers modifiers)
{
    // The bits add up: Ctrl+Shift gives 1 + 2 = 3. Meta and Keypad modifiers are not counted.
    int shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= ShiftMask;
    if (modifiers & Qt::ControlModifier)
        shift |= CtrlMask;
    if (modifiers & Qt::AltModifier)
        shift |= AltMask;
    return shift;
}

QString keyChars(int qtKey, Qt::KeyboardModifiers modifiers, const QString &text)
{
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool alt = modifiers & Qt::AltModifier;
    // Alt+key makes a menu key, not a character; Ctrl+Alt stands for AltGr and types what it shows.
    if (alt && !ctrl)
        return {};
    // These keys have fixed characters, whatever text the platform sends. They are tested before
    // the Ctrl rule, so Ctrl+Enter still types 10 and Ctrl+Tab types nothing.
    switch (qtKey) {
    case Qt::Key_Backspace: return QString(QChar(ctrl ? 127 : 8));
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return ctrl ? QString() : QString(QChar(9));
    case Qt::Key_Return:
    case Qt::Key_Enter: return QString(QChar(ctrl ? 10 : 13));
    case Qt::Key_Escape: return QString(QChar(27));
    default: break;
    }
    // Ctrl alone turns a letter into its control character: Ctrl+C gives 1 + 2 = 3. Any other Ctrl
    // key types nothing. Ctrl with Alt skips this block and keeps the event text.
    if (ctrl && !alt) {
        if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
            return QString(QChar(1 + (qtKey - Qt::Key_A)));
        if (qtKey >= 'a' && qtKey <= 'z')
            return QString(QChar(1 + (qtKey - 'a')));
        switch (qtKey) {
        case Qt::Key_BracketLeft: return QString(QChar(27));
        case Qt::Key_Backslash: return QString(QChar(28));
        case Qt::Key_BracketRight: return QString(QChar(29));
        case Qt::Key_AsciiCircum: return QString(QChar(30));
        case Qt::Key_Underscore: return QString(QChar(31));
        default: return {};
        }
    }
    // Navigation, function and modifier keys type nothing, whatever text the platform attaches
    // (X11 gives Delete the text DEL).
    if (qtKey >= FirstSpecialKey && qtKey != Qt::Key_unknown)
        return {};
    QString chars;
    // Only control characters and DEL are dropped; every other character of the text is kept in
    // order.
    for (QChar c : text) {
        if (c.unicode() >= 32 && c.unicode() != 127)
            chars.append(c);
    }
    return chars;
}

KeyStroke translate(const QKeyEvent &event)
{
    KeyStroke stroke;
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    stroke.keyCode = keyCode(event.key(), modifiers);
    stroke.shift = shiftState(modifiers);
    // The |= leaves the Shift bit set whether or not the modifiers carried it, so handlers always
    // see Tab with shift 1.
    if (event.key() == Qt::Key_Backtab)
        stroke.shift |= ShiftMask;
    stroke.chars = keyChars(event.key(), modifiers, event.text());
    return stroke;
}

bool isCommandChord(int shift)
{
    // True for Ctrl and Ctrl+Shift (shift 2 or 3). False when Alt is also held (6 or 7) or Ctrl is
    // absent.
    return (shift & (CtrlMask | AltMask)) == CtrlMask;
}

int mouseButton(Qt::MouseButton button)
{
    // Any other button gives 0.
    switch (button) {
    case Qt::LeftButton: return LeftButton;
    case Qt::RightButton: return RightButton;
    case Qt::MiddleButton: return MiddleButton;
    default: return 0;
    }
}

int mouseButtons(Qt::MouseButtons buttons)
{
    // Left and middle held together give 1 + 4 = 5.
    int result = 0;
    if (buttons & Qt::LeftButton)
        result |= LeftButton;
    if (buttons & Qt::RightButton)
        result |= RightButton;
    if (buttons & Qt::MiddleButton)
        result |= MiddleButton;
    return result;
}

}  // namespace platform::keys
