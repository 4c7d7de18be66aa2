// Tests of floats that lie in memory, made on their bits, which spares the x87 unit's slow way to the flags.
#pragma once

#include <bit>
#include <cstdint>

namespace sarne {

// Left to itself, the compiler would load the value as a float and store it again to get at its bits.
inline uint32_t storedBits(const float& value) {
    uint32_t bits;
    asm("movl %1, %0" : "=r"(bits) : "m"(value));
    return bits;
}

// Whether 0 <= value <= limit, and not -0: as unsigned numbers, negative floats and NaN lie above infinity.
inline bool liesFromZeroTo(const float& value, uint32_t limitBits) {
    bool inside;
    asm("cmpl %2, %1" : "=@ccbe"(inside) : "m"(value), "ri"(limitBits));
    return inside;
}

constexpr uint32_t kBitsOfOne = std::bit_cast<uint32_t>(1.0f);
constexpr uint32_t kBitsOfInfinity = 0x7F800000;

inline bool isExactlyZero(const float& value) { return storedBits(value) << 1 == 0; }
inline bool isExactlyOne(const float& value) { return storedBits(value) == kBitsOfOne; }

}  // namespace sarne
