// Bitmaps. The renderer here sends every set bit through the per-fragment operations; the chip has faster ones for
// simple states.
#include "geometry/bitmap.h"

#include <algorithm>

#include "core/command.h"
#include "fpu.h"
#include "geometry/feedback.h"
#include "icd/buffer_lock.h"
#include "pixel/image_format.h"
#include "pixel/image_layout.h"
#include "raster/shading.h"

namespace sarne {
namespace {

// Draws one-bit images at the raster position and then moves that position. A draw call unpacks
// the application's image into a temporary buffer, hands it to the renderer in `procs` and frees
// it afterwards. The renderer settles the render mode and the move, and leaves the pixels to a
// store function. The one here builds a single fragment with the shared depth and colour, and
// changes only its x and y for each set bit.
void storeBits(GlContext* ctx, const GlBitmap& bitmap, const uint8_t* bits) {
    GlFragment fragment = bitmapFragment(ctx);
    const ScopedDrawing drawing(ctx);
    const GlVector3& position = ctx->state.current.rasterPos.window;
    const int32_t left = truncToInt(position.x - bitmap.xorig);
    // The origin is counted in bitmap rows, so it follows `yStep`: at y = 100 with yorig 2 and a
    // step of -1, the first row is 102.
    const int32_t firstRow = truncToInt(position.y - bitmap.yorig * ctx->yStep);
    forEachSetBit(ctx, bitmap, bits, left, firstRow, [&](int32_t x, int32_t y) {
        fragment.x = x;
        fragment.y = y;
        ctx->procs.storeFragment(ctx->drawBuffer, &fragment);
    });
}

// Null, with the error recorded, when there is no room.
uint8_t* unpackBitmap(GlContext* ctx, GLsizei width, GLsizei height, const GLubyte* image) {
    const int32_t bytes = __glComputeImageSize(width, height, GL_COLOR_INDEX, GL_BITMAP);
    void* bits = bytes == kImageTooLarge ? nullptr : ctx->allocators.alloc(ctx, bytes);
    if (bits) {
        __glUnpackImage2D(ctx, width, height, GL_COLOR_INDEX, GL_BITMAP, image, bits);
    } else {
        // An image whose size cannot be computed and a failed allocation end in the same error.
        __glSetError(GL_OUT_OF_MEMORY);
    }
    return static_cast<uint8_t*>(bits);
}

}  // namespace

void __glDrawBitmap(GlContext* ctx, GLsizei width, GLsizei height, float xorig, float yorig, float xmove, float ymove,
                    const GLubyte* image) {
    uint8_t* bits = width > 0 && height > 0 ? unpackBitmap(ctx, width, height, image) : nullptr;

    // Without bits the bitmap counts as empty, and still moves the raster position.
    const GlBitmap bitmap{bits ? width : 0, bits ? height : 0, xorig, yorig, xmove, ymove};
    ctx->procs.renderBitmap(ctx, &bitmap, bits);
    ctx->allocators.free(ctx, bits);
}

void __glRenderBitmap(GlContext* ctx, const GlBitmap* bitmap, const uint8_t* bits) {
    renderBitmapWith(ctx, *bitmap, bits, storeBits);
}

GlFragment bitmapFragment(GlContext* ctx) {
    const GlVertex& raster = ctx->state.current.rasterPos;
    const GlChannelScales& scale = ctx->colorScale.product;
    const GlColor& color = *raster.color;

    GlFragment fragment{};
    // Converted through 64 bits, so that a scaled depth of 2^31 or more still fits; a negative one
    // becomes 0.
    fragment.z = std::max<int64_t>(truncToInt64(raster.window.z * ctx->drawableInfo.depthScale), 0);
    fragment.color = {color.r * scale.red, color.g * scale.green, color.b * scale.blue, color.a * scale.alpha};
    shadeAtRasterPos(ctx, &fragment);
    return fragment;
}

void renderBitmapWith(GlContext* ctx, const GlBitmap& bitmap, const uint8_t* bits,
                      void (*store)(GlContext* ctx, const GlBitmap& bitmap, const uint8_t* bits)) {
    GlCurrentState& current = ctx->state.current;
    // An invalid raster position stops the move as well as the drawing.
    if (!current.rasterPosValid) return;

    if (ctx->renderMode == GL_FEEDBACK) {
        __glFeedbackBitmap(ctx, &current.rasterPos);
    } else if (ctx->renderMode == GL_RENDER && bitmap.width > 0 && bitmap.height > 0) {
        store(ctx, bitmap, bits);
    }
    // Moves only after `store` and the feedback have read the old position. Selection and empty
    // bitmaps move it too.
    current.rasterPos.window.x += bitmap.xmove;
    current.rasterPos.window.y += bitmap.ymove * ctx->yStep;
}

}  // namespace sarne
