// The renderers, which turn one source row into fragments for every window row and column that it covers. The general
// ones take the floats and indices that the stages deliver; the direct ones take a client row of unsigned integers as
// it is.
#pragma once

#include <concepts>

#include "context.h"
#include "fragment.h"
#include "pixel/buffer_units.h"
#include "pixel/depth_values.h"
#include "pixel/fixed_index.h"
#include "pixel/pixel_span.h"

namespace sarne {

// A kind of pixel names its element type, and `load` puts element i of a row into the fragment.
template <class ElementType>
struct FragmentPixels {
    using Element = ElementType;
    static void emit(GlContext* ctx, const GlFragment& fragment) {
        ctx->procs.pixelFragment(ctx->drawBuffer, &fragment);
    }
};

// The buffers keep the low bits of an index's integer part.
inline int32_t wholeValue(FixedIndex value) { return static_cast<int32_t>(value.integerPart()); }
inline int32_t wholeValue(std::unsigned_integral auto value) { return static_cast<int32_t>(value); }

struct RgbaPixels : FragmentPixels<GlColor> {
    static void load(GlContext*, const GlColor* row, int32_t i, GlFragment& fragment) { fragment.color = row[i]; }
};

// Three or four bytes for each pixel, or one index that serves every table.
template <int count>
struct TableColorPixels : FragmentPixels<uint8_t> {
    static void load(GlContext* ctx, const uint8_t* row, int32_t i, GlFragment& fragment) {
        const GlPixelPathState& path = ctx->pixelPath;
        const auto byte = [pixel = row + i * count](int channel) {
            return count == 1 ? *pixel : channel < count ? pixel[channel] : UINT8_MAX;
        };
        fragment.color = {path.redTable[byte(kRedChannel)], path.greenTable[byte(kGreenChannel)],
                          path.blueTable[byte(kBlueChannel)], path.alphaTable[byte(kAlphaChannel)]};
    }
};

struct TableIndexPixels : FragmentPixels<uint8_t> {
    static void load(GlContext* ctx, const uint8_t* row, int32_t i, GlFragment& fragment) {
        fragment.color.r = ctx->pixelPath.indexTable[row[i]];
    }
};

template <class T>
struct IndexPixels : FragmentPixels<T> {
    static void load(GlContext* ctx, const T* row, int32_t i, GlFragment& fragment) {
        fragment.color.r = wholeValue(row[i]) & bufferIndexMask(ctx);
    }
};

// Depth fragments keep the raster colour.
struct DepthPixels : FragmentPixels<float> {
    static void load(GlContext* ctx, const float* row, int32_t i, GlFragment& fragment) {
        fragment.z = mirrorLikeBuffer(ctx->depthBuffer, depthFromUnit(ctx, row[i]));
    }
};

// The buffer stores the top bits of each value.
struct UintDepthPixels : FragmentPixels<uint32_t> {
    static void load(GlContext* ctx, const uint32_t* row, int32_t i, GlFragment& fragment) {
        const GlDepthBuffer& buffer = ctx->depthBuffer;
        fragment.z = mirrorLikeBuffer(buffer, row[i] >> excessDepthBits(buffer) << buffer.encoding->shift);
    }
};

// Stencil values pass no fragment test; they travel in `z`.
template <class T>
struct StencilPixels {
    using Element = T;
    static void load(GlContext*, const T* row, int32_t i, GlFragment& fragment) { fragment.z = wholeValue(row[i]); }
    static void emit(GlContext* ctx, const GlFragment& fragment) {
        ctx->stencilBuffer.store(&ctx->stencilBuffer, fragment.x, fragment.y, fragment.z);
    }
};

template <class Pixels, bool zoomed>
void renderSpan(GlContext* ctx, GlPixelSpan* span, const void* row) {
    GlFragment fragment{0, 0, span->depthValue, ctx->state.current.rasterPos.frontColor};
    const int32_t step = span->xStep;
    for (; span->rowsLeft > 0; --span->rowsLeft, span->currentRow += span->yStep) {
        fragment.y = span->currentRow;
        fragment.x = span->firstColumn;
        for (int32_t i = 0; i < span->width; ++i) {
            Pixels::load(ctx, static_cast<const typename Pixels::Element*>(row), i, fragment);
            for (int32_t copies = zoomed ? span->runs[i] * step : 1; copies > 0; --copies, fragment.x += step) {
                Pixels::emit(ctx, fragment);
            }
        }
    }
}

constexpr GlPixelRenderer __glRenderRgbaSpan = renderSpan<RgbaPixels, false>;
constexpr GlPixelRenderer __glRenderRgbaSpanZoomed = renderSpan<RgbaPixels, true>;
constexpr GlPixelRenderer __glRenderIndexSpan = renderSpan<IndexPixels<FixedIndex>, false>;
constexpr GlPixelRenderer __glRenderIndexSpanZoomed = renderSpan<IndexPixels<FixedIndex>, true>;
constexpr GlPixelRenderer __glRenderDepthSpan = renderSpan<DepthPixels, false>;
constexpr GlPixelRenderer __glRenderDepthSpanZoomed = renderSpan<DepthPixels, true>;
constexpr GlPixelRenderer __glRenderStencilSpan = renderSpan<StencilPixels<FixedIndex>, false>;
constexpr GlPixelRenderer __glRenderStencilSpanZoomed = renderSpan<StencilPixels<FixedIndex>, true>;

constexpr GlPixelRenderer __glRenderUbyteRgbSpan = renderSpan<TableColorPixels<3>, false>;
constexpr GlPixelRenderer __glRenderUbyteRgbZoomedSpan = renderSpan<TableColorPixels<3>, true>;
constexpr GlPixelRenderer __glRenderUbyteRgbaSpan = renderSpan<TableColorPixels<4>, false>;
constexpr GlPixelRenderer __glRenderUbyteRgbaZoomedSpan = renderSpan<TableColorPixels<4>, true>;
constexpr GlPixelRenderer __glRenderUbyteIndexToRgbaSpan = renderSpan<TableColorPixels<1>, false>;
constexpr GlPixelRenderer __glRenderUbyteIndexToRgbaZoomedSpan = renderSpan<TableColorPixels<1>, true>;
constexpr GlPixelRenderer __glRenderUbyteIndexSpan = renderSpan<TableIndexPixels, false>;
constexpr GlPixelRenderer __glRenderUbyteIndexZoomedSpan = renderSpan<TableIndexPixels, true>;
constexpr GlPixelRenderer __glRenderUshortIndexSpan = renderSpan<IndexPixels<uint16_t>, false>;
constexpr GlPixelRenderer __glRenderUshortIndexZoomedSpan = renderSpan<IndexPixels<uint16_t>, true>;
constexpr GlPixelRenderer __glRenderUintIndexSpan = renderSpan<IndexPixels<uint32_t>, false>;
constexpr GlPixelRenderer __glRenderUintIndexZoomedSpan = renderSpan<IndexPixels<uint32_t>, true>;
constexpr GlPixelRenderer __glRenderUintDepthSpan = renderSpan<UintDepthPixels, false>;
constexpr GlPixelRenderer __glRenderUintDepthZoomedSpan = renderSpan<UintDepthPixels, true>;
constexpr GlPixelRenderer __glRenderUbyteStencilSpan = renderSpan<StencilPixels<uint8_t>, false>;
constexpr GlPixelRenderer __glRenderUbyteStencilZoomedSpan = renderSpan<StencilPixels<uint8_t>, true>;
constexpr GlPixelRenderer __glRenderUshortStencilSpan = renderSpan<StencilPixels<uint16_t>, false>;
constexpr GlPixelRenderer __glRenderUshortStencilZoomedSpan = renderSpan<StencilPixels<uint16_t>, true>;

}  // namespace sarne
