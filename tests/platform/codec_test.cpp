/*
 * Tests the platform codec's two schemes. The binary scheme maps each of the 256 byte values to
 * one character through a fixed table, keeps bytes the table leaves unassigned as their own code
 * point, and writes a character with no byte as '?'. The text scheme decodes UTF-8, turning each
 * byte it cannot read into an escape character, so that encoding the decoded text gives back the
 * exact input bytes. completeUtf8Prefix tells where a buffer can be cut without splitting a
 * character.
 */
#include "platform/core/codec.h"

#include <gtest/gtest.h>

#include <random>

using namespace platform;

TEST(BinaryCodec, EveryByteRoundTripsAsOneCharacter)
{
    QByteArray all;
    // All byte values in order, NUL included, so each decodes to exactly one character and the
    // length stays 256.
    for (int b = 0; b < 256; ++b) all.append(char(b));
    const QString text = codec::decodeBinary(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(codec::encodeBinary(text), all);
    // binaryByte inverts one character at a time, so text[b] must give back b.
    for (int b = 0; b < 256; ++b) EXPECT_EQ(codec::binaryByte(text[b]), b) << b;
}

TEST(BinaryCodec, MapsWindows1252AndKeepsUnassignedBytes)
{
    struct Case { uint8_t byte; char16_t ch; } cases[] = {
        {0x80, 0x20AC}, {0x81, 0x0081}, {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090},
        {0x9D, 0x009D}, {0x92, 0x2019}, {0x9F, 0x0178}, {0xE9, 0x00E9}, {0x00, 0x0000},
    };
    for (const auto &c : cases) EXPECT_EQ(codec::binaryChar(c.byte).unicode(), c.ch) << int(c.byte);
    // A character outside the table has no byte of its own and becomes a single '?', so this
    // direction loses information.
    EXPECT_EQ(codec::encodeBinary(u"\u4E2D"), QByteArray("?"));
}

TEST(TextCodec, ValidUtf8DecodesToItsCharacters)
{
    const QByteArray bytes("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\r\n", 16);
    // Valid input decodes exactly as Qt's own UTF-8 decoder does and re-encodes unchanged, the CR
    // LF included.
    EXPECT_EQ(codec::decodeText(bytes), QString::fromUtf8(bytes));
    EXPECT_EQ(codec::encodeText(codec::decodeText(bytes)), bytes);
}

TEST(TextCodec, InvalidBytesBecomeOneEscapeEach)
{
    // Each case counts the escapes expected, one per unreadable byte: in "\xE2\x82x" the two bytes
    // of the broken sequence are escaped and the 'x' is read as itself, giving 2.
    struct Case { QByteArray bytes; int escapes; } cases[] = {
        {QByteArray("\xFF", 1), 1},
        {QByteArray("a\xC3", 2), 1},                 // truncated at the end
        {QByteArray("\xC0\xAF", 2), 2},              // overlong
        {QByteArray("\xED\xA0\x80", 3), 3},          // encoded surrogate
        {QByteArray("\xF4\x90\x80\x80", 4), 4},      // past U+10FFFF
        {QByteArray("\xE2\x82x", 3), 2},             // broken in the middle
        {QByteArray("\xED\xB2\x80", 3), 3},          // the escape's own code point encoded
    };
    for (const auto &c : cases) {
        const QString text = codec::decodeText(c.bytes);
        int escapes = 0;
        for (QChar ch : text) escapes += codec::isEscape(ch.unicode());
        EXPECT_EQ(escapes, c.escapes) << c.bytes.toHex().constData();
        // The round trip must hold for invalid input too, since every escape stands for one input
        // byte.
        EXPECT_EQ(codec::encodeText(text), c.bytes) << c.bytes.toHex().constData();
    }
}

TEST(TextCodec, RandomBytesRoundTripByteForByte)
{
    // A fixed seed makes the 2000 inputs the same on every run, so a failure can be repeated.
    std::mt19937 rng(12345);
    // Bias towards bytes that make and break UTF-8 sequences, and line ends and NUL.
    const uint8_t interesting[] = {0x00, 0x0A, 0x0D, 0x80, 0xBF, 0xC2, 0xDF, 0xE0, 0xED,
                                   0xEF, 0xF0, 0xF4, 0xF5, 0xFF, 'a'};
    for (int round = 0; round < 2000; ++round) {
        QByteArray bytes;
        const int len = int(rng() % 64);
        for (int i = 0; i < len; ++i)
            bytes.append(char(rng() % 3 ? interesting[rng() % sizeof interesting] : rng() % 256));
        ASSERT_EQ(codec::encodeText(codec::decodeText(bytes)), bytes) << bytes.toHex().constData();
    }
}

TEST(TextCodec, StrayHalfOfPairIsWrittenAsReplacement)
{
    // A lone high surrogate has no UTF-8 form of its own, so the encoder writes the three-byte
    // replacement character in its place and carries on with the 'x'.
    const QString text = QString(QChar(char16_t(0xD800))) + u'x';
    EXPECT_EQ(codec::encodeText(text), QByteArray("\xEF\xBF\xBDx"));
}

TEST(TextCodec, CompletePrefixStopsBeforeAnUnfinishedCharacter)
{
    // The prefix is the number of bytes that end on a finished character: only a valid but
    // unfinished sequence at the end is held back, so "a\xE2\x82" gives 1. Bytes no later byte
    // could finish count as complete, and an empty buffer gives 0.
    struct Case { QByteArray bytes; int64_t prefix; } cases[] = {
        {"abc", 3},
        {QByteArray("ab\xC3", 3), 2},
        {QByteArray("ab\xC3\xA9", 4), 4},
        {QByteArray("a\xE2\x82", 3), 1},
        {QByteArray("a\xF0\x9F\x98", 4), 1},
        {QByteArray("a\xF0\x9F\x98\x80", 5), 5},
        {QByteArray("a\xFF", 2), 2},        // invalid, not incomplete: kept
        {QByteArray("a\x80\x80", 3), 3},
        {QByteArray(), 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(codec::completeUtf8Prefix(c.bytes), c.prefix) << c.bytes.toHex().constData();
}
