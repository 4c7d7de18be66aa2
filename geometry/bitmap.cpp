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

namespace sarne {
namespace {

// All fragments of a bitmap share the raster position's depth, and its colour after texturing and fog.
GlFragment rasterFragment(GlContext* ctx) {
    const GlVertex& raster = ctx->state.current.rasterPos;
    const GlChannelScales& scale = ctx->colorScale.product;
    const GlColor& color = *raster.color;

    GlFragment fragment{};
    fragment.z = std::max<int64_t>(truncToInt64(raster.window.z * ctx->drawableInfo.depthScale), 0);
    fragment.color = {color.r * scale.red, color.g * scale.green, color.b * scale.blue, color.a * scale.alpha};
    if (ctx->span.rasterFlags & kRasterTexture) {
        const GlCoord& texture = raster.texture;
        const float inverseQ = texture.w == 0 ? 0 : 1 / texture.w;
        ctx->procs.textureFragmentNormalized(ctx, &fragment.color, texture.x * inverseQ, texture.y * inverseQ, 1);
    }
    if (ctx->state.enabled(kEnableFog)) ctx->procs.fogFragment(ctx, &fragment, raster.eye.z);
    return fragment;
}

void storeBits(GlContext* ctx, const GlBitmap& bitmap, const uint8_t* bits) {
    GlFragment fragment = rasterFragment(ctx);
    const ScopedDrawing drawing(ctx);

    // In 64 bits, because the origin may put the corner anywhere.
    const GlVector3& position = ctx->state.current.rasterPos.window;
    const int64_t left = truncToInt(position.x - bitmap.xorig);
    int64_t y = truncToInt(position.y - bitmap.yorig * ctx->yStep);

    const GlClipBox& box = ctx->clip.box;
    const int32_t firstColumn = std::clamp<int64_t>(box.x0 - left, 0, bitmap.width);
    const int32_t endColumn = std::clamp<int64_t>(box.x1 - left, 0, bitmap.width);
    for (int32_t row = 0; row < bitmap.height; ++row, y += ctx->yStep, bits += bitmapRowBytes(bitmap.width)) {
        if (y < box.y0 || y >= box.y1) continue;
        fragment.y = y;
        for (int32_t column = firstColumn; column < endColumn; ++column) {
            if (!(bits[column / 8] & 0x80 >> column % 8)) continue;
            fragment.x = left + column;
            ctx->procs.storeFragment(ctx->drawBuffer, &fragment);
        }
    }
}

// Null, with the error recorded, when there is no room.
uint8_t* unpackBitmap(GlContext* ctx, GLsizei width, GLsizei height, const GLubyte* image) {
    const int32_t bytes = __glComputeImageSize(width, height, GL_COLOR_INDEX, GL_BITMAP);
    void* bits = bytes == kImageTooLarge ? nullptr : ctx->allocators.alloc(ctx, bytes);
    if (bits) {
        __glUnpackImage2D(ctx, width, height, GL_COLOR_INDEX, GL_BITMAP, image, bits);
    } else {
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
    GlCurrentState& current = ctx->state.current;
    if (!current.rasterPosValid) return;

    if (ctx->renderMode == GL_FEEDBACK) {
        __glFeedbackBitmap(ctx, &current.rasterPos);
    } else if (ctx->renderMode == GL_RENDER && bitmap->width > 0 && bitmap->height > 0) {
        storeBits(ctx, *bitmap, bits);
    }
    current.rasterPos.window.x += bitmap->xmove;
    current.rasterPos.window.y += bitmap->ymove * ctx->yStep;
}

}  // namespace sarne
