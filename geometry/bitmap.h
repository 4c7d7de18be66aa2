// Bitmaps: unpacking the application's image, and the renderer that serves every state.
#pragma once

#include <algorithm>

#include "context.h"

namespace sarne {

struct GlBitmap {
    int32_t width, height;
    float xorig, yorig;
    float xmove, ymove;
};

// Rows of an unpacked bitmap are this long, with the leftmost pixel of each byte in its top bit.
constexpr uint32_t bitmapRowBytes(int32_t width) { return (static_cast<uint32_t>(width) + 7) / 8; }

// `procs.bitmap`: unpacks `image` through the pixel-store state and hands it to `procs.renderBitmap`.
void __glDrawBitmap(GlContext* ctx, GLsizei width, GLsizei height, float xorig, float yorig, float xmove, float ymove,
                    const GLubyte* image);

// `procs.renderBitmap`: draws at the raster position and moves it. `bits` may be null when the bitmap is empty.
void __glRenderBitmap(GlContext* ctx, const GlBitmap* bitmap, const uint8_t* bits);

// The steps that every bitmap renderer shares.

// Does all but the storing of the bits, which it leaves to `store` when there is something to draw.
void renderBitmapWith(GlContext* ctx, const GlBitmap& bitmap, const uint8_t* bits,
                      void (*store)(GlContext* ctx, const GlBitmap& bitmap, const uint8_t* bits));

// All fragments of a bitmap share the raster position's depth, and its colour after texturing and fog.
GlFragment bitmapFragment(GlContext* ctx);

// Calls `visit(x, y)` for each set bit inside the clip box. The first bit lies at (left, y): in 64 bits, because the
// bitmap's origin may put it anywhere.
template <class Visit>
void forEachSetBit(const GlContext* ctx, const GlBitmap& bitmap, const uint8_t* bits, int64_t left, int64_t y,
                   Visit visit) {
    const GlClipBox& box = ctx->clip.box;
    const int32_t firstColumn = std::clamp<int64_t>(box.x0 - left, 0, bitmap.width);
    const int32_t endColumn = std::clamp<int64_t>(box.x1 - left, 0, bitmap.width);
    for (int32_t row = 0; row < bitmap.height; ++row, y += ctx->yStep, bits += bitmapRowBytes(bitmap.width)) {
        if (y < box.y0 || y >= box.y1) continue;
        for (int32_t column = firstColumn; column < endColumn; ++column)
            if (bits[column / 8] & 0x80 >> column % 8) visit(left + column, y);
    }
}

}  // namespace sarne
