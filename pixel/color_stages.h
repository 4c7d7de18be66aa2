// The stages that bring every colour format to four floats R, G, B, A for each pixel, and pick a format's components
// out of those again. The scaled and unscaled forms convert to and from buffer units on the way.
#pragma once

#include <algorithm>

#include "pixel/buffer_units.h"
#include "pixel/packed_layouts.h"
#include "pixel/pixel_span.h"

namespace sarne {

// A missing colour is 0 and a missing alpha is 1.
template <ComponentOrder order, bool scaled>
void expandColors(GlContext* ctx, const GlPixelSpan* span, const void* in, void* out) {
    // Unscaled forms multiply by ones, so one loop body serves both. For a red maximum of 31, a
    // scaled form turns 0.5 into 15.5.
    const GlColor scale = scaled ? channelMaxima(ctx) : GlColor{1, 1, 1, 1};
    const auto* components = static_cast<const float*>(in);
    // The input is packed floats with no padding: at three components a pixel, pixel 2 starts at
    // float 6. The output takes four floats a pixel, so a narrower input must not share its array,
    // or writing pixel 0 would destroy pixel 1 before it is read.
    for (int32_t i = 0; i < span->width; ++i, components += order.count) {
        GlColor& color = static_cast<GlColor*>(out)[i];
        unrolled<kColorChannels>([&](int channel) {
            const int position = order.position[channel];
            // A missing alpha takes `scale.a` rather than 1, because full alpha in buffer units is
            // the channel's maximum. Unscaled, that factor is 1 anyway.
            color[channel] = position != kAbsent        ? components[position] * scale[channel]
                             : channel == kAlphaChannel ? scale.a
                                                        : 0;
        });
    }
}

// The reverse of `expandColors`: each channel that the order names goes to its position among the
// pixel's packed floats, and the others are dropped.
template <ComponentOrder order, bool unscaled>
void extractColors(GlContext* ctx, const GlPixelSpan* span, const void* in, void* out) {
    // The factors come from the front buffer, whose maxima define buffer units on all pixel paths.
    const GlColor inverse = unscaled ? ctx->frontBuffer.inverseScale : GlColor{1, 1, 1, 1};
    auto* components = static_cast<float*>(out);
    for (int32_t i = 0; i < span->width; ++i, components += order.count) {
        // This refers to the input and is no copy, so an order that swaps channels needs a
        // separate output: in place, one of the two would be overwritten before it is read.
        const GlColor& color = static_cast<const GlColor*>(in)[i];
        unrolled<kColorChannels>([&](int channel) {
            const int position = order.position[channel];
            // An absent channel has no place in the output, so it must be skipped before its
            // position is used as an index.
            if (position != kAbsent) components[position] = color[channel] * inverse[channel];
        });
    }
}

// Luminance read from the frame buffer is R + G + B.
template <bool withAlpha>
void extractLuminance(GlContext* ctx, const GlPixelSpan* span, const void* in, void* out) {
    // There is no unscaled switch here: the input is always taken to be in buffer units.
    const GlColor inverse = ctx->frontBuffer.inverseScale;
    auto* components = static_cast<float*>(out);
    for (int32_t i = 0; i < span->width; ++i) {
        // Each channel is unscaled before the sum, since the maxima may differ between channels.
        // The sum can reach 3, hence the cap: 0.5 + 0.25 + 0.5 gives 1, not 1.25.
        const GlColor& color = static_cast<const GlColor*>(in)[i];
        *components++ = std::min(color.r * inverse.r + color.g * inverse.g + color.b * inverse.b, 1.0f);
        // Alpha stays out of the sum and is not capped. The output pointer moves by one or two
        // floats a pixel, depending on this.
        if (withAlpha) *components++ = color.a * inverse.a;
    }
}

// These keep the units that the colours came in.
constexpr GlPixelStage __glSpanExpandRed = expandColors<kOrderRed, false>;
constexpr GlPixelStage __glSpanExpandGreen = expandColors<kOrderGreen, false>;
constexpr GlPixelStage __glSpanExpandBlue = expandColors<kOrderBlue, false>;
constexpr GlPixelStage __glSpanExpandAlpha = expandColors<kOrderAlpha, false>;
constexpr GlPixelStage __glSpanExpandRgb = expandColors<kOrderRgb, false>;
constexpr GlPixelStage __glSpanExpandBgr = expandColors<kOrderBgr, false>;
constexpr GlPixelStage __glSpanExpandLuminance = expandColors<kOrderLuminance, false>;
constexpr GlPixelStage __glSpanExpandLuminanceAlpha = expandColors<kOrderLuminanceAlpha, false>;
constexpr GlPixelStage __glSpanExpandTwo = expandColors<kOrderTwo, false>;
constexpr GlPixelStage __glSpanExpandIntensity = expandColors<kOrderIntensity, false>;
// Four floats in and four out, but the channels change places, so input and output must be
// different arrays.
constexpr GlPixelStage __glSpanReorderAbgr = expandColors<kOrderAbgr, false>;
constexpr GlPixelStage __glSpanReorderBgra = expandColors<kOrderBgra, false>;

// The same orders, with the result in buffer units.
constexpr GlPixelStage __glSpanExpandRedScaled = expandColors<kOrderRed, true>;
constexpr GlPixelStage __glSpanExpandGreenScaled = expandColors<kOrderGreen, true>;
constexpr GlPixelStage __glSpanExpandBlueScaled = expandColors<kOrderBlue, true>;
constexpr GlPixelStage __glSpanExpandAlphaScaled = expandColors<kOrderAlpha, true>;
constexpr GlPixelStage __glSpanExpandRgbScaled = expandColors<kOrderRgb, true>;
constexpr GlPixelStage __glSpanExpandBgrScaled = expandColors<kOrderBgr, true>;
constexpr GlPixelStage __glSpanExpandLuminanceScaled = expandColors<kOrderLuminance, true>;
constexpr GlPixelStage __glSpanExpandLuminanceAlphaScaled = expandColors<kOrderLuminanceAlpha, true>;
constexpr GlPixelStage __glSpanExpandTwoScaled = expandColors<kOrderTwo, true>;
constexpr GlPixelStage __glSpanExpandIntensityScaled = expandColors<kOrderIntensity, true>;
// Nothing is missing or moved here; the multiplication is the whole work.
constexpr GlPixelStage __glSpanScaleRgba = expandColors<kOrderRgba, true>;
constexpr GlPixelStage __glSpanScaleAbgr = expandColors<kOrderAbgr, true>;
constexpr GlPixelStage __glSpanScaleBgra = expandColors<kOrderBgra, true>;

// Luminance is not among these, because it is a sum of three channels and not a pick of one.
constexpr GlPixelStage __glSpanExtractRed = extractColors<kOrderRed, false>;
constexpr GlPixelStage __glSpanExtractGreen = extractColors<kOrderGreen, false>;
constexpr GlPixelStage __glSpanExtractBlue = extractColors<kOrderBlue, false>;
constexpr GlPixelStage __glSpanExtractAlpha = extractColors<kOrderAlpha, false>;
constexpr GlPixelStage __glSpanExtractRgb = extractColors<kOrderRgb, false>;
constexpr GlPixelStage __glSpanExtractBgr = extractColors<kOrderBgr, false>;
constexpr GlPixelStage __glSpanExtractAbgr = extractColors<kOrderAbgr, false>;
constexpr GlPixelStage __glSpanExtractBgra = extractColors<kOrderBgra, false>;
constexpr GlPixelStage __glSpanExtractTwo = extractColors<kOrderTwo, false>;

// For colours in buffer units, which leave as fractions of each channel's maximum.
constexpr GlPixelStage __glSpanExtractRedUnscaled = extractColors<kOrderRed, true>;
constexpr GlPixelStage __glSpanExtractGreenUnscaled = extractColors<kOrderGreen, true>;
constexpr GlPixelStage __glSpanExtractBlueUnscaled = extractColors<kOrderBlue, true>;
constexpr GlPixelStage __glSpanExtractAlphaUnscaled = extractColors<kOrderAlpha, true>;
constexpr GlPixelStage __glSpanExtractRgbUnscaled = extractColors<kOrderRgb, true>;
constexpr GlPixelStage __glSpanExtractBgrUnscaled = extractColors<kOrderBgr, true>;
constexpr GlPixelStage __glSpanExtractAbgrUnscaled = extractColors<kOrderAbgr, true>;
constexpr GlPixelStage __glSpanExtractBgraUnscaled = extractColors<kOrderBgra, true>;
constexpr GlPixelStage __glSpanExtractTwoUnscaled = extractColors<kOrderTwo, true>;
constexpr GlPixelStage __glSpanUnscaleRgba = extractColors<kOrderRgba, true>;
// The same function under a second name, so comparing stage pointers cannot tell the two apart.
constexpr GlPixelStage __glSpanUnscaleRgbaDest = __glSpanUnscaleRgba;
constexpr GlPixelStage __glSpanExtractLuminanceUnscaled = extractLuminance<false>;
constexpr GlPixelStage __glSpanExtractLuminanceAlphaUnscaled = extractLuminance<true>;

// The input already has four floats a pixel, unlike that of the other RGB expansion; its alpha is
// replaced by 0. No scale is applied, so it serves either unit.
inline void __glSpanExpandRgbZeroAlpha(GlContext*, const GlPixelSpan* span, const void* in, void* out) {
    for (int32_t i = 0; i < span->width; ++i) {
        const GlColor& color = static_cast<const GlColor*>(in)[i];
        // The braces gather all three channels before the assignment, so a row may be converted in
        // place.
        static_cast<GlColor*>(out)[i] = {color.r, color.g, color.b, 0};
    }
}

}  // namespace sarne
