// The stages for packed pixel types: to and from component floats, and straight from bytes into 16-bit texels. The
// way through floats rounds, the straight one truncates.
#pragma once

#include "fpu.h"
#include "pixel/packed_layouts.h"
#include "pixel/pixel_span.h"

namespace sarne {

// Converts one row of `span->width` pixels between packed words and component floats, or packs a
// row of bytes directly. The templates walk a layout's fields in component order, and the
// constants below bind them to the layouts and byte orders in use. They share the signature of a
// pixel stage, so they can stand in a chain where one stage's output row is the next one's input.
// They read nothing from the span but its width, and take words in the machine's own byte order.
template <class Layout>
void unpackFields(GlContext*, const GlPixelSpan* span, const void* in, void* out) {
    auto* components = static_cast<float*>(out);
    for (int32_t i = 0; i < span->width; ++i, components += Layout::kFields) {
        const uint32_t word = static_cast<const typename Layout::Word*>(in)[i];
        unrolled<Layout::kFields>([&](int k) {
            const BitField field = Layout::kField[k];
            // Divides by the field's maximum rather than by a power of two, so a full field gives
            // 1: 31 in 5 bits is 1.0, and a 1-bit alpha is 0 or 1.
            components[k] = static_cast<int32_t>(field.of(word)) * (1.0 / field.max());
        });
    }
}

// Expects components from 0 to 1, as many per pixel as the layout has fields.
template <class Layout>
void packFields(GlContext*, const GlPixelSpan* span, const void* in, void* out) {
    const auto* components = static_cast<const float*>(in);
    for (int32_t i = 0; i < span->width; ++i, components += Layout::kFields) {
        uint32_t word = Layout::kConstantBits;
        unrolled<Layout::kFields>([&](int k) {
            const BitField field = Layout::kField[k];
            // 0.75 in the red field of Packed565 is 23.25, rounded to 23 and shifted to 0xB800.
            // The mask protects the neighbouring fields but does not clamp: a component above 1
            // would wrap.
            word |= (roundToInt(components[k] * field.max()) & field.max()) << field.shift;
        });
        static_cast<typename Layout::Word*>(out)[i] = static_cast<typename Layout::Word>(word);
    }
}

// Takes `order.count` bytes per pixel and goes through no floats.
template <class Layout, ComponentOrder order>
void packByteRow(GlContext*, const GlPixelSpan* span, const void* in, void* out) {
    packByteRun<Layout, order>(static_cast<const uint8_t*>(in), static_cast<typename Layout::Word*>(out), span->width);
}

constexpr GlPixelStage __glSpanUnpack332 = unpackFields<Packed332>;
constexpr GlPixelStage __glSpanUnpack4444 = unpackFields<Packed4444>;
constexpr GlPixelStage __glSpanUnpack5551 = unpackFields<Packed5551>;
constexpr GlPixelStage __glSpanUnpack8888 = unpackFields<Packed8888>;
constexpr GlPixelStage __glSpanUnpack1010102 = unpackFields<Packed1010102>;
constexpr GlPixelStage __glSpanUnpack565 = unpackFields<Packed565>;
constexpr GlPixelStage __glSpanUnpack555 = unpackFields<Packed555>;
// Alpha sits in the top bit, yet it comes out as the fourth float, since the layout lists its
// fields as red, green, blue, alpha.
constexpr GlPixelStage __glSpanUnpackArgb1555 = unpackFields<PackedArgb1555>;
constexpr GlPixelStage __glSpanUnpackArgb4444 = unpackFields<PackedArgb4444>;

constexpr GlPixelStage __glSpanPack332 = packFields<Packed332>;
constexpr GlPixelStage __glSpanPack4444 = packFields<Packed4444>;
constexpr GlPixelStage __glSpanPack5551 = packFields<Packed5551>;
constexpr GlPixelStage __glSpanPack8888 = packFields<Packed8888>;
constexpr GlPixelStage __glSpanPack1010102 = packFields<Packed1010102>;
constexpr GlPixelStage __glSpanPack565 = packFields<Packed565>;
// Sets the top bit of each word through the layout's constant bits; unpacking ignores that bit.
constexpr GlPixelStage __glSpanPack555 = packFields<Packed555>;
constexpr GlPixelStage __glSpanPackArgb1555 = packFields<PackedArgb1555>;
constexpr GlPixelStage __glSpanPackArgb4444 = packFields<PackedArgb4444>;

// One byte feeds all three fields: 0x80 becomes 16, 32 and 16, which is the word 0x8410.
constexpr GlPixelStage __glSpanPackUbyteLTo565 = packByteRow<Packed565, kOrderLuminance>;
constexpr GlPixelStage __glSpanPackUbyteRgbTo565 = packByteRow<Packed565, kOrderRgb>;
// Steps over the fourth byte of each pixel without storing it.
constexpr GlPixelStage __glSpanPackUbyteRgbaTo565 = packByteRow<Packed565, kOrderRgba>;
constexpr GlPixelStage __glSpanPackUbyteLTo555 = packByteRow<Packed555, kOrderLuminance>;
constexpr GlPixelStage __glSpanPackUbyteRgbTo555 = packByteRow<Packed555, kOrderRgb>;
constexpr GlPixelStage __glSpanPackUbyteRgbaTo555 = packByteRow<Packed555, kOrderRgba>;
// The single alpha bit is the top bit of the alpha byte, so 128 and above count as opaque.
constexpr GlPixelStage __glSpanPackUbyteLaToArgb1555 = packByteRow<PackedArgb1555, kOrderLuminanceAlpha>;
constexpr GlPixelStage __glSpanPackUbyteRgbaToArgb1555 = packByteRow<PackedArgb1555, kOrderRgba>;
// Luminance 0xFF with alpha 0x80 gives 0x8FFF.
constexpr GlPixelStage __glSpanPackUbyteLaToArgb4444 = packByteRow<PackedArgb4444, kOrderLuminanceAlpha>;
constexpr GlPixelStage __glSpanPackUbyteRgbaToArgb4444 = packByteRow<PackedArgb4444, kOrderRgba>;

}  // namespace sarne
