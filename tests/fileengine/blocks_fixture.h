#pragma once

#include "kernelio_fixture.h"

#include "fileengine/core/blockreader.h"

#include <QByteArray>

#include <cstdint>
#include <random>

// Files for the block tests: text with every kind of line end, long lines without any, invalid
// UTF-8 and multi-byte characters; or binary data holding every byte value.
namespace blocksdata {

inline QByteArray mixedText(std::mt19937 &rng, int64_t size)
{
    static const char *const pieces[] = {"word", " ", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
                                         "\t", "0123456789", "\xFF", "\x80", "\xC3", "\xE2\x82"};
    static const char *const lineEnds[] = {"\r\n", "\n", "\r"};
    QByteArray text;
    text.reserve(size + 64);
    std::uniform_int_distribution<int> piece(0, 10), lineEnd(0, 2), lineLength(0, 40),
        rare(0, 999);
    while (text.size() < size) {
        // Now and then a line longer than a block, so blocks end without a line end.
        const int words = rare(rng) < 3 ? 12000 : lineLength(rng);
        for (int i = 0; i < words; ++i) {
            int p = piece(rng);
            if (p >= 7 && rare(rng) < 900) p = 0; // invalid bytes stay rare
            text.append(pieces[p]);
        }
        text.append(lineEnds[lineEnd(rng)]);
    }
    text.truncate(size);
    return text;
}

inline QByteArray allBytes(std::mt19937 &rng, int64_t size)
{
    QByteArray data(size, Qt::Uninitialized);
    std::uniform_int_distribution<int> byte(0, 255);
    char *p = data.data();
    for (int64_t i = 0; i < size; ++i) p[i] = char(i < 256 ? i : byte(rng));
    return data;
}

}  // namespace blocksdata
