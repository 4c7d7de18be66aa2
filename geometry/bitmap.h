// Bitmaps: unpacking the application's image, and the renderer that serves every state.
#pragma once

#include "base.h"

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

}  // namespace sarne
