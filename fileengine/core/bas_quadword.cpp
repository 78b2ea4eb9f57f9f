#include "fileengine/core/bas_quadword.h"

namespace bas_QuadWord {

int64_t LongToDWord(int32_t value)
{
    return int64_t(uint32_t(value));
}

int64_t MAKEQUADWORD(int64_t low, int64_t high)
{
    // Unsigned arithmetic: the wrap is defined, the cast back is two's complement (C++20).
    const uint64_t composed = (uint64_t(uint32_t(high)) << 32) | uint64_t(uint32_t(low));
    return int64_t(composed);
}

int32_t LowLong(int64_t value)
{
    return int32_t(uint32_t(uint64_t(value)));
}

int32_t HighLong(int64_t value)
{
    return int32_t(uint32_t(uint64_t(value) >> 32));
}

}  // namespace bas_QuadWord
