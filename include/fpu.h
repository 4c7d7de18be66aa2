// Exact control over the x87 unit. The compiler keeps excess precision in registers and converts to an integer by
// reloading the control word twice, so code that needs a particular rounding, or speed, comes here. Every conversion
// is defined for every input: NaN and values out of range give the most negative integer.
#pragma once

#include <bit>
#include <cstdint>

namespace sarne {

// Drops the excess precision of `value` now.
inline float roundToFloat(float value) {
    asm("" : "+m"(value));
    return value;
}

inline double roundToDouble(double value) {
    asm("" : "+m"(value));
    return value;
}

// To the nearest integer, ties to even (in the rounding mode that Windows threads and the driver run in).
inline void storeRounded(int32_t& result, long double value) { asm("fistpl %0" : "=m"(result) : "t"(value) : "st"); }

inline int32_t roundToInt(long double value) {
    int32_t result;
    storeRounded(result, value);
    return result;
}

inline int64_t roundToInt64(long double value) {
    int64_t result;
    asm("fistpll %0" : "=m"(result) : "t"(value) : "st");
    return result;
}

// Toward zero, after rounding to float: a shift of the significand, which leaves the control word alone.
inline int32_t truncToInt(float value) {
    constexpr uint32_t kExponentOfOne = 127, kImplicitBit = 0x80000000;
    const uint32_t bits = std::bit_cast<uint32_t>(roundToFloat(value));
    const uint32_t exponent = (bits >> 23 & 0xFF) - kExponentOfOne;
    if (exponent > 30) return static_cast<int32_t>(exponent) < 0 ? 0 : INT32_MIN;
    const int32_t magnitude = (bits << 8 | kImplicitBit) >> (31 - exponent);
    return static_cast<int32_t>(bits) < 0 ? -magnitude : magnitude;
}

// Down, after rounding to float, in the same manner. For a negative value, (significand - 1) >> n is its magnitude
// rounded up, less one, and the complement of that is the floor.
inline int32_t floorToInt(float value) {
    constexpr uint32_t kExponentOfOne = 127, kImplicitBit = 0x80000000, kMinusZero = 0x80000000;
    const uint32_t bits = std::bit_cast<uint32_t>(roundToFloat(value));
    const uint32_t exponent = (bits >> 23 & 0xFF) - kExponentOfOne;
    if (exponent > 30) return static_cast<int32_t>(exponent) < 0 ? -int32_t{bits > kMinusZero} : INT32_MIN;
    const uint32_t significand = bits << 8 | kImplicitBit;
    if (static_cast<int32_t>(bits) >= 0) return significand >> (31 - exponent);
    return ~((significand - 1) >> (31 - exponent));
}

// Toward zero at the argument's full precision, for depths and other values beyond 31 bits.
inline int64_t truncToInt64(long double value) {
    const int64_t nearest = roundToInt64(value);
    if (nearest == INT64_MIN) return nearest;
    return value >= 0 ? nearest - (nearest > value) : nearest + (nearest < value);
}

inline int32_t truncToInt(double value) {
    const int64_t whole = truncToInt64(value);
    return whole == static_cast<int32_t>(whole) ? static_cast<int32_t>(whole) : INT32_MIN;
}

// Control words, all with every exception masked.
enum FpuControl : uint16_t {
    kFpuSingleNearest = 0x007F,
    kFpuSingleTruncate = 0x0C7F,
    kFpuSingleUp = 0x087F,       // towards plus infinity
    kFpuDoubleNearest = 0x027F,  // what a Windows thread starts with
    kFpuExtendedNearest = 0x037F,
};

// Sets the control word for a scope. Loads and stores cannot move across either end, and with them neither can the
// arithmetic between them; a value that enters or leaves the scope in a local variable goes through `pin`.
class ScopedFpuControl {
public:
    explicit ScopedFpuControl(uint16_t control) {
        asm volatile("fnstcw %0" : "=m"(saved_));
        load(control);
    }
    ~ScopedFpuControl() { load(saved_); }
    ScopedFpuControl(const ScopedFpuControl&) = delete;
    ScopedFpuControl& operator=(const ScopedFpuControl&) = delete;

    template <class T>
    static T pin(T value) {
        asm volatile("" : "+m"(value));
        return value;
    }

private:
    static void load(uint16_t control) { asm volatile("fldcw %0" : : "m"(control) : "memory"); }

    uint16_t saved_;
};

}  // namespace sarne
