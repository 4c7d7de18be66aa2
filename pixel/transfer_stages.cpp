// The transfer of indices, stencil values and depths, and the set-up of a colour channel's.
#include "pixel/transfer_stages.h"

#include <algorithm>

namespace sarne {
namespace {

// Each stage here reads its settings from the context once for a row, then applies one function to
// each of the span's values. Indices and stencil values are shifted and offset before a map sees
// them, and depths are scaled, biased and clamped to [0, 1]. The ChannelTransfer constructor
// gathers one channel's settings in advance, so that the work on each component need not go back
// to the context.
template <class In, class Out, class Transfer>
void transferRow(const GlPixelSpan* span, const void* in, void* out, Transfer transfer) {
    const auto* values = static_cast<const In*>(in);
    std::transform(values, values + span->width, static_cast<Out*>(out), transfer);
}

}  // namespace

ChannelTransfer::ChannelTransfer(const GlContext* ctx, int channel) {
    const GlPixelTransfer& transfer = ctx->state.pixel.transfer;
    const GlPixelMap& map = ctx->state.pixel.maps[kMapRToR + channel];
    scale_ = GlColor{transfer.redScale, transfer.greenScale, transfer.blueScale, transfer.alphaScale}[channel];
    bias_ = GlColor{transfer.redBias, transfer.greenBias, transfer.blueBias, transfer.alphaBias}[channel];
    unit_ = channelMaxima(ctx)[channel];
    // Folding the buffer's maximum in saves a multiplication for each component. With scale 2,
    // bias -0.5 and maximum 255 these become 510 and -127.5, and a component of 0.5 gives 127.5.
    unitScale_ = scale_ * unit_;
    unitBias_ = bias_ * unit_;
    map_ = map.floats();
    // The factor from [0, 1] to a position in the map: with 256 entries, 1.0 reaches entry 255.
    lastEntry_ = map.size - 1;
    mapColor_ = transfer.mapColor;
}

void __glSpanTransferIndex(GlContext* ctx, const GlPixelSpan* span, const void* in, void* out) {
    const GlPixelState& pixel = ctx->state.pixel;
    const IndexArithmetic shifted(pixel.transfer, ctx->format.colorBits);
    if (span->dst.format != GL_COLOR_INDEX) {
        // This path ignores mapColor, since the maps are what turns an index into a colour.
        transferRow<FixedIndex, GlColor>(span, in, out,
                                         [&](FixedIndex index) { return indexToColor(ctx, shifted(index)); });
    } else if (pixel.transfer.mapColor) {
        transferRow<FixedIndex, FixedIndex>(
            span, in, out, [&](FixedIndex index) { return mapIndex(pixel.maps[kMapIToI], shifted(index)); });
    } else {
        transferRow<FixedIndex, FixedIndex>(span, in, out, shifted);
    }
}

void __glSpanTransferStencil(GlContext* ctx, const GlPixelSpan* span, const void* in, void* out) {
    const GlPixelState& pixel = ctx->state.pixel;
    const IndexArithmetic shifted(pixel.transfer, ctx->format.stencilBits);
    if (pixel.transfer.mapStencil) {
        transferRow<FixedIndex, FixedIndex>(
            span, in, out, [&](FixedIndex value) { return mapIndex(pixel.maps[kMapSToS], shifted(value)); });
    } else {
        transferRow<FixedIndex, FixedIndex>(span, in, out, shifted);
    }
}

void __glSpanTransferDepth(GlContext* ctx, const GlPixelSpan* span, const void* in, void* out) {
    const float scale = ctx->state.pixel.transfer.depthScale, bias = ctx->state.pixel.transfer.depthBias;
    transferRow<float, float>(span, in, out, [=](float depth) { return clampFromZero(depth * scale + bias, 1.0f); });
}

}  // namespace sarne
