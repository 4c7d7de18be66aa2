// glBitmap into a back buffer when no fragment operation is on: one pixel value, stored wherever a bit is set.
#include "chip/direct_pixels.h"
#include "core/choosers.h"
#include "fpu.h"
#include "geometry/bitmap.h"
#include "icd/buffer_lock.h"

namespace sarne {
namespace {

uint16_t rgbPixel(const GlColorBuffer* buffer, const GlColor& color) {
    return roundToInt(color.r) << buffer->redShift | roundToInt(color.g) << buffer->greenShift |
           roundToInt(color.b) << buffer->blueShift;
}

uint8_t indexPixel(const GlColorBuffer*, const GlColor& color) { return roundToInt(color.r); }

template <auto toPixel>
void storeBits(GlContext* ctx, const GlBitmap& bitmap, const uint8_t* bits) {
    auto pixel = toPixel(ctx->drawBuffer, bitmapFragment(ctx).color);
    const ScopedDrawing drawing(ctx);

    // The corner is the pixel that holds the raster position less the origin: its floor, which truncation gives for
    // biased coordinates. Rounding would move the bitmap a pixel right of where the core's renderer puts it.
    const GlVector3& position = ctx->state.current.rasterPos.window;
    const int32_t left = truncToInt(position.x - bitmap.xorig);
    const int32_t firstRow = truncToInt(position.y - bitmap.yorig * ctx->yStep);

    const GlBuffer surface = *ctx->drawBuffer->head.surface;
    forEachSetBit(ctx, bitmap, bits, left, firstRow,
                  [&](int32_t x, int32_t y) { *surface.pixelAt<decltype(pixel)>(x, y) = pixel; });
}

void __hwBitmap16(GlContext* ctx, const GlBitmap* bitmap, const uint8_t* bits) {
    renderBitmapWith(ctx, *bitmap, bits, storeBits<rgbPixel>);
}

void __hwBitmap8(GlContext* ctx, const GlBitmap* bitmap, const uint8_t* bits) {
    renderBitmapWith(ctx, *bitmap, bits, storeBits<indexPixel>);
}

}  // namespace

void __hwChooseBitmapProc(GlContext* ctx) {
    // The front buffer is ruled out because these renderers know nothing of the windows that cover it.
    constexpr GlRasterFlags kNeedsFragments = kRasterFrontBuffer | kRasterWriteMask | kRasterAlphaTest | kRasterBlend |
                                              kRasterLogicOp | kRasterDither | kRasterStencilTest |
                                              kRasterPolygonStipple | kRasterDepthTest;
    const bool direct = !(ctx->span.rasterFlags & kNeedsFragments) && ctx->state.colorBuffer.drawBufferMode != GL_NONE;
    if (!direct || ctx->drawBuffer->head.surface->bytesPerPixel != (ctx->format.rgbaMode ? 2 : 1))
        return __glChooseBitmapProc(ctx);
    ctx->procs.renderBitmap = ctx->format.rgbaMode ? __hwBitmap16 : __hwBitmap8;
}

}  // namespace sarne
