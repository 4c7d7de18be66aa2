// The readers, which fetch one row of the frame buffer at (readX, readY) for the stages. The zoomed forms fetch only
// the pixels that a shrinking copy keeps.
#pragma once

#include "context.h"
#include "pixel/depth_values.h"
#include "pixel/fixed_index.h"
#include "pixel/pixel_span.h"

namespace sarne {

inline GlColor fetchColor(GlContext* ctx, int32_t x, int32_t y) {
    GlColor color;
    ctx->readBuffer->readPixel(ctx->readBuffer, x, y, &color);
    return color;
}

inline FixedIndex fetchIndex(GlContext* ctx, int32_t x, int32_t y) {
    return FixedIndex::fromFloat(fetchColor(ctx, x, y).r);
}

inline float fetchDepth(GlContext* ctx, int32_t x, int32_t y) {
    return static_cast<double>(readStoredDepth(ctx->depthBuffer, x, y)) / largestStoredDepth(ctx->depthBuffer);
}

// The stored value in the top bits.
inline uint32_t fetchRawDepth(GlContext* ctx, int32_t x, int32_t y) {
    return readStoredDepth(ctx->depthBuffer, x, y) << excessDepthBits(ctx->depthBuffer);
}

inline FixedIndex fetchStencil(GlContext* ctx, int32_t x, int32_t y) {
    return FixedIndex::whole(ctx->stencilBuffer.fetch(&ctx->stencilBuffer, x, y));
}

template <auto fetch, bool zoomed>
void readSpan(GlContext* ctx, const GlPixelSpan* span, void* row) {
    auto* values = static_cast<decltype(fetch(ctx, 0, 0))*>(row);
    const auto y = static_cast<int32_t>(span->readY);
    for (int32_t i = 0, x = static_cast<int32_t>(span->readX); i < span->width; ++i) {
        values[i] = fetch(ctx, x, y);
        x += zoomed ? span->runs[i] : 1;
    }
}

inline void __glReadRgbaSpan(GlContext* ctx, const GlPixelSpan* span, void* row) {
    ctx->readBuffer->readPixels(ctx->readBuffer, static_cast<int32_t>(span->readX), static_cast<int32_t>(span->readY),
                                static_cast<GlColor*>(row), span->width);
}

constexpr GlPixelReader __glReadRgbaSpanZoomed = readSpan<fetchColor, true>;
constexpr GlPixelReader __glReadIndexSpan = readSpan<fetchIndex, false>;
constexpr GlPixelReader __glReadIndexSpanZoomed = readSpan<fetchIndex, true>;
constexpr GlPixelReader __glReadDepthSpan = readSpan<fetchDepth, false>;
constexpr GlPixelReader __glReadDepthSpanZoomed = readSpan<fetchDepth, true>;
constexpr GlPixelReader __glReadDepthSpanRaw = readSpan<fetchRawDepth, false>;
constexpr GlPixelReader __glReadStencilSpan = readSpan<fetchStencil, false>;
constexpr GlPixelReader __glReadStencilSpanZoomed = readSpan<fetchStencil, true>;

}  // namespace sarne
