#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

#include <cstdint>

// The letter-case rule of Find and Replace when "Match Case" is off: two texts match when their
// folded forms are equal. Folding is one character for one character and keeps the length in
// bytes, so an offset in a folded text or buffer is the offset in the original:
//  - ASCII letters;
//  - characters U+0080..U+07FF (two bytes in UTF-8: Latin-1 and Latin Extended, Greek, Cyrillic,
//    Armenian, ...) whose simple case folding stays in that range;
//  - BINARY files: the Windows-1252 letters among those (Latin-1 letters, S/Z/OE with caron or
//    ligature, Y with diaeresis).
// Characters of three or more UTF-8 bytes, and the few whose folding changes their UTF-8 length
// (long s to s), are compared exactly. The window's text, a TEXT file's bytes and a BINARY
// file's bytes are folded by the same rule, so the window and the block scan agree.
class CaseFold {
public:
    static QChar foldChar(QChar ch);
    static QString foldText(QStringView text);

    // In place, on bytes as a BINARY file holds them (one Windows-1252 character per byte).
    static void foldBinary(char *data, int64_t length);
    // In place, on UTF-8 bytes as a TEXT file holds them. A two-byte character is folded only
    // when both its bytes lie in the range; bytes that are not valid UTF-8 stay as they are.
    static void foldUtf8(char *data, int64_t length);

    static constexpr bool isTwoByteLead(uint8_t byte) { return byte >= 0xC2 && byte <= 0xDF; }
    static constexpr bool isContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }
};
