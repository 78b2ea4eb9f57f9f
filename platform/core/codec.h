#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstdint>

namespace platform {

// Both codecs turn every byte sequence into text and back without loss, so a file opened in
// either mode is written back byte for byte.
namespace codec {

// BINARY mode: one character per byte, Windows-1252 made one-to-one (the five unassigned bytes
// 81 8D 8F 90 9D stand for U+0081 ... U+009D).
QString decodeBinary(QByteArrayView bytes);
// Characters outside Windows-1252 become '?'.
QByteArray encodeBinary(QStringView text);
QChar binaryChar(uint8_t byte);
// The byte of a Windows-1252 character, or -1 when it has none.
int binaryByte(QChar ch);

// TEXT mode: UTF-8. A byte that is not part of valid UTF-8 becomes the lone surrogate
// U+DC80 + (byte - 0x80), which valid text can never hold, and is written back as that byte.
QString decodeText(QByteArrayView bytes);
QByteArray encodeText(QStringView text);

// Escape characters of the TEXT codec.
inline constexpr char16_t EscapeFirst = 0xDC80;
inline constexpr char16_t EscapeLast = 0xDCFF;
constexpr bool isEscape(char16_t c) { return c >= EscapeFirst && c <= EscapeLast; }

// Length of the longest prefix of bytes that does not end inside a valid but incomplete UTF-8
// sequence; a block cut there never splits a character.
int64_t completeUtf8Prefix(QByteArrayView bytes);

}  // namespace codec
}  // namespace platform
