// The pixel types that hold all components of a pixel in one word.
#pragma once

#include <utility>

#include "base.h"

namespace sarne {

// Describes packed pixel words as compile-time lists of bit fields and packs byte components into
// them. A PackedLayout says where red, green, blue and alpha lie in the word, a ComponentOrder
// says which byte of the source pixel feeds each of them, and packBytes joins the two. Both are
// template arguments, so shifts and masks become constants in the loop of packByteRun.
struct BitField {
    int bits, shift;

    // The largest value of the field, 31 for 5 bits. `bits` must stay below 32, or the shift is
    // undefined.
    constexpr uint32_t max() const { return (1u << bits) - 1; }
    // The shift binds tighter than the mask: 0x07E0 in the 6-bit field at 5 gives 0x3F.
    constexpr uint32_t of(uint32_t word) const { return word >> shift & max(); }
    // Needs a field of at most 8 bits, as a wider one would make the first shift count negative;
    // the 10-bit fields cannot be filled this way. For 5 bits at 11, 0xFF becomes 31 << 11 =
    // 0xF800.
    constexpr uint32_t fromByte(uint32_t byte) const { return byte >> (8 - bits) << shift; }  // by truncation
};

// The fields come in the order of the format's components.
template <class WordType, uint32_t constantBits, BitField... fieldList>
struct PackedLayout {
    using Word = WordType;
    // Bits that every packed word carries whatever its colour, such as the top bit of Packed555,
    // which belongs to no field.
    static constexpr uint32_t kConstantBits = constantBits;
    static constexpr int kFields = sizeof...(fieldList);
    static constexpr BitField kField[] = {fieldList...};
};

using Packed332 = PackedLayout<uint8_t, 0, BitField{3, 5}, BitField{3, 2}, BitField{2, 0}>;
using Packed565 = PackedLayout<uint16_t, 0, BitField{5, 11}, BitField{6, 5}, BitField{5, 0}>;
using Packed555 = PackedLayout<uint16_t, 0x8000, BitField{5, 10}, BitField{5, 5}, BitField{5, 0}>;
using Packed4444 = PackedLayout<uint16_t, 0, BitField{4, 12}, BitField{4, 8}, BitField{4, 4}, BitField{4, 0}>;
using Packed5551 = PackedLayout<uint16_t, 0, BitField{5, 11}, BitField{5, 6}, BitField{5, 1}, BitField{1, 0}>;
using Packed8888 = PackedLayout<uint32_t, 0, BitField{8, 24}, BitField{8, 16}, BitField{8, 8}, BitField{8, 0}>;
using Packed1010102 = PackedLayout<uint32_t, 0, BitField{10, 22}, BitField{10, 12}, BitField{10, 2}, BitField{2, 0}>;
using PackedArgb4444 = PackedLayout<uint16_t, 0, BitField{4, 8}, BitField{4, 4}, BitField{4, 0}, BitField{4, 12}>;
using PackedArgb1555 = PackedLayout<uint16_t, 0, BitField{5, 10}, BitField{5, 5}, BitField{5, 0}, BitField{1, 15}>;
using PackedArgb8888 = PackedLayout<uint32_t, 0, BitField{8, 16}, BitField{8, 8}, BitField{8, 0}, BitField{8, 24}>;

// Calls visit(0) to visit(count - 1) without a loop, so that each call sees a constant.
template <int count, class Visit>
[[gnu::always_inline]] constexpr void unrolled(Visit visit) {
    // The comma fold runs the visits strictly from left to right.
    [&]<int... i>(std::integer_sequence<int, i...>) { (visit(i), ...); }
    (std::make_integer_sequence<int, count>{});
}

constexpr int kAbsent = -1;

// Which of a pixel's `count` components feeds red, green, blue and alpha.
struct ComponentOrder {
    // Also the number of bytes from one source pixel to the next.
    int count;
    int position[4];
};

constexpr ComponentOrder kOrderRed{1, {0, kAbsent, kAbsent, kAbsent}};
constexpr ComponentOrder kOrderGreen{1, {kAbsent, 0, kAbsent, kAbsent}};
constexpr ComponentOrder kOrderBlue{1, {kAbsent, kAbsent, 0, kAbsent}};
constexpr ComponentOrder kOrderAlpha{1, {kAbsent, kAbsent, kAbsent, 0}};
constexpr ComponentOrder kOrderLuminance{1, {0, 0, 0, kAbsent}};
constexpr ComponentOrder kOrderIntensity{1, {0, 0, 0, 0}};
constexpr ComponentOrder kOrderLuminanceAlpha{2, {0, 0, 0, 1}};
// Two components that feed red and alpha, while green and blue become 0.
constexpr ComponentOrder kOrderTwo{2, {0, kAbsent, kAbsent, 1}};
constexpr ComponentOrder kOrderRgb{3, {0, 1, 2, kAbsent}};
constexpr ComponentOrder kOrderBgr{3, {2, 1, 0, kAbsent}};
constexpr ComponentOrder kOrderRgba{4, {0, 1, 2, 3}};
constexpr ComponentOrder kOrderBgra{4, {2, 1, 0, 3}};
constexpr ComponentOrder kOrderAbgr{4, {3, 2, 1, 0}};

// Keeps the high bits of each byte; a field without a component is 0.
template <class Layout, ComponentOrder order>
inline typename Layout::Word packBytes(const uint8_t* pixel) {
    uint32_t word = Layout::kConstantBits;
    unrolled<Layout::kFields>([&](int channel) {
        // Three-field layouts never look at position 3, so the alpha byte of an RGBA source is
        // passed over.
        if (order.position[channel] != kAbsent) {
            word |= Layout::kField[channel].fromByte(pixel[order.position[channel]]);
        }
    });
    return static_cast<typename Layout::Word>(word);
}

// Bytes 255, 128, 0 in RGB order become 0xF800 | 0x0400 = 0xFC00 in Packed565.
template <class Layout, ComponentOrder order>
void packByteRun(const uint8_t* in, typename Layout::Word* out, int32_t count) {
    // The loop ends on equality, so `count` may be 0 but must not be negative.
    for (const auto* end = out + count; out != end; ++out, in += order.count) *out = packBytes<Layout, order>(in);
}

}  // namespace sarne
