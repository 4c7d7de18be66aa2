// The stages of glPixelTransfer and glPixelMap: scale, bias, shift, offset and the maps.
#pragma once

#include <algorithm>

#include "core/color_convert.h"
#include "pixel/buffer_units.h"
#include "pixel/fixed_index.h"
#include "pixel/packed_layouts.h"
#include "pixel/pixel_span.h"

namespace sarne {

// GL_INDEX_SHIFT and GL_INDEX_OFFSET, for colour indices or stencil values of `bits` bits. A shift of more than 31
// counts modulo 32, and no further than the bits.
class IndexArithmetic {
public:
    IndexArithmetic(const GlPixelTransfer& transfer, int32_t bits)
        : shift_(transfer.indexShift > 31 ? std::min(transfer.indexShift & 31, bits) : transfer.indexShift),
          offset_(transfer.indexOffset) {}

    FixedIndex operator()(FixedIndex index) const { return index.shifted(shift_).plus(offset_); }

private:
    int32_t shift_, offset_;
};

// The transfer of one colour channel, from [0, 1] to buffer units.
class ChannelTransfer {
public:
    ChannelTransfer(const GlContext* ctx, int channel);

    template <bool mapColor>
    float apply(double component) const {
        if (!mapColor) return clampFromZero<float>(unitBias_ + unitScale_ * component, unit_);
        const float value = roundToFloat(bias_ + scale_ * component);
        return map_[truncToInt(clampFromZero(value * lastEntry_ + 0.5f, lastEntry_))] * unit_;
    }
    float operator()(double component) const { return mapColor_ ? apply<true>(component) : apply<false>(component); }

private:
    float scale_, bias_;
    float unit_, unitScale_, unitBias_;  // the buffer's scale, alone and folded into the other two
    const float* map_;
    float lastEntry_;
    bool mapColor_;
};

// The maps from an index have power-of-two sizes. The index is rounded to the nearest integer and wraps.
inline uint32_t mapEntry(const GlPixelMap& map, FixedIndex index) {
    return static_cast<uint32_t>(index.nearest()) & (map.size - 1);
}

inline FixedIndex mapIndex(const GlPixelMap& map, FixedIndex index) {
    return FixedIndex::whole(map.integers()[mapEntry(map, index)]);
}

inline GlColor indexToColor(const GlContext* ctx, FixedIndex index) {
    GlColor color = channelMaxima(ctx);
    unrolled<kColorChannels>([&](int channel) {
        const GlPixelMap& map = ctx->state.pixel.maps[kMapIToR + channel];
        color[channel] *= map.floats()[mapEntry(map, index)];
    });
    return color;
}

template <ComponentOrder order, bool mapColor>
void transferColorRow(const GlContext* ctx, const float* components, GlColor* colors, int32_t count) {
    const ChannelTransfer transfer[] = {
        {ctx, kRedChannel}, {ctx, kGreenChannel}, {ctx, kBlueChannel}, {ctx, kAlphaChannel}};
    const GlColor missing = ctx->pixelPath.missingComponents;
    for (int32_t i = 0; i < count; ++i, components += order.count) {
        unrolled<kColorChannels>([&](int channel) {
            const int position = order.position[channel];
            colors[i][channel] =
                position == kAbsent ? missing[channel] : transfer[channel].apply<mapColor>(components[position]);
        });
    }
}

// From component floats to R, G, B, A in buffer units.
template <ComponentOrder order>
void transferColors(GlContext* ctx, const GlPixelSpan* span, const void* in, void* out) {
    const auto row =
        ctx->state.pixel.transfer.mapColor ? transferColorRow<order, true> : transferColorRow<order, false>;
    row(ctx, static_cast<const float*>(in), static_cast<GlColor*>(out), span->width);
}

constexpr GlPixelStage __glSpanTransferRed = transferColors<kOrderRed>;
constexpr GlPixelStage __glSpanTransferGreen = transferColors<kOrderGreen>;
constexpr GlPixelStage __glSpanTransferBlue = transferColors<kOrderBlue>;
constexpr GlPixelStage __glSpanTransferAlpha = transferColors<kOrderAlpha>;
constexpr GlPixelStage __glSpanTransferRgb = transferColors<kOrderRgb>;
constexpr GlPixelStage __glSpanTransferBgr = transferColors<kOrderBgr>;
constexpr GlPixelStage __glSpanTransferRgba = transferColors<kOrderRgba>;
constexpr GlPixelStage __glSpanTransferAbgr = transferColors<kOrderAbgr>;
constexpr GlPixelStage __glSpanTransferBgra = transferColors<kOrderBgra>;
constexpr GlPixelStage __glSpanTransferLuminance = transferColors<kOrderLuminance>;
constexpr GlPixelStage __glSpanTransferLuminanceAlpha = transferColors<kOrderLuminanceAlpha>;
constexpr GlPixelStage __glSpanTransferTwo = transferColors<kOrderTwo>;

// Indices in and out, or, when the destination holds no indices, colours in buffer units out.
void __glSpanTransferIndex(GlContext* ctx, const GlPixelSpan* span, const void* in, void* out);
void __glSpanTransferStencil(GlContext* ctx, const GlPixelSpan* span, const void* in, void* out);
void __glSpanTransferDepth(GlContext* ctx, const GlPixelSpan* span, const void* in, void* out);

}  // namespace sarne
