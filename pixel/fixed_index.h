// Colour indices and stencil values as the pixel stages carry them: in fixed point, as OpenGL defines index arithmetic.
// A float holds only 24 bits, so a 32-bit index would lose the low bits that the final mask keeps.
#pragma once

#include <bit>
#include <cstdint>

#include "fpu.h"

namespace sarne {

// 33 integer bits hold any 32-bit index, signed or unsigned, and 31 fraction bits keep every bit that a right shift
// of up to 31 moves below the point. The integer part is two's complement, so it is the floor of the value, and it
// counts modulo 2^33: no mask or map is wider than 32 bits.
class FixedIndex {
public:
    static constexpr int kFractionBits = 31;

    constexpr FixedIndex() = default;

    static constexpr FixedIndex whole(int64_t value) {
        return FixedIndex(wrap(static_cast<uint64_t>(value) << kFractionBits));
    }

    // A float index of 2^32 or more is whole, and only the low 32 bits of its integer part can matter. Infinities and
    // NaN give 0.
    static FixedIndex fromFloat(float value) {
        constexpr int32_t kExponentBias = 127, kSignificandBits = 23;
        const uint32_t bits = std::bit_cast<uint32_t>(value);
        const int32_t exponent = static_cast<int32_t>(bits >> kSignificandBits & 0xFF) - kExponentBias;
        if (exponent > kExponentBias) return {};
        if (exponent < 32)
            return FixedIndex(roundToInt64(static_cast<long double>(value) * (int64_t{1} << kFractionBits)));
        const int32_t scale = exponent - kSignificandBits;  // at least 9
        const uint64_t significand = (bits & ((1u << kSignificandBits) - 1)) | 1u << kSignificandBits;
        const int64_t low = scale < 32 ? static_cast<uint32_t>(significand << scale) : 0;
        return whole(static_cast<int32_t>(bits) < 0 ? -low : low);
    }

    // What masks take their bits from.
    constexpr int64_t integerPart() const { return bits_ >> kFractionBits; }

    // The nearest integer, halves away from zero: how an index picks a map entry.
    constexpr int64_t nearest() const {
        constexpr int64_t kHalf = int64_t{1} << (kFractionBits - 1);
        const int64_t fraction = bits_ & ((int64_t{1} << kFractionBits) - 1);  // above the floor
        return integerPart() + (bits_ < 0 ? fraction > kHalf : fraction >= kHalf);
    }

    // GL_INDEX_SHIFT, with zeros shifted in; a negative count shifts right, 63 places at most, which leaves only the
    // sign.
    constexpr FixedIndex shifted(int32_t count) const {
        if (count >= 64) return {};
        if (count >= 0) return FixedIndex(wrap(static_cast<uint64_t>(bits_) << count));
        return FixedIndex(bits_ >> (count > -63 ? -count : 63));
    }

    // GL_INDEX_OFFSET.
    constexpr FixedIndex plus(int32_t offset) const {
        return FixedIndex(
            wrap(static_cast<uint64_t>(bits_) + (static_cast<uint64_t>(int64_t{offset}) << kFractionBits)));
    }

private:
    constexpr explicit FixedIndex(int64_t bits) : bits_(bits) {}
    static constexpr int64_t wrap(uint64_t bits) { return static_cast<int64_t>(bits); }

    int64_t bits_ = 0;
};

static_assert(FixedIndex::whole(0x87654321).shifted(-4).integerPart() == 0x8765432);
static_assert(FixedIndex::whole(5).shifted(-1).plus(-3).integerPart() == -1);  // -0.5 lies in [-1, 0)
static_assert(FixedIndex::whole(5).shifted(-1).nearest() == 3 && FixedIndex::whole(-5).shifted(-1).nearest() == -3);

}  // namespace sarne
