// The transfer of indices, stencil values and depths, and the set-up of a colour channel's.
#include "pixel/transfer_stages.h"

#include <algorithm>

namespace sarne {
namespace {

// GL_INDEX_SHIFT and GL_INDEX_OFFSET for values of `bits` bits, in arithmetic modulo 2^32.
class IndexArithmetic {
public:
    IndexArithmetic(const GlPixelTransfer& transfer, int32_t bits) : offset_(transfer.indexOffset) {
        int32_t shift = transfer.indexShift;
        if (shift > bits) shift = std::min(shift % kIndexBits, bits);
        factor_ = shift >= kIndexBits ? 0 : 1u << std::max(shift, 0);
        rightShift_ = -std::clamp(shift, 1 - kIndexBits, 0);
    }

    int32_t operator()(int32_t index) const { return (index >> rightShift_) * factor_ + offset_; }

private:
    uint32_t factor_, offset_;
    int32_t rightShift_;
};

template <class Out, class Transfer>
void transferRow(const GlPixelSpan* span, const void* in, void* out, Transfer transfer) {
    const auto* values = static_cast<const float*>(in);
    std::transform(values, values + span->width, static_cast<Out*>(out), transfer);
}

}  // namespace

ChannelTransfer::ChannelTransfer(const GlContext* ctx, int channel) {
    const GlPixelTransfer& transfer = ctx->state.pixel.transfer;
    const GlPixelMap& map = ctx->state.pixel.maps[kMapRToR + channel];
    scale_ = GlColor{transfer.redScale, transfer.greenScale, transfer.blueScale, transfer.alphaScale}[channel];
    bias_ = GlColor{transfer.redBias, transfer.greenBias, transfer.blueBias, transfer.alphaBias}[channel];
    unit_ = channelMaxima(ctx)[channel];
    unitScale_ = scale_ * unit_;
    unitBias_ = bias_ * unit_;
    map_ = map.floats();
    lastEntry_ = map.size - 1;
    mapColor_ = transfer.mapColor;
}

void __glSpanTransferIndex(GlContext* ctx, const GlPixelSpan* span, const void* in, void* out) {
    const GlPixelState& pixel = ctx->state.pixel;
    const IndexArithmetic arithmetic(pixel.transfer, ctx->format.colorBits);
    const auto shifted = [&](float index) { return arithmetic(roundToInt(index)); };
    if (span->dst.format != GL_COLOR_INDEX) {
        transferRow<GlColor>(span, in, out, [&](float index) { return indexToColor(ctx, shifted(index)); });
    } else if (pixel.transfer.mapColor) {
        transferRow<float>(span, in, out, [&](float index) { return mapIndex(pixel.maps[kMapIToI], shifted(index)); });
    } else {
        transferRow<float>(span, in, out, shifted);
    }
}

void __glSpanTransferStencil(GlContext* ctx, const GlPixelSpan* span, const void* in, void* out) {
    const GlPixelState& pixel = ctx->state.pixel;
    const IndexArithmetic arithmetic(pixel.transfer, ctx->format.stencilBits);
    const auto shifted = [&](float value) { return arithmetic(truncToInt(value)); };
    if (pixel.transfer.mapStencil) {
        transferRow<float>(span, in, out, [&](float value) { return mapIndex(pixel.maps[kMapSToS], shifted(value)); });
    } else {
        transferRow<float>(span, in, out, shifted);
    }
}

void __glSpanTransferDepth(GlContext* ctx, const GlPixelSpan* span, const void* in, void* out) {
    const float scale = ctx->state.pixel.transfer.depthScale, bias = ctx->state.pixel.transfer.depthBias;
    transferRow<float>(span, in, out, [=](float depth) { return clampFromZero(depth * scale + bias, 1.0f); });
}

}  // namespace sarne
