/*
 * Checks the helpers that split a signed 64-bit value into two 32-bit halves and join them again.
 * LowLong and HighLong give the halves as signed 32-bit numbers. LongToDWord reads such a half as
 * unsigned. MAKEQUADWORD adds high times 2^32 to low. The round trip composes the split halves
 * after widening each one through LongToDWord.
 */
#include "fileengine/core/bas_quadword.h"

#include <gtest/gtest.h>

#include <climits>

using namespace bas_QuadWord;

TEST(QuadWord, LongToDWordReadsTheBitsUnsigned)
{
    const struct { int32_t in; int64_t out; } cases[] = {
        {0, 0}, {1, 1}, {INT32_MAX, 2147483647}, {-1, 4294967295}, {INT32_MIN, 2147483648},
        {-2, 4294967294},
    };
    // The bit pattern is kept: -1 is all 32 bits set, read as 4294967295, and INT32_MIN becomes
    // 2^31.
    for (const auto &c : cases) EXPECT_EQ(LongToDWord(c.in), c.out) << c.in;
}

TEST(QuadWord, MakeQuadWordIsHighTimesTwoToThe32PlusLow)
{
    const struct { int64_t low, high, out; } cases[] = {
        {0, 0, 0},
        {4294967295, 0, 4294967295},
        {0, 1, 4294967296},
        {2147483648, 1, 6442450944},
        {5, 2, 2 * 4294967296LL + 5},
        {4294967295, 2147483647, INT64_MAX},
        // A high part with bit 31 set gives the two's-complement value, as LowLong/HighLong split it.
        {4294967295, 4294967295, -1},
    };
    for (const auto &c : cases) EXPECT_EQ(MAKEQUADWORD(c.low, c.high), c.out) << c.low << " " << c.high;
}

TEST(QuadWord, LowAndHighLongSplitTwosComplement)
{
    const struct { int64_t in; int32_t low, high; } cases[] = {
        {0, 0, 0},
        {1, 1, 0},
        {2147483647, 2147483647, 0},
        {2147483648, INT32_MIN, 0},   // the 2-4 GiB band: low half negative
        {4294967295, -1, 0},
        {4294967296, 0, 1},
        {6442450944, INT32_MIN, 1},
        {-1, -1, -1},
        {-5, -5, -1},
        {-4294967296, 0, -1},
        {INT64_MIN, 0, INT32_MIN},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(LowLong(c.in), c.low) << c.in;
        EXPECT_EQ(HighLong(c.in), c.high) << c.in;
    }
}

TEST(QuadWord, SplitAndComposeRoundTrip)
{
    for (const int64_t x : {int64_t(0), int64_t(3), int64_t(2147483648), int64_t(5368709120),
                            int64_t(-7), INT64_MAX, INT64_MIN}) {
        // Without LongToDWord, a negative low half such as that of 2147483648 (INT32_MIN) would
        // subtract 2^31 from the result instead of adding it.
        EXPECT_EQ(MAKEQUADWORD(LongToDWord(LowLong(x)), LongToDWord(HighLong(x))), x) << x;
    }
}
