#pragma once

#include <cstdint>

// Composing and splitting 64-bit values into 32-bit halves. Computed in place with plain 64-bit
// arithmetic, so none of them can fail.
namespace bas_QuadWord {

// The 32 bits of `value` read as an unsigned number: 0 to 4294967295.
int64_t LongToDWord(int32_t value);

// high * 4294967296 + low. Only the low 32 bits of each part count, and the sum wraps like a
// 64-bit two's-complement integer, so MAKEQUADWORD(LongToDWord(LowLong(x)),
// LongToDWord(HighLong(x))) == x for every x.
int64_t MAKEQUADWORD(int64_t low, int64_t high);

// The low 32 bits of `value` (two's complement), as a signed 32-bit number.
int32_t LowLong(int64_t value);

// The high 32 bits of `value` (two's complement), as a signed 32-bit number.
int32_t HighLong(int64_t value);

}  // namespace bas_QuadWord
